/*
 * Exercises TDomainItems, the chunked row store behind the domain list, through its public calls:
 * field layout and defaults, typed reads and writes with conversion, per-row and batch events,
 * deletion with compaction, sorting, claiming rows across threads, and the index of pending
 * request states. Most tests use the WhoisList fixture, which builds the fixed fields followed by
 * the whois fields, so positions such as State at 4 and ListItem at 20 hold. Deletions only mark
 * rows until more than a threshold of them pile up while no worker has entered; then rows are
 * compacted and renumbered, which several tests rely on. The thread tests run writers, readers and
 * claimants against one list while rows are appended or marks drained.
 */
#include "model/domain_items.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <functional>
#include <map>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "app/sources.h"
#include "engine/dispatcher.h"
#include "engine/document_sources.h"
#include "engine/scan_manager.h"
#include "model/document_file.h"
#include "model/domain_codes.h"
#include "model/domain_name.h"
#include "model/zones.h"
#include "support/temp_dir.h"
#include "whois/whois_fields.h"

namespace korv {
namespace {

// Parses each text into a TDomainName and fails the test, naming the text, when parsing is
// refused; the name is appended even then, so the array always has one entry per text.
TDomainArray parsed(const std::vector<std::string>& texts) {
    TDomainArray names;
    for (const std::string& text : texts) {
        TDomainName name;
        EXPECT_TRUE(ParseDomainName(text, name)) << text;
        names.push_back(name);
    }
    return names;
}

// Builds names "name<start>" up to "name<start+count-1>" in the .com zone with 0 as the third
// member, so row i of a list filled from 0 is named "name<i>", which lets tests tell where a row
// moved to. Example: numbered(2, 100000) gives name100000 and name100001.
TDomainArray numbered(int count, int start = 0) {
    TDomainArray names;
    for (int i = start; i < start + count; ++i)
        names.push_back({"name" + std::to_string(i), dzCom, 0});
    return names;
}

// A list laid out as the program uses it: fixed fields, the whois fields, "ListItem".
class WhoisList : public ::testing::Test {
protected:
    // BuildFields takes one spec list per source; here there is a single source, source 0, whose
    // fields follow the four fixed ones.
    WhoisList() { list.BuildFields({WhoisFieldSpecs()}); }

    int field(const char* name) const { return list.FieldIndex(name); }
    int state(int row) const { return list.GetInt(row, kState); }
    std::string name(int row) const { return list.GetString(row, TDomainItems::kNameField); }

