/*
 * Checks how IniFile parses, edits, writes and saves settings text; its check that refuses text
 * that is not settings; and the whois server table and its per-host overrides read from an
 * IniFile. Text goes in through loadFromText or load and comes out through toText, save or saveAs.
 * Lookups ignore the case of sections and keys, and comments, blank lines and unknown lines keep
 * their place through edits. A failed save must leave the existing file intact, and a file refused
 * as not settings is never written back.
 */
#include <filesystem>
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "settings/ini_file.h"
#include "support/temp_dir.h"
#include "whois/whois_servers.h"

using namespace korv;
using korv::test::TempDir;

namespace {

// Reads the file's bytes unchanged, so the saved line endings are checked exactly.
std::string readAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

} // namespace

TEST(IniFile, ReadsValuesCaseInsensitivelyAndToleratesCrLfAndJunk) {
    IniFile ini;
    // The value is everything after the first "=", so "Name=a=b" reads as "a=b". Spaces around
    // "Threads = 12" are dropped, and the line with no "=" is skipped.
    ini.loadFromText("\xEF\xBB\xBF; comment\r\n[Options]\r\nThreads = 12\r\nOpen=1\r\n"
                     "junk line\r\nName=a=b\r\n\r\n[Other]\r\nThreads=x\r\n");
    EXPECT_EQ(ini.readInteger("options", "THREADS", 0), 12);
    EXPECT_TRUE(ini.readBool("Options", "Open", false));
    EXPECT_EQ(ini.readString("Options", "Name", ""), "a=b");
    EXPECT_EQ(ini.readInteger("Other", "Threads", 7), 7) << "non-numbers give the default";
    EXPECT_EQ(ini.readString("Missing", "Key", "def"), "def");
    // keys lists the keys in file order with their original spelling.
    EXPECT_EQ(ini.keys("Options"), (std::vector<std::string>{"Threads", "Open", "Name"}));
}

TEST(IniFile, WritesBooleansAsDigitsAndKeepsOrderOnRoundTrip) {
    IniFile ini;
    ini.writeBool("S", "On", true);
    ini.writeBool("S", "Off", false);
    ini.writeInteger("S", "N", -42);
    ini.writeString("T", "Text", "two\nlines");
    ini.writeInteger("s", "n", 5); // same key, other case: replaced in place
    // The newline inside the written string becomes a space. Writing "s"/"n" updates the existing
    // line, which keeps its first spelling "N".
    EXPECT_EQ(ini.toText(), "[S]\nOn=1\nOff=0\nN=5\n\n[T]\nText=two lines\n");

    IniFile again;
    // Loading the output of toText and writing it again must give the same text.
    again.loadFromText(ini.toText());
    EXPECT_EQ(again.toText(), ini.toText());
}

TEST(IniFile, EraseSectionAndDeleteKey) {
    IniFile ini;
    ini.loadFromText("[A]\nx=1\ny=2\n[B]\nz=3\n");
    ini.deleteKey("a", "X");
    ini.eraseSection("b");
    EXPECT_EQ(ini.toText(), "[A]\ny=2\n");
    EXPECT_FALSE(ini.sectionExists("B"));
}

TEST(IniFile, DateTimesRoundTripToTheSecond) {
    IniFile ini;
    const TDateTime when = 42000.5; // 2014-12-27 12:00:00
    ini.writeDateTime("D", "When", when);
    // The value is stored as text to whole seconds.
    EXPECT_EQ(ini.readString("D", "When", ""), "2014-12-27T12:00:00");
    EXPECT_DOUBLE_EQ(ini.readDateTime("D", "When", 0), when);
    // A missing key gives back the default unchanged.
    EXPECT_EQ(ini.readDateTime("D", "Missing", 3.0), 3.0);
}

