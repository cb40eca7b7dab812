// korv-cli analyze: runs the whois reply analysis on saved replies, so that
// replies can be checked against the rules without a network.

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "arg_parser.h"
#include "base/date_time.h"
#include "base/text_utils.h"
#include "command.h"
#include "json_text.h"
#include "model/field_types.h"
#include "model/idn.h"
#include "model/zones.h"
#include "output.h"
#include "whois/reply_charset.h"
#include "whois/reply_lines.h"
#include "whois/whois_analysis.h"
#include "whois/whois_connection.h"
#include "whois/whois_servers.h"

namespace korv::cli {
namespace {

// A zone as the table names it; IDN zones also in their "xn--" form.
TDomainZone zoneOf(const std::string& text) {
    const std::string token = Utf8Lower(CleanZoneToken(text));
    TDomainZone zone = ZoneIndex(token);
    if (zone == dzUnknown && token.starts_with(kAcePrefix)) zone = ZoneIndex(AceToDisplay(token));
    return zone;
}

// Reads at most `limit` bytes; false when the stream holds more.
bool readAtMost(std::FILE* stream, size_t limit, std::string& bytes) {
    char buffer[65536];
    size_t n = 0;
    while ((n = std::fread(buffer, 1, sizeof buffer, stream)) > 0) {
        if (bytes.size() + n > limit) return false;
        bytes.append(buffer, n);
    }
    return true;
}

// The reply's bytes as the server sent them: FILE, or stdin for none or "-". Nothing
// larger than the connection would accept is read.
std::optional<std::string> readReply(const std::string& path, std::string& error) {
    const bool fromStdin = path.empty() || path == "-";
    const std::string name = fromStdin ? "standard input" : path;
    std::error_code ec;
    if (!fromStdin && std::filesystem::is_directory(path, ec)) {
        error = "cannot read " + path + ": it is a folder";
        return std::nullopt;
    }
    std::FILE* stream = fromStdin ? stdin : std::fopen(path.c_str(), "rb");
    if (!stream) {
        error = "cannot read " + path + ": " + std::strerror(errno);
        return std::nullopt;
    }
    std::string bytes;
    const bool whole = readAtMost(stream, kMaxReplyBytes, bytes);
    const bool failed = std::ferror(stream) != 0;
    if (!fromStdin) std::fclose(stream);
    if (!whole) {
        error =
            name + " is larger than a reply can be (" + std::to_string(kMaxReplyBytes) + " bytes)";
        return std::nullopt;
    }
    if (failed) {
        error = "cannot read " + name;
        return std::nullopt;
    }
    return bytes;
}

nlohmann::ordered_json dateValue(TDateTime value) {
    if (value == 0) return nullptr;
    return FormatIsoDateTime(value);
}

nlohmann::ordered_json resultJson(bool understood, const WhoisResult& r) {
    // Texts are JsonText: bytes that are not UTF-8 appear as "\xNN".
    return {{"understood", understood},          {"state", int(r.State)},
            {"stateText", StateText(r.State)},   {"verified", int(r.Verified)},
            {"person", JsonText(r.Person)},      {"organization", JsonText(r.Organization)},
            {"email", JsonText(r.Email)},        {"registrar", JsonText(r.Registrar)},
            {"nserver", JsonText(r.NServer)},    {"created", dateValue(r.Created)},
            {"paidTill", dateValue(r.PaidTill)}, {"updated", dateValue(r.Updated)},
            {"freedate", dateValue(r.Freedate)}, {"regDmnId", JsonText(r.RegDmnId)},
            {"regIanaId", r.RegIanaId}};
}

} // namespace

int RunAnalyze(const Args& args) {
    ArgParser parser({"--zone", "--server", "--referral", "--today"});
    if (!parser.parse(args)) return BadInput(parser.error());

    const auto zoneText = parser.value("--zone");
    if (!zoneText) return BadInput("analyze needs --zone ZONE");
    const TDomainZone zone = zoneOf(*zoneText);
    if (zone == dzUnknown) return BadInput("unknown zone \"" + *zoneText + "\"");

    const auto table = CurrentWhoisServerTable();
    // Whois replies: the first port-43 record of the zone unless one is named.
    long long server = -1;
    for (int i = 0; i < table->Count() && server < 0; ++i)
        if (table->ZoneFitsServer(zone, i) && table->Record(i)->Protocol == WhoisProtocol::Port43)
            server = i;
    if (!parser.intValue("--server", 0, table->Count() - 1, server)) return BadInput(parser.error());
    if (server < 0 || !table->Record(int(server)))
        return BadInput("no whois server for zone \"" + std::string(ZoneName(zone)) +
                        "\"; name one with --server N");
    if (table->Record(int(server))->Protocol != WhoisProtocol::Port43)
        return BadInput("server " + std::to_string(server) + " is an RDAP service, not a whois one");

    TDateTime today = NowLocal();
    if (auto todayText = parser.value("--today")) {
        auto parsed = ParseIsoDateTime(*todayText);
        if (!parsed) return BadInput("--today needs a date YYYY-MM-DD, not \"" + *todayText + "\"");
        today = *parsed;
    }

    // One reply prints its verdict alone; several print one line each, named by "file".
    std::vector<std::string> paths = parser.positional();
    if (paths.empty()) paths.push_back("");
    const bool named = paths.size() > 1;
    const std::string referral = parser.value("--referral").value_or("");
    for (const std::string& path : paths) {
        std::string error;
        const std::optional<std::string> bytes = readReply(path, error);
        if (!bytes) return BadInput(error);
        const std::string reply = ReplyToUtf8(*bytes, table->Record(int(server))->Charset);
        WhoisResult result;
        const bool understood = AnalyzeWhoisReply(zone, *table->Record(int(server)), int(server),
                                                  SplitReplyLines(reply), referral, result, today);
        nlohmann::ordered_json line;
        if (named) line["file"] = JsonText(path);
        line.update(resultJson(understood, result));
        Out().line(line.dump());
    }
    return kExitOk;
}

static const CommandRegistration registration{
    "analyze", RunAnalyze,
    "--zone ZONE [--server N] [--referral HOST] [--today YYYY-MM-DD] [FILE...]"};

} // namespace korv::cli