    TDomainItems list;
    // State is the whois source's first field; it sits at 4 because DomainName, DomainZone, Group
    // and Note come before it, as the layout test checks.
    static constexpr int kState = 4;
};

TEST_F(WhoisList, FieldsSitWhereDocumentsAndSourcesExpectThem) {
    const std::vector<std::string> names = {
        "DomainName", "DomainZone",  "Group",    "Note",     "State",        "Server",
        "Proxy",      "RequestTime", "Verified", "Person",   "Organization", "Email",
        "Registrar",  "Created",     "PaidTill", "Freedate", "NServer",      "Updated",
        "RegDmnId",   "RegIanaId",   "ListItem"};
    // 21 fields: four fixed, sixteen from the whois source (4 to 19), and ListItem last, which
    // holds each row's item for the handlers.
    ASSERT_EQ(list.FieldCount(), int(names.size()));
    for (int i = 0; i < list.FieldCount(); ++i) {
        EXPECT_EQ(list.Fields().Item(i).Name, names[size_t(i)]);
        EXPECT_EQ(list.Fields().Item(i).Index, i);
    }
    // ListItem follows the source fields, so with one source of sixteen fields it lands at 20;
    // with a second source it moves on, to 21 in the rebuild test.
    EXPECT_EQ(list.ListItemField(), 20);
    EXPECT_EQ(list.Fields().ListItemDef, &list.Fields().Item(20));
    EXPECT_EQ(list.FieldType(20), ftPointer);
    EXPECT_EQ(list.SourceFieldColumns(0).front(), 4);
    EXPECT_EQ(list.SourceFieldColumns(0).back(), 19);
    EXPECT_EQ(list.SourceStateField(0), kState);

    // Hidden fields (Server, Proxy, RequestTime, ListItem) get no column.
    const TDomainColTable& columns = list.ColumnTable();
    // 21 fields minus the four hidden ones leaves 17 columns; column 5 is Verified because Server,
    // Proxy and RequestTime, which sit between State and Verified, are skipped.
    ASSERT_EQ(columns.size(), size_t(17));
    EXPECT_EQ(columns[0].FieldIndex, 0);
    EXPECT_EQ(columns[0].Caption, "Domain");
    EXPECT_EQ(columns[4].FieldIndex, kState);
    EXPECT_EQ(columns[5].FieldIndex, field("Verified"));
    for (const char* hidden : {"Server", "Proxy", "RequestTime", "ListItem"})
        EXPECT_EQ(list.Fields().Item(field(hidden)).ColumnIndex, -1) << hidden;
    // The mapping must hold both ways: the field each column shows points back at that same
    // column.
    for (size_t c = 0; c < columns.size(); ++c)
        EXPECT_EQ(list.Fields().Item(columns[c].FieldIndex).ColumnIndex, int(c));
}

TEST_F(WhoisList, ANewRowShowsDefaultsAndTheParsedZone) {
    // A group of -1 leaves the rows without a group; the zone comes from parsing, so the second
    // row gets dzruRF.
    list.AddNames(parsed({"example.com", "пример.рф"}), -1);
    ASSERT_EQ(list.RowCount(), 2);
    EXPECT_EQ(list.GetInt(0, TDomainItems::kZoneField), dzCom);
    EXPECT_EQ(list.GetInt(1, TDomainItems::kZoneField), dzruRF);
    EXPECT_EQ(list.DisplayText(0, 0), "example.com");
    EXPECT_EQ(list.DisplayText(1, 0), "пример.рф");
    // The zone field shows the zone text alone, while the name field shows the full name.
    EXPECT_EQ(list.DisplayText(1, 1), "рф");

    // A fresh row is not requested, and that state, the Server of -1 and the group of -1 all
    // display as empty text rather than as their numbers.
    EXPECT_EQ(state(0), rcNotRequested);
    EXPECT_EQ(list.DisplayText(0, kState), "");
    EXPECT_EQ(list.GetInt(0, field("Server")), -1);
    EXPECT_EQ(list.DisplayText(0, field("Server")), "");
    EXPECT_EQ(list.GetInt(0, TDomainItems::kGroupField), -1);
    EXPECT_EQ(list.DisplayText(0, TDomainItems::kGroupField), "");
    EXPECT_EQ(list.DisplayText(0, field("Verified")), "");
    EXPECT_EQ(list.DisplayText(0, field("RegIanaId")), "");
    EXPECT_EQ(list.DisplayText(0, field("Created")), "");
    // Text fields start as an empty string and the hidden Proxy as 0, values of those types rather
    // than an empty value.
    EXPECT_EQ(list.GetValue(0, field("Person")), TValue(""));
    EXPECT_EQ(list.GetValue(0, field("Proxy")), TValue(0));
}

TEST_F(WhoisList, FullNamesAndTheUnknownZone) {
    // AppendRow takes a bare name and a zone directly, where AddNames takes parsed names.
    list.AppendRow("lonely", dzUnknown);
    list.AppendRow("пример", dzruRF);
    // With dzUnknown the full name is the bare name followed by a trailing dot.
    EXPECT_EQ(list.DisplayText(0, 0), "lonely.");
    // FullNameAce gives the ASCII-compatible form of the same name FullName returns in Unicode.
    EXPECT_EQ(list.FullNameAce(1), "xn--e1afmkfd.xn--p1ai");
    EXPECT_EQ(list.FullName(1), "пример.рф");
}

TEST_F(WhoisList, VerifiedAndStateCellsShowTheirTexts) {
    list.AddNames(numbered(1), -1);
    const int verified = field("Verified");
    // Verified is an extended boolean: 1 and 0 show as Yes and No, and the not-requested code
    // shows nothing.
    const std::vector<std::pair<int, std::string>> verifiedCases = {
        {1, "Yes"}, {0, "No"}, {rcNotRequested, ""}};
    for (const auto& [value, text] : verifiedCases) {
        list.SetInt(0, verified, value);
        EXPECT_EQ(list.DisplayText(0, verified), text);
    }
    // Known request codes and domain states have fixed texts; a code outside the known set, -10
    // here, falls back to its number as text.
    const std::vector<std::pair<int, std::string>> stateCases = {
        {rcNotAvail, "n/a"},
        {rcRequested, "Waiting..."},
        {rcNotRequested, ""},
        {rcWait4Request, "?"},
        {rcErrNotAccess, "No response"},
        {rcErrBanned, "Ban"},
        {rcErrNotRecogn, "Unrecognized"},
        {rcErrNotAuthorized, "Not authorized"},
        {rcErrNoServer, "No server"},
        {-10, "-10"},
        {dsDelegated, "Registered"}};
    for (const auto& [value, text] : stateCases) {
        list.SetInt(0, kState, value);
        EXPECT_EQ(list.DisplayText(0, kState), text) << value;
    }
}

TEST_F(WhoisList, GroupsShowTheirNames) {
    list.SetGroupNames({"clients", "mine"});
    // Group values index the group names, so group 1 shows the second name, "mine".
    list.AddNames(numbered(2), 1);
    EXPECT_EQ(list.DisplayText(0, TDomainItems::kGroupField), "mine");
    // Group 2 is past the end of the two names and shows empty text rather than failing.
    list.SetInt(1, TDomainItems::kGroupField, 2);
    EXPECT_EQ(list.DisplayText(1, TDomainItems::kGroupField), "");
}

TEST_F(WhoisList, ValuesAreConvertedToTheFieldsType) {
    list.AddNames(numbered(1), -1);
    // A string is parsed into the integer field.
    list.SetValue(0, kState, TValue("5"));
    EXPECT_EQ(state(0), 5);
    list.SetValue(0, kState, TValue(int64_t(0xFFFFFFFD))); // 32-bit wrap: -3
    EXPECT_EQ(state(0), rcNotRequested);
    // A real is stored as an integer, so reading back gives an integer value equal to 2, not a
    // real.
    list.SetValue(0, kState, TValue(2.0));
    EXPECT_EQ(list.GetValue(0, kState), TValue(2));
    // No value means "nothing known", not 0 ("Free").
    list.SetValue(0, kState, TValue());
    EXPECT_EQ(state(0), rcNotRequested);
    // A number written into a text field is stored as its decimal text.
    list.SetValue(0, field("Person"), TValue(42));
    EXPECT_EQ(list.GetValue(0, field("Person")), TValue("42"));
    // A date field keeps a day count as a double; read as a string it gives the number, not a
    // formatted date.
    list.SetValue(0, field("Created"), TValue(int64_t(42000)));
    EXPECT_EQ(list.GetDate(0, field("Created")), 42000.0);
    EXPECT_EQ(list.GetString(0, field("Created")), "42000");
    // Out of range: read as empty, writes ignored, nothing crashes.
    EXPECT_TRUE(list.GetValue(1, kState).isEmpty());
    EXPECT_TRUE(list.GetValue(0, 99).isEmpty());
    // Row 7 and row -1 lie outside the single row, so these calls must simply return.
    list.SetValue(7, kState, TValue(1));
    list.SetString(-1, 0, "x");
}

TEST_F(WhoisList, ResetRowRestoresEveryDefault) {
    // Group 3 is set with no group names defined; the check below still expects the group, like
    // every other field, back at its default.
    list.AddNames(numbered(1), 3);
    list.SetInt(0, kState, dsFree);
    list.SetString(0, field("Person"), "someone");
    list.SetDate(0, field("Created"), 42000.5);
    list.SetPointer(0, list.ListItemField(), 77);
    list.ResetRow(0);
    // Every field, the name, zone, group and ListItem included, must come back equal to
    // DefaultValue of its type, compared as text.
    for (int f = 0; f < list.FieldCount(); ++f)
        EXPECT_EQ(list.GetValue(0, f).toText(), DefaultValue(list.FieldType(f)).toText())
            << list.Fields().Item(f).Name;
}

TEST_F(WhoisList, ListItemIsHandedToHandlersAndStoredBack) {
    std::vector<std::pair<int, intptr_t>> seen;
    // OnItemAdded receives the row's ListItem cell by reference; whatever the handler writes there
    // is stored back into the cell.
    list.OnItemAdded = [&](TDomainItems&, int row, intptr_t& item) {
        seen.emplace_back(row, item);
        item = 100 + row;
    };
    list.AddNames(numbered(3), -1);
    // Each new row starts with item 0 and is announced in row order.
    EXPECT_EQ(seen, (std::vector<std::pair<int, intptr_t>>{{0, 0}, {1, 0}, {2, 0}}));
    EXPECT_EQ(list.GetPointer(2, list.ListItemField()), 102);

    // No handler: the stored item is left alone.
    list.RaiseItemChanged(1);
    EXPECT_EQ(list.GetPointer(1, list.ListItemField()), 101);

    list.OnItemChanged = [&](TDomainItems&, int row, intptr_t& item) {
        seen.emplace_back(row, item);
        item = 0;
    };
    seen.clear();
    list.RaiseItemChanged(1);
    EXPECT_EQ(seen, (std::vector<std::pair<int, intptr_t>>{{1, 101}}));
    EXPECT_EQ(list.GetPointer(1, list.ListItemField()), 0);

    // Document loading: the row is filled first, announced afterwards.
    seen.clear();
    // AppendRow raises no per-row event by itself, so a loader can fill the row's cells before
    // RaiseRowsAppended announces it.
    const int loaded = list.AppendRow("loaded", dzNet);
    list.SetInt(loaded, kState, dsFree);
    EXPECT_TRUE(seen.empty());
    // OnItemAdded is still the handler that stores 100 + row, so the new row 3 ends with item 103.
    list.RaiseRowsAppended(loaded);
    EXPECT_EQ(seen, (std::vector<std::pair<int, intptr_t>>{{3, 0}}));
    EXPECT_EQ(list.GetPointer(loaded, list.ListItemField()), 103);

    // A deleted row raises nothing more.
    list.OnItemDeleting = [&](TDomainItems&, int row, intptr_t& item) {
        seen.emplace_back(-row, item);
    };
    seen.clear();
    // The second DeleteRow of the same row does nothing and RaiseItemChanged on a deleted row is
    // ignored, so OnItemDeleting fires exactly once, with the item the row held (102).
    list.DeleteRow(2);
    list.DeleteRow(2);
    list.RaiseItemChanged(2);
    EXPECT_EQ(seen, (std::vector<std::pair<int, intptr_t>>{{-2, 102}}));
}

// Rows as runs ("3 5 7", "10-510"); a renumbering as runs of old rows with their
// first new row ("0-2>0 3>x 4>3").
std::string runs(const std::vector<int>& rows) {
    // Walks maximal runs of rows that each exceed the previous by one, in the order given.
    // Example: {3, 4, 5, 9} gives "3-5 9"; a drop or a gap starts a new run.
    std::string out;
    for (size_t i = 0; i < rows.size();) {
        size_t j = i;
        while (j + 1 < rows.size() && rows[j + 1] == rows[j] + 1)
            ++j;
        out += (out.empty() ? "" : " ") + std::to_string(rows[i]);
        if (j > i) out += "-" + std::to_string(rows[j]);
        i = j + 1;
    }
    return out;
}

// Each run is either old rows that were dropped (negative entries) or old rows whose new numbers
// rise by one; only the run's first new number is printed. Example: {0, 1, -1, 2} gives "0-1>0 2>x
// 3>2".
std::string renumbering(const std::vector<int>& oldToNew) {
    std::string out;
    for (size_t i = 0; i < oldToNew.size();) {
        size_t j = i;
        const bool dropped = oldToNew[i] < 0;
        while (j + 1 < oldToNew.size() &&
               (dropped ? oldToNew[j + 1] < 0 : oldToNew[j + 1] == oldToNew[j] + 1))
            ++j;
        out += (out.empty() ? "" : " ") + std::to_string(i);
        if (j > i) out += "-" + std::to_string(j);
        out += dropped ? ">x" : ">" + std::to_string(oldToNew[i]);
        i = j + 1;
    }
    return out;
}

// What a million-row view is told: every batch event, as text.
class ListEvents : public WhoisList {
protected:
    // Each batch handler logs one line; OnResetEnd also logs the row count at that moment, which
    // shows what a load or a clear left behind.
    ListEvents() {
        list.OnRowsAppended = [this](int first, int count) {
            log.push_back("appended " + std::to_string(first) + "+" + std::to_string(count));
        };
        list.OnRowsDeleting = [this](const std::vector<int>& rows) {
            log.push_back("deleting " + runs(rows));
        };
        list.OnRowsRenumbered = [this](const std::vector<int>& oldToNew) {
            log.push_back("renumbered " + renumbering(oldToNew));
        };
        list.OnResetBegin = [this] { log.push_back("reset begin"); };
        list.OnResetEnd = [this] { log.push_back("reset end " + std::to_string(list.RowCount())); };
        list.OnRowsChanged = [this](const std::vector<int>& rows) {
            log.push_back("changed " + runs(rows));
        };
    }
    std::vector<std::string> log;
};

TEST_F(ListEvents, EachOperationRaisesItsBatchEventsOnce) {
    test::TempDir dir;
    const std::string path = (dir.path() / "list.krv").string();
    std::vector<DocumentSourceInfo> sources;
    {
        LoopDispatcher dispatcher;
        // The manager exists only so DescribeSources can produce the source descriptions
        // SaveDocument needs; it is destroyed before any step runs.
        TScanManager manager(dispatcher, BuiltInSources());
        sources = DescribeSources(manager);
    }
    std::string error;
    struct Step {
        const char* what;
        std::function<void()> run;
        std::vector<std::string> expected;
    };
    // Steps run in order on one list, each seeing what the previous one left; the log is cleared
    // before each step so only that step's events are compared.
    const std::vector<Step> steps = {
        {"add 100k", [&] { list.AddNames(numbered(100000), -1); }, {"appended 0+100000"}},
        {"add 2 more", [&] { list.AddNames(numbered(2, 100000), -1); }, {"appended 100000+2"}},
        {"delete three",
         [&] {
             list.DeleteRows({3, 5, 7});
         },
         {"deleting 3 5 7"}},
        {"holes and repeats are passed over",
         [&] {
             // Row 5 is already deleted, 8 is given twice and 200000 is past the end, so only 8 is
             // reported.
             list.DeleteRows({5, 8, 8, 200000});
         },
         {"deleting 8"}},
        {"nothing left to delete",
         [&] {
             // Rows 3 and 5 were deleted earlier, so no event at all is raised, not even an empty
             // one.
             list.DeleteRows({3, 5});
         },
         {}},
        {"delete 500 more: compaction",
         [&] {
             // With four earlier deletions, 500 more pass the compaction threshold: the deleting
             // event is followed by one renumbered event over every old row. Survivors 0 to 2 keep
             // their numbers, 4 becomes 3, 6 becomes 4, 9 becomes 5, and 510 onward shifts down to
             // start at 6. That leaves 100002 - 504 = 99498 rows, the count the load reports
             // later.
             list.DeleteRows([] {
                 std::vector<int> rows;
                 for (int row = 10; row < 510; ++row)
                     rows.push_back(row);
                 return rows;
             }());
         },
         {"deleting 10-509", "renumbered 0-2>0 3>x 4>3 5>x 6>4 7-8>x 9>5 10-509>x 510-100001>6"}},
        {"sort", [&] { (void)list.SortedOrder(TDomainItems::kNameField, false); }, {}},
        {"drain with nothing marked", [&] { list.RaiseChangedRows(); }, {}},
        {"marked rows, drained once",
         [&] {
             // Row 7, marked twice, is reported once; 123456 lies past the 99498 rows and is
             // dropped; the rest come sorted with 4095 and 4096 joined into a run. The second
             // drain finds nothing left.
             for (int row : {7, 99497, 7, 4096, 4095, 123456})
                 list.MarkRowChanged(row);
             list.RaiseChangedRows();
             list.RaiseChangedRows();
         },
         {"changed 7 4095-4096 99497"}},
        {"save and load",
         [&] {
             // Saving and loading replaces all rows in one reset instead of deleting and appending
             // events.
             ASSERT_TRUE(SaveDocument(list, sources, path, error)) << error;
             ASSERT_EQ(LoadDocument(list, path, error), dlSuccess) << error;
         },
         {"reset begin", "reset end 99498"}},
        {"a refused file raises nothing",
         [&] { EXPECT_EQ(LoadDocumentFromBytes(list, "not a document", error), dlNotRecognized); },
         {}},
        {"clear", [&] { list.Clear(); }, {"reset begin", "reset end 0"}},
        {"build fields",
         [&] { list.BuildFields({WhoisFieldSpecs()}); },
         {"reset begin", "reset end 0"}},
    };
    for (const Step& step : steps) {
        log.clear();
        step.run();
        EXPECT_EQ(log, step.expected) << step.what;
    }
}

TEST_F(ListEvents, MarksFollowTheirRowsThroughACompactionAndSkipDeletedRows) {
    list.AddNames(numbered(1000), -1);
    list.MarkRowChanged(2);
    list.MarkRowChanged(900);
    list.MarkRowChanged(999);
    std::vector<int> first600;
    for (int row = 0; row < 600; ++row)
        if (row != 2) first600.push_back(row);
    // Deleting only 999 leaves its mark on a deleted row; deleting 599 more rows then passes the
    // threshold and compacts.
    list.DeleteRows({999});
    list.DeleteRows(first600); // compacts: row 2 -> 0, row 900 -> 301
    log.clear();
    list.RaiseChangedRows();
    // The mark on 999 went away with its row, while the marks on 2 and 900 moved with their rows
    // to 0 and 301.
    EXPECT_EQ(log, (std::vector<std::string>{"changed 0 301"}));
}

TEST_F(ListEvents, PerRowAdaptersFollowTheBatches) {
    std::vector<std::string> adapters;
    const auto record = [&](const char* what) {
        return [&adapters, what](TDomainItems&, int row, intptr_t&) {
            adapters.push_back(what + std::to_string(row));
        };
    };
    list.OnItemAdded = record("+");
    list.OnItemDeleting = record("-");
    list.OnItemChanged = record("*");
    list.AddNames(numbered(3), -1);
    list.DeleteRows({0, 2});
    list.MarkRowChanged(1);
    list.RaiseChangedRows();
    // Per-row handlers fire inside each batch, one call per appended, deleted and changed row, in
    // row order.
    EXPECT_EQ(adapters, (std::vector<std::string>{"+0", "+1", "+2", "-0", "-2", "*1"}));
    EXPECT_EQ(log, (std::vector<std::string>{"appended 0+3", "deleting 0 2", "changed 1"}));
}

TEST_F(WhoisList, MarksFromManyThreadsAreAllDrained) {
    // Three chunks' worth, so the marks fall in several chunks.
    constexpr int kRows = 3 * TDomainItems::kChunkRows;
    list.AddNames(numbered(kRows), -1);
    std::vector<int> seen(kRows, 0);
    list.OnRowsChanged = [&](const std::vector<int>& rows) {
        EXPECT_TRUE(std::is_sorted(rows.begin(), rows.end()));
        for (int row : rows)
            ++seen[size_t(row)];
    };
    // The main thread drains while workers are still marking, so a row may be reported more than
    // once; the test asks only that each is reported at least once.
    std::atomic<int> running{4};
    std::vector<std::thread> workers;
    for (int t = 0; t < 4; ++t)
        workers.emplace_back([&, t] {
            for (int row = t; row < kRows; row += 4) {
                list.SetInt(row, kState, dsFree); // the state first, then the mark
                list.MarkRowChanged(row);
            }
            running.fetch_sub(1);
        });
    while (running.load() > 0)
        list.RaiseChangedRows();
    for (auto& worker : workers)
        worker.join();
    // A final drain after the joins picks up marks set after the loop's last pass.
    list.RaiseChangedRows();
    for (int row = 0; row < kRows; ++row) {
        ASSERT_GE(seen[size_t(row)], 1) << row;
        // After the joins every write is visible, so each state must read dsFree.
        ASSERT_EQ(state(row), dsFree);
    }
}

TEST_F(WhoisList, DuplicatesLeaveTheLastRowOfEachCaption) {
    list.AddNames(parsed({"a.com", "b.net", "a.com", "c.org", "b.net", "a.com", "a.net"}), -1);
    // Rows sharing a caption keep only their last: a.com at 0, 2 and 5 gives up 0 and 2, b.net at
    // 1 and 4 gives up 1, and c.org and a.net are single.
    EXPECT_EQ(list.DuplicateRowsToDelete(), (std::vector<int>{0, 1, 2}));
    // With row 5 gone, row 2 becomes the last a.com and is kept.
    list.DeleteRow(5); // a deleted row is no longer the last of its caption
    EXPECT_EQ(list.DuplicateRowsToDelete(), (std::vector<int>{0, 1}));
    // The result feeds DeleteRows directly; afterwards no caption repeats.
    list.DeleteRows(list.DuplicateRowsToDelete());
    EXPECT_TRUE(list.DuplicateRowsToDelete().empty());
}

// The view keeps each row's index as its item; compaction must renumber every survivor.
class Compaction : public WhoisList {
protected:
    void SetUp() override {
        // Each row's item starts as its index; OnItemMoved records (old item, new row) and then
        // rewrites the item, so a survivor that was not reported would keep a stale index.
        list.OnItemAdded = [](TDomainItems&, int row, intptr_t& item) { item = row; };
        list.OnItemMoved = [this](TDomainItems&, int row, intptr_t& item) {
            moves.emplace_back(int(item), row);
            item = row;
        };
    }
    std::vector<std::pair<int, int>> moves; // (old index, new index)
};

TEST_F(Compaction, RunsOnceAfterThe501stDeletionAndRenumbersEveryRow) {
    list.AddNames(numbered(600), -1);
    // 500 single deletions only mark rows: the count and the indexes stay put and no row moves.
    for (int row = 0; row < 500; ++row)
        list.DeleteRow(row);
    EXPECT_TRUE(moves.empty());
    EXPECT_EQ(list.RowCount(), 600);
    EXPECT_EQ(list.DeletedCount(), 500);
    EXPECT_TRUE(list.IsDeleted(499));

    // The 501st deletion compacts: 600 - 501 = 99 rows remain, with old rows 501 to 599 now at 0
    // to 98, each reported once in order.
    list.DeleteRow(500);
    EXPECT_EQ(list.RowCount(), 99);
    EXPECT_EQ(list.DeletedCount(), 0);
    ASSERT_EQ(moves.size(), size_t(99));
    for (int row = 0; row < 99; ++row) {
        EXPECT_EQ(moves[size_t(row)], std::make_pair(501 + row, row));
        EXPECT_EQ(name(row), "name" + std::to_string(501 + row));
        EXPECT_FALSE(list.IsDeleted(row));
    }
    // The deleted count went back to 0, so one deletion is far below the threshold.
    list.DeleteRow(0);
    EXPECT_EQ(moves.size(), size_t(99)); // no second compaction
}

TEST_F(Compaction, WaitsWhileAWorkerHoldsRowIndexes) {
    list.AddNames(numbered(700), -1);
    // While a worker is inside, row indexes it holds must not change, so compaction is put off and
    // CompactRows reports false.
    list.WorkerEnter();
    for (int row = 0; row < 501; ++row)
        list.DeleteRow(row);
    EXPECT_TRUE(moves.empty());
    EXPECT_EQ(list.RowCount(), 700);
    EXPECT_FALSE(list.CompactRows());
    EXPECT_EQ(name(600), "name600"); // the worker's row indexes still hold
    list.WorkerLeave();

    // Once the worker has left, the 501 pending deletions plus this one compact: 700 - 502 = 198
    // rows remain, starting with name502.
    list.DeleteRow(501); // the next deletion catches up
    EXPECT_EQ(list.RowCount(), 198);
    EXPECT_EQ(moves.size(), size_t(198));
    EXPECT_EQ(name(0), "name502");
}

TEST_F(Compaction, KeepsEveryKindOfValueAcrossChunks) {
    // Past three chunks, so both kept and moved rows cross chunk boundaries.
    const int rows = 3 * TDomainItems::kChunkRows + 100;
    list.AddNames(numbered(rows), -1);
    const int person = field("Person"), created = field("Created"), iana = field("RegIanaId");
    for (int row = 0; row < rows; row += 2) { // every other row scanned
        list.SetInt(row, kState, row % 8);
        list.SetString(row, person, "person" + std::to_string(row));
        list.SetDate(row, created, 40000.0 + row);
        list.SetInt(row, iana, row);
    }
    // Hold compaction back (as a running worker does) so that the indexes stay put.
    list.WorkerEnter();
    // With compaction held back, each DeleteRow only marks, so the row numbers used in this loop
    // stay the original ones; CompactRows then moves everything at once.
    for (int row = 0; row < rows; row += 3)
        list.DeleteRow(row);
    list.WorkerLeave();
    ASSERT_TRUE(list.CompactRows());

    std::vector<int> survivors;
    for (int row = 0; row < rows; ++row)
        if (row % 3 != 0) survivors.push_back(row);
    ASSERT_EQ(list.RowCount(), int(survivors.size()));
    // Survivor n came from survivors[n]; unscanned rows still read as defaults, and ListItem
    // equals the new index because OnItemMoved rewrote it.
    for (int row = 0; row < list.RowCount(); ++row) {
        const int old = survivors[size_t(row)];
        ASSERT_EQ(name(row), "name" + std::to_string(old));
        const bool scanned = old % 2 == 0;
        EXPECT_EQ(state(row), scanned ? old % 8 : rcNotRequested);
        EXPECT_EQ(list.GetString(row, person), scanned ? "person" + std::to_string(old) : "");
        EXPECT_EQ(list.GetDate(row, created), scanned ? 40000.0 + old : 0.0);
        EXPECT_EQ(list.GetInt(row, iana), scanned ? old : rcNotRequested);
        EXPECT_EQ(list.GetPointer(row, list.ListItemField()), row);
    }

    // Slots freed at the end hold no leftovers: new rows come up clean.
    const int before = list.RowCount();
    // 50 more names numbered on from rows, placed into the slots freed by compaction.
    list.AddNames(numbered(50, rows), -1);
    for (int row = before; row < list.RowCount(); ++row) {
        EXPECT_EQ(state(row), rcNotRequested);
        EXPECT_EQ(list.GetString(row, person), "");
        EXPECT_EQ(list.GetDate(row, created), 0.0);
        EXPECT_FALSE(list.IsDeleted(row));
    }
}

// Loaded rows keep their texts in the list's arena; every way a cell can be replaced,
// emptied, moved or dropped must leave the arena's cells unfreed and free the others
// (the sanitizer builds catch a wrong free or a leak).
TEST_F(WhoisList, LoadedTextsSurviveEditsDeletionsCompactionSortingAndClear) {
    const int person = field("Person"), registrar = field("Registrar");
    const int rows = 2 * TDomainItems::kChunkRows + 300;
    const auto loadedPerson = [](int row) { return "loaded person " + std::to_string(row); };
    const auto appendLoaded = [&] {
        for (int row = 0; row < rows; ++row) {
            const std::string text = loadedPerson(row);
            // Each CellValue names a field and carries an integer, a third member left 0 and a
            // text; here the state and two texts are supplied when the row is appended, the way a
            // loaded row arrives.
            const TDomainItems::CellValue values[] = {
                {kState, dsRegistered, 0, {}}, {person, 0, 0, text}, {registrar, 0, 0, "REG"}};
            list.AppendRow("n" + std::to_string(row), dzCom, values);
        }
    };
    appendLoaded();
    // Expected Person after the edits: rows with a remainder of 0 mod 5 got an owned text, those
    // with 1 were emptied, and the rest keep the loaded text; rows 2 and 3 are written back to
    // their loaded text below, so they still match.
    const auto expectedPerson = [&](int original) {
        if (original % 5 == 0) return "edited " + std::to_string(original);
        if (original % 5 == 1) return std::string();
        return loadedPerson(original);
    };
    for (int row = 0; row < rows; ++row) {
        if (row % 5 == 0) list.SetString(row, person, "edited " + std::to_string(row));
        if (row % 5 == 1) list.SetString(row, person, "");
    }
    list.SetString(2, person, "edited twice"); // an owned cell over an owned cell
    list.SetString(2, person, loadedPerson(2));
    // ResetRow drops every cell, name included, so the name and Person are written back; its
    // Registrar stays empty, which does not matter because row 3 is among the deleted rows.
    list.ResetRow(3);
    list.SetString(3, person, loadedPerson(3));
    list.SetString(3, TDomainItems::kNameField, "n3");

    // Deleting every third row and compacting moves arena and owned cells alike.
    std::vector<int> doomed;
    for (int row = 0; row < rows; row += 3)
        doomed.push_back(row);
    // No worker is inside, so DeleteRows itself compacts, as the assertion on DeletedCount
    // confirms.
    list.DeleteRows(doomed);
    ASSERT_EQ(list.DeletedCount(), 0); // compacted
    std::vector<int> survivors;
    for (int row = 0; row < rows; ++row)
        if (row % 3 != 0) survivors.push_back(row);
    ASSERT_EQ(list.RowCount(), int(survivors.size()));
    for (int row = 0; row < list.RowCount(); ++row) {
        const int original = survivors[size_t(row)];
        ASSERT_EQ(name(row), "n" + std::to_string(original));
        ASSERT_EQ(list.GetString(row, person), expectedPerson(original)) << original;
        ASSERT_EQ(list.GetString(row, registrar), "REG");
    }
    // Sorting reads arena and owned texts alike; each pair of neighbours in the order must be
    // non-decreasing byte-wise.
    const std::vector<int> order = list.SortedOrder(person, true);
    ASSERT_EQ(order.size(), survivors.size());
    for (size_t i = 1; i < order.size(); ++i)
        ASSERT_LE(list.GetString(order[i - 1], person), list.GetString(order[i], person));

    // A field that goes away takes its cells with it.
    std::vector<SourceFieldSpec> fieldSpecs = WhoisFieldSpecs();
    // Changing Person's type makes BuildFields drop its text cells and start the field afresh as
    // integers reading 0, while Registrar, unchanged, keeps its cells.
    fieldSpecs[wfPerson].type = ftInteger;
    list.BuildFields({fieldSpecs});
    EXPECT_EQ(list.GetInt(0, person), 0);
    EXPECT_EQ(list.GetString(0, registrar), "REG");
    // Building with the original specs again brings Person back as text.
    list.BuildFields({WhoisFieldSpecs()});

    // Clear releases everything; appending the same rows again must read back fresh texts and
    // names at the end.
    list.Clear();
    EXPECT_EQ(list.RowCount(), 0);
    appendLoaded();
    EXPECT_EQ(list.GetString(rows - 1, person), loadedPerson(rows - 1));
    EXPECT_EQ(name(rows - 1), "n" + std::to_string(rows - 1));
}

TEST_F(WhoisList, BuildingAgainKeepsTheCellsOfUnchangedFields) {
    list.AddNames(numbered(2), 1);
    list.SetInt(1, kState, dsFree);
    list.SetString(1, field("Registrar"), "REG");
    std::vector<SourceFieldSpec> fieldSpecs = WhoisFieldSpecs();
    fieldSpecs[wfRegistrar].type = ftInteger; // same name, new type: starts over
    // The second source brings one Extra field, which lands at 20 and pushes ListItem to 21;
    // Registrar, retyped, reads 0, while name, group and state, whose specs are unchanged, keep
    // their values.
    list.BuildFields({fieldSpecs, {{"Extra", ftString, "Extra", 10, true}}});
    EXPECT_EQ(name(1), "name1");
    EXPECT_EQ(list.GetInt(1, TDomainItems::kGroupField), 1);
    EXPECT_EQ(state(1), dsFree);
    EXPECT_EQ(list.GetInt(1, field("Registrar")), 0);
    EXPECT_EQ(list.SourceFieldColumns(1), std::vector<int>{20});
    EXPECT_EQ(list.GetString(1, 20), "");
    EXPECT_EQ(list.ListItemField(), 21);
}

TEST_F(WhoisList, SortingByStatePutsStatesInOrderThenRequestCodes) {
    const std::vector<int> states = {rcRequested,   dsDelegated,    rcNotRequested, dsFree,
                                     dsUnavailable, rcErrNotAccess, dsRegistered,   dsFree};
    list.AddNames(numbered(int(states.size())), -1);
    for (int row = 0; row < int(states.size()); ++row)
        list.SetInt(row, kState, states[size_t(row)]);
    // Row 2 (not requested) is deleted, so it is left out of both orders.
    list.DeleteRow(2);

    // Ascending: the free rows 3 and 7, then registered 6, delegated 1, unavailable 4, then the
    // request codes, error 5 before requested 0.
    const std::vector<int> ascending = list.SortedOrder(kState, true);
    // Equal states keep their row order (3 before 7), request codes come last.
    EXPECT_EQ(ascending, (std::vector<int>{3, 7, 6, 1, 4, 5, 0}));
    // Descending reverses the comparison but not the tie order: the equal rows 3 and 7 stay in row
    // order.
    EXPECT_EQ(list.SortedOrder(kState, false), (std::vector<int>{0, 5, 4, 1, 6, 3, 7}));
    for (size_t i = 1; i < ascending.size(); ++i)
        EXPECT_LE(list.CompareRows(ascending[i - 1], ascending[i], kState), 0);
    EXPECT_GT(list.CompareRows(0, 1, kState), 0); // "Waiting..." after "Registered"
}

TEST_F(WhoisList, SortingTextsIsByteWiseWithShorterPrefixesFirst) {
    const std::vector<std::string> names = {
        "b", "a", "ab", "B", "\xc3\xa9", "a", "longcommonprefix1", "longcommonprefix", "a\x01"};
    for (const std::string& n : names)
        list.AppendRow(n, dzCom);
    const std::vector<int> order = list.SortedOrder(TDomainItems::kNameField, true);
    std::vector<std::string> sorted;
    for (int row : order)
        sorted.push_back(name(row));
    // Byte order puts upper case before lower case, a text before any longer text it starts, and
    // the text starting with byte 0xc3 after every ASCII text.
    EXPECT_EQ(sorted,
              (std::vector<std::string>{"B", "a", "a", "a\x01", "ab", "b", "longcommonprefix",
                                        "longcommonprefix1", "\xc3\xa9"}));
    EXPECT_EQ(order[1], 1); // the two "a" rows in row order
    EXPECT_EQ(order[2], 5);
    for (size_t i = 1; i < order.size(); ++i)
        EXPECT_LE(list.CompareRows(order[i - 1], order[i], 0), 0);
    EXPECT_LT(list.CompareRows(3, 0, 0), 0); // "B" before "b"
}

TEST_F(WhoisList, SortedOrderAgreesWithCompareRowsOnTextsWithLongCommonStarts) {
    // Texts sharing a long start, differing late, some a prefix of others, some with
    // zero and high bytes: the snapshot sort must order them exactly as CompareRows.
    std::mt19937 random(1);
    // Four letters including a zero byte and byte 0xff; the explicit length keeps the zero byte,
    // which would otherwise end the literal.
    const std::string alphabet("ab\0\xff", 4);
    const int registrar = field("Registrar");
    const int rows = 3000;
    list.AddNames(numbered(rows), -1);
    // A deleted row must be absent from both orders.
    list.DeleteRow(17);
    for (bool someEmpty : {false, true}) {
        for (int row = 0; row < rows; ++row) {
            // In the second round every 500th row drops the common start, so short and empty texts
            // mix with ones sharing "REGISTRAR-".
            std::string text = someEmpty && row % 500 == 0 ? "" : "REGISTRAR-";
            for (int n = std::uniform_int_distribution<int>(0, 14)(random); n > 0; --n)
                text += alphabet[size_t(std::uniform_int_distribution<int>(0, 3)(random))];
            list.SetString(row, registrar, text);
        }
        for (bool ascending : {true, false}) {
            std::vector<int> expected;
            for (int row = 0; row < rows; ++row)
                if (!list.IsDeleted(row)) expected.push_back(row);
            // stable_sort over CompareRows is the reference; SortedOrder must match it element for
            // element, ties in row order included, in both directions.
            std::stable_sort(expected.begin(), expected.end(), [&](int a, int b) {
                return ascending ? list.CompareRows(a, b, registrar) < 0
                                 : list.CompareRows(b, a, registrar) < 0;
            });
            EXPECT_EQ(list.SortedOrder(registrar, ascending), expected)
                << "ascending " << ascending << ", some empty " << someEmpty;
        }
    }
}

TEST(DomainItemsCompare, EachTypeByItsRule) {
    TDomainItems list;
    const std::vector<SourceFieldSpec> fieldSpecs = {{"Day", ftDate, "", 0, true},
                                                     {"Moment", ftDateTime, "", 0, true},
                                                     {"Flag", ftExBoolean, "", 0, true},
                                                     {"Number", ftReal, "", 0, true},
                                                     {"Dns", ftDNSResult, "", 0, true}};
    // BuildFields returns one vector per source giving each spec's field index, used here instead
    // of fixed positions.
    const std::vector<int> at = list.BuildFields({fieldSpecs})[0];
    list.AddNames(numbered(3), -1);
    const TDateTime day = 42000;
    list.SetDate(0, at[0], day + 0.75);
    list.SetDate(1, at[0], day + 0.25);
    list.SetDate(2, at[0], day - 1);
    // A date compares by day only: 0.75 and 0.25 of the same day are equal, and the sort keeps
    // them in row order after the day before.
    EXPECT_EQ(list.CompareRows(0, 1, at[0]), 0);
    EXPECT_GT(list.CompareRows(0, 2, at[0]), 0);
    EXPECT_EQ(list.SortedOrder(at[0], true), (std::vector<int>{2, 0, 1}));

    list.SetDate(0, at[1], day + 0.75);
    list.SetDate(1, at[1], day + 0.25);
    // A date-time compares the time of day too.
    EXPECT_GT(list.CompareRows(0, 1, at[1]), 0);

    list.SetInt(0, at[2], 1);
    list.SetInt(1, at[2], 0);
    // Row 2 keeps -3: after Yes and No.
    EXPECT_EQ(list.SortedOrder(at[2], true), (std::vector<int>{1, 0, 2}));

    list.SetReal(0, at[3], -2.5);
    list.SetReal(1, at[3], 10);
    // Row 2 keeps its default real, which sorts between -2.5 and 10.
    EXPECT_EQ(list.SortedOrder(at[3], true), (std::vector<int>{0, 2, 1}));

    list.SetInt(0, at[4], 5);
    list.SetInt(1, at[4], rcErrNotAccess);
    // For a DNS result, 5 sorts before the error code and row 2, still at its default, comes last.
    EXPECT_EQ(list.SortedOrder(at[4], true), (std::vector<int>{0, 1, 2}));
}

TEST_F(WhoisList, StartWaitingOffersQueuedAndFailedRowsOfEnabledSources) {
    const std::vector<int> states = {rcWait4Request, rcNotRequested, rcErrNotRecogn,
                                     rcRequested,    dsFree,         rcErrNotAuthorized,
                                     rcWait4Request};
    list.AddNames(numbered(int(states.size())), -1);
    for (int row = 0; row < int(states.size()); ++row)
        list.SetInt(row, kState, states[size_t(row)]);
    // Row 6 is queued but deleted, so it gets no offer.
    list.DeleteRow(6);
    std::vector<std::pair<int, int>> offers;
    list.SetRowOffer([&](int row, int source) { offers.emplace_back(row, source); });

    // StartWaiting offers each live row whose state is queued or a failure code, with its source:
    // rows 0, 2 and 5; not requested (1), requested (3) and free (4) are skipped.
    list.StartWaiting();
    EXPECT_EQ(offers, (std::vector<std::pair<int, int>>{{0, 0}, {2, 0}, {5, 0}}));

    offers.clear();
    // With source 0 disabled, no row is offered at all.
    list.SetSourceEnabled(0, false);
    list.StartWaiting();
    EXPECT_TRUE(offers.empty());
}

TEST_F(WhoisList, StructuralChangesRefuseToRunUnderWorkers) {
    list.AddNames(numbered(3), -1);
    list.WorkerEnter();
    // Clear and BuildFields would drop or move rows a worker holds, so both throw logic_error
    // while one is inside and change nothing.
    EXPECT_THROW(list.Clear(), std::logic_error);
    EXPECT_THROW(list.BuildFields({}), std::logic_error);
    list.WorkerLeave();
    // After the worker leaves, both work and the list is usable again.
    list.Clear();
    EXPECT_EQ(list.RowCount(), 0);
    list.AddNames(numbered(1), -1);
    EXPECT_EQ(name(0), "name0");
    EXPECT_EQ(state(0), rcNotRequested);
}

// --- Threads (these are the cases ThreadSanitizer is run on) ---

TEST_F(WhoisList, OnlyOneClaimantWinsEachRow) {
    const int rows = 20000;
    list.AddNames(numbered(rows), -1);
    // Queued and failed codes can be claimed; the others never.
    const std::vector<int> codes = {rcWait4Request, rcErrNotAccess,    rcErrBanned,
                                    rcErrNotRecogn, rcNotRequested,    rcRequested,
                                    dsFree,         rcErrNotAuthorized};
    // Codes cycle through the eight entries, so row % 8 tells which code a row holds.
    for (int row = 0; row < rows; ++row)
        list.SetInt(row, kState, codes[size_t(row) % codes.size()]);

    constexpr int kThreads = 4;
    std::vector<std::vector<int>> won(kThreads);
    std::atomic<bool> go{false};
    std::vector<std::thread> threads;
    // Threads start together on go; each walks every row from a different offset, so they contend
    // for the same rows.
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&, t] {
            while (!go.load())
                std::this_thread::yield();
            for (int row = 0; row < list.RowCount(); ++row)
                if (list.TryClaimRow((row + t * 997) % rows, kState))
                    won[size_t(t)].push_back((row + t * 997) % rows);
        });
    go = true;
    for (std::thread& thread : threads)
        thread.join();

