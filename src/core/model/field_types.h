#pragma once
// Value types of the domain list's fields: how each is stored, its value in a new
// row, its display text; and the texts of domain states, request codes, request
// results and name-resolution results. Every text comes from the core's text table.

#include <cstdint>
#include <span>
#include <string>

#include "base/value.h"
#include "model/domain_codes.h"

namespace korv {

// Stored in documents: the numbers are fixed.
enum TFieldType : int32_t {
    ftUnknown = 0,
    ftRequestCode = 1,
    ftServer = 2,
    ftExBoolean = 3,
    ftDomainState = 4,
    ftDomainZone = 5,
    ftInteger = 6,
    ftString = 7,
    ftDate = 8,
    ftDateTime = 9,
    ftGroups = 10,
    ftPointer = 11,
    ftDNSResult = 12,
    ftReal = 13,
    ftRequestResult = 14
};
inline constexpr int kFieldTypeCount = 15;

bool IsValidFieldType(int32_t type);

// How a column of the type keeps its cells.
enum class FieldStorage : uint8_t { None, Int32, Real, Pointer, Text };
FieldStorage StorageOf(TFieldType type);

// The value of a new row: -3, -1, 203, 0, 0.0, "" or empty as the type says.
TValue DefaultValue(TFieldType type);
// The same as a number, for the numeric storages (0 for text and no storage).
int32_t DefaultInt(TFieldType type);

// Code and state texts. Each returns "" where the value has no text of that kind.
std::string DomainStateText(int state);    // 0..7
std::string RequestCodeText(int code);     // negative; unknown codes in decimal
std::string RequestCodeLegend(int code);   // -1..-7, for the list's legend
std::string RequestResultText(int result); // 0..7
std::string DnsResultText(int result);     // 0..5
// A state cell: state text for 0..7, request code text for negatives, else "".
std::string StateText(int code);

// The display text of a value of the given type, without a row: ftServer shows the
// server's number (a list names it, see TDomainItems::SetServerNames), ftGroups the
// given group names.
std::string FieldDisplayText(TFieldType type, const TValue& value,
                             std::span<const std::string> groupNames = {});
std::string IntFieldDisplayText(TFieldType type, int32_t value,
                                std::span<const std::string> groupNames = {});

// Sort keys for numeric cells: comparing the keys gives the list's order of the type
// (unsigned 32-bit, so request codes follow every state; the low byte for ftExBoolean).
uint32_t IntSortKey(TFieldType type, int32_t value);
// -1, 0 or 1: by calendar day for ftDate, else by value (equal when identical).
int CompareRealCells(TFieldType type, double a, double b);

} // namespace korv
