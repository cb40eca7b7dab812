/*
 * Checks the document file reader and writer against documents built byte by byte, without using
 * the writer to make the test input. Bytes appends little-endian numbers and texts, and
 * buildDocument lays out a whole document from a DocShape: header, info, column records, groups,
 * field records, the source section, then rows. DocLayout records where each section starts, so
 * tests can cut or patch a file at an exact section offset. The fixture loads into a TDomainItems
 * built from the whois field specs, and checks values for each format version 2 to 9, cut and
 * capped texts, refused or damaged files and the rows kept before a failure. The writer tests save
 * to a temporary folder and read the result back, or check its bytes directly.
 */
#include "model/document_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <limits>
#include <map>
#include <optional>
#include <sys/resource.h>
#include <type_traits>
#include <variant>

#include "app/sources.h"
#include "engine/document_sources.h"
#include "engine/scan_manager.h"
#include "model/domain_codes.h"
#include "model/domain_items.h"
#include "model/zones.h"
#include "support/temp_dir.h"
#include "whois/whois_fields.h"

namespace korv {
namespace {

using test::TempDir;

// ---------------------------------------------------------------------------------------
// Documents built byte by byte from the format description, independent of the writer.

class Bytes {
public:
    // Each helper appends to data and returns *this, so calls chain in file order.
    Bytes& byte(uint8_t v) { return raw(std::string(1, char(v))); }
    Bytes& u16(uint16_t v) { return little(v, 2); }
    Bytes& i32(int32_t v) { return little(uint32_t(v), 4); }
    Bytes& i64(int64_t v) { return little(uint64_t(v), 8); }
    // Copies the double's eight bytes as they lie in memory, then writes them least significant
    // first.
    Bytes& f64(double v) {
        uint64_t bits;
        std::memcpy(&bits, &v, 8);
        return little(bits, 8);
    }
    Bytes& zeros(size_t n) { return raw(std::string(n, '\0')); }
    Bytes& raw(std::string_view s) {
        data.append(s);
        return *this;
    }
    // A length byte, the text, then zero padding up to capacity, so the field always takes 1 +
    // capacity bytes; "Whois" with capacity 50 takes 51 bytes. Callers keep s within capacity.
    Bytes& shortText(std::string_view s, size_t capacity) {
        byte(uint8_t(s.size())).raw(s);
        return zeros(capacity - s.size());
    }
    // A signed 4-byte length followed by the bytes, with no padding; "b" takes 5 bytes.
    Bytes& longText(std::string_view s) { return i32(int32_t(s.size())).raw(s); }
    size_t size() const { return data.size(); }

    std::string data;

private:
    // Writes the n low-order bytes of v, least significant first; u16(0x0102) appends 02 01.
    Bytes& little(uint64_t v, int n) {
        for (int i = 0; i < n; ++i)
            data.push_back(char(uint8_t(v >> (8 * i))));
        return *this;
    }
};

// A cell as a row of a document carries it.
struct Int8 {
    // Written as a record whose value is one byte; the built documents use it for State, Verified
    // and Proxy.
    int8_t v;
};
struct Int32 {
    int32_t v;
};
struct Real {
    double v;
};
struct Text {
    std::string v;
};
// In a text field this becomes an empty long text; elsewhere it becomes a record with tag 0 and
// fourteen zero bytes.
struct Empty {};
struct Record { // any value record, for odd types
    // Written as the record's 2-byte tag, unchanged.
    uint16_t type;
    // The record's eight value bytes, written little-endian.
    uint64_t bits;
};
using Cell = std::variant<Int8, Int32, Real, Text, Empty, Record>;

// The field type of each named field. buildDocument writes it into the field records, and
// writeCell uses it to choose between a long text and a record. A name that is not in the map
// throws from at().
const std::map<std::string, TFieldType> kTypes = {
    {"DomainName", ftString}, {"DomainZone", ftDomainZone}, {"Group", ftGroups},
    {"Note", ftString},       {"State", ftDomainState},     {"Server", ftServer},
    {"Proxy", ftInteger},     {"RequestTime", ftDateTime},  {"Verified", ftExBoolean},
    {"Person", ftString},     {"Organization", ftString},   {"Email", ftString},
    {"Registrar", ftString},  {"Created", ftDateTime},      {"PaidTill", ftDateTime},
    {"Freedate", ftDateTime}, {"NServer", ftString},        {"Updated", ftDateTime},
    {"RegDmnId", ftString},   {"RegIanaId", ftRequestCode}, {"ListItem", ftPointer}};

// The fields of a document of each format version, in file order.
std::vector<std::string> fileFields(int version) {
    // Version 2 has 16 fields (3 + 12 + ListItem); version 3 adds NServer, 4 adds Updated, 5 adds
    // Note and 9 adds two, so version 9 has 21.
    std::vector<std::string> f = {"DomainName", "DomainZone", "Group"};
    if (version >= 5) f.push_back("Note");
    for (const char* name :
         {"State", "Server", "Proxy", "RequestTime", "Verified", "Person", "Organization", "Email",
          "Registrar", "Created", "PaidTill", "Freedate"})
        f.push_back(name);
    if (version >= 3) f.push_back("NServer");
    if (version >= 4) f.push_back("Updated");
    if (version >= 9) {
        f.push_back("RegDmnId");
        f.push_back("RegIanaId");
    }
    f.push_back("ListItem");
    return f;
}

// The columns a program of that version showed: its visible fields.
std::vector<std::string> fileColumns(int version) {
    // Leaves out the four hidden fields, so version 9 has 17 columns and version 2 has 12.
    std::vector<std::string> columns;
    for (const std::string& name : fileFields(version))
        if (name != "Server" && name != "Proxy" && name != "RequestTime" && name != "ListItem")
            columns.push_back(name);
    return columns;
}

struct DocRow {
    DocRow(std::string name, std::optional<int32_t> zone, std::map<std::string, Cell> cells = {},
           std::vector<Cell> extra = {})
        : name(std::move(name)), zone(zone), cells(std::move(cells)), extra(std::move(extra)) {}