    std::vector<int> claims(size_t(rows), 0);
    for (const auto& rowsWon : won)
        for (int row : rowsWon)
            ++claims[size_t(row)];
    for (int row = 0; row < rows; ++row) {
        // The first four codes are the claimable ones: each such row must go to exactly one thread
        // and end as rcRequested, and the others must never be claimed.
        const bool claimable = row % int(codes.size()) < 4;
        ASSERT_EQ(claims[size_t(row)], claimable ? 1 : 0) << "row " << row;
        if (claimable) {
            EXPECT_EQ(state(row), rcRequested);
        }
    }
    // A row past the end and a field that holds no state code are both refused.
    EXPECT_FALSE(list.TryClaimRow(rows, kState));
    EXPECT_FALSE(list.TryClaimRow(0, field("Person"))); // not a code field
}

TEST_F(WhoisList, WorkersReadAndWriteCellsWhileRowsAreAppended) {
    const int initial = 2 * TDomainItems::kChunkRows;
    list.AddNames(numbered(initial), -1);
    const int person = field("Person"), created = field("Created");
    std::atomic<bool> appending{true};
    std::atomic<int> mismatches{0};

    // Two writers own disjoint rows (as claimed rows are); readers read everything.
    auto writer = [&](int parity) {
        // Three rounds; after the joins each written row holds round 2's values.
        for (int round = 0; round < 3; ++round)
            for (int row = parity; row < initial; row += 2) {
                list.SetString(row, person,
                               "p" + std::to_string(row) + "." + std::to_string(round));
                list.SetDate(row, created, row + round);
                list.SetInt(row, kState, round);
            }
    };
    auto reader = [&] {
        while (appending.load()) {
            // The reader only visits rows below a count taken first; any text it sees must belong
            // to its own row, and a name must never show another row's.
            const int count = list.RowCount();
            for (int row = 0; row < count; row += 7) {
                const std::string text = list.GetString(row, person);
                if (!text.empty() && text.rfind("p" + std::to_string(row) + ".", 0) != 0)
                    ++mismatches;
                if (list.GetString(row, TDomainItems::kNameField) != "name" + std::to_string(row))
                    ++mismatches;
                (void)list.DisplayText(row, created);
            }
        }
    };
    std::vector<std::thread> threads;
    threads.emplace_back(writer, 0);
    threads.emplace_back(writer, 1);
    threads.emplace_back(reader);
    // Six batches of half a chunk add three chunks' worth of rows, so new chunks are allocated
    // while the other threads read and write.
    for (int batch = 0; batch < 6; ++batch)
        list.AddNames(numbered(TDomainItems::kChunkRows / 2, list.RowCount()), -1);
    threads[0].join();
    threads[1].join();
    // The reader stops only after both writers have joined and every batch was appended.
    appending = false;
    threads[2].join();

    EXPECT_EQ(mismatches.load(), 0);
    EXPECT_EQ(list.RowCount(), initial + 3 * TDomainItems::kChunkRows);
    for (int row = 0; row < initial; row += 1013) {
        EXPECT_EQ(list.GetString(row, person), "p" + std::to_string(row) + ".2");
        EXPECT_EQ(list.GetDate(row, created), row + 2.0);
    }
    EXPECT_EQ(name(list.RowCount() - 1), "name" + std::to_string(list.RowCount() - 1));
}

