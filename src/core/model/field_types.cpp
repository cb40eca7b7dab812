/*
 * Maps each field type to how its cells are stored and to the value a new row gets, and turns
 * stored values into display text. Texts come from tables indexed by the value itself, and an
 * out-of-range index gives empty text. Display text dispatches first on storage kind and then, for
 * 32-bit cells, on the type. Negative values of the code-carrying types are shown as request
 * codes. The sort and compare helpers define the list's ordering of numeric cells.
 */
#include "model/field_types.h"

#include <cmath>

#include "model/zones.h"
#include "text/date_format.h"
#include "text/strings.h"

namespace korv {
namespace {

// Position is meaning: the text at index n is the one shown for value n. Reordering an entry
// changes what every stored value displays.
constexpr Str kStateTexts[] = {Str::dsfree,          Str::dsregistered, Str::dsdelegated,
                               Str::dsregistering,   Str::dsnotrenewed, Str::dsredemptionperiod,
                               Str::dspendingdelete, Str::dsunavailable};
constexpr Str kRequestResultTexts[] = {Str::success,        Str::error,         Str::nousername,
                                       Str::acsdndfrmip,    Str::nafryrstt,     Str::incorrectauth,
                                       Str::domainnotfound, Str::unrecognapimsg};
constexpr Str kDnsResultTexts[] = {Str::rcdns0, Str::rcdns1, Str::rcdns2,
                                   Str::rcdns3, Str::rcdns4, Str::rcdns5};
// Legend of codes -1 .. -7; "Not authorized" has none.
constexpr Str kLegendTexts[] = {Str::mircnotavail,     Str::mircrequested,    Str::mircnotrequested,
                                Str::mircwait4request, Str::mircerrnotaccess, Str::mircerrbanned,
                                Str::mircerrnotrecogn};

// Guards both ends, so DomainStateText(8) and DomainStateText(-1) both give "".
template <size_t N> std::string tableText(const Str (&table)[N], int index) {
    if (index < 0 || size_t(index) >= N) return {};
    return Text(table[index]);
}

// Negative values carry request codes; the others are shown by `positive`.
template <typename Positive> std::string codeOr(int32_t value, Positive positive) {
    // Negative values go to RequestCodeText whatever the type; only values of 0 or more reach
    // `positive`.
    return value < 0 ? RequestCodeText(value) : positive(value);
}

// The ftGroups default of -1, like any number past the last name, shows as empty text.
std::string groupName(int32_t index, std::span<const std::string> groupNames) {
    if (index < 0 || size_t(index) >= groupNames.size()) return {};
    return groupNames[size_t(index)];
}

// Keeps the low 32 bits as two's complement: 0xFFFFFFFF becomes -1, and 2^32 + 5 becomes 5.
int32_t wrapToInt32(int64_t value) {
    return int32_t(uint32_t(uint64_t(value)));
}

} // namespace

bool IsValidFieldType(int32_t type) {
    return type >= 0 && type < kFieldTypeCount;
}

// The final return catches values outside the enum, which a cast from a stored number can produce.
FieldStorage StorageOf(TFieldType type) {
    switch (type) {
    case ftUnknown:
        return FieldStorage::None;
    case ftString:
        return FieldStorage::Text;
    case ftDate:
    case ftDateTime:
    case ftReal:
        return FieldStorage::Real;
    case ftPointer:
        return FieldStorage::Pointer;
    case ftRequestCode:
    case ftServer:
    case ftExBoolean:
    case ftDomainState:
    case ftDomainZone:
    case ftInteger:
    case ftGroups:
    case ftDNSResult:
    case ftRequestResult:
        return FieldStorage::Int32;
    }
    return FieldStorage::None;
}

// ftServer and ftGroups use -1 for "none", which both display as empty text. The request-like
// types start as not requested.
int32_t DefaultInt(TFieldType type) {
    switch (type) {
    case ftRequestCode:
    case ftExBoolean:
    case ftDomainState:
    case ftDNSResult:
    case ftRequestResult:
        return rcNotRequested;
    case ftServer:
    case ftGroups:
        return -1;
    case ftDomainZone:
        return dzUnknown;
    default:
        return 0;
    }
}

// Pointer cells have no stored value of their own, so they get an empty value, the same as
// ftUnknown.
TValue DefaultValue(TFieldType type) {
    switch (StorageOf(type)) {
    case FieldStorage::None:
    case FieldStorage::Pointer:
        return {};
    case FieldStorage::Int32:
        return TValue(DefaultInt(type));
    case FieldStorage::Real:
        return TValue(0.0);
    case FieldStorage::Text:
        return TValue(std::string());
    }
    return {};
}

std::string DomainStateText(int state) {
    return tableText(kStateTexts, state);
}
std::string RequestResultText(int result) {
    return tableText(kRequestResultTexts, result);
}
std::string DnsResultText(int result) {
    return tableText(kDnsResultTexts, result);
}
// -1 - code turns -1 into index 0 and -7 into index 6. rcErrNoServer is checked first because that
// index would not fall in the table.
std::string RequestCodeLegend(int code) {
    if (code == rcErrNoServer) return Text(Str::mircerrnoserver);
    return tableText(kLegendTexts, -1 - code);
}

// rcNotRequested shows as empty text and rcWait4Request as "?". An unknown negative code shows as
// its number, and any non-negative code shows as "".
std::string RequestCodeText(int code) {
    switch (code) {
    case rcNotAvail:
        return Text(Str::rcnotavail);
    case rcRequested:
        return Text(Str::rcrequested);
    case rcNotRequested:
        return {};
    case rcWait4Request:
        return "?";
    case rcErrNotAccess:
        return Text(Str::rcerrnotaccess);
    case rcErrBanned:
        return Text(Str::rcerrbanned);
    case rcErrNotRecogn:
        return Text(Str::rcerrnotrecogn);
    case rcErrNotAuthorized:
        return Text(Str::rcerrnotauthorized);
    case rcErrNoServer:
        return Text(Str::rcerrnoserver);
    default:
        return code < 0 ? std::to_string(code) : std::string();
    }
}

std::string StateText(int code) {
    return code < 0 ? RequestCodeText(code) : DomainStateText(code);
}

// For ftExBoolean, 0 and 1 read as no and yes, a negative as a request code, and any other value
// in decimal. For ftDNSResult, a value above 5 gives "". For ftRequestResult, a value of 8 or more
// falls back to decimal.
std::string IntFieldDisplayText(TFieldType type, int32_t value,
                                std::span<const std::string> groupNames) {
    const auto decimal = [](int32_t v) { return std::to_string(v); };
    switch (type) {
    case ftRequestCode:
        return codeOr(value, decimal);
    case ftServer:
        return value < 0 ? std::string() : decimal(value);
    case ftExBoolean:
        if (value == 0) return Text(Str::rcno);
        if (value == 1) return Text(Str::rcyes);
        return codeOr(value, decimal);
    case ftDomainState:
        return StateText(value);
    case ftDomainZone:
        return std::string(ZoneName(value));
    case ftInteger:
        return decimal(value);
    case ftGroups:
        return groupName(value, groupNames);
    case ftDNSResult:
        return codeOr(value, DnsResultText);
    case ftRequestResult:
        return codeOr(value,
                      [&](int32_t v) { return v < 8 ? RequestResultText(v) : std::to_string(v); });
    default:
        return {};
    }
}

// Int32 cells are wrapped to 32 bits before formatting, so a wider value shows as the same text a
// stored cell would.
std::string FieldDisplayText(TFieldType type, const TValue& value,
                             std::span<const std::string> groupNames) {
    switch (StorageOf(type)) {
    case FieldStorage::None:
    case FieldStorage::Pointer:
        return {};
    case FieldStorage::Text:
        return value.toText();
    case FieldStorage::Int32:
        return IntFieldDisplayText(type, wrapToInt32(value.toInt()), groupNames);
    case FieldStorage::Real:
        if (type == ftDate) return FormatDate(value.toFloat());
        if (type == ftDateTime) return FormatDateTime(value.toFloat());
        return FormatGeneralFloat(value.toFloat());
    }
    return {};
}

// For ftExBoolean, -1 becomes 255 and sorts after 0 and 1. For the other types, -1 becomes
// 0xFFFFFFFF and sorts after every non-negative value.
uint32_t IntSortKey(TFieldType type, int32_t value) {
    if (type == ftExBoolean) return uint8_t(uint32_t(value));
    return uint32_t(value);
}

// For ftDate, 45000.25 and 45000.9 compare equal because both truncate to day 45000. Other types
// compare the exact values.
int CompareRealCells(TFieldType type, double a, double b) {
    if (type == ftDate) {
        // The day as DatePart counts it, kept as a double so that no value can overflow.
        a = std::trunc(a);
        b = std::trunc(b);
    }
    return a < b ? -1 : a > b ? 1 : 0;
}

} // namespace korv
