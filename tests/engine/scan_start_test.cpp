// Starting a scan in steps, as the desktop program does over long lists: the same rows end
// queued with the same fields cleared as in one start, and the control counts as busy, with
// its passes held, until the last step.

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "model/domain_codes.h"
#include "support/scan_fixture.h"

using namespace korv;
using namespace korv::test;

namespace {

// Twelve rows no server serves (so nothing leaves the queue), in every kind of state, each
// with a registrar left from an earlier scan, and one row deleted.
void fillList(ScanRig& rig) {
    // Builds the names row0.de through row11.de.
    std::vector<std::string> names;
    for (int i = 0; i < 12; ++i)
        names.push_back("row" + std::to_string(i) + ".de");
    rig.addNames(names);
    // Entry i is the state given to row i, so row 7 holds rcErrNotRecogn when it is deleted.
    const int states[] = {dsFree, rcNotAvail, rcRequested, rcNotRequested, rcWait4Request,
                          rcErrNotAccess, rcErrBanned, rcErrNotRecogn, dsDelegated,
                          rcErrNotAccess, rcNotRequested, rcWait4Request};
    for (int row = 0; row < 12; ++row) {
        rig.list().SetInt(row, rig.stateField(), states[row]);
        rig.list().SetValue(row, rig.fieldOf("Registrar"), TValue("OLD-" + std::to_string(row)));
    }
    rig.list().DeleteRow(7);
}

// Snapshots every field of every row, deleted ones included, so two lists compare equal only if
// the start cleared and queued exactly the same cells.
std::vector<std::vector<TValue>> rows(ScanRig& rig) {
    std::vector<std::vector<TValue>> all;
    for (int row = 0; row < rig.list().RowCount(); ++row) {
        std::vector<TValue> values;
        for (int field = 0; field < rig.list().FieldCount(); ++field)
            values.push_back(rig.list().GetValue(row, field));
        all.push_back(values);
    }
    return all;
}

// One combination of StartScan arguments. The selected row lists include the deleted row 7 in one
// mode.
struct Mode {
    const char* name;
    bool onlySelected;
    bool onlyUnknown;
    std::vector<int> selected;
};

} // namespace

TEST(ScanStartTest, StepsQueueTheSameRowsAsOneStart) {
    const Mode modes[] = {{"all", false, false, {}},
                          {"only unknown", false, true, {}},
                          {"only selected", true, false, {0, 2, 3, 7, 9, 11}},
                          {"selected and unknown", true, true, {1, 4, 5, 8}}};
    for (const Mode& mode : modes) {
        ScanRig once;
        fillList(once);
        // The reference: a fresh rig started in one call with the same arguments.
        once.control().StartScan(mode.onlySelected, mode.onlyUnknown, mode.selected);
        for (int step : {1, 2, 5, 100}) {
            SCOPED_TRACE(std::string(mode.name) + ", rows per step " + std::to_string(step));
            ScanRig stepped;
            fillList(stepped);
            stepped.control().BeginStartScan(mode.onlySelected, mode.onlyUnknown, mode.selected);
            // Starts at 1 because the call that finally returns true is also a call.
            int calls = 1;
            while (!stepped.control().ContinueStartScan(step))
                ++calls;
            // 24 is 12 rows times two actions, a queue and an offer. Worked: with 5 rows per step
            // at least 24 / 5 = 4 calls are needed; with 100 rows per step the bound is 0.
            EXPECT_GE(calls, 24 / step) << "each row is queued and offered within the step";
            EXPECT_EQ(rows(stepped), rows(once));
            EXPECT_EQ(stepped.control().PassesLeft(), ScanControl::kPassCount);
            EXPECT_FALSE(stepped.control().PassesDone());
            EXPECT_FALSE(stepped.control().IsBusy());
        }
    }
}

TEST(ScanStartTest, AStartUnderWayIsBusyAndHoldsThePasses) {
    ScanRig rig;
    fillList(rig);
    int scansOver = 0;
    rig.control().OnScanOver = [&scansOver] { ++scansOver; };
    rig.control().BeginStartScan(false, false);
    double progress = 0;
    // 18 single-row steps stay below the 24 actions a full start needs, so every call here still
    // returns false.
    for (int i = 0; i < 18; ++i) {
        ASSERT_FALSE(rig.control().ContinueStartScan(1));
        EXPECT_TRUE(rig.control().IsBusy());
        EXPECT_GT(rig.control().StartProgress(), progress);
        progress = rig.control().StartProgress();
        // Ticking during the start must neither end the scan nor run a pass; scansOver checks the
        // first, and PassesLeft checks the second below.
        rig.control().Tick();
    }
    EXPECT_EQ(scansOver, 0);
    // A step as large as int's maximum finishes the rest in one call.
    EXPECT_TRUE(rig.control().ContinueStartScan(std::numeric_limits<int>::max()));
    EXPECT_EQ(rig.control().StartProgress(), 1);
    EXPECT_EQ(rig.control().PassesLeft(), ScanControl::kPassCount) << "no pass ran meanwhile";
    EXPECT_FALSE(rig.control().PassesDone());
}

TEST(ScanStartTest, StopGivesUpAStartUnderWay) {
    ScanRig rig;
    fillList(rig);
    rig.control().BeginStartScan(false, false);
    ASSERT_FALSE(rig.control().ContinueStartScan(6));
    // The stop comes after one 6-row step.
    rig.control().StopScan();
    EXPECT_FALSE(rig.control().IsBusy());
    // After a stop the start is given up, so the next step reports it finished at once.
    EXPECT_TRUE(rig.control().ContinueStartScan(1));
    for (int row = 0; row < rig.list().RowCount(); ++row) {
        if (!rig.list().IsDeleted(row)) {
            EXPECT_GE(rig.state(row), rcNotRequested) << row;
        }
    }
}
