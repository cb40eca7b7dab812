/*
 * Maps each Str identifier to a code and an English text through a table indexed by the enum's
 * value. It returns display text through an optional translator that any thread may install. Text
 * asks the translator with the code and the English, and falls back to the English when there is
 * no translator or it returns an empty string. Compile-time checks keep the table the same length
 * and order as Str, which is what lets StrCode and StrEnglish index it directly.
 */
#include "text/strings.h"

#include <array>
#include <memory>
#include <mutex>

namespace korv {
namespace {

// One row of kTexts: code is the key passed to the translator, and english is the text used
// without one.
struct Entry {
    Str id;
    std::string_view code;
    std::string_view english;
};

constexpr Entry kTexts[] = {
    {Str::queryfailed, "str_queryfailed", "Query failed"},
    {Str::rcnotavail, "str_rcnotavail", "n/a"},
    {Str::rcrequested, "str_rcrequested", "Waiting..."},
    {Str::rcerrnotaccess, "str_rcerrnotaccess", "No response"},
    {Str::rcerrbanned, "str_rcerrbanned", "Ban"},
    {Str::rcerrnotrecogn, "str_rcerrnotrecogn", "Unrecognized"},
    {Str::rcerrnotauthorized, "str_rcerrnotauthorized", "Not authorized"},
    {Str::mircnotavail, "str_mircnotavail", "Information is not available - \"n/a\""},
    {Str::mircrequested, "str_mircrequested", "Waiting for response - \"Waiting...\""},
    {Str::mircnotrequested, "str_mircnotrequested", "Information not requested - \"\""},
    {Str::mircwait4request, "str_mircwait4request", "In the queue for the request - \"?\""},
    {Str::mircerrnotaccess, "str_mircerrnotaccess", "The server did not respond - \"No response\""},
    {Str::mircerrbanned, "str_mircerrbanned", "The server returned a response of 'ban' - \"Ban\""},
    {Str::mircerrnotrecogn, "str_mircerrnotrecogn", "Unrecognized response - \"Unrecognized \""},
    {Str::dsfree, "str_dsfree", "Free"},
    {Str::dsregistered, "str_dsregistered", "Not delegated"},
    {Str::dsdelegated, "str_dsdelegated", "Registered"},
    {Str::dsregistering, "str_dsregistering", "Sent for registration"},
    {Str::dsnotrenewed, "str_dsnotrenewed", "Not renewed"},
    {Str::dsredemptionperiod, "str_dsredemptionperiod", "Redemption"},
    {Str::dspendingdelete, "str_dspendingdelete", "Pending del. (irrev.)"},
    {Str::dsunavailable, "str_dsunavailable", "Unavailable"},
    {Str::success, "str_success", "Success"},
    {Str::error, "str_error", "Error"},
    {Str::nousername, "str_nousername", "No user name"},
    {Str::acsdndfrmip, "str_acsdndfrmip", "IP is denied"},
    {Str::nafryrstt, "str_nafryrstt", "N/a for your state"},
    {Str::incorrectauth, "str_incorrectauth", "Incorrect username/password"},
    {Str::domainnotfound, "str_domainnotfound", "Domain not found"},
    {Str::unrecognapimsg, "str_unrecognapimsg", "Unrecognized API message"},
    {Str::rcdns0, "str_rcdns0", "Exist"},
    {Str::rcdns1, "str_rcdns1", "Format error"},
    {Str::rcdns2, "str_rcdns2", "Server failure"},
    {Str::rcdns3, "str_rcdns3", "DNS error"},
    {Str::rcdns4, "str_rcdns4", "Not implemented"},
    {Str::rcdns5, "str_rcdns5", "Failure"},
    {Str::rcyes, "str_rcyes", "Yes"},
    {Str::rcno, "str_rcno", "No"},
    {Str::domain, "str_domain", "Domain"},
    {Str::zone, "str_zone", "Zone"},
    {Str::group, "str_group", "Group"},
    {Str::note, "str_note", "Note"},
    {Str::domainstatus, "str_domainstatus", "Status"},
    {Str::server, "str_server", "Server"},
    {Str::proxy, "str_proxy", "Proxy server"},
    {Str::requesttime, "str_requesttime", "Request time"},
    {Str::verified, "str_verified", "Verified"},
    {Str::person, "str_person", "Person"},
    {Str::organization, "str_organization", "Organization"},
    {Str::registrar, "str_registrar", "Registrar"},
    {Str::created, "str_created", "Created"},
    {Str::paidtill, "str_paidtill", "Expires"},
    {Str::freedate, "str_freedate", "Free date"},
    {Str::nserver, "str_nserver", "DNS servers"},
    {Str::updated, "str_updated", "Updated"},
    {Str::regdmnid, "str_regdmnid", "Registry Domain ID"},
    {Str::regianaid, "str_regianaid", "Registry IANA ID"},
    {Str::filenotrecogn, "str_filenotrecogn", "File is not recognized"},
    {Str::versionisnotsupported, "str_versionisnotsupported",
     "This version of the document is not supported"},
    {Str::rcerrnoserver, "str_rcerrnoserver", "No server"},
    {Str::mircerrnoserver, "str_mircerrnoserver",
     "No whois server serves this zone; a record for it can be added in whois-servers.conf "
     "in the settings folder - \"No server\""},
};
// Adding a Str value without a row, or a row without a value, stops the build here.
static_assert(std::size(kTexts) == size_t(Str::Count_), "every Str needs a text");

// Row i must carry the Str whose value is i, because lookups index by value and never search.
constexpr bool tableInOrder() {
    for (size_t i = 0; i < std::size(kTexts); ++i)
        if (size_t(kTexts[i].id) != i) return false;
    return true;
}
static_assert(tableInOrder(), "kTexts must follow the order of Str");

// Guards only the copy and the swap of the pointer; the translator itself runs unlocked.
std::mutex translatorMutex;
std::shared_ptr<const Translator> translator;

} // namespace

// There is no bounds check, so id must be a Str value below Count_.
std::string_view StrCode(Str id) {
    return kTexts[size_t(id)].code;
}
std::string_view StrEnglish(Str id) {
    return kTexts[size_t(id)].english;
}

std::string Text(Str id) {
    std::shared_ptr<const Translator> current;
    {
        std::lock_guard lock(translatorMutex);
        current = translator;
    }
    // An empty function counts as no translator, and an empty result falls back to English as
    // well.
    if (current && *current) {
        std::string translated = (*current)(StrCode(id), StrEnglish(id));
        if (!translated.empty()) return translated;
    }
    return std::string(StrEnglish(id));
}

// Installing an empty function makes Text return the English texts again.
void SetTranslator(Translator t) {
    auto next = std::make_shared<const Translator>(std::move(t));
    std::lock_guard lock(translatorMutex);
    translator = std::move(next);
}

} // namespace korv
