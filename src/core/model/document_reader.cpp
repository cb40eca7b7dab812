// Reading documents of format versions 2 to 9.

#include <algorithm>
#include <array>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <exception>
#include <filesystem>
#include <fstream>
#include <limits>
#include <span>

#include "base/text_utils.h"
#include "model/document_bytes.h"
#include "model/document_file.h"
#include "model/document_input.h"
#include "model/domain_items.h"
#include "model/domain_name.h"
#include "model/idn.h"
#include "model/zones.h"
#include "text/strings.h"

namespace korv {
namespace {

// Fields that older formats did not have, with the last version that lacked each, in
// the order the skipping tests them.
struct MissingField {
    std::string_view name;
    int32_t lastVersionWithout;
};
constexpr std::array<MissingField, 5> kMissingFields{{
    {"NServer", 2},
    {"Updated", 3},
    {"Note", 4},
    {"RegDmnId", 8},
    {"RegIanaId", 8},
}};

constexpr int32_t kLastVersionMissingFields = [] {
    int32_t last = 0;
    for (const MissingField& missing : kMissingFields)
        last = std::max(last, missing.lastVersionWithout);
    return last;
}();

// Moves `position` past the current fields a file of `version` does not carry, each
// test made on the then current position. `nameAt` is asked only below `limit`.
template <typename NameAt>
int skipMissingFields(int position, int limit, int32_t version, NameAt nameAt) {
    if (version > kLastVersionMissingFields) return position; // every row of a current file
    for (const MissingField& missing : kMissingFields)
        if (position < limit && version <= missing.lastVersionWithout &&
            nameAt(position) == missing.name)
            ++position;
    return position;
}

// Day numbers of 0001-01-01 and 10000-01-01: the dates the program can show.
constexpr double kFirstCalendarDay = -693593;
constexpr double kEndCalendarDay = 2958466;

// A number from a value record.
struct RecordNumber {
    bool empty = false;
    bool isFloat = false;
    int64_t integer = 0;
    double real = 0;
};

// What a value of a row becomes: a text, an int32 or a real cell, or nothing (a field
// whose cells are not stored, though its value is still checked).
enum class ValueKind : uint8_t { Text, Integer, Real, Ignored };
struct PlannedValue {
    int field;
    ValueKind kind;
    bool calendar; // a date: must fall within the calendar
    int32_t defaultInt;
};

// At most maxBytes of text; counts the cut.
std::string_view cutText(std::string_view text, size_t maxBytes, int32_t& cuts) {
    if (text.size() <= maxBytes) return text;
    ++cuts;
    return Utf8Prefix(text, maxBytes);
}

// One value of a row, kept until the whole row has been read.
using PendingValue = TDomainItems::CellValue;

// Thrown between rows when the load was asked to stop.
struct LoadCancelled {};

class DocumentReader {
public:
    DocumentReader(TDomainItems& list, DocumentInput& in, DocumentInfo& info,
                   const ReadControl* control)
        : list_(list), in_(in), info_(info), control_(control) {}

    DocumentLoadResult Read(std::string& error);

private:
    DocumentLoadResult readHeader();
    void readDocumentInformation();
    void readColumns();
    void readGroups();
    void readFieldSection();
    void readSourceSection();
    void planRowValues();
    void readRows();
    // Publishes progress; throws LoadCancelled when asked to stop.
    void report();
    static constexpr int32_t kRowsPerReport = 1024;
    void readRow(ByteCursor body);
    void readValue(ByteCursor& body, const PlannedValue& value);
    RecordNumber readRecordNumber(ByteCursor& body, int field);
    void storeNumber(const PlannedValue& value, const RecordNumber& number, PendingValue& out);
    [[noreturn]] void damaged(const std::string& what) const;
    const std::string& fieldName(int field) const { return list_.Fields().Item(field).Name; }
    static int32_t count(ByteCursor& cursor, std::string_view what);

