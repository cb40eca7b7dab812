/*
 * Lists every core text the user may see, with its English wording and its code, so that Qt's
 * lupdate collects them. It also connects the core's text lookup to Qt's translators.
 * QT_TRANSLATE_NOOP3 only marks a text and yields a {source, comment} pair, so nothing is
 * translated when the table is built. At run time the installed function receives a code and its
 * English text and asks QCoreApplication::translate in the "CoreTexts" context, with the code as
 * the comment. CoreTextEntries hands the same table to callers as standard strings.
 */
#include "shell/core_texts.h"

#include <QCoreApplication>

#include "text/strings.h"

namespace korv {
namespace {

// One table row; its field order matches the {source, comment} pair that QT_TRANSLATE_NOOP3
// yields, so each macro initialises a row directly.
struct CoreText {
    const char* source;
    const char* comment; // the text's code, which keeps equal English texts apart
};

// Every text of the core's table, so that lupdate puts them into the translations.
constexpr CoreText kCoreTexts[] = {
    QT_TRANSLATE_NOOP3("CoreTexts", "Query failed", "str_queryfailed"),
    QT_TRANSLATE_NOOP3("CoreTexts", "n/a", "str_rcnotavail"),
    QT_TRANSLATE_NOOP3("CoreTexts", "Waiting...", "str_rcrequested"),
    QT_TRANSLATE_NOOP3("CoreTexts", "No response", "str_rcerrnotaccess"),
    QT_TRANSLATE_NOOP3("CoreTexts", "Ban", "str_rcerrbanned"),
    QT_TRANSLATE_NOOP3("CoreTexts", "Unrecognized", "str_rcerrnotrecogn"),
    QT_TRANSLATE_NOOP3("CoreTexts", "Not authorized", "str_rcerrnotauthorized"),
    QT_TRANSLATE_NOOP3("CoreTexts", "Information is not available - \"n/a\"", "str_mircnotavail"),
    QT_TRANSLATE_NOOP3("CoreTexts", "Waiting for response - \"Waiting...\"", "str_mircrequested"),
    QT_TRANSLATE_NOOP3("CoreTexts", "Information not requested - \"\"", "str_mircnotrequested"),
    QT_TRANSLATE_NOOP3("CoreTexts", "In the queue for the request - \"?\"", "str_mircwait4request"),
    QT_TRANSLATE_NOOP3("CoreTexts", "The server did not respond - \"No response\"",
                       "str_mircerrnotaccess"),
    QT_TRANSLATE_NOOP3("CoreTexts", "The server returned a response of 'ban' - \"Ban\"",
                       "str_mircerrbanned"),
    QT_TRANSLATE_NOOP3("CoreTexts", "Unrecognized response - \"Unrecognized \"",
                       "str_mircerrnotrecogn"),
    QT_TRANSLATE_NOOP3("CoreTexts", "Free", "str_dsfree"),
    QT_TRANSLATE_NOOP3("CoreTexts", "Not delegated", "str_dsregistered"),
    QT_TRANSLATE_NOOP3("CoreTexts", "Registered", "str_dsdelegated"),
    QT_TRANSLATE_NOOP3("CoreTexts", "Sent for registration", "str_dsregistering"),
    QT_TRANSLATE_NOOP3("CoreTexts", "Not renewed", "str_dsnotrenewed"),
    QT_TRANSLATE_NOOP3("CoreTexts", "Redemption", "str_dsredemptionperiod"),
    QT_TRANSLATE_NOOP3("CoreTexts", "Pending del. (irrev.)", "str_dspendingdelete"),
    QT_TRANSLATE_NOOP3("CoreTexts", "Unavailable", "str_dsunavailable"),
    QT_TRANSLATE_NOOP3("CoreTexts", "Success", "str_success"),
    QT_TRANSLATE_NOOP3("CoreTexts", "Error", "str_error"),
    QT_TRANSLATE_NOOP3("CoreTexts", "No user name", "str_nousername"),
    QT_TRANSLATE_NOOP3("CoreTexts", "IP is denied", "str_acsdndfrmip"),
    QT_TRANSLATE_NOOP3("CoreTexts", "N/a for your state", "str_nafryrstt"),
    QT_TRANSLATE_NOOP3("CoreTexts", "Incorrect username/password", "str_incorrectauth"),
    QT_TRANSLATE_NOOP3("CoreTexts", "Domain not found", "str_domainnotfound"),
    QT_TRANSLATE_NOOP3("CoreTexts", "Unrecognized API message", "str_unrecognapimsg"),
    QT_TRANSLATE_NOOP3("CoreTexts", "Exist", "str_rcdns0"),
    QT_TRANSLATE_NOOP3("CoreTexts", "Format error", "str_rcdns1"),
    QT_TRANSLATE_NOOP3("CoreTexts", "Server failure", "str_rcdns2"),
    QT_TRANSLATE_NOOP3("CoreTexts", "DNS error", "str_rcdns3"),
    QT_TRANSLATE_NOOP3("CoreTexts", "Not implemented", "str_rcdns4"),
    QT_TRANSLATE_NOOP3("CoreTexts", "Failure", "str_rcdns5"),
    QT_TRANSLATE_NOOP3("CoreTexts", "Yes", "str_rcyes"),
    QT_TRANSLATE_NOOP3("CoreTexts", "No", "str_rcno"),
    QT_TRANSLATE_NOOP3("CoreTexts", "Domain", "str_domain"),
    QT_TRANSLATE_NOOP3("CoreTexts", "Zone", "str_zone"),
    QT_TRANSLATE_NOOP3("CoreTexts", "Group", "str_group"),
    QT_TRANSLATE_NOOP3("CoreTexts", "Note", "str_note"),
    QT_TRANSLATE_NOOP3("CoreTexts", "Status", "str_domainstatus"),
    QT_TRANSLATE_NOOP3("CoreTexts", "Server", "str_server"),
    QT_TRANSLATE_NOOP3("CoreTexts", "Proxy server", "str_proxy"),
    QT_TRANSLATE_NOOP3("CoreTexts", "Request time", "str_requesttime"),
    QT_TRANSLATE_NOOP3("CoreTexts", "Verified", "str_verified"),
    QT_TRANSLATE_NOOP3("CoreTexts", "Person", "str_person"),
    QT_TRANSLATE_NOOP3("CoreTexts", "Organization", "str_organization"),
    QT_TRANSLATE_NOOP3("CoreTexts", "Registrar", "str_registrar"),
    QT_TRANSLATE_NOOP3("CoreTexts", "Created", "str_created"),
    QT_TRANSLATE_NOOP3("CoreTexts", "Expires", "str_paidtill"),
    QT_TRANSLATE_NOOP3("CoreTexts", "Free date", "str_freedate"),
    QT_TRANSLATE_NOOP3("CoreTexts", "DNS servers", "str_nserver"),
    QT_TRANSLATE_NOOP3("CoreTexts", "Updated", "str_updated"),
    QT_TRANSLATE_NOOP3("CoreTexts", "Registry Domain ID", "str_regdmnid"),
    QT_TRANSLATE_NOOP3("CoreTexts", "Registry IANA ID", "str_regianaid"),
    QT_TRANSLATE_NOOP3("CoreTexts", "File is not recognized", "str_filenotrecogn"),
    QT_TRANSLATE_NOOP3("CoreTexts", "This version of the document is not supported",
                       "str_versionisnotsupported"),
    QT_TRANSLATE_NOOP3("CoreTexts", "No server", "str_rcerrnoserver"),
    QT_TRANSLATE_NOOP3("CoreTexts",
                       "No whois server serves this zone; a record for it can be added in "
                       "whois-servers.conf in the settings folder - \"No server\"",
                       "str_mircerrnoserver"),
};

} // namespace

// Must equal the context literal written in every row of kCoreTexts: lupdate files the
// translations under that literal, and a lookup under any other context finds none and falls back
// to the English text.
const char* const kCoreTextContext = "CoreTexts";

// Copies the table in its order, turning each row's comment into the code and its source into the
// English text; a new vector is built on every call.
std::vector<CoreTextEntry> CoreTextEntries() {
    std::vector<CoreTextEntry> entries;
    for (const CoreText& text : kCoreTexts)
        entries.push_back({text.comment, text.source});
    return entries;
}

// Each call of the installed function consults the translators installed at that moment, so
// translation files loaded after this call are still used.
void InstallCoreTranslator() {
    SetTranslator([](std::string_view code, std::string_view english) {
        // QCoreApplication::translate takes NUL-terminated C strings, and a string_view need not
        // end in one, so both views are copied into std::string first.
        const std::string source(english), comment(code);
        // With no translation found, Qt returns the source text unchanged, so an English run sees
        // the table's wording. The code, passed as the comment, keeps two rows with the same
        // English text apart.
        const QString translated =
            QCoreApplication::translate(kCoreTextContext, source.c_str(), comment.c_str());
        // toStdString gives the text as UTF-8.
        return translated.toStdString();
    });
}

} // namespace korv