    std::string name;
    std::optional<int32_t> zone;       // none: the body ends after the name
    std::map<std::string, Cell> cells; // missing cells are written empty / ""
    std::vector<Cell> extra;           // values beyond the known fields
};

// The overrides replace the counts written in the info section, so the counts can disagree with
// the data that follows.
struct DocShape {
    std::string magic = "korv document";
    int32_t major = 0, version = 9, release = 0;
    std::vector<std::string> groups;
    std::vector<DocRow> rows;
    std::optional<int32_t> rowCountOverride, columnCountOverride, groupCountOverride;
    // Extra fields are declared as ftInteger. Each one also raises the source section's field
    // count.
    int extraFields = 0; // unknown fields the file declares after the known ones
    // Column record i gets width 1000 + i and visibility i % 2 == 0.
};

// Offsets of the sections, for cutting and patching.
struct DocLayout {
    // The header is 33 bytes: a 21-byte magic field and three 4-byte numbers, so the info section
    // starts there.
    size_t info = 33, columns = 0, groups = 0, fields = 0, sources = 0, rows = 0;
    // The offset of each row's 8-byte size, in row order.
    std::vector<size_t> rowStarts;
};

// A text field is always a long text, and a non-Text cell there is written as "". Every other cell
// is a 16-byte record: a 2-byte tag, six zero bytes, then an 8-byte slot. Smaller values fill its
// low bytes and zeros fill the rest.
void writeCell(Bytes& b, const Cell& cell, TFieldType type) {
    if (type == ftString) {
        b.longText(std::holds_alternative<Text>(cell) ? std::get<Text>(cell).v : "");
        return;
    }
    std::visit(
        [&](const auto& c) {
            using T = std::decay_t<decltype(c)>;
            if constexpr (std::is_same_v<T, Int8>)
                b.u16(16).zeros(6).byte(uint8_t(c.v)).zeros(7);
            else if constexpr (std::is_same_v<T, Int32>)
                b.u16(3).zeros(6).i32(c.v).zeros(4);
            else if constexpr (std::is_same_v<T, Real>)
                b.u16(5).zeros(6).f64(c.v);
            else if constexpr (std::is_same_v<T, Record>)
                b.u16(c.type).zeros(6).i64(int64_t(c.bits));
            else
                b.u16(0).zeros(14);
        },
        cell);
}

// When the caller passes no layout, the offsets go into a local that is thrown away.
std::string buildDocument(const DocShape& doc, DocLayout* layout = nullptr) {
    DocLayout local;
    DocLayout& at = layout ? *layout : local;
    const std::vector<std::string> fields = fileFields(doc.version);
    const std::vector<std::string> columns = fileColumns(doc.version);
    // Version 9 with three extra fields gives 21 + 3 = 24.
    const int fieldCount = int(fields.size()) + doc.extraFields;
    Bytes b;
    b.shortText(doc.magic, 20).i32(doc.major).i32(doc.version).i32(doc.release);

    at.info = b.size();
    // The program name takes 21 bytes, followed by three numbers at info+21 (the writer test reads
    // them as 0, 1, 0). The row, column and group counts then sit at info+33, +37 and +41,
    // followed by 61 zero bytes.
    b.shortText("Tester", 20).i32(1).i32(2).i32(3);
    b.i32(doc.rowCountOverride.value_or(int32_t(doc.rows.size())));
    b.i32(doc.columnCountOverride.value_or(int32_t(columns.size())));
    b.i32(doc.groupCountOverride.value_or(int32_t(doc.groups.size())));
    b.zeros(61);

    at.columns = b.size();
    // Each column record is a 51-byte caption, a visibility byte from version 7 on, then the index
    // and a width of 1000 + i.
    for (size_t i = 0; i < columns.size(); ++i) {
        b.shortText("Caption " + columns[i], 50);
        if (doc.version >= 7) b.byte(i % 2 == 0 ? 1 : 0);
        b.i32(int32_t(i)).i32(int32_t(1000 + i));
    }
    at.groups = b.size();
    for (const std::string& group : doc.groups)
        b.longText(group);

    at.fields = b.size();
    // A zero byte, a 1 at fields+1 (the tests patch it as the source count), then the field count
    // at fields+5. Each field record takes 9 bytes: its type, -1 and a zero byte.
    b.byte(0).i32(1).i32(fieldCount);
    for (int f = 0; f < fieldCount; ++f)
        b.i32(f < int(fields.size()) ? kTypes.at(fields[size_t(f)]) : ftInteger).i32(-1).byte(0);

    at.sources = b.size();
    // The source record is a 51-byte name, then numbers. The 10 at sources+56 comes back as
    // slotCount, and fieldCount - 5 sits at sources+64. The identifier, a long text, starts at
    // sources+68.
    b.shortText("Whois", 50).i32(3).byte(0).i32(10).i32(1).i32(fieldCount - 5);
    b.longText("Whois");
    // One 9-byte record for each file field from 4 up to fieldCount - 2, which makes fieldCount -
    // 5 records: 16 for version 9.
    for (int f = 4; f < fieldCount - 1; ++f)
        b.i32(ftInteger).zeros(5);

    at.rows = b.size();
    for (const DocRow& row : doc.rows) {
        // The body is built apart from the file so that its length is known before the 8-byte
        // size, which does not count itself.
        Bytes body;
        body.longText(row.name);
        if (row.zone) body.i32(*row.zone);
        // A zoneless row is written as its name alone, with the size matching that short body.
        if (!row.zone) {
            at.rowStarts.push_back(b.size());
            b.i64(int64_t(body.size())).raw(body.data);
            continue;
        }
        // Values of fields 2 .. F-2 of the file; the list-item field is not written.
        for (size_t f = 2; f + 1 < fields.size(); ++f) {
            const auto found = row.cells.find(fields[f]);
            writeCell(body, found == row.cells.end() ? Cell{Empty{}} : found->second,
                      kTypes.at(fields[f]));
        }
        // Extra values follow the known ones: Text cells as long texts, all other cells as
        // records.
        for (const Cell& cell : row.extra)
            writeCell(body, cell, std::holds_alternative<Text>(cell) ? ftString : ftInteger);
        at.rowStarts.push_back(b.size());
        b.i64(int64_t(body.size())).raw(body.data);
    }
    return b.data;
}

// A full set of scanned values, one distinct value per field.
std::map<std::string, Cell> scannedCells() {
    // Every known field except DomainName, DomainZone and ListItem gets a non-empty value, so a
    // field left at its default stands out.
    return {{"Group", Int32{1}},
            {"Note", Text{"a note"}},
            {"State", Int8{dsDelegated}},
            {"Server", Int32{9}},
            {"Proxy", Int8{0}},
            {"RequestTime", Real{45000.5}},
            {"Verified", Int8{1}},
            {"Person", Text{"Ivan Petrov"}},
            {"Organization", Text{"Example LLC"}},
            {"Email", Text{"admin@example.ru"}},
            {"Registrar", Text{"REG-RU"}},
            {"Created", Real{40000}},
            {"PaidTill", Real{46000}},
            {"Freedate", Real{46030}},
            {"NServer", Text{"ns1.example.ru ns2.example.ru"}},
            {"Updated", Real{45990.25}},
            {"RegDmnId", Text{"123_DOMAIN_RU"}},
            {"RegIanaId", Int32{1234}}};
}

// A list laid out as the program uses it: fixed fields, the whois fields, "ListItem".
class DocumentFile : public ::testing::Test {
protected:
    // Builds the same field set that the writer tests build for their freshly loaded lists.
    DocumentFile() { list.BuildFields({WhoisFieldSpecs()}); }