    TDomainItems& list_;
    DocumentInput& in_;
    DocumentInfo& info_;
    const ReadControl* control_;
    int32_t version_ = 0;
    int32_t fileFieldCount_ = 0;
    // Where each value of a row goes, in the file's order.
    std::vector<PlannedValue> plan_;
    // At most one value per planned value; filled up to pendingCount_ (a row costs no
    // allocation and no growth check).
    std::vector<PendingValue> pending_;
    std::string aceName_;
    size_t pendingCount_ = 0;
};

void DocumentReader::damaged(const std::string& what) const {
    throw DocumentFormatError(what);
}

int32_t DocumentReader::count(ByteCursor& cursor, std::string_view what) {
    const uint64_t at = cursor.fileOffset();
    const int32_t value = cursor.int32();
    if (value < 0)
        throw DocumentFormatError("impossible " + std::string(what) + " " + std::to_string(value) +
                                  " at byte " + std::to_string(at));
    return value;
}

DocumentLoadResult DocumentReader::readHeader() {
    if (in_.remaining() < kDocumentMagicCapacity + 1) return dlNotRecognized;
    ByteCursor magic = in_.take(kDocumentMagicCapacity + 1, "the magic");
    const size_t length = magic.byte();
    if (length > kDocumentMagicCapacity ||
        !EqualsIgnoringAsciiCase(magic.take(length), kDocumentMagic))
        return dlNotRecognized;
    ByteCursor header = in_.take(kDocumentHeaderSize - (kDocumentMagicCapacity + 1), "the header");
    info_.formatMajor = header.int32();
    info_.formatVersion = header.int32();
    info_.formatRelease = header.int32();
    if (info_.formatMajor != kDocumentFormatMajor ||
        info_.formatVersion < kOldestDocumentFormatVersion ||
        info_.formatVersion > kDocumentFormatVersion)
        return dlVersionNotSupported;
    version_ = info_.formatVersion;
    return dlSuccess;
}

void DocumentReader::readDocumentInformation() {
    ByteCursor block = in_.take(kDocumentInfoSize, "the document information");
    info_.programId = std::string(block.shortText(kProgramIdCapacity));
    info_.programMajor = block.int32();
    info_.programMinor = block.int32();
    info_.programRelease = block.int32();
    info_.rowCount = count(block, "row count");
    info_.columnCount = count(block, "column count");
    info_.groupCount = count(block, "group count");
}

// Takes visible flag and width of each record for the column it stands for now;
// captions and field indexes of the file are not used.
void DocumentReader::readColumns() {
    TDomainColTable& table = list_.ColumnTable();
    const int limit = int(table.size());
    const auto nameAt = [&](int t) {
        const int field = table[size_t(t)].FieldIndex;
        return field >= 0 && field < list_.FieldCount() ? std::string_view(fieldName(field))
                                                        : std::string_view();
    };
    int t = 0;
    for (int32_t c = 0; c < info_.columnCount; ++c) {
        ByteCursor record = in_.take(ColumnRecordSize(version_), "a column record");
        DocumentColumnRecord column;
        column.caption = std::string(record.shortText(kColumnCaptionCapacity));
        if (version_ >= kFirstVersionWithColumnVisibility) column.visible = record.byte() != 0;
        column.fieldIndex = record.int32();
        column.width = record.int32();
        if (t < limit) {
            t = skipMissingFields(t, limit, version_, nameAt);
            if (t < limit) {
                table[size_t(t)].Visible = column.visible;
                table[size_t(t)].Width = column.width;
            }
        }
        ++t;
        info_.columns.push_back(std::move(column));
    }
}

void DocumentReader::readGroups() {
    try {
        for (int32_t g = 0; g < info_.groupCount; ++g) {
            ByteCursor lengthField = in_.take(4, "a group name");
            const int32_t length = count(lengthField, "group name length");
            const std::string_view name = in_.take(uint64_t(length), "a group name").take(length);
            info_.groupNames.emplace_back(cutText(name, kMaxGroupNameBytes, info_.cut.groupNames));
        }
    } catch (...) {
        list_.SetGroupNames(info_.groupNames);
        throw;
    }
    list_.SetGroupNames(info_.groupNames);
}

// Passed over: nothing in it is used, but its counts give its size.
void DocumentReader::readFieldSection() {
    ByteCursor header = in_.take(9, "the field section");
    info_.sourceRunning = header.byte() != 0;
    const int32_t sourceCount = count(header, "data source count");
    fileFieldCount_ = count(header, "field count");
    for (int32_t f = 0; f < fileFieldCount_; ++f)
        info_.fieldTypes.push_back(in_.take(kFieldRecordSize, "a field record").int32());
    for (int32_t s = 0; s < sourceCount; ++s)
        readSourceSection();
}

void DocumentReader::readSourceSection() {
    ByteCursor record = in_.take(kSourceRecordSize, "a data source record");
    DocumentSourceRecord source;
    source.caption = std::string(record.shortText(kSourceCaptionCapacity));
    source.passCount = record.int32();
    source.running = record.byte() != 0;
    source.slotCount = record.int32();
    source.proxyCount = record.int32();
    const int32_t fieldCount = count(record, "data source field count");
    ByteCursor lengthField = in_.take(4, "a data source identifier");
    const int32_t length = count(lengthField, "data source identifier length");
    source.name = std::string(in_.take(uint64_t(length), "a data source identifier").take(length));
    for (int32_t f = 0; f < fieldCount; ++f)
        source.fieldTypes.push_back(in_.take(kFieldRecordSize, "a data source field").int32());
    info_.sources.push_back(std::move(source));
}

// Which current field each value of a row goes to depends only on the file's version and
// the fields' names, so it is worked out once for all rows.
void DocumentReader::planRowValues() {
    const int fieldLimit = list_.FieldCount() - 1; // the list-item field is never stored
    const auto nameAt = [&](int i) { return std::string_view(fieldName(i)); };
    int i = TDomainItems::kGroupField;
    for (int32_t k = TDomainItems::kGroupField; k <= fileFieldCount_ - 2; ++k) {
        i = skipMissingFields(i, fieldLimit, version_, nameAt);
        if (i >= fieldLimit) break;
        const TFieldType type = list_.FieldType(i);
        const FieldStorage storage = StorageOf(type);
        const ValueKind kind = type == ftString                 ? ValueKind::Text
                               : storage == FieldStorage::Int32 ? ValueKind::Integer
                               : storage == FieldStorage::Real  ? ValueKind::Real
                                                                : ValueKind::Ignored;
        const bool calendar = type == ftDate || type == ftDateTime;
        plan_.push_back({i, kind, calendar, DefaultInt(type)});
        ++i;
    }
    pending_.assign(plan_.size(), PendingValue{});
}

void DocumentReader::report() {
    control_->report(in_.position());
    if (control_->cancelled()) throw LoadCancelled{};
}

void DocumentReader::readRows() {
    planRowValues();
    for (int32_t row = 0; row < info_.rowCount; ++row) {
        try {
            ByteCursor sizeField = in_.take(8, "the size of a row");
            const int64_t size = sizeField.int64();
            if (size < 0 || uint64_t(size) > in_.remaining())
                damaged("the file ends early: the row's size " + std::to_string(size) +
                        " exceeds the " + std::to_string(in_.remaining()) +
                        " bytes left in the file");
            readRow(in_.take(uint64_t(size), "a row"));
            if (control_ && row % kRowsPerReport == 0) report();
        } catch (const DocumentFormatError& e) {
            damaged("row " + std::to_string(row + 1) + " of " + std::to_string(info_.rowCount) +
                    ": " + e.what());
        }
        info_.rowsRead = row + 1;
    }
}

// The row joins the list only when all of it could be read; values the file has
// beyond the current fields are passed over with the rest of its body.
void DocumentReader::readRow(ByteCursor body) {
    int32_t nameCuts = 0;
    std::string_view name = cutText(body.longText(), kDomainFieldBytes, nameCuts);
    if (StartsWithStr(name, kAcePrefix)) { // shown in Unicode; other names are kept as read
        aceName_ = AceToDisplay(name);
        name = cutText(aceName_, kDomainFieldBytes, nameCuts);
    }
    if (nameCuts > 0) ++info_.cut.names;
    int32_t zone = dzUnknown;
    if (body.remaining() >= 4) {
        zone = body.int32();
        if (zone < 0 || zone > dzUnknown) damaged("impossible zone " + std::to_string(zone));
    }
    pendingCount_ = 0;
    for (const PlannedValue& value : plan_) {
        if (body.atEnd()) break; // a row that ends here leaves the fields after at defaults
        readValue(body, value);
    }
    list_.AppendRow(name, zone, std::span(pending_.data(), pendingCount_));
}

void DocumentReader::readValue(ByteCursor& body, const PlannedValue& value) {
    if (value.kind == ValueKind::Text) {
        PendingValue& out = pending_[pendingCount_++];
        out.field = value.field;
        out.integer = 0;
        out.real = 0;
        out.text = cutText(body.longText(), kMaxDocumentTextBytes, info_.cut.texts);
        return;
    }
    const RecordNumber number = readRecordNumber(body, value.field);
    if (value.kind != ValueKind::Ignored) storeNumber(value, number, pending_[pendingCount_++]);
}

RecordNumber DocumentReader::readRecordNumber(ByteCursor& body, int field) {
    ByteCursor record(body.take(kValueRecordSize), body.fileOffset() - kValueRecordSize);
    const uint16_t type = record.uint16();
    record.skip(6);
    const std::string_view bytes = record.take(8);
    ByteCursor value(bytes);
    RecordNumber number;
    switch (type) {
    case dvEmpty:
    case dvNull:
        number.empty = true;
        break;
    case dvInt8:
        number.integer = int8_t(value.byte());
        break;
    case dvUInt8:
        number.integer = value.byte();
        break;
    case dvInt16:
        number.integer = int16_t(value.uint16());
        break;
    case dvUInt16:
        number.integer = value.uint16();
        break;
    case dvBoolean: // the variant's true is -1
        number.integer = value.uint16() != 0 ? -1 : 0;
        break;
    case dvInt32:
    case dvInt:
        number.integer = value.int32();
        break;
    case dvUInt32:
    case dvUInt:
        number.integer = uint32_t(value.int32());
        break;
    case dvInt64:
        number.integer = value.int64();
        break;
    case dvUInt64: {
        const int64_t raw = value.int64();
        if (raw < 0) damaged("value of field " + fieldName(field) + " out of range");
        number.integer = raw;
        break;
    }
    case dvFloat32: {
        const uint32_t bits = uint32_t(value.int32());
        float real;
        std::memcpy(&real, &bits, sizeof real);
        number.isFloat = true;
        number.real = real;
        break;
    }
    case dvFloat64:
    case dvDate:
        number.isFloat = true;
        number.real = value.float64();
        break;
    case dvCurrency: // fixed point, four decimals
        number.isFloat = true;
        number.real = double(value.int64()) / 10000.0;
        break;
    default:
        damaged("field " + fieldName(field) + " holds a value of unknown type " +
                std::to_string(type));
    }
    return number;
}

// Written member by member into the row's slot: a value built aside and copied in would
// be read back as a whole before its parts were stored, which stalls the read of every row.
void DocumentReader::storeNumber(const PlannedValue& value, const RecordNumber& number,
                                 PendingValue& out) {
    const int field = value.field;
    out.field = field;
    out.text = {};
    if (value.kind == ValueKind::Integer) {
        out.real = 0;
        if (number.empty) {
            out.integer = value.defaultInt;
            return;
        }
        constexpr double kMin = std::numeric_limits<int32_t>::min();
        constexpr double kMax = std::numeric_limits<int32_t>::max();
        if (number.isFloat && !(number.real >= kMin && number.real <= kMax))
            damaged("value " + std::to_string(number.real) + " of field " + fieldName(field) +
                    " out of range");
        const int64_t integer = number.isFloat ? std::llround(number.real) : number.integer;
        if (integer < INT32_MIN || integer > INT32_MAX)
            damaged("value " + std::to_string(integer) + " of field " + fieldName(field) +
                    " out of range");
        out.integer = int32_t(integer);
        return;
    }
    out.integer = 0;
    out.real = number.empty ? 0.0 : number.isFloat ? number.real : double(number.integer);
    if (!std::isfinite(out.real))
        damaged("field " + fieldName(field) + " holds a value that is not a number");
    if (value.calendar && out.real != 0 &&
        !(out.real >= kFirstCalendarDay && out.real < kEndCalendarDay))
        damaged("field " + fieldName(field) + " holds the impossible date " +
                std::to_string(out.real));
}

DocumentLoadResult DocumentReader::Read(std::string& error) {
    const DocumentLoadResult header = readHeader();
    if (header != dlSuccess) {
        error = Text(header == dlNotRecognized ? Str::filenotrecogn : Str::versionisnotsupported);
        return header;
    }
    // The window sees one reset, whatever part of the file could be read.
    list_.BeginReset();
    struct AnnounceRows {
        TDomainItems& list;
        ~AnnounceRows() { list.EndReset(); }
    } announce{list_};
    try {
        list_.Clear();
        readDocumentInformation();
        readColumns();
        readGroups();
        readFieldSection();
        readRows();
    } catch (...) { // the rows read before the damage stay
        list_.RaiseRowsAppended(0);
        throw;
    }
    list_.RaiseRowsAppended(0);
    return dlSuccess;
}

DocumentLoadResult readDocument(TDomainItems& list, DocumentInput& in, std::string& error,
                                DocumentInfo* info, const ReadControl* control) {
    DocumentInfo local;
    DocumentInfo& out = info ? *info : local;
    out = DocumentInfo{};
    DocumentReader reader(list, in, out, control);
    try {
        return reader.Read(error);
    } catch (const LoadCancelled&) {
        error = "the opening was cancelled";
        return dlCancelled;
    } catch (const DocumentFormatError& e) {
        error = std::string("damaged document: ") + e.what();
    } catch (const std::exception& e) { // a full list, no memory, workers still active
        error = e.what();
    }
    return dlReadError;
}

} // namespace

int CurrentFieldOfFileField(const TDomainItems& list, int32_t formatVersion, int fileField) {
    if (fileField < 0) return -1;
    if (fileField < TDomainItems::kGroupField) return fileField;
    const int limit = list.FieldCount();
    const auto nameAt = [&](int i) { return std::string_view(list.Fields().Item(i).Name); };
    int i = TDomainItems::kGroupField;
    for (int k = TDomainItems::kGroupField;; ++k) {
        i = skipMissingFields(i, limit, formatVersion, nameAt);
        if (i >= limit) return -1;
        if (k == fileField) return i;
        ++i;
    }
}

DocumentLoadResult LoadDocumentFromBytes(TDomainItems& list, std::string_view bytes,
                                         std::string& error, DocumentInfo* info) {
    DocumentInput in(bytes);
    return readDocument(list, in, error, info, nullptr);
}

DocumentLoadResult LoadDocument(TDomainItems& list, std::istream& stream, std::string& error,
                                DocumentInfo* info, const ReadControl* control) {
    stream.seekg(0, std::ios::end);
    const std::streamoff size = stream.tellg();
    stream.seekg(0, std::ios::beg);
    if (!stream || size < 0) {
        error = "cannot read the document";
        return dlReadError;
    }
    DocumentInput in(stream, uint64_t(size));
    return readDocument(list, in, error, info, control);
}

DocumentLoadResult LoadDocument(TDomainItems& list, const std::string& path, std::string& error,
                                DocumentInfo* info, const ReadControl* control) {
    std::error_code code;
    if (std::filesystem::exists(path, code) && !std::filesystem::is_regular_file(path, code)) {
        error = path + ": not a document file";
        return dlReadError;
    }
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        error = path + ": " + std::strerror(errno);
        return dlReadError;
    }
    const DocumentLoadResult result = LoadDocument(list, file, error, info, control);
    if (result != dlSuccess) error = path + ": " + error;
    return result;
}

} // namespace korv