TEST(IniFile, SaveReplacesTheFileAtomicallyAndKeepsItOnFailure) {
    TempDir dir;
    const std::string path = (dir.path() / "korv.ini").string();
    IniFile ini(path);
    EXPECT_TRUE(ini.error().empty()) << "a missing file is an empty INI";
    ini.writeInteger("Options", "Threads", 3);
    ASSERT_TRUE(ini.save()) << ini.error();
    EXPECT_EQ(readAll(path), "[Options]\nThreads=3\n");

    // A folder we cannot write into: the save fails with a message, the file stays.
    if (geteuid() != 0) {
        // Mode 0500 takes write permission off the folder, so the save cannot create its file
        // there. The root user ignores this, which is why the block is skipped for root.
        chmod(dir.path().c_str(), 0500);
        ini.writeInteger("Options", "Threads", 4);
        EXPECT_FALSE(ini.save());
        EXPECT_FALSE(ini.error().empty());
        // Write access is restored before the file is read back and the later saves are tried.
        chmod(dir.path().c_str(), 0700);
        EXPECT_EQ(readAll(path), "[Options]\nThreads=3\n");
    }
    // Saving to a path whose folder is missing fails cleanly too.
    EXPECT_FALSE(ini.saveAs((dir.path() / "no/such/folder/korv.ini").string()));
    // The error carries the system message for the missing folder.
    EXPECT_NE(ini.error().find("No such file"), std::string::npos) << ini.error();
    // Only the saved file may remain in the folder after the failed saves.
    for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
        EXPECT_EQ(entry.path().filename(), "korv.ini") << "no temporary file left behind";
}

// Host0 and Host7 are overridden, with spaces trimmed, and other indices fall back to the built-in
// WhoisServers entry. Indices 10 and -1 give an empty host, and loading an empty IniFile brings
// back every built-in host.
TEST(WhoisServerHosts, SettingsOverrideEachHostAndEmptyRestoresBuiltIn) {
    IniFile ini;
    ini.loadFromText("[WhoisServers]\nHost0=127.0.0.1:4343\nHost7= localhost \n");
    TWhoisHosts hosts;
    hosts.Load(ini);
    EXPECT_EQ(hosts.Host(0), "127.0.0.1:4343");
    EXPECT_EQ(hosts.Host(7), "localhost");
    EXPECT_EQ(hosts.Host(8), std::string(WhoisServers[8].Host));
    EXPECT_EQ(hosts.Host(10), "");
    EXPECT_EQ(hosts.Host(-1), "");
    hosts.Load(IniFile());
    EXPECT_EQ(hosts.Host(0), std::string(WhoisServers[0].Host));
}

// FirstServerForZone gives the lowest index of a server that takes the zone, or -1 when no server
// takes it.
TEST(WhoisServerTable, ZonesPickServersInIndexOrder) {
    EXPECT_EQ(FirstServerForZone(dzRu), 0);
    EXPECT_EQ(FirstServerForZone(dzruRF), 0);
    EXPECT_EQ(FirstServerForZone(dzCom), 7);
    EXPECT_EQ(FirstServerForZone(dzMoscow), 9);
    EXPECT_EQ(FirstServerForZone(dzDe), -1);
    EXPECT_EQ(FirstServerForZone(dzUnknown), -1);
    for (int s = 0; s < kWhoisServerCount; ++s)
        EXPECT_EQ(ZoneFitsServer(dzMoscow, s), s == 9) << s;
    EXPECT_EQ(WhoisServers[4].RateLimitText, "You've exceeded rate limit for this service");
    EXPECT_TRUE(WhoisServers[7].RateLimitText.empty());
    EXPECT_EQ(WhoisServers[9].MaxRequests, 20);
    EXPECT_EQ(WhoisServers[9].PeriodMs, 11000);
}

TEST(IniFileKeepsLines, CommentsBlankAndUnknownLinesStayWhereTheyWere) {
    IniFile ini;
    ini.loadFromText("; Korv settings\r\n# edited by hand\r\n\r\n[Scanning]\r\n"
                     "; more threads on the fast machine\r\nMaxThreads=300\r\n"
                     "this line means nothing\r\n\r\nOther = 1\r\n\r\n\r\n"
                     "[Whois]\r\n; the time-out in ms\r\nTimeOut=6000\r\nActive=1\r\n");
    // A replaced value keeps its line. A new key goes after the section's last key, ahead of the
    // blank lines that follow it.
    ini.writeInteger("Scanning", "MaxThreads", 200);
    ini.writeInteger("Scanning", "Added", 1);
    ini.eraseSection("Whois"); // what a source does before writing its keys
    ini.writeInteger("Whois", "TimeOut", 7000);
    ini.writeBool("New", "Key", true);
    // Output uses LF, and "Other = 1" is written back without spaces. The erased section keeps its
    // header and comment, and the new TimeOut follows them.
    EXPECT_EQ(ini.toText(), "; Korv settings\n# edited by hand\n\n[Scanning]\n"
                            "; more threads on the fast machine\nMaxThreads=200\n"
                            "this line means nothing\n\nOther=1\nAdded=1\n\n"
                            "[Whois]\n; the time-out in ms\nTimeOut=7000\n\n[New]\nKey=1\n");
    EXPECT_EQ(ini.keys("Scanning"), (std::vector<std::string>{"MaxThreads", "Other", "Added"}));

    IniFile again;
    again.loadFromText(ini.toText());
    EXPECT_EQ(again.toText(), ini.toText()) << "a round trip changes nothing";
}