TEST_F(WhoisList, FirstWritesIntoAFreshChunkFromManyThreadsKeepEveryValue) {
    // Every thread writes its own rows of the same untouched chunk: the blocks of a
    // field are created by whichever thread comes first, the others must use that one.
    list.AddNames(numbered(TDomainItems::kChunkRows), -1);
    // Four threads write interleaved rows of one untouched chunk, so the first writes to each
    // field happen concurrently.
    const int registrar = field("Registrar");
    constexpr int kThreads = 4;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&, t] {
            for (int row = t; row < TDomainItems::kChunkRows; row += kThreads) {
                list.SetString(row, registrar, "r" + std::to_string(row));
                // An integer field too, so blocks of both text and integer kinds are created under
                // contention.
                list.SetInt(row, field("RegIanaId"), row);
            }
        });
    for (std::thread& thread : threads)
        thread.join();
    // Every value must survive, which fails if a thread wrote into a block another thread then
    // replaced.
    for (int row = 0; row < TDomainItems::kChunkRows; ++row) {
        ASSERT_EQ(list.GetString(row, registrar), "r" + std::to_string(row));
        ASSERT_EQ(list.GetInt(row, field("RegIanaId")), row);
    }
}

// A document read into an empty copy on another thread changes hands in one reset: the rows,
// their texts, the column table and the groups move; the copy is left empty.
TEST(DomainItemsHandOver, TakeRowsFromMovesEverythingInOneReset) {
    TDomainItems list;
    list.BuildFields({WhoisFieldSpecs()});
    list.AddNames(TDomainArray{{"old", dzCom, 0}}, -1);
    // EmptyCopy gives a list with the same fields and no rows, which the reader thread fills while
    // the list itself is left alone.
    std::unique_ptr<TDomainItems> staging = list.EmptyCopy();
    ASSERT_EQ(staging->FieldCount(), list.FieldCount());
    EXPECT_EQ(staging->RowCount(), 0);

    std::thread reader([&] {
        const std::string note = "a note";
        for (int i = 0; i < TDomainItems::kChunkRows + 10; ++i) {
            const TDomainItems::CellValue values[] = {{TDomainItems::kNoteField, 0, 0, note}};
            // Past one chunk, so the handed-over rows span chunks.
            staging->AppendRow("n" + std::to_string(i), dzRu, std::span(values));
        }
        staging->ColumnTable()[1].Width = 77;
        staging->SetGroupNames({"g"});
    });
    reader.join();

    int resets = 0, added = 0;
    list.OnResetEnd = [&] { ++resets; };
    list.OnItemAdded = [&](TDomainItems&, int, intptr_t&) { ++added; };
    // One reset, not per-row appends, yet OnItemAdded still runs for each taken row; the earlier
    // row "old" is gone.
    list.TakeRowsFrom(*staging);
    EXPECT_EQ(resets, 1);
    EXPECT_EQ(added, TDomainItems::kChunkRows + 10);
    ASSERT_EQ(list.RowCount(), TDomainItems::kChunkRows + 10);
    EXPECT_EQ(list.FullName(TDomainItems::kChunkRows + 9),
              "n" + std::to_string(TDomainItems::kChunkRows + 9) + ".ru");
    EXPECT_EQ(list.GetString(5, TDomainItems::kNoteField), "a note");
    EXPECT_EQ(list.ColumnTable()[1].Width, 77);
    EXPECT_EQ(list.GroupNames(), std::vector<std::string>{"g"});
    EXPECT_EQ(staging->RowCount(), 0);
    staging.reset(); // frees what the list held before, not what it took
    EXPECT_EQ(list.GetString(TDomainItems::kChunkRows, TDomainItems::kNoteField), "a note");
    list.AddNames(TDomainArray{{"after", dzCom, 0}}, -1);
    EXPECT_EQ(list.FullName(list.RowCount() - 1), "after.com");

    TDomainItems other; // fixed fields only
    // A list without the same fields is refused with logic_error.
    EXPECT_THROW(list.TakeRowsFrom(other), std::logic_error);
}

} // namespace
} // namespace korv