    int field(const std::string& name) const { return list.FieldIndex(name); }

    // Clears error first, so each check sees only the message from this load. The document's
    // information goes into info.
    DocumentLoadResult load(const std::string& bytes) {
        error.clear();
        return LoadDocumentFromBytes(list, bytes, error, &info);
    }

    // The cell of `row` equals what the document held, or the field's default when
    // the document's version has no such field.
    void expectCell(int row, const std::string& name, const Cell* cell) {
        const int f = field(name);
        const TFieldType type = list.FieldType(f);
        SCOPED_TRACE(name);
        // No cell means the document's version lacks the field, so the loaded value must equal the
        // field type's default.
        if (!cell) {
            EXPECT_EQ(list.GetValue(row, f), DefaultValue(type));
            return;
        }
        // Only Int8, Int32, Real and Text are compared. Empty and Record cells pass unchecked.
        if (const auto* i8 = std::get_if<Int8>(cell)) {
            EXPECT_EQ(list.GetInt(row, f), i8->v);
        } else if (const auto* i32 = std::get_if<Int32>(cell)) {
            EXPECT_EQ(list.GetInt(row, f), i32->v);
        } else if (const auto* real = std::get_if<Real>(cell)) {
            EXPECT_EQ(list.GetReal(row, f), real->v);
        } else if (const auto* text = std::get_if<Text>(cell)) {
            EXPECT_EQ(list.GetString(row, f), text->v);
        }
    }

