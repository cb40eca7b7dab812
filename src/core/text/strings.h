#pragma once
// User-visible texts made in the core. Each has a code (the `str_` name) and an
// English default; front ends install a translator (the desktop program: Qt's).

#include <functional>
#include <string>
#include <string_view>

namespace korv {

enum class Str {
    queryfailed,
    // Request codes (negative values of state-like fields).
    rcnotavail,
    rcrequested,
    rcerrnotaccess,
    rcerrbanned,
    rcerrnotrecogn,
    rcerrnotauthorized,
    // Legend of the request codes.
    mircnotavail,
    mircrequested,
    mircnotrequested,
    mircwait4request,
    mircerrnotaccess,
    mircerrbanned,
    mircerrnotrecogn,
    // Domain states 0..7.
    dsfree,
    dsregistered,
    dsdelegated,
    dsregistering,
    dsnotrenewed,
    dsredemptionperiod,
    dspendingdelete,
    dsunavailable,
    // Request results 0..7.
    success,
    error,
    nousername,
    acsdndfrmip,
    nafryrstt,
    incorrectauth,
    domainnotfound,
    unrecognapimsg,
    // Name resolution results 0..5.
    rcdns0,
    rcdns1,
    rcdns2,
    rcdns3,
    rcdns4,
    rcdns5,
    // Verified flag.
    rcyes,
    rcno,
    // Captions of the list's fixed fields.
    domain,
    zone,
    group,
    note,
    // Captions of the whois result fields.
    domainstatus,
    server,
    proxy,
    requesttime,
    verified,
    person,
    organization,
    registrar,
    created,
    paidtill,
    freedate,
    nserver,
    updated,
    regdmnid,
    regianaid,
    // Document loading.
    filenotrecogn,
    versionisnotsupported,
    // A zone no server serves.
    rcerrnoserver,
    mircerrnoserver,
    // Add new codes above this line, and their texts in strings.cpp.
    Count_
};

// The code as translators see it, e.g. "str_queryfailed".
std::string_view StrCode(Str id);
std::string_view StrEnglish(Str id);
// The translated text, or the English default.
std::string Text(Str id);

// code and English default in, translated text out; an empty result keeps English.
using Translator = std::function<std::string(std::string_view code, std::string_view english)>;
void SetTranslator(Translator translator);

} // namespace korv
