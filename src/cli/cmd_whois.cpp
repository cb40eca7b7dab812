/*
 * Runs a single port-43 whois query for one name and writes the reply to standard output. The name
 * is parsed first. The server is the first port-43 record that fits the name's zone, unless
 * --server names an index. Host overrides come from the settings file, and the connection gets its
 * name, host, timeout, query form and an optional SOCKS proxy before QueryWithReferral runs. The
 * lines sent go to stderr. The reply is converted from the record's charset, and the exit code
 * tells an answer from none.
 */
#include <cstdlib>
#include <iostream>

#include "arg_parser.h"
#include "command.h"
#include "model/domain_name.h"
#include "net/tcp_client.h"
#include "output.h"
#include "settings/ini_file.h"
#include "settings/settings_paths.h"
#include "whois/reply_charset.h"
#include "whois/whois_query.h"
#include "whois/whois_servers.h"

namespace korv::cli {
namespace {

// Returned when QueryWithReferral reports no answer, beside the shared 0 success and 2 bad input
// codes.
constexpr int kExitNoResponse = 3;

// Read when --socks names a user without a password: an argument is visible to every user
// of the machine in the process list, the environment is not.
constexpr const char* kSocksPasswordVariable = "KORV_SOCKS_PASSWORD";

// [USER[:PASS]@]HOST[:PORT]
bool parseSocks(const std::string& text, TWhIsP& connection) {
    // The last '@' ends the credentials, so "u:p@ss@host" gives credentials "u:p@ss" and host part
    // "host". The first ':' then splits user from password, so a password may hold ':' but a user
    // may not. "user:" sets an empty password, and KORV_SOCKS_PASSWORD is read only when there is
    // no ':' at all.
    std::string hostPart = text;
    if (auto at = text.rfind('@'); at != std::string::npos) {
        std::string credentials = text.substr(0, at);
        hostPart = text.substr(at + 1);
        auto colon = credentials.find(':');
        connection.SetProxyUser(credentials.substr(0, colon));
        if (colon != std::string::npos)
            connection.SetProxyPassword(credentials.substr(colon + 1));
        else if (const char* password = std::getenv(kSocksPasswordVariable))
            connection.SetProxyPassword(password);
    }
    std::string host;
    uint16_t port = 0;
    // 1080 is passed as the port to use when the host part names none; an empty host, as in
    // "user@" or ":1080", is rejected.
    if (!net::SplitHostPort(hostPart, 1080, host, port) || host.empty()) return false;
    connection.SetProxyHost(host);
    connection.SetProxyPort(std::to_string(port));
    return true;
}

// SentLines is split on CR LF. The first line is tagged with the connection's host and every later
// one with the referral host, so "a.com\r\na.com\r\n" with a referral prints two "query HOST:
// a.com" lines. A last piece without CR LF runs to the end, and start then passes the size, which
// ends the loop.
void reportSentLines(const TWhIsP& connection, const std::string& referral) {
    std::string lines = connection.SentLines();
    size_t start = 0;
    int index = 0;
    while (start < lines.size()) {
        size_t end = lines.find("\r\n", start);
        if (end == std::string::npos) end = lines.size();
        const std::string& host = index == 0 ? connection.Host() : referral;
        std::cerr << "query " << host << ": " << lines.substr(start, end - start) << '\n';
        start = end + 2;
        ++index;
    }
}

} // namespace

int RunWhois(const Args& args) {
    ArgParser parser({"--server", "--timeout", "--socks", "--settings"});
    if (!parser.parse(args)) return BadInput(parser.error());
    if (parser.positional().size() != 1) return BadInput("whois needs exactly one NAME");

    TDomainName name;
    if (!ParseDomainName(parser.positional()[0], name))
        return BadInput("unknown zone in \"" + parser.positional()[0] + "\"");

    const auto table = CurrentWhoisServerTable();
    // The raw reply of port 43: RDAP records are left to check.
    long long server = -1;
    // Stops at the first record that fits the zone and speaks port 43; server stays -1 when none
    // does.
    for (int i = 0; i < table->Count() && server < 0; ++i)
        if (table->ZoneFitsServer(name.Zone, i) && table->Record(i)->Protocol == WhoisProtocol::Port43)
            server = i;
    // An explicit --server replaces the default pick, and the -1 check comes after it, so a zone
    // with no default server still works when an index is given.
    if (!parser.intValue("--server", 0, table->Count() - 1, server)) return BadInput(parser.error());
    if (server < 0)
        return BadInput("no port-43 whois server for zone \"" + std::string(ZoneName(name.Zone)) + "\"");
    if (table->Record(int(server))->Protocol != WhoisProtocol::Port43)
        return BadInput("server " + std::to_string(server) + " is an RDAP service; korv-cli check asks it");
    long long timeout = kDefaultWhoisTimeoutMs;
    // The timeout is accepted from 1 ms up to one hour.
    if (!parser.intValue("--timeout", 1, 3600000, timeout)) return BadInput(parser.error());

    IniFile settings(
        parser.value("--settings").value_or(DefaultSettingsPath(ProgramFolder() + "/korv-cli")));
    if (!settings.error().empty()) return BadInput(settings.error());
    TWhoisHosts hosts;
    hosts.Load(settings);

    TWhIsP connection(name.Zone);
    connection.SetName(name.Name);
    connection.SetHost(hosts.Host(int(server)));
    connection.SetTimeout(int(timeout));
    const TWhoisServer* record = table->Record(int(server));
    // The record's prefix, suffix and UTF-8 flag shape the query only for a non-null record that
    // IsDataRecord accepts.
    if (record && IsDataRecord(int(server)))
        connection.SetQueryForm({record->QueryPrefix, record->QuerySuffix, record->QueryUtf8});
    if (auto socks = parser.value("--socks"); socks && !parseSocks(*socks, connection))
        return BadInput("bad --socks value \"" + *socks + "\"");

    const WhoisQueryOutcome outcome = QueryWithReferral(connection);
    reportSentLines(connection, outcome.referral);
    // With a record the reply is converted from its Charset to UTF-8; without one the raw bytes
    // are written.
    Out().write(record ? ReplyToUtf8(connection.Reply(), record->Charset) : connection.Reply());
    return outcome.answered ? kExitOk : kExitNoResponse;
}

static const CommandRegistration registration{
    "whois", RunWhois,
    "NAME [--server N] [--timeout MS] [--socks [USER[:PASS]@]HOST[:PORT]] [--settings FILE]\n"
    "        (a USER without :PASS takes the password from KORV_SOCKS_PASSWORD)"};

} // namespace korv::cli