    // The list that each load fills. A refused load must leave it unchanged.
    TDomainItems list;
    DocumentInfo info;
    std::string error;
};

// ---------------------------------------------------------------------------------------
// Versions

TEST_F(DocumentFile, EveryVersionLoadsItsValuesIntoTheCurrentFields) {
    // Covers versions 2 to 9. The refusal test rejects 1 and 10.
    for (int version = 2; version <= 9; ++version) {
        SCOPED_TRACE("version " + std::to_string(version));
        DocShape doc;
        doc.version = version;
        doc.groups = {"first", "second"};
        doc.rows.push_back({"example", dzCom, scannedCells()});
        // The second row carries only State, so every other value is written empty.
        doc.rows.push_back({"другой", 8, {{"State", Int8{dsFree}}}});
        // An untouched list whose column table gives the default width of each column.
        TDomainItems fresh;
        fresh.BuildFields({WhoisFieldSpecs()});
        // Clears and rebuilds the list, so widths loaded for one version cannot carry into the
        // next.
        list.Clear();
        list.BuildFields({WhoisFieldSpecs()}); // fresh column table for every version

        ASSERT_EQ(load(buildDocument(doc)), dlSuccess) << error;
        EXPECT_EQ(info.formatVersion, version);
        ASSERT_EQ(list.RowCount(), 2);
        EXPECT_EQ(list.GetString(0, 0), "example");
        EXPECT_EQ(list.GetInt(0, 1), dzCom);
        EXPECT_EQ(list.GetString(1, 0), "другой");
        EXPECT_EQ(list.GetInt(1, 1), 8);

        const std::vector<std::string> present = fileFields(version);
        const auto cells = scannedCells();
        // A field missing from the version must keep its default; version 2, for instance, lacks
        // Note, NServer, Updated, RegDmnId and RegIanaId.
        for (const auto& [name, cell] : cells) {
            const bool inFile = std::find(present.begin(), present.end(), name) != present.end();
            expectCell(0, name, inFile ? &cell : nullptr);
        }
        EXPECT_EQ(list.GetInt(1, field("State")), dsFree);
        // Empty records load as defaults; for Group the default is -1.
        EXPECT_EQ(list.GetInt(1, field("Verified")), rcNotRequested) << "empty record: default";
        EXPECT_EQ(list.GetInt(1, field("Group")), -1);
        EXPECT_EQ(list.GroupNames(), (std::vector<std::string>{"first", "second"}));

        // Column record i of the file stands for the file's i-th column: its width lands
        // on the current column of the same field, the columns the file lacked keep theirs.
        const std::vector<std::string> columns = fileColumns(version);
        for (const TDomainColProperties& column : list.ColumnTable()) {
            const std::string& name = list.Fields().Item(column.FieldIndex).Name;
            const auto found = std::find(columns.begin(), columns.end(), name);
            SCOPED_TRACE(name);
            if (found == columns.end()) {
                // The column's position in the live table picks the same entry in fresh's table.
                const auto& def = fresh.ColumnTable()[size_t(&column - &list.ColumnTable()[0])];
                EXPECT_EQ(column.Width, def.Width);
                EXPECT_TRUE(column.Visible);
                continue;
            }
            const size_t i = size_t(found - columns.begin());
            EXPECT_EQ(column.Width, int32_t(1000 + i));
            // Files before version 7 have no visibility byte, so all of their columns load
            // visible.
            EXPECT_EQ(column.Visible, version < 7 || i % 2 == 0);
        }
    }
}

TEST_F(DocumentFile, FileFieldsMapOntoCurrentFieldsByVersion) {
    for (int version = 2; version <= 9; ++version) {
        const std::vector<std::string> fields = fileFields(version);
        // k + 1 < size stops before ListItem, which has no file value.
        for (size_t k = 0; k + 1 < fields.size(); ++k)
            EXPECT_EQ(CurrentFieldOfFileField(list, version, int(k)), field(fields[k]))
                << "version " << version << " field " << fields[k];
    }
    // A field index beyond any version's fields maps to -1.
    EXPECT_EQ(CurrentFieldOfFileField(list, 9, 40), -1);
}

TEST_F(DocumentFile, MagicIsComparedIgnoringCaseAndAceNamesAreShownInUnicode) {
    DocShape doc;
    doc.magic = "KORV Document";
    doc.rows.push_back({"xn--e1afmkfd", 8, {}});
    // This name cannot be decoded, so it must stay exactly as stored.
    doc.rows.push_back({"xn--ab@c", dzCom, {}});
    ASSERT_EQ(load(buildDocument(doc)), dlSuccess) << error;
    EXPECT_EQ(list.GetString(0, 0), "пример");
    EXPECT_EQ(list.FullName(0), "пример.рф");
    EXPECT_EQ(list.GetString(1, 0), "xn--ab@c") << "undecodable ACE stays as stored";
}

// Huge texts would keep the window busy for minutes: each is cut to its cap (between UTF-8
// sequences) and counted, and nothing else of the document is lost.
TEST_F(DocumentFile, OverlongTextsAreCutToTheirCapsAndCounted) {
    // The cut at kDomainFieldBytes falls between the two bytes of the letter, so the letter is
    // dropped whole and the name keeps kDomainFieldBytes - 1 bytes.
    const std::string longName = std::string(kDomainFieldBytes - 1, 'a') + "\xD0\xB6" + "tail";
    const std::string longNote = std::string(kMaxDocumentTextBytes + 100000, 'n');
    // One byte over the group name cap, so only the "h" is lost.
    const std::string longGroup = std::string(kMaxGroupNameBytes, 'g') + "h";
    // A 304-byte ACE name. The test expects it cut to kDomainFieldBytes and counted among the cut
    // names.
    const std::string longAce = "xn--" + std::string(300, 'b');
    std::map<std::string, Cell> cells = scannedCells();
    cells["Note"] = Text{longNote};
    cells["Registrar"] = Text{std::string(kMaxDocumentTextBytes, 'r')}; // exactly the cap
    DocShape doc;
    doc.groups = {"short", longGroup};
    doc.rows.push_back({longName, dzCom, cells});
    doc.rows.push_back({"kept", dzRu, scannedCells()});
    doc.rows.push_back({longAce, dzCom, {}});
    // Exactly at the cap: kept whole and not counted.
    doc.rows.push_back({std::string(kDomainFieldBytes, 'x'), dzCom, {}});
    ASSERT_EQ(load(buildDocument(doc)), dlSuccess) << error;
    ASSERT_EQ(list.RowCount(), 4);

    EXPECT_EQ(list.GetString(0, 0), std::string(kDomainFieldBytes - 1, 'a'))
        << "a letter the cut falls in goes whole";
    EXPECT_EQ(list.GetString(0, field("Note")), longNote.substr(0, kMaxDocumentTextBytes));
    EXPECT_EQ(list.GetString(0, field("Registrar")).size(), kMaxDocumentTextBytes);
    EXPECT_EQ(list.GetString(2, 0).size(), kDomainFieldBytes);
    EXPECT_EQ(list.GetString(3, 0), std::string(kDomainFieldBytes, 'x'));
    EXPECT_EQ(list.GroupNames(),
              (std::vector<std::string>{"short", std::string(kMaxGroupNameBytes, 'g')}));
    for (const auto& [name, cell] : scannedCells())
        if (name != "Note" && name != "Registrar") expectCell(0, name, &cell);
    EXPECT_EQ(list.FullName(1), "kept.ru");
    for (const auto& [name, cell] : scannedCells())
        expectCell(1, name, &cell);

    // Two names were cut, rows 0 and 2. Only the note counts as a cut text, because the registrar
    // is exactly at the cap.
    EXPECT_EQ(info.cut.names, 2);
    EXPECT_EQ(info.cut.texts, 1);
    EXPECT_EQ(info.cut.groupNames, 1);
}

TEST_F(DocumentFile, UnknownTrailingValuesArePassedOverByRowSize) {
    DocShape doc;
    // The file declares three more fields, but row 1 carries only one extra value. Each row's
    // size, not the field count, tells the reader where the next row starts.
    doc.extraFields = 3;
    doc.rows.push_back({"first", dzCom, scannedCells(), {Int32{77}, Text{"future"}, Real{1.5}}});
    doc.rows.push_back({"second", dzCom, {{"State", Int8{dsFree}}}, {Text{"x"}}});
    ASSERT_EQ(load(buildDocument(doc)), dlSuccess) << error;
    ASSERT_EQ(list.RowCount(), 2);
    EXPECT_EQ(list.GetString(0, field("RegDmnId")), "123_DOMAIN_RU");
    EXPECT_EQ(list.GetInt(0, field("RegIanaId")), 1234);
    EXPECT_EQ(list.GetString(1, 0), "second");
    EXPECT_EQ(list.GetInt(1, field("State")), dsFree);
}

TEST_F(DocumentFile, ShortRowsKeepDefaultsForWhatTheyDoNotCarry) {
    DocShape doc;
    // The first row has no zone, so its body ends after the name.
    doc.rows.push_back({"nozone", std::nullopt, {}});
    // Body: name, zone, Group, Note and State only.
    Bytes body;
    body.longText("partial").i32(dzCom);
    writeCell(body, Int32{0}, ftGroups);
    writeCell(body, Text{"n"}, ftString);
    writeCell(body, Int8{dsFree}, ftDomainState);
    std::string bytes = buildDocument(doc);
    Bytes extra;
    extra.i64(int64_t(body.size())).raw(body.data);
    bytes += extra.data;
    // buildDocument wrote a row count of 1. The count at info+33 (offset 66) is raised to cover
    // the hand-built row appended after it.
    bytes.replace(33 + 33, 4, std::string("\x02\0\0\0", 4)); // row count 2
    ASSERT_EQ(load(bytes), dlSuccess) << error;
    ASSERT_EQ(list.RowCount(), 2);
    EXPECT_EQ(list.GetInt(0, 1), dzUnknown) << "zone missing";
    EXPECT_EQ(list.GetString(1, field("Note")), "n");
    EXPECT_EQ(list.GetInt(1, field("State")), dsFree);
    // Values the short row does not carry stay at their defaults: -1 for Server and 0 for Created.
    EXPECT_EQ(list.GetInt(1, field("Server")), -1);
    EXPECT_EQ(list.GetReal(1, field("Created")), 0);
}

TEST_F(DocumentFile, OddNumericValueTypesAreConverted) {
    const auto bitsOf = [](double v) {
        uint64_t bits;
        std::memcpy(&bits, &v, 8);
        return bits;
    };
    DocShape doc;
    // The tags in these records differ from the ones writeCell uses, so each field has to be
    // converted to its own type.
    doc.rows.push_back({"odd",
                        dzCom,
                        {{"State", Record{2, 0xFFFF}},          // int16 -1
                         {"Server", Record{17, 200}},           // uint8
                         {"Proxy", Record{20, 12345}},          // int64
                         {"Verified", Record{11, 0xFFFF}},      // boolean true = -1
                         {"RegIanaId", Record{5, bitsOf(7.6)}}, // float, rounded
                         {"Created", Record{7, bitsOf(40000.25)}},
                         {"PaidTill", Record{3, 41000}},       // integer into a date
                         {"Updated", Record{6, 450000000}}}}); // currency: 45000.0000
    ASSERT_EQ(load(buildDocument(doc)), dlSuccess) << error;
    EXPECT_EQ(list.GetInt(0, field("State")), -1);
    EXPECT_EQ(list.GetInt(0, field("Server")), 200);
    EXPECT_EQ(list.GetInt(0, field("Proxy")), 12345);
    EXPECT_EQ(list.GetInt(0, field("Verified")), -1);
    // 7.6 is rounded to 8, not truncated to 7.
    EXPECT_EQ(list.GetInt(0, field("RegIanaId")), 8);
    EXPECT_EQ(list.GetReal(0, field("Created")), 40000.25);
    EXPECT_EQ(list.GetReal(0, field("PaidTill")), 41000);
    // The currency value 450000000 is read in units of 1/10000, giving 45000.
    EXPECT_EQ(list.GetReal(0, field("Updated")), 45000);
}

TEST_F(DocumentFile, EachRowIsAnnouncedOnceItsValuesAreIn) {
    std::vector<int> states;
    // The callback reads State, so each recorded state shows whether the row's values were in
    // before the announcement.
    list.OnItemAdded = [&](TDomainItems& l, int row, intptr_t& item) {
        states.push_back(l.GetInt(row, field("State")));
        // The callback's item is stored in the row's ListItem field, so row 1 holds 101.
        item = 100 + row;
    };
    DocShape doc;
    doc.rows.push_back({"a", dzCom, {{"State", Int8{dsFree}}}});
    doc.rows.push_back({"b", dzCom, {{"State", Int8{rcErrBanned}}}});
    ASSERT_EQ(load(buildDocument(doc)), dlSuccess) << error;
    EXPECT_EQ(states, (std::vector<int>{dsFree, rcErrBanned}));
    EXPECT_EQ(list.GetPointer(1, list.ListItemField()), 101);
}

// ---------------------------------------------------------------------------------------
// Refused and damaged files

TEST_F(DocumentFile, UnrecognisedAndUnsupportedFilesLeaveTheListAlone) {
    struct Case {
        const char* what;
        std::string magic;
        int32_t major, version;
        DocumentLoadResult expected;
    };
    const Case cases[] = {
        {"major 1", "korv document", 1, 9, dlVersionNotSupported},
        {"version 1", "korv document", 0, 1, dlVersionNotSupported},
        {"version 10", "korv document", 0, 10, dlVersionNotSupported},
        {"negative version", "korv document", 0, -9, dlVersionNotSupported},
        {"other magic", "korv documents", 0, 9, dlNotRecognized},
        {"empty magic", "", 0, 9, dlNotRecognized},
    };
    // A row and a group that every refused load must leave in place.
    list.AddNames({{"kept", dzCom, 0}}, -1);
    list.SetGroupNames({"kept group"});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DocShape doc;
        doc.magic = c.magic;
        doc.major = c.major;
        doc.version = c.version;
        doc.groups = {"new group"};
        doc.rows.push_back({"new", dzCom, {}});
        EXPECT_EQ(load(buildDocument(doc)), c.expected);
        EXPECT_FALSE(error.empty());
        ASSERT_EQ(list.RowCount(), 1);
        EXPECT_EQ(list.GetString(0, 0), "kept");
        EXPECT_EQ(list.GroupNames(), std::vector<std::string>{"kept group"});
    }
    // Neither an empty input nor an unrecognised magic may change the list.
    EXPECT_EQ(load(""), dlNotRecognized);
    // The length byte 13 and the 13-byte magic make 14 bytes, short of the 33-byte header.
    EXPECT_EQ(load(std::string("\x0d", 1) + "korv document"), dlNotRecognized) << "too short";
    // A magic length byte of 200, beyond the 20-byte magic field.
    EXPECT_EQ(load(std::string(1, char(200)) + std::string(40, 'x')), dlNotRecognized);
    EXPECT_EQ(list.RowCount(), 1);
}

TEST_F(DocumentFile, AFileCutShortKeepsTheRowsReadBeforeTheCut) {
    DocShape doc;
    doc.groups = {"g"};
    for (int i = 0; i < 3; ++i)
        doc.rows.push_back({"row" + std::to_string(i), dzCom, scannedCells()});
    DocLayout at;
    const std::string whole = buildDocument(doc, &at);
    struct Cut {
        const char* where;
        size_t length;
        DocumentLoadResult result;
        int rows;
    };
    // A cut inside the 21-byte magic field means the file is not recognised. A cut anywhere later
    // is a read error, and the rows read before the cut stay in the list.
    const Cut cuts[] = {
        {"inside the magic", 10, dlNotRecognized, 0},
        {"inside the header", 25, dlReadError, 0},
        {"inside the document information", at.info + 50, dlReadError, 0},
        {"inside the column records", at.columns + 70, dlReadError, 0},
        {"inside the group names", at.groups + 3, dlReadError, 0},
        {"inside the field records", at.fields + 20, dlReadError, 0},
        {"inside the source section", at.sources + 70, dlReadError, 0},
        {"inside the first row's size", at.rowStarts[0] + 4, dlReadError, 0},
        {"inside the second row's body", at.rowStarts[1] + 40, dlReadError, 1},
        {"before the third row", at.rowStarts[2], dlReadError, 2},
        {"one byte short", whole.size() - 1, dlReadError, 2},
        {"whole", whole.size(), dlSuccess, 3},
    };
    for (const Cut& cut : cuts) {
        SCOPED_TRACE(cut.where);
        EXPECT_EQ(load(whole.substr(0, cut.length)), cut.result) << error;
        EXPECT_EQ(list.RowCount(), cut.rows);
        if (cut.result == dlReadError) {
            EXPECT_NE(error.find("ends early"), std::string::npos) << error;
            // rowsRead must match the rows kept in the list.
            EXPECT_EQ(info.rowsRead, cut.rows);
        }
        if (cut.rows == 2) {
            // When the cut falls at or inside the third row, the message names that row out of the
            // declared count.
            EXPECT_NE(error.find("row 3 of 3"), std::string::npos) << error;
        }
    }
}

TEST_F(DocumentFile, ImpossibleCountsSizesAndValuesAreReportedNotTrusted) {
    DocShape base;
    for (int i = 0; i < 2; ++i)
        base.rows.push_back({"row" + std::to_string(i), dzCom, scannedCells()});
    DocLayout at;
    const std::string good = buildDocument(base, &at);
    // Each case copies the good document and overwrites value.size() bytes at offset.
    const auto patched = [&](size_t offset, Bytes value) {
        std::string bytes = good;
        bytes.replace(offset, value.size(), value.data);
        return bytes;
    };
    const int32_t huge = std::numeric_limits<int32_t>::max();
    // The 8-byte size, the 4-byte name length, the four bytes of "row0" and the 4-byte zone: the
    // next byte starts Group's record.
    const size_t firstValue = at.rowStarts[0] + 8 + 4 + 4 + 4; // size, name, zone
    struct Case {
        const char* what;
        std::string bytes;
        int rowsKept;
    };
    // A huge row count keeps both real rows and fails when a third row is missing. Row 1's zone
    // sits at rowStarts[1] + 16, after its size, name length and four-byte name. A row size of 6
    // is smaller than the 8 bytes "row0" needs with its length.
    const Case cases[] = {
        {"huge row count", patched(at.info + 33, Bytes().i32(huge)), 2},
        {"negative row count", patched(at.info + 33, Bytes().i32(-1)), 0},
        {"huge column count", patched(at.info + 37, Bytes().i32(huge)), 0},
        {"huge group count", patched(at.info + 41, Bytes().i32(huge)), 0},
        {"huge field count", patched(at.fields + 5, Bytes().i32(huge)), 0},
        {"negative field count", patched(at.fields + 5, Bytes().i32(-3)), 0},
        {"huge source count", patched(at.fields + 1, Bytes().i32(huge)), 0},
        {"huge source field count", patched(at.sources + 64, Bytes().i32(huge)), 0},
        {"huge source identifier", patched(at.sources + 68, Bytes().i32(huge)), 0},
        {"column caption longer than its field", patched(at.columns, Bytes().byte(51)), 0},
        {"huge row size", patched(at.rowStarts[1], Bytes().i64(INT64_MAX)), 1},
        {"negative row size", patched(at.rowStarts[0], Bytes().i64(-8)), 0},
        {"row size too small for its name", patched(at.rowStarts[0], Bytes().i64(6)), 0},
        {"huge name length", patched(at.rowStarts[0] + 8, Bytes().i32(huge)), 0},
        {"negative name length", patched(at.rowStarts[0] + 8, Bytes().i32(-1)), 0},
        {"impossible zone", patched(at.rowStarts[1] + 16, Bytes().i32(500)), 1},
        {"negative zone", patched(at.rowStarts[1] + 16, Bytes().i32(-1)), 1},
        {"value of a string type", patched(firstValue, Bytes().u16(8)), 0},
        {"group out of 32-bit range", patched(firstValue, Bytes().u16(20).zeros(6).i64(1LL << 40)),
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(load(c.bytes), dlReadError);
        EXPECT_NE(error.find("damaged document"), std::string::npos) << error;
        // Errors found inside a row keep the rows before it. Errors in the sections before the
        // rows keep none.
        EXPECT_EQ(list.RowCount(), c.rowsKept) << error;
    }
}

TEST_F(DocumentFile, DatesThatCannotBeShownAreRefused) {
    // Each value is refused as a date. The row before the bad one stays, and the error names the
    // field.
    for (double date : {std::nan(""), double(INFINITY), 1e300, -1e9, 2958466.0}) {
        DocShape doc;
        doc.rows.push_back({"ok", dzCom, {{"Created", Real{40000}}}});
        doc.rows.push_back({"bad", dzCom, {{"Created", Real{date}}}});
        SCOPED_TRACE(date);
        EXPECT_EQ(load(buildDocument(doc)), dlReadError);
        EXPECT_EQ(list.RowCount(), 1);
        EXPECT_NE(error.find("Created"), std::string::npos) << error;
    }
}

// ---------------------------------------------------------------------------------------
// Writing

// The description the program itself writes: that of its scan manager's sources.
std::vector<DocumentSourceInfo> whoisSource() {
    // Builds a scan manager with the built-in sources, so the source description matches what the
    // program itself saves.
    LoopDispatcher dispatcher;
    TScanManager manager(dispatcher, BuiltInSources());
    return DescribeSources(manager);
}

// Every field of every row with a value of its own.
void fillScanned(TDomainItems& list, int rows) {
    TDomainArray names;
    for (int i = 0; i < rows; ++i)
        names.push_back({"name" + std::to_string(i), TDomainZone(i % dzUnknown), 0});
    list.AddNames(names, -1);
    for (int row = 0; row < rows; ++row) {
        // Sets every field from Group up to, but not including, ListItem.
        for (int f = TDomainItems::kGroupField; f < list.FieldCount() - 1; ++f) {
            switch (StorageOf(list.FieldType(f))) {
            case FieldStorage::Int32:
                // Values run from -8 to 0; row 1, field 3 gives (7 + 3) % 9 - 8 = -7.
                list.SetInt(row, f, (row * 7 + f) % 9 - 8);
                break;
            case FieldStorage::Real:
                // Row 2, field 4 gives 40000 + 2 + 0.5 = 40002.5.
                list.SetReal(row, f, 40000 + row + f / 8.0);
                break;
            case FieldStorage::Text:
                list.SetString(row, f, "text " + std::to_string(row) + "/" + std::to_string(f));
                break;
            default:
                break;
            }
        }
    }
}

TEST_F(DocumentFile, RoundTripKeepsLiveRowsColumnsAndGroups) {
    // Several read windows' worth of rows, and one row larger than a window (its note is
    // read whole and kept up to the cap).
    fillScanned(list, 6000);
    // A 3 MiB note, longer than the text cap, which the reader must cut.
    list.SetString(2, field("Note"), std::string(3 << 20, 'n'));
    list.SetString(3, 0, "пример");
    list.SetString(4, field("Person"), std::string("\xff\xfe not UTF-8", 13));
    list.SetGroupNames({"one", "", "три"});
    list.ColumnTable()[2].Width = 321;
    list.ColumnTable()[5].Visible = false;
    // The column record holds 50 caption bytes, so the loaded caption is 50 'c's.
    list.ColumnTable()[0].Caption = std::string(60, 'c'); // longer than the record holds
    // DeleteRow marks rows rather than removing them, so the original indices stay valid. The file
    // gets 6000 - 4 = 5996 rows.
    for (int row : {0, 10, 11, 5999})
        list.DeleteRow(row);

    TempDir dir;
    const std::string path = (dir.path() / "scan.krv").string();
    ASSERT_TRUE(SaveDocument(list, whoisSource(), path, error)) << error;

    TDomainItems loaded;
    loaded.BuildFields({WhoisFieldSpecs()});
    ASSERT_EQ(LoadDocument(loaded, path, error, &info), dlSuccess) << error;
    EXPECT_EQ(info.formatVersion, 9);
    EXPECT_EQ(info.rowCount, 5996);
    EXPECT_EQ(info.programId, "Korv");
    EXPECT_EQ(info.fieldTypes.size(), size_t(list.FieldCount()));
    ASSERT_EQ(info.sources.size(), 1u);
    EXPECT_EQ(info.sources[0].name, "Whois");
    EXPECT_EQ(info.sources[0].slotCount, 10);
    // Sixteen source field types, as in the built documents: 21 fields minus 5.
    EXPECT_EQ(info.sources[0].fieldTypes.size(), 16u);
    EXPECT_EQ(info.columns[0].caption, std::string(50, 'c'));
    ASSERT_EQ(loaded.RowCount(), 5996);
    int row = 0;
    // Loaded rows are the live rows in order. Original row 2 becomes loaded row 1, because row 0
    // was deleted.
    for (int original = 0; original < list.RowCount(); ++original) {
        if (list.IsDeleted(original)) continue;
        for (int f = 0; f < list.FieldCount() - 1; ++f) {
            // That note was cut on load and is checked separately below.
            if (original == 2 && f == field("Note")) continue;
            ASSERT_EQ(loaded.GetValue(row, f), list.GetValue(original, f))
                << "row " << original << " field " << f;
        }
        ++row;
    }
    EXPECT_EQ(loaded.GetString(1, field("Note")), std::string(kMaxDocumentTextBytes, 'n'));
    EXPECT_EQ(info.cut.texts, 1);
    EXPECT_EQ(loaded.GroupNames(), list.GroupNames());
    ASSERT_EQ(loaded.ColumnTable().size(), list.ColumnTable().size());
    for (size_t c = 0; c < list.ColumnTable().size(); ++c) {
        EXPECT_EQ(loaded.ColumnTable()[c].Width, list.ColumnTable()[c].Width);
        EXPECT_EQ(loaded.ColumnTable()[c].Visible, list.ColumnTable()[c].Visible);
    }
}

TEST_F(DocumentFile, WrittenBytesFollowTheLayout) {
    list.AddNames({{"a", dzCom, 0}, {"b", dzCom, 0}}, 0);
    list.SetInt(1, field("State"), dsFree);
    // Only row "b" remains live, so the file holds one row.
    list.DeleteRow(0);
    TempDir dir;
    const std::string path = (dir.path() / "small.krv").string();
    ASSERT_TRUE(SaveDocument(list, whoisSource(), path, error)) << error;
    const std::string bytes = dir.read("small.krv");

    Bytes expected;
    expected.shortText("korv document", 20).i32(0).i32(9).i32(0);
    ASSERT_EQ(bytes.substr(0, 33), expected.data);
    Bytes counts;
    counts.i32(1).i32(int32_t(list.ColumnTable().size())).i32(0);
    EXPECT_EQ(bytes.substr(33 + 33, 12), counts.data) << "one live row";
    // The three numbers at info+21.
    EXPECT_EQ(bytes.substr(33 + 21, 12), Bytes().i32(0).i32(1).i32(0).data) << "version 0.1.0";

    // The one row: size, name, zone, Group as a 32-bit record, then the rest.
    Bytes row;
    row.longText("b").i32(dzCom);
    writeCell(row, Int32{0}, ftGroups);
    writeCell(row, Text{""}, ftString);
    writeCell(row, Int32{dsFree}, ftDomainState);
    // Finds the row by its body; the 8-byte size just before it gives the body length.
    const size_t rowAt = bytes.find(row.data);
    ASSERT_NE(rowAt, std::string::npos);
    const std::string sizeBytes = bytes.substr(rowAt - 8, 8);
    int64_t size = 0;
    std::memcpy(&size, sizeBytes.data(), 8);
    EXPECT_EQ(rowAt + size_t(size), bytes.size()) << "size counts the rest of the row";
    // 18 values after name and zone: 7 empty texts and 11 records.
    EXPECT_EQ(size, int64_t(5 + 4 + 7 * 4 + 11 * 16));
}

TEST_F(DocumentFile, AFailedSaveLeavesThePreviousFileIntact) {
    fillScanned(list, 200);
    TempDir dir;
    const std::string path = (dir.path() / "keep.krv").string();
    ASSERT_TRUE(SaveDocument(list, whoisSource(), path, error)) << error;
    const std::string before = dir.read("keep.krv");

    // Adds 5000 rows, so the next save needs far more than the old file's size.
    fillScanned(list, 5000); // the next save is much larger
    struct rlimit saved {};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    // With SIGXFSZ ignored, going past the file size limit makes the write fail with an error
    // instead of ending the process.
    auto previous = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit limited = saved;
    // The limit is just above the old file's size, so the larger save has to fail partway.
    limited.rlim_cur = before.size() + 1000;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limited), 0);
    const bool saveResult = SaveDocument(list, whoisSource(), path, error);
    ::setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previous);

    EXPECT_FALSE(saveResult);
    EXPECT_NE(error.find(path), std::string::npos) << error;
    // The failed save must not touch the file that was there before.
    EXPECT_EQ(dir.read("keep.krv"), before);

    // A missing folder and a path that is a folder must both fail.
    EXPECT_FALSE(
        SaveDocument(list, whoisSource(), (dir.path() / "no/such/folder.krv").string(), error));
    EXPECT_FALSE(SaveDocument(list, whoisSource(), dir.path().string(), error));
    EXPECT_FALSE(error.empty());
    size_t files = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(dir.path()))
        ++files;
    // Only keep.krv may remain in the folder after the three failed saves.
    EXPECT_EQ(files, 1u) << "no temporary file is left behind";

    TDomainItems loaded;
    loaded.BuildFields({WhoisFieldSpecs()});
    EXPECT_EQ(LoadDocument(loaded, path, error), dlSuccess) << error;
    EXPECT_EQ(loaded.RowCount(), 200);
}

TEST_F(DocumentFile, FilesThatCannotBeReadWholeAreReadErrors) {
    TempDir dir;
    // A missing file and a folder are both read errors, and the message names the path.
    EXPECT_EQ(LoadDocument(list, (dir.path() / "none.krv").string(), error), dlReadError);
    EXPECT_NE(error.find("none.krv"), std::string::npos);
    EXPECT_EQ(LoadDocument(list, dir.path().string(), error), dlReadError);

    DocShape doc;
    for (int i = 0; i < 3; ++i)
        doc.rows.push_back({"row" + std::to_string(i), dzCom, scannedCells()});
    DocLayout at;
    const std::string whole = buildDocument(doc, &at);
    // Cuts the file 30 bytes into the third row.
    const auto cut = dir.write("cut.krv", whole.substr(0, at.rowStarts[2] + 30));
    EXPECT_EQ(LoadDocument(list, cut.string(), error, &info), dlReadError);
    // The file reader puts the file name before the damaged-document message, and the two rows
    // before the cut stay.
    EXPECT_NE(error.find("cut.krv: damaged document: row 3 of 3"), std::string::npos) << error;
    EXPECT_EQ(list.RowCount(), 2);
}

} // namespace
} // namespace korv
