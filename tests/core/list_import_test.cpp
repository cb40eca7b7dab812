/*
 * Tests for reading domain lists from text. The text is split into lines at CR LF, LF or a lone
 * CR, and each line is cut at a comma and parsed into a name and a zone. Files are read as bounded
 * streams through ForEachBoundedLine. Importing a file refuses anything that is not a regular
 * file, names unreadable files in the error, counts name lines that are too long, reports bytes
 * read through ReadControl, and leaves the caller's list unchanged when cancelled.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <atomic>

#include "base/text_file.h"
#include "model/list_import.h"
#include "model/zones.h"
#include "support/temp_dir.h"

using namespace korv;

// A line end at the very end does not add an empty last line, but two breaks in a row give an
// empty line between them. Empty text gives no lines.
TEST(ListImport, SplitsEveryKindOfLineEnd) {
    EXPECT_EQ(SplitTextLines("a\r\nb\nc\rd"), (std::vector<std::string_view>{"a", "b", "c", "d"}));
    EXPECT_EQ(SplitTextLines("a\n\nb\r\n"), (std::vector<std::string_view>{"a", "", "b"}));
    EXPECT_TRUE(SplitTextLines("").empty());
}

// Breaks are looked for eight bytes at a time: one at every place of texts around that size,
// among bytes that differ from a break in one bit or have the high bit set.
TEST(ListImport, FindsABreakAtEveryPlace) {
    for (const std::string_view lineEnd : {"\n", "\r", "\r\n"})
        for (size_t length = 0; length <= 20; ++length)
            for (size_t at = 0; at <= length; ++at) {
                // Lengths 0 to 20 put the break before, across and after the 8-byte boundaries.
                // When the break is the last byte, no empty line follows it.
                const std::string before(at, '\x0b'), after(length - at, '\x8a');
                const std::string text = before + std::string(lineEnd) + after;
                std::vector<std::string_view> expected = {before};
                if (!after.empty()) expected.push_back(after);
                EXPECT_EQ(SplitTextLines(text), expected) << at << " of " << length;
            }
}

// A comma cuts the line only from index 3 on. In "abc,def.com" the comma is at index 3, so "abc"
// is kept. In "ab,cd.com" it is at index 2, and a leading comma is at index 0, so those lines stay
// whole.
TEST(ListImport, CutsAtACommaFromTheFourthByteOn) {
    EXPECT_EQ(ImportedLineText("example.com,Registered,2020"), "example.com");
    EXPECT_EQ(ImportedLineText("abc,def.com"), "abc");
    EXPECT_EQ(ImportedLineText("ab,cd.com"), "ab,cd.com") << "comma at position 3";
    EXPECT_EQ(ImportedLineText(",x.com"), ",x.com");
}

TEST(ListImport, KeepsTheNamesThatParseInLineOrder) {
    const TDomainArray names =
        ImportDomainListText("Example.COM,1,2\r\nno-dot\r\n\r\nпример.рф\nwww.second.ru;\n");
    ASSERT_EQ(names.size(), 3u);
    EXPECT_EQ(names[0].Name, "example");
    EXPECT_EQ(names[0].Zone, dzCom);
    EXPECT_EQ(names[1].Name, "пример");
    EXPECT_EQ(names[1].Zone, dzruRF);
    EXPECT_EQ(names[2].Name, "second");
}

TEST(ListImport, ReportsAFileThatCannotBeRead) {
    korv::test::TempDir dir;
    TDomainArray names;
    std::string error;
    EXPECT_FALSE(ImportDomainListFile((dir.path() / "missing.txt").string(), names, error));
    EXPECT_NE(error.find("missing.txt"), std::string::npos);
    // A folder opens as a path but cannot be read as a list, so it fails as well.
    EXPECT_FALSE(ImportDomainListFile(dir.path().string(), names, error)) << "a folder";
    const auto file = dir.write("list.txt", "a.com\nb.net\n");
    ASSERT_TRUE(ImportDomainListFile(file.string(), names, error));
    EXPECT_EQ(names.size(), 2u);
}

TEST(ListImport, ReadsFilesAsStreamsSkippingAndCountingLongNames) {
    korv::test::TempDir dir;
    // A CR LF split across two reads must end one line, not two.
    std::string text;
    // 655 lines of 100 bytes make 65500 bytes. The d.com line then pads the text to 65535 bytes,
    // so its CR is byte 65535 and its LF is byte 65536.
    while (text.size() < 65500)
        text += std::string(99, 'j') + "\n";
    text += "d.com," + std::string(65535 - text.size() - 6, 'x') + "\r\ne.com\n";
    text += std::string(129, 'n') + ".com\n";                // name part too long
    text += "f.com," + std::string(500, 'c') + "\r";         // long extra columns are fine
    text += std::string(kMaxNameLineBytes - 3, 'g') + ".ru"; // exactly at the bound, no break
    const auto file = dir.write("list.txt", text);

    std::vector<std::string> lines;
    std::string error;
    std::FILE* stream = std::fopen(file.c_str(), "rb");
    ASSERT_NE(stream, nullptr);
    // With a bound of 8, a longer line reaches the callback as its first 8 bytes, as the
    // "d.com,xx" check shows. The last line has no break and still counts: 655 j-lines plus the d,
    // e, n, f and g lines.
    EXPECT_TRUE(ForEachBoundedLine(
        stream, "list", 8, [&](std::string_view line, bool) { lines.emplace_back(line); }, error));
    std::fclose(stream);
    ASSERT_EQ(lines.size(), 655u + 5u);
    EXPECT_EQ(lines[655], "d.com,xx");
    EXPECT_EQ(lines[656], "e.com");

    TDomainArray names;
    ListImportCounts counts;
    // The 129-byte n name is skipped and counted in longLines. The 506-byte f line is kept,
    // because the comma cut leaves only "f.com". The g line, exactly kMaxNameLineBytes long, is
    // kept.
    ASSERT_TRUE(ImportDomainListFile(file.string(), names, error, &counts)) << error;
    ASSERT_EQ(names.size(), 4u);
    EXPECT_EQ(names[0].Name, "d");
    EXPECT_EQ(names[1].Name, "e");
    EXPECT_EQ(names[2].Name, "f");
    EXPECT_EQ(names[3].Name, std::string(kMaxNameLineBytes - 3, 'g'));
    EXPECT_EQ(counts.longLines, 1u);

    // A single line one byte longer than kMaxListLineBytes makes the whole import fail, and the
    // error names the file.
    const auto endless = dir.write("one-line.txt", std::string(kMaxListLineBytes + 1, 'z'));
    EXPECT_FALSE(ImportDomainListFile(endless.string(), names, error));
    EXPECT_NE(error.find("one-line.txt"), std::string::npos) << error;
}

// A device or a FIFO would hold the reader for ever (an endless /dev/zero, a FIFO nobody
// writes to would not even open): both are refused before anything is read.
TEST(ListImport, RefusesWhatIsNotARegularFile) {
    korv::test::TempDir dir;
    const std::string fifo = (dir.path() / "names.fifo").string();
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    for (const std::string& path : {fifo, std::string("/dev/zero"), std::string("/dev/null")}) {
        SCOPED_TRACE(path);
        TDomainArray names = {TDomainName{"kept", dzCom, 0}};
        std::string error;
        EXPECT_FALSE(ImportDomainListFile(path, names, error));
        // The reason comes after the path and ": ". /dev/null is refused too, although it would
        // read as empty.
        EXPECT_NE(error.find(path + ": " + kNotARegularFileReason), std::string::npos) << error;
        EXPECT_EQ(names.size(), 1u) << "nothing is taken from a refused file";
    }
}

TEST(ListImport, ReportsProgressAndStopsWhenCancelled) {
    korv::test::TempDir dir;
    std::string text;
    for (int i = 0; i < 20000; ++i)
        text += "name" + std::to_string(i) + ".com\n";
    const auto file = dir.write("list.txt", text);
    std::atomic<bool> cancel{false};
    std::atomic<uint64_t> bytes{0};
    // The same control is used for both imports, and the byte counter is not reset between them.
    const ReadControl control{&cancel, &bytes};
    TDomainArray names;
    std::string error;
    ASSERT_TRUE(ImportDomainListFile(file.string(), names, error, nullptr, &control)) << error;
    EXPECT_EQ(names.size(), 20000u);
    // After a full read, the counter equals the file size in bytes.
    EXPECT_EQ(bytes.load(), text.size());

    // Cancel is set before the import starts, so the import fails at once and the "kept" entry
    // stays the only one.
    cancel = true;
    TDomainArray untouched = {TDomainName{"kept", dzCom, 0}};
    EXPECT_FALSE(ImportDomainListFile(file.string(), untouched, error, nullptr, &control));
    EXPECT_NE(error.find("cancelled"), std::string::npos) << error;
    EXPECT_EQ(untouched.size(), 1u) << "a cancelled import hands over nothing";
}
