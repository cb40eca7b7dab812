// korv-cli analyze: runs the whois reply analysis on one saved reply, so that
// replies can be checked against the rules without a network.

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

#include "arg_parser.h"
#include "command.h"
#include "json_text.h"
#include "model/date_time.h"
#include "model/field_types.h"
#include "model/idn.h"
#include "model/text_utils.h"
#include "model/zones.h"
#include "whois/reply_lines.h"
#include "whois/whois_analysis.h"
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

// The reply's bytes as the server sent them: FILE, or stdin for none or "-".
std::optional<std::string> readReply(const std::string& path, std::string& error) {
    std::ostringstream bytes;
    if (path.empty() || path == "-") {
        bytes << std::cin.rdbuf();
        if (std::cin.bad()) {
            error = "cannot read the reply from stdin";
            return std::nullopt;
        }
        return bytes.str();
    }
    std::error_code ec;
    if (std::filesystem::is_directory(path, ec)) {
        error = "cannot read " + path + ": it is a folder";
        return std::nullopt;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "cannot read " + path + ": " + std::strerror(errno);
        return std::nullopt;
    }
    bytes << in.rdbuf();
    if (in.bad()) {
        error = "cannot read " + path;
        return std::nullopt;
    }
    return bytes.str();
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
    if (parser.positional().size() > 1) return BadInput("analyze takes at most one FILE");

    const auto zoneText = parser.value("--zone");
    if (!zoneText) return BadInput("analyze needs --zone ZONE");
    const TDomainZone zone = zoneOf(*zoneText);
    if (zone == dzUnknown) return BadInput("unknown zone \"" + *zoneText + "\"");

    if (!parser.has("--server")) return BadInput("analyze needs --server N");
    long long server = 0;
    if (!parser.intValue("--server", 0, kWhoisServerCount - 1, server))
        return BadInput(parser.error());

    TDateTime today = NowLocal();
    if (auto todayText = parser.value("--today")) {
        auto parsed = ParseIsoDateTime(*todayText);
        if (!parsed) return BadInput("--today needs a date YYYY-MM-DD, not \"" + *todayText + "\"");
        today = *parsed;
    }

    std::string error;
    const std::string path = parser.positional().empty() ? "" : parser.positional()[0];
    const std::optional<std::string> reply = readReply(path, error);
    if (!reply) return BadInput(error);

    WhoisResult result;
    const bool understood =
        AnalyzeWhoisReply(zone, int(server), SplitReplyLines(*reply),
                          parser.value("--referral").value_or(""), result, today);
    std::cout << resultJson(understood, result).dump() << '\n';
    return kExitOk;
}

static const CommandRegistration registration{
    "analyze", RunAnalyze, "--zone ZONE --server N [--referral HOST] [--today YYYY-MM-DD] [FILE]"};

} // namespace korv::cli
