// The options record over the scan manager: what is read, what is clamped, what is written.

#include <gtest/gtest.h>

#include "app/options.h"
#include "app/sources.h"
#include "engine/scan_manager.h"
#include "settings/ini_file.h"

using namespace korv;

namespace {

// Members are initialized in declaration order, so dispatcher exists before manager takes it. Each
// test builds its own manager over the built-in sources plus an empty IniFile, so every default
// starts fresh.
struct Fixture {
    LoopDispatcher dispatcher;
    TScanManager manager{dispatcher, BuiltInSources()};
    TOptionsRec options;
    IniFile ini;
};

} // namespace

// An empty ini gives no clamp reports and keeps the defaults: OpenFileOnRun off, ";" as delimiter,
// kDefaultMaxThreads, and source 0 active.
TEST(Options, MissingKeysKeepTheDefaults) {
    Fixture f;
    EXPECT_TRUE(ReadOptions(f.ini, f.options, f.manager).empty());
    EXPECT_FALSE(f.options.OpenFileOnRun);
    EXPECT_EQ(f.options.FieldDelimiter, ";");
    EXPECT_EQ(f.manager.MaxThreads, kDefaultMaxThreads);
    EXPECT_TRUE(f.manager.IsSourceActive(0));
}

// File and DomainList fill the options record, Scanning sets the manager, and the Whois section
// lands on source 0.
TEST(Options, ReadsTheRecordTheManagerAndEverySource) {
    Fixture f;
    f.ini.loadFromText("[File]\nOpenFileOnRun=1\n[DomainList]\nFieldDelimiter=,\n"
                       "[Scanning]\nMaxThreads=42\n[Whois]\nActive=0\nTimeOut=7000\n");
    EXPECT_TRUE(ReadOptions(f.ini, f.options, f.manager).empty());
    EXPECT_TRUE(f.options.OpenFileOnRun);
    EXPECT_EQ(f.options.FieldDelimiter, ",");
    EXPECT_EQ(f.manager.MaxThreads, 42);
    EXPECT_FALSE(f.manager.IsSourceActive(0));
    EXPECT_EQ(f.manager.Source(0).TimeOut, 7000);
}

// MaxThreads is held to 1..500 and the Whois timeout to 1000..30000. An out-of-range value is
// replaced by the nearest bound and reported as "Section/Key=value is out of range, bound used",
// so 1209600000 becomes 30000. A value that does not read as an integer is not reported and keeps
// the default of 120 threads or 6000 ms.
TEST(Options, ValuesOutsideTheDialogsRangesAreClampedAndReported) {
    struct Case {
        const char* text;
        int threads, timeout;
        std::vector<std::string> reports;
    };
    const Case cases[] = {
        {"[Scanning]\nMaxThreads=0\n", 1, 6000, {"Scanning/MaxThreads=0 is out of range, 1 used"}},
        {"[Scanning]\nMaxThreads=-5\n",
         1,
         6000,
         {"Scanning/MaxThreads=-5 is out of range, 1 used"}},
        {"[Scanning]\nMaxThreads=501\n",
         500,
         6000,
         {"Scanning/MaxThreads=501 is out of range, 500 used"}},
        {"[Scanning]\nMaxThreads=500\n[Whois]\nTimeOut=1000\n", 500, 1000, {}},
        {"[Whois]\nTimeOut=30000\n", 120, 30000, {}},
        {"[Whois]\nTimeOut=0\n", 120, 1000, {"Whois/TimeOut=0 is out of range, 1000 used"}},
        {"[Whois]\nTimeOut=-1\n", 120, 1000, {"Whois/TimeOut=-1 is out of range, 1000 used"}},
        {"[Whois]\nTimeOut=999\n", 120, 1000, {"Whois/TimeOut=999 is out of range, 1000 used"}},
        {"[Whois]\nTimeOut=1209600000\n",
         120,
         30000,
         {"Whois/TimeOut=1209600000 is out of range, 30000 used"}},
        {"[Whois]\nTimeOut=abc\n[Scanning]\nMaxThreads=\n", 120, 6000, {}}, // unreadable: default
    };
    for (const Case& c : cases) {
        Fixture f;
        f.ini.loadFromText(c.text);
        std::vector<std::string> reports;
        for (const ClampedSetting& clamp : ReadOptions(f.ini, f.options, f.manager))
            reports.push_back(DescribeClamp(clamp));
        EXPECT_EQ(reports, c.reports) << c.text;
        EXPECT_EQ(f.manager.MaxThreads, c.threads) << c.text;
        EXPECT_EQ(f.manager.Source(0).TimeOut, c.timeout) << c.text;
    }
}

// Clamping changes the manager itself, so the values written back are 500 and 1000 rather than the
// stored out-of-range numbers.
TEST(Options, ClampedValuesAreWrittenBackInRange) {
    Fixture f;
    f.ini.loadFromText("[Scanning]\nMaxThreads=100000\n[Whois]\nTimeOut=-3\n");
    ReadOptions(f.ini, f.options, f.manager);
    WriteOptions(f.ini, f.options, f.manager);
    EXPECT_EQ(f.ini.readInteger("Scanning", "MaxThreads", 0), 500);
    EXPECT_EQ(f.ini.readInteger("Whois", "TimeOut", 0), 1000);
}

// A tab delimiter, an inactive source and a changed timeout must survive writing to text and
// reading into a fresh fixture. The boolean is written as "1".
TEST(Options, WriteThenReadGivesTheSameValues) {
    Fixture f;
    f.options.OpenFileOnRun = true;
    f.options.FieldDelimiter = "\t";
    f.manager.MaxThreads = 7;
    f.manager.SetSourceActive(0, false);
    f.manager.Source(0).TimeOut = 12000;
    WriteOptions(f.ini, f.options, f.manager);
    EXPECT_EQ(f.ini.readString("File", "OpenFileOnRun", ""), "1");

    Fixture g;
    g.ini.loadFromText(f.ini.toText());
    EXPECT_TRUE(ReadOptions(g.ini, g.options, g.manager).empty());
    EXPECT_TRUE(g.options.OpenFileOnRun);
    EXPECT_EQ(g.options.FieldDelimiter, "\t");
    EXPECT_EQ(g.manager.MaxThreads, 7);
    EXPECT_FALSE(g.manager.IsSourceActive(0));
    EXPECT_EQ(g.manager.Source(0).TimeOut, 12000);
}

// A stored value is kept only if it starts with an http or https scheme, in either letter case,
// and has something after it. File addresses, bare paths and a scheme alone leave HelpUrl empty.
TEST(Options, HelpAddressIsTakenOnlyAsAWebAddress) {
    const struct {
        const char* stored;
        const char* used;
    } cases[] = {
        {"https://help.example/korv", "https://help.example/korv"},
        {"HTTP://help.example/", "HTTP://help.example/"},
        {"file:///etc/passwd", ""},
        {"/usr/bin/xterm", ""},
        {"https://", ""},
    };
    for (const auto& c : cases) {
        Fixture f;
        f.ini.loadFromText(std::string("[Help]\nUrl=") + c.stored + "\n");
        ReadOptions(f.ini, f.options, f.manager);
        EXPECT_EQ(f.options.HelpUrl, c.used) << c.stored;
    }
}
