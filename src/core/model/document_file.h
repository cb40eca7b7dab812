#pragma once
// The document file (".krv"): one domain list with its column layout, group names,
// field list, a description of the data source and every row. Binary, little-endian,
// versioned: format version 9 is written, versions 2 to 9 are read, and the fields of
// older versions are mapped onto the current field list.

#include <cstdint>
#include <istream>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/document_magic.h"
#include "base/read_control.h"
#include "model/field_types.h"

namespace korv {

class TDomainItems;

inline constexpr int32_t kDocumentFormatMajor = 0;
inline constexpr int32_t kDocumentFormatVersion = 9;
inline constexpr int32_t kOldestDocumentFormatVersion = 2;

// Byte sizes of the fixed structures.
inline constexpr size_t kDocumentHeaderSize = 33;
inline constexpr size_t kDocumentInfoSize = 106;
inline constexpr size_t kDocumentMagicCapacity = 20;
inline constexpr size_t kProgramIdCapacity = 20;
inline constexpr size_t kColumnCaptionCapacity = 50;
inline constexpr size_t kSourceCaptionCapacity = 50;
inline constexpr size_t kSourceRecordSize = 68;
inline constexpr size_t kFieldRecordSize = 9;
inline constexpr size_t kValueRecordSize = 16;
// Column records carry a visible flag from version 7 on.
inline constexpr int32_t kFirstVersionWithColumnVisibility = 7;
size_t ColumnRecordSize(int32_t formatVersion);

// Value types of a value record (the OLE variant numbering).
enum DocumentValueType : uint16_t {
    dvEmpty = 0,
    dvNull = 1,
    dvInt16 = 2,
    dvInt32 = 3,
    dvFloat32 = 4,
    dvFloat64 = 5,
    dvCurrency = 6,
    dvDate = 7,
    dvBoolean = 11,
    dvInt8 = 16,
    dvUInt8 = 17,
    dvUInt16 = 18,
    dvUInt32 = 19,
    dvInt64 = 20,
    dvUInt64 = 21,
    dvInt = 22,
    dvUInt = 23,
};

// What the document stores about a data source.
struct DocumentSourceInfo {
    std::string caption;
    std::string name; // the source's identifier ("Whois")
    int32_t passCount = 1;
    bool running = false;
    int32_t slotCount = 0;
    int32_t proxyCount = 0;
    std::vector<TFieldType> fieldTypes;
};
// A running scan's sources are described by engine/document_sources.h.

// --- Writing ---

// Writes format version 9: the list's live rows in row order, its column table, its
// group names, and source 0 of `sources` (none when empty). The file is written
// beside `path` under a temporary name and renamed over it only when complete, so a
// failed save leaves a previous file as it was. False with a message in `error`.
// Runs on the user-interface thread (workers may be storing results meanwhile).
bool SaveDocument(const TDomainItems& list, std::span<const DocumentSourceInfo> sources,
                  const std::string& path, std::string& error);

// --- Reading ---

enum DocumentLoadResult : int {
    dlSuccess = 0,
    dlNotRecognized = 1,       // "File is not recognized"; nothing loaded
    dlVersionNotSupported = 2, // "This version of the document is not supported"; nothing loaded
    dlReadError = 3,           // cannot be read, ends early or is damaged; rows read stay
    dlCancelled = 4,           // stopped through its ReadControl; rows read stay
};

// One column record as the file holds it.
struct DocumentColumnRecord {
    std::string caption;
    bool visible = true;
    int32_t fieldIndex = 0;
    int32_t width = 0;
};

// One data-source section as the file holds it.
struct DocumentSourceRecord {
    std::string caption;
    std::string name;
    int32_t passCount = 0;
    bool running = false;
    int32_t slotCount = 0;
    int32_t proxyCount = 0;
    std::vector<int32_t> fieldTypes;
};

// Texts longer than the program keeps are cut on reading, so that a crafted or damaged
// document cannot hand the window megabytes to lay out: names to the name field's bytes
// (kDomainFieldBytes, as input cuts them), every other text of a row (notes, registrar, e-mail,
// name servers...) and group names to these caps. Cuts fall between UTF-8 sequences.
inline constexpr size_t kMaxDocumentTextBytes = 16384;
inline constexpr size_t kMaxGroupNameBytes = 1024;

// How many texts of each kind reading cut.
struct DocumentCutTexts {
    int32_t names = 0;
    int32_t texts = 0; // the other texts of rows
    int32_t groupNames = 0;
    bool any() const { return names > 0 || texts > 0 || groupNames > 0; }
};

// The header, document information and descriptive sections, as far as they were read.
struct DocumentInfo {
    int32_t formatMajor = 0, formatVersion = 0, formatRelease = 0;
    std::string programId;
    int32_t programMajor = 0, programMinor = 0, programRelease = 0;
    int32_t rowCount = 0, columnCount = 0, groupCount = 0;
    std::vector<DocumentColumnRecord> columns;
    std::vector<std::string> groupNames;
    bool sourceRunning = false;
    std::vector<int32_t> fieldTypes; // the file's field list, list-item field included
    std::vector<DocumentSourceRecord> sources;
    int32_t rowsRead = 0;
    DocumentCutTexts cut;
};

// Replaces the list's rows by the document's inside one OnResetBegin/OnResetEnd (the
// OnItemAdded adapter for each row once all values are in), takes visible flags and widths of its
// columns and its group names. For results 1 and 2 the list is untouched. For 3 the rows read
// before the damage stay and `error` says what and where. The list's fields must be built, and no
// worker may be active. `info`, when given, receives what the file says about itself.
DocumentLoadResult LoadDocument(TDomainItems& list, const std::string& path, std::string& error,
                                DocumentInfo* info = nullptr, const ReadControl* control = nullptr);
DocumentLoadResult LoadDocument(TDomainItems& list, std::istream& in, std::string& error,
                                DocumentInfo* info = nullptr, const ReadControl* control = nullptr);
DocumentLoadResult LoadDocumentFromBytes(TDomainItems& list, std::string_view bytes,
                                         std::string& error, DocumentInfo* info = nullptr);

// The current field index that file field `fileField` of a document of `formatVersion`
// lands on, or -1 when the current list has no such field. The list must have the
// current field layout (fixed fields, then the whois fields).
int CurrentFieldOfFileField(const TDomainItems& list, int32_t formatVersion, int fileField);

} // namespace korv
