// Writing documents in format version 9.

#include <charconv>
#include <exception>

#include "base/atomic_file_writer.h"
#include "model/document_bytes.h"
#include "model/document_file.h"
#include "model/domain_items.h"
#include "text/program_version.h"

namespace korv {
namespace {

// This id is written into the document's program-id field only when the running program's version
// string parses as known; otherwise that field is zero-filled.
constexpr std::string_view kProgramId = "Korv";
// 1 MiB: writeDocument hands the buffer to the file each time it reaches this size, so memory
// stays near this bound plus one row record.
constexpr size_t kFlushBytes = size_t(1) << 20;

struct ProgramVersion {
    bool known = false;
    int32_t major = 0, minor = 0, release = 0;
};

// Known only for exactly four dot-separated parts; a part that is not a number is 0.
ProgramVersion parseProgramVersion(std::string_view text) {
    std::vector<std::string_view> parts;
    for (size_t start = 0;;) {
        const size_t dot = text.find('.', start);
        parts.push_back(text.substr(start, dot == std::string_view::npos ? dot : dot - start));
        if (dot == std::string_view::npos) break;
        start = dot + 1;
    }
    ProgramVersion version;
    // The fourth part is split off but never stored: only its presence decides whether the version
    // is known.
    if (parts.size() != 4) return version;
    version.known = true;
    int32_t* numbers[] = {&version.major, &version.minor, &version.release};
    for (size_t i = 0; i < 3; ++i) {
        int32_t value = 0;
        const auto [end, ec] =
            std::from_chars(parts[i].data(), parts[i].data() + parts[i].size(), value);
        *numbers[i] = (ec == std::errc() && end == parts[i].data() + parts[i].size()) ? value : 0;
    }
    return version;
}

void writeHeader(ByteWriter& out) {
    out.shortText(kDocumentMagic, kDocumentMagicCapacity);
    out.int32(kDocumentFormatMajor);
    out.int32(kDocumentFormatVersion);
    // The header has a fixed order: magic text, format major, format version, then one zero int32.
    out.int32(0);
}

void writeDocumentInfo(ByteWriter& out, int32_t rowCount, int32_t columnCount, int32_t groupCount) {
    const ProgramVersion version = parseProgramVersion(ProgramFileVersion());
    if (version.known) {
        out.shortText(kProgramId, kProgramIdCapacity);
        out.int32(version.major);
        out.int32(version.minor);
        out.int32(version.release);
    } else {
        // This stands in for the id text and the three int32 version numbers (12 bytes), so the
        // counts that follow start at the same offset in both branches.
        out.zeros(kProgramIdCapacity + 1 + 12);
    }
    // The row count covers live rows only, which matches the number of row records the loop in
    // writeDocument emits.
    out.int32(rowCount);
    out.int32(columnCount);
    out.int32(groupCount);
    out.zeros(61);
}

void writeColumns(ByteWriter& out, const TDomainColTable& columns) {
    for (const TDomainColProperties& column : columns) {
        out.shortText(CutUtf8(column.Caption, kColumnCaptionCapacity), kColumnCaptionCapacity);
        out.byte(column.Visible ? 1 : 0);
        out.int32(column.FieldIndex);
        out.int32(column.Width);
    }
}

void writeFieldSection(ByteWriter& out, const TDomainItems& list,
                       std::span<const DocumentSourceInfo> sources) {
    // Only the first source is described: a running flag, then a count that is 0 or 1 however many
    // sources are passed.
    out.byte(!sources.empty() && sources[0].running ? 1 : 0);
    out.int32(sources.empty() ? 0 : 1);
    out.int32(list.FieldCount());
    for (int field = 0; field < list.FieldCount(); ++field) {
        out.int32(list.FieldType(field));
        out.int32(list.Fields().Item(field).ColumnIndex);
        // Each field record is its type, its column index, and one zero byte.
        out.byte(0);
    }
}

void writeSourceSection(ByteWriter& out, const DocumentSourceInfo& source) {
    out.shortText(CutUtf8(source.caption, kSourceCaptionCapacity), kSourceCaptionCapacity);
    out.int32(source.passCount);
    out.byte(source.running ? 1 : 0);
    out.int32(source.slotCount);
    out.int32(source.proxyCount);
    out.int32(int32_t(source.fieldTypes.size()));
    out.longText(source.name);
    for (TFieldType type : source.fieldTypes) {
        out.int32(type);
        out.zeros(5);
    }
}

void writeValueRecord(ByteWriter& out, uint16_t type) {
    out.uint16(type);
    // A tag record is 8 bytes. Every non-text branch of writeRowBody then adds exactly 8 more: an
    // int32 plus 4 zeros, a float64, or 8 zeros.
    out.zeros(6);
}

// Name, zone and the values of fields 2 .. F-2; the list-item field is never written.
void writeRowBody(ByteWriter& out, const TDomainItems& list, int row) {
    out.longText(list.GetString(row, TDomainItems::kNameField));
    out.int32(list.GetInt(row, TDomainItems::kZoneField));
    // BuildFields always places the list-item field last, so stopping at FieldCount()-2 leaves it
    // out. With one source of two fields, FieldCount is 7 and fields 2..5 are written.
    const int lastField = list.FieldCount() - 2;
    for (int field = TDomainItems::kGroupField; field <= lastField; ++field) {
        const TFieldType type = list.FieldType(field);
        // A string field is written as long text alone, with no tag record in front of it.
        if (type == ftString) {
            out.longText(list.GetString(row, field));
            continue;
        }
        switch (StorageOf(type)) {
        case FieldStorage::Int32:
            writeValueRecord(out, dvInt32);
            out.int32(list.GetInt(row, field));
            out.zeros(4);
            break;
        case FieldStorage::Real:
            writeValueRecord(out, dvFloat64);
            out.float64(list.GetReal(row, field));
            break;
        default:
            writeValueRecord(out, dvEmpty);
            out.zeros(8);
            break;
        }
    }
}

int32_t liveRowCount(const TDomainItems& list) {
    int32_t count = 0;
    for (int row = 0; row < list.RowCount(); ++row)
        count += list.IsDeleted(row) ? 0 : 1;
    return count;
}

// Streams the document into `file` through a buffer.
bool writeDocument(AtomicFileWriter& file, const TDomainItems& list,
                   std::span<const DocumentSourceInfo> sources, std::string& error) {
    std::string buffer;
    // The buffer is flushed only after it crosses kFlushBytes, so it may overrun by one row
    // record. The extra reservation leaves room for a typical record.
    buffer.reserve(kFlushBytes + 4096);
    ByteWriter out(buffer);
    writeHeader(out);
    writeDocumentInfo(out, liveRowCount(list), int32_t(list.ColumnTable().size()),
                      int32_t(list.GroupNames().size()));
    writeColumns(out, list.ColumnTable());
    for (const std::string& group : list.GroupNames())
        out.longText(group);
    writeFieldSection(out, list, sources);
    if (!sources.empty()) writeSourceSection(out, sources[0]);

    // Each row is first built in its own buffer, so that its byte length can be written as an
    // int64 before it. The buffer is cleared per row, which keeps its capacity.
    std::string body;
    ByteWriter bodyOut(body);
    for (int row = 0; row < list.RowCount(); ++row) {
        if (list.IsDeleted(row)) continue;
        body.clear();
        writeRowBody(bodyOut, list, row);
        out.int64(int64_t(body.size()));
        out.bytes(body);
        // The size is checked only between row records, so a flush never splits a record, and the
        // header always goes out with the first flush.
        if (buffer.size() >= kFlushBytes) {
            if (!file.Write(buffer, error)) return false;
            buffer.clear();
        }
    }
    // The last write sends whatever remains; this may be empty when the last row ended exactly on
    // a flush.
    return file.Write(buffer, error);
}

} // namespace

size_t ColumnRecordSize(int32_t formatVersion) {
    // From kFirstVersionWithColumnVisibility on, a column record is 60 bytes; earlier versions use
    // 59.
    return formatVersion >= kFirstVersionWithColumnVisibility ? 60 : 59;
}

bool SaveDocument(const TDomainItems& list, std::span<const DocumentSourceInfo> sources,
                  const std::string& path, std::string& error) {
    AtomicFileWriter file(path, AtomicFileWriter::SpecialTarget::Refuse);
    try {
        // The calls run left to right and stop at the first failure. Commit runs only after every
        // write succeeded, and the failing step fills `error`.
        return file.Open(error) && writeDocument(file, list, sources, error) && file.Commit(error);
    } catch (const std::exception& e) { // out of memory, a text too long for the format
        // Exceptions thrown while writing become an error message prefixed by the path, so the
        // caller only ever sees the false return.
        error = path + ": " + e.what();
        return false;
    }
}

} // namespace korv
