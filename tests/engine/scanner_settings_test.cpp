// The whois source's settings sections, the scan manager's defaults and the
// per-cell state that survives a restart, without any network.

#include <gtest/gtest.h>

#include "app/sources.h"
#include "engine/scan_manager.h"
#include "model/domain_items.h"
#include "settings/ini_file.h"

using namespace korv;

namespace {

// Each test builds its own manager from the built-in sources over a loop dispatcher, so no
// settings carry over between tests; whois() is source 0, the only one these tests expect.
struct Fixture {
    LoopDispatcher dispatcher;
    // The dispatcher is declared first so it already exists when the manager is constructed with a
    // reference to it.
    TScanManager manager{dispatcher, BuiltInSources()};
    TKorvScanner& whois() { return manager.Source(0); }
};

} // namespace

TEST(ScanManager, StartsWithOneEnabledWhoisSourceAndItsFieldsInTheList) {
    Fixture f;
    EXPECT_EQ(f.manager.SourceCount(), 1);
    EXPECT_EQ(f.manager.MaxThreads, 120);
    EXPECT_EQ(f.whois().Name, "Whois");
    EXPECT_EQ(f.whois().Caption, "Whois");
    EXPECT_TRUE(f.manager.IsSourceActive(0));
    EXPECT_EQ(f.whois().SlotCount(), 10);
    EXPECT_EQ(f.whois().TimeOut, 6000);
    EXPECT_EQ(f.whois().PassCount.load(), 1);
    EXPECT_FALSE(f.manager.HasBans());

    TDomainItems& list = f.manager.NewList();
    // NewList lays out the columns: four fixed fields, then the 16 whois fields in columns 4 to 19
    // (field 15 lands on 19), then ListItem at 20.
    EXPECT_EQ(f.whois().FieldColumn(0), 4) << "State follows the four fixed fields";
    EXPECT_EQ(f.whois().FieldColumn(15), 19);
    EXPECT_EQ(list.FieldIndex("ListItem"), 20);
    EXPECT_TRUE(list.SourceEnabled(0));

    // ResetPassCounts changes the counter from its starting 1 to 3, so the default and the reset
    // value differ.
    f.manager.ResetPassCounts();
    EXPECT_EQ(f.whois().PassCount.load(), 3);
}

// Cell keys are named by slot and proxy index, as in SlotIsBanned<slot>.<proxy>,
// Count<slot>.<proxy> and R<slot>.<proxy>.<n>.
TEST(ScanManager, SavesTheSectionsAndKeysOfTheWhoisSource) {
    Fixture f;
    f.whois().SetCellBanned(3, 0, true);
    // Request times are stored as doubles and written out as timestamp text, one R key per entry
    // after its Count.
    f.whois().SetSavedRequests(0, 0, {46000.25, 46000.5});
    IniFile ini;
    // The stale SlotIsBanned5.0 must vanish when the slots section is written, while the Unrelated
    // section must survive the save.
    ini.loadFromText("[Whois.Slots]\nSlotIsBanned5.0=1\n[Unrelated]\nKeep=1\n");
    f.manager.SaveSettings(ini);

    EXPECT_EQ(ini.readString("Scanning", "MaxThreads", ""), "120");
    EXPECT_EQ(ini.readString("Whois", "Active", ""), "1");
    EXPECT_EQ(ini.readString("Whois", "TimeOut", ""), "6000");
    EXPECT_FALSE(ini.valueExists("Whois", "Www")) << "only sources that offer it";
    EXPECT_EQ(ini.keys("Whois.Slots"), std::vector<std::string>{"SlotIsBanned3.0"})
        << "the section is rewritten, not merged";
    EXPECT_EQ(ini.readString("Whois.Slots", "SlotIsBanned3.0", ""), "1");
    EXPECT_EQ(ini.readString("Whois.Proxies", "TurnOff", ""), "0");
    EXPECT_EQ(ini.readString("Whois.Proxies", "NoReplyCount", ""), "3");
    EXPECT_EQ(ini.readString("Whois.Proxies", "Count", ""), "1");
    EXPECT_EQ(ini.readString("Whois.Proxies", "P0", ""), "localhost[x]");
    EXPECT_EQ(ini.readString("Whois.Requests", "Count0.0", ""), "2");
    EXPECT_EQ(ini.readString("Whois.Requests", "R0.0.0", ""), "2025-12-09T06:00:00.000");
    EXPECT_EQ(ini.readString("Whois.Requests", "R0.0.1", ""), "2025-12-09T12:00:00.000");
    EXPECT_EQ(ini.readString("Unrelated", "Keep", ""), "1");
}

// Saved cells name the proxy that was current at save time. Loading maps P1 (LOCALHOST[X], which
// matches this source's only entry without regard to case) to index 0, so SlotIsBanned2.1 becomes
// cell (2, 0). P0 matches no entry, so SlotIsBanned4.0 and its history are dropped.
TEST(ScanManager, RestoresBansAndHistoriesOnlyForAKnownProxyText) {
    IniFile ini;
    ini.loadFromText("[Scanning]\nMaxThreads=7\n"
                     "[Whois]\nActive=1yes\nTimeOut=1500\n"
                     "[Whois.Proxies]\nCount=2\nP0=10.0.0.1:1080\nP1=LOCALHOST[X]\n"
                     "[Whois.Slots]\nSlotIsBanned2.1=1\nSlotIsBanned4.0=1\n"
                     "[Whois.Requests]\nCount2.1=2\nR2.1.0=2025-12-09T06:00:00.000\n"
                     "R2.1.1=not a date\nCount4.0=1\nR4.0.0=2025-12-09T06:00:00\n");
    // The fixture is built after the ini is filled, so only LoadSettings moves values off their
    // defaults.
    Fixture f;
    f.manager.LoadSettings(ini);
    EXPECT_EQ(f.manager.MaxThreads, 7);
    EXPECT_TRUE(f.whois().Active) << "booleans are true when they begin with 1";
    EXPECT_EQ(f.whois().TimeOut, 1500);
    // Our one entry, the local computer, was saved as P1.
    EXPECT_TRUE(f.whois().IsCellBanned(2, 0));
    EXPECT_FALSE(f.whois().IsCellBanned(4, 0)) << "saved for an entry we do not have";
    ASSERT_EQ(f.whois().SavedRequests(2, 0).size(), 2u);
    EXPECT_DOUBLE_EQ(f.whois().SavedRequests(2, 0)[0], 46000.25);
    // A request entry that does not parse keeps its place in the history as 0 instead of being
    // skipped, so Count2.1=2 still yields two entries.
    EXPECT_EQ(f.whois().SavedRequests(2, 0)[1], 0) << "an entry that does not parse is 0";
    EXPECT_TRUE(f.whois().SavedRequests(4, 0).empty());
    EXPECT_TRUE(f.manager.HasBans());
    EXPECT_EQ(f.manager.BannedSourceNames(), "Whois");
    f.manager.ClearBans();
    EXPECT_FALSE(f.manager.HasBans());
}