namespace korv {
namespace {

// Every way a state cell changes keeps the index of request states in step: the
// counts and the rows a pass visits always agree with a look at every row.
TEST(DomainItemsStates, TheIndexFollowsEveryKindOfChange) {
    TDomainItems list;
    list.BuildFields({WhoisFieldSpecs()});
    constexpr int kState = 4;
    // Recounts by scanning every live row and compares with the index: per-code counts for source
    // 0, the pending count (codes below rcNotRequested) and the rows ForEachPendingRow visits, in
    // the same order.
    const auto check = [&list](const char* step) {
        SCOPED_TRACE(step);
        std::map<int32_t, int> counts;
        std::vector<int> pending;
        for (int row = 0; row < list.RowCount(); ++row) {
            if (list.IsDeleted(row)) continue;
            const int32_t code = list.GetInt(row, kState);
            ++counts[code];
            if (code < rcNotRequested) pending.push_back(row);
        }
        for (int32_t code : {rcErrNotAuthorized, rcErrNotRecogn, rcErrBanned, rcErrNotAccess,
                             rcWait4Request, rcRequested, rcNotAvail})
            EXPECT_EQ(list.CountInState(0, code), counts[code]) << "code " << code;
        EXPECT_EQ(list.PendingCount(0), int(pending.size()));
        std::vector<int> visited;
        list.ForEachPendingRow(0, [&visited](int row) { visited.push_back(row); });
        EXPECT_EQ(visited, pending);
    };

    std::mt19937 random(7);
    const int32_t codes[] = {rcErrNotAuthorized,
                             rcErrNotRecogn,
                             rcErrBanned,
                             rcErrNotAccess,
                             rcWait4Request,
                             rcNotRequested,
                             rcRequested,
                             rcNotAvail,
                             dsFree,
                             dsDelegated,
                             -100};
    // -100 is a code outside the known set; the counts must still agree with the scan.
    const auto anyCode = [&] { return codes[random() % std::size(codes)]; };
    list.AddNames(numbered(3 * TDomainItems::kChunkRows), -1);
    // 20000 random writes over three chunks, many of them overwriting rows several times.
    for (int i = 0; i < 20000; ++i)
        list.SetInt(int(random() % unsigned(list.RowCount())), kState, anyCode());
    check("SetInt");

    for (int i = 0; i < 50; ++i) {
        const TDomainItems::CellValue value{kState, anyCode(), 0, {}};
        list.AppendRow("loaded" + std::to_string(i), dzRu, {&value, 1});
    }
    check("AppendRow");

    // Every seventh row is tried; half of the successful claims are released back to the code they
    // held, the rest stay claimed.
    int claimed = 0;
    for (int row = 0; row < list.RowCount(); row += 7) {
        int32_t before = 0;
        if (!list.TryClaimRow(row, kState, &before)) continue;
        ++claimed;
        if (claimed % 2) {
            EXPECT_TRUE(list.TryReleaseRow(row, kState, before));
        }
    }
    EXPECT_GT(claimed, 0);
    list.SetInt(1, kState, dsFree);
    EXPECT_FALSE(list.TryReleaseRow(1, kState, rcWait4Request)) << "only a taken row goes back";
    EXPECT_EQ(list.GetInt(1, kState), dsFree);
    check("TryClaimRow and TryReleaseRow");

    // ResetRow moves row 3 back to not requested; deleting every fifth row then passes the
    // threshold and compacts.
    list.ResetRow(3);
    std::vector<int> doomed;
    for (int row = 0; row < list.RowCount(); row += 5)
        doomed.push_back(row);
    list.DeleteRows(doomed); // past kCompactAfter: compacts
    EXPECT_EQ(list.DeletedCount(), 0);
    check("ResetRow, DeleteRows and compaction");

    // The sweep may change what it visits; a row it turns pending again is kept.
    list.ForEachPendingRow(0, [&list](int row) {
        // Odd rows leave the pending set while even rows become a failure code and stay pending.
        list.SetInt(row, kState, row % 2 ? int32_t(rcNotRequested) : int32_t(rcErrBanned));
    });
    check("changes made while visiting");

    // Ten queued rows are taken in; they replace all earlier rows, so exactly ten are queued
    // afterwards.
    auto copy = list.EmptyCopy();
    for (int i = 0; i < 10; ++i) {
        const TDomainItems::CellValue value{kState, int32_t(rcWait4Request), 0, {}};
        copy->AppendRow("copied" + std::to_string(i), dzRu, {&value, 1});
    }
    list.TakeRowsFrom(*copy);
    check("TakeRowsFrom");
    EXPECT_EQ(list.CountInState(0, rcWait4Request), 10);

    list.Clear();
    check("Clear");
}

// A start over a long list offers its rows a range at a time: the ranges, cut anywhere,
// visit exactly the pending rows inside them, and what one range leaves is still there.
TEST(DomainItemsStates, RangesOfPendingRowsAddUpToTheWholeList) {
    TDomainItems list;
    list.BuildFields({WhoisFieldSpecs()});
    constexpr int kState = 4;
    list.AddNames(numbered(2 * TDomainItems::kChunkRows + 77), -1);
    std::mt19937 random(11);
    std::vector<int> pending;
    for (int row = 0; row < list.RowCount(); ++row) {
        // About a third of the rows are queued and the rest free; pending records which ones, in
        // row order.
        const int32_t code = random() % 3 == 0 ? int32_t(rcWait4Request) : int32_t(dsFree);
        list.SetInt(row, kState, code);
        if (code == rcWait4Request) pending.push_back(row);
    }
    // Steps on both sides of 64 and just over a chunk put range ends at many positions relative to
    // chunk boundaries.
    for (int step : {1, 63, 64, 65, 1000, TDomainItems::kChunkRows + 1}) {
        SCOPED_TRACE("rows per range " + std::to_string(step));
        std::vector<int> visited;
        for (int first = 0; first < list.RowCount(); first += step) {
            const size_t before = visited.size();
            // The end bound is exclusive and may pass RowCount; each visit must fall inside its
            // own range, and together the ranges must give every pending row once, in order.
            list.ForEachPendingRow(0, first, first + step,
                                   [&visited](int row) { visited.push_back(row); });
            for (size_t i = before; i < visited.size(); ++i) {
                ASSERT_GE(visited[i], first);
                ASSERT_LT(visited[i], first + step);
            }
        }
        EXPECT_EQ(visited, pending);
    }

    std::vector<std::pair<int, int>> offers;
    list.SetRowOffer([&offers](int row, int source) { offers.emplace_back(row, source); });
    const int middle = pending[pending.size() / 2];
    // A range of one row offers only that row.
    list.StartWaiting(middle, middle + 1);
    EXPECT_EQ(offers, (std::vector<std::pair<int, int>>{{middle, 0}}));
    offers.clear();
    // The offered row is still pending and is offered again, along with all the others.
    list.StartWaiting();
    EXPECT_EQ(offers.size(), pending.size()) << "rows outside a range stay pending";
}

} // namespace
} // namespace korv