TEST(IniFileKeepsLines, ErasedAndDeletedEntriesAreGoneButLookupsStillWork) {
    IniFile ini;
    ini.loadFromText("[A]\nx=1\ny=2\nz=3\n[B]\n; note\nk=1\n");
    ini.deleteKey("A", "y");
    EXPECT_FALSE(ini.valueExists("A", "Y"));
    EXPECT_EQ(ini.readInteger("a", "Z", 0), 3);
    ini.writeInteger("A", "y", 9); // comes back at the end
    ini.eraseSection("B");
    EXPECT_FALSE(ini.sectionExists("B"));
    EXPECT_EQ(ini.sections(), std::vector<std::string>{"A"});
    // The deleted y comes back after z. The comment of erased section B stays in the text even
    // though sections() no longer lists B.
    EXPECT_EQ(ini.toText(), "[A]\nx=1\nz=3\ny=9\n\n[B]\n; note\n");
}

// A hundred thousand keys in one section must load, be found whatever their case, and come back
// byte for byte.
TEST(IniFileKeepsLines, ManyKeysInOneSectionLoadAndReadBack) {
    std::string text = "[Whois.Requests]\n";
    constexpr int kKeys = 100'000;
    for (int i = 0; i < kKeys; ++i)
        text += "R0." + std::to_string(i) + "=" + std::to_string(i) + "\n";
    IniFile ini;
    ini.loadFromText(text);
    EXPECT_EQ(ini.keys("Whois.Requests").size(), size_t(kKeys));
    EXPECT_EQ(ini.readInteger("whois.requests", "r0.99999", 0), 99999);
    EXPECT_EQ(ini.toText(), text);
}

TEST(SettingsFileCheck, OnlyTextThatReadsAsSettingsIsTakenForSettings) {
    struct Case {
        std::string text;
        std::string reason; // "" when accepted
    };
    // A few odd lines among settings are accepted. Text is refused for a document header, NUL
    // bytes, or when most lines are not settings, and keys outside any section count as not
    // settings.
    const Case cases[] = {
        {"", ""},
        {"; only a comment\n\n", ""},
        {"[A]\nx=1\ny=2\n", ""},
        {"[A]\nx=1\none odd line\n", ""},
        {"\xEF\xBB\xBF[A]\r\nx=1\r\n", ""},
        {std::string("\x0Dkorv document\0\0\0\x09\0", 19), "a document, not a settings file"},
        {"korv document", "a document, not a settings file"},
        {std::string("[A]\nx=1\0\n", 9), "binary data (NUL bytes), not settings"},
        {"example.com\nexample.net\nfoo.org\n", "mostly lines that are not settings"},
        {"x=1\ny=2\n", "mostly lines that are not settings"}, // keys outside any section
        {"[A]\njunk\nmore junk\n", "mostly lines that are not settings"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(NotSettingsReason(c.text), c.reason) << c.text;
}

TEST(SettingsFileCheck, AFileThatIsNotSettingsIsRefusedAndNeverWrittenOver) {
    TempDir dir;
    const std::string names = "example.com\nexample.net\n";
    const std::string path = dir.write("names.txt", names).string();
    IniFile ini;
    EXPECT_FALSE(ini.load(path));
    // The error gives the path followed by the reason from NotSettingsReason.
    EXPECT_EQ(ini.error(), path + ": mostly lines that are not settings");
    ini.writeInteger("Scanning", "MaxThreads", 5);
    // Once a load has been refused, saving is refused too, so the file keeps its contents.
    EXPECT_FALSE(ini.save());
    EXPECT_NE(ini.error().find("not written back"), std::string::npos) << ini.error();
    EXPECT_EQ(dir.read("names.txt"), names);

    IniFile endless;
    EXPECT_FALSE(endless.load("/dev/zero")) << "read with a bound, refused";
    EXPECT_FALSE(endless.error().empty());

    // An empty file is accepted as settings and can be written over.
    const std::string empty = dir.write("empty.ini", "").string();
    IniFile fresh;
    ASSERT_TRUE(fresh.load(empty)) << fresh.error();
    fresh.writeInteger("Scanning", "MaxThreads", 5);
    ASSERT_TRUE(fresh.save()) << fresh.error();
    EXPECT_EQ(dir.read("empty.ini"), "[Scanning]\nMaxThreads=5\n");
}
