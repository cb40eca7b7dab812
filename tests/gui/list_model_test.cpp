// The list model: consistent signals and row maps through every kind of list change,
// batched updates for results, and header-click sorting with its caption markers.

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QtTest>

#include <functional>
#include <memory>

#include "app/sources.h"
#include "engine/dispatcher.h"
#include "engine/document_sources.h"
#include "engine/scan_manager.h"
#include "gui_test_support.h"
#include "list/domain_list_model.h"
#include "list/state_images.h"
#include "model/document_file.h"
#include "model/domain_codes.h"
#include "model/domain_items.h"
#include "model/domain_name.h"
#include "support/temp_dir.h"

using namespace korv;
using korv::test::parsed;

namespace {

// Names alternate between .ru for even and .com for odd indexes before being parsed.
TDomainArray numbered(int count) {
    std::vector<std::string> texts;
    for (int i = 0; i < count; ++i)
        texts.push_back("name" + std::to_string(i) + (i % 2 ? ".com" : ".ru"));
    return parsed(texts);
}

// Every shown row is a live list row, both maps agree, and no live row is missing.
void verifyMaps(const DomainListModel& model, const TDomainItems& list) {
    // Deleted rows stay in the list until compaction, so only the live ones are counted against
    // the model's row count.
    int live = 0;
    for (int row = 0; row < list.RowCount(); ++row)
        if (!list.IsDeleted(row)) ++live;
    QCOMPARE(model.rowCount(), live);
    // Each shown row must map to a live list row whose reverse mapping points back to the same
    // view row.
    for (int view = 0; view < model.rowCount(); ++view) {
        const int row = model.ListRow(view);
        QVERIFY(row >= 0 && !list.IsDeleted(row));
        QCOMPARE(model.ViewRow(row), view);
    }
}

// Members initialise in declaration order: the manager needs the dispatcher, the list comes from
// the manager, and the model wraps the list, so reordering them would use an unbuilt object.
struct Rig {
    LoopDispatcher dispatcher;
    TScanManager manager{dispatcher, BuiltInSources()};
    TDomainItems& list = manager.NewList();
    std::unique_ptr<DomainListModel> model = std::make_unique<DomainListModel>(list);

    int stateField() const { return list.SourceStateField(0); }
    // Searches the column table for the column showing a field and returns -1 if none does.
    int columnOfField(int field) const {
        const auto& table = list.ColumnTable();
        for (size_t i = 0; i < table.size(); ++i)
            if (table[i].FieldIndex == field) return int(i);
        return -1;
    }
    // The shown caption can carry a sort marker, while title gives the column table's plain
    // caption for comparison.
    QString caption(int column) const {
        return model->headerData(column, Qt::Horizontal).toString();
    }
    QString title(int column) const {
        return QString::fromStdString(list.ColumnTable()[size_t(column)].Caption);
    }
    QString shownName(int view) const { return model->index(view, 0).data().toString(); }
};

} // namespace

class ListModelTest : public QObject {
    Q_OBJECT
private slots:
    void operationsKeepModelConsistent_data();
    void operationsKeepModelConsistent();
    void resultsArriveAsOneChangePerRun();
    void rowShowsFullNameCellsAndStateImage();
    void directionControlsAreShownNotObeyed();
    void headerClicksFollowMarkerAndDirectionRules();
    void domainColumnSortsByNameOnly();
    void requestCodesSortAfterStates();
    void stateImagesFollowTheStateTable();
};

using Operation = std::function<void(Rig&)>;
// The declaration lets std::function serve as a QTest data column type.
Q_DECLARE_METATYPE(Operation)

void ListModelTest::operationsKeepModelConsistent_data() {
    QTest::addColumn<Operation>("operation");
    QTest::addColumn<int>("rowsAfter");
    // The directory is static so it still exists when the test slot later runs the lambda that
    // captured the path.
    static korv::test::TempDir dir;
    const std::string document = (dir.path() / "list.krv").string();

    QTest::newRow("add") << Operation([](Rig&) {}) << 1500;
    QTest::newRow("delete three") << Operation([](Rig& r) {
        r.list.DeleteRows({3, 5, 7});
    }) << 1497;
    // Rows 10, 12, …, 1198 are 595 rows, so 1500 - 595 = 905 remain.
    QTest::newRow("delete enough to compact") << Operation([](Rig& r) {
        std::vector<int> rows;
        for (int row = 10; row < 1200; row += 2)
            rows.push_back(row);
        r.list.DeleteRows(rows);
        r.list.CompactRows();
        QCOMPARE(r.list.DeletedCount(), 0);
    }) << 905;
    QTest::newRow("sort, then delete a run") << Operation([](Rig& r) {
        r.model->ClickHeader(1);
        std::vector<int> rows;
        // View positions 100 to 149 after the sort are turned into list rows and put in ascending
        // order before being deleted, giving 1500 - 50 = 1450.
        for (int view = 100; view < 150; ++view)
            rows.push_back(r.model->ListRow(view));
        std::sort(rows.begin(), rows.end());
        r.list.DeleteRows(rows);
    }) << 1450;
    QTest::newRow("sort, then append") << Operation([](Rig& r) {
        r.model->ClickHeader(0);
        r.list.AddNames(numbered(10), -1);
        // After the sort, appended rows show at the end of the view rather than in their sorted
        // places.
        QCOMPARE(r.model->ListRow(r.model->rowCount() - 1), r.list.RowCount() - 1);
    }) << 1510;
    QTest::newRow("load") << Operation([document](Rig& r) {
        std::string error;
        QVERIFY(SaveDocument(r.list, r.manager, document, error));
        r.list.AddNames(numbered(5), -1);
        // Loading replaces the five extra rows with the 1500 saved ones.
        QCOMPARE(LoadDocument(r.list, document, error), dlSuccess);
    }) << 1500;
    QTest::newRow("clear") << Operation([](Rig& r) { r.list.Clear(); }) << 0;
    QTest::newRow("results for rows off screen") << Operation([](Rig& r) {
        // 164 rows from 1000 to 1489 are changed; the row count stays the same.
        for (int row = 1000; row < 1490; row += 3) {
            r.list.SetInt(row, r.stateField(), dsFree);
            r.list.MarkRowChanged(row);
        }
        r.list.RaiseChangedRows();
    }) << 1500;
}

void ListModelTest::operationsKeepModelConsistent() {
    QFETCH(Operation, operation);
    QFETCH(int, rowsAfter);
    Rig rig;
    // The tester checks every model signal against the item-model rules while the operation runs,
    // and reports breaches as test failures.
    QAbstractItemModelTester tester(rig.model.get(),
                                    QAbstractItemModelTester::FailureReportingMode::QtTest);
    // The 1500 rows are added before each operation, so the "add" row runs a no-op and checks the
    // adding alone.
    rig.list.AddNames(numbered(1500), -1);
    operation(rig);
    QCOMPARE(rig.model->rowCount(), rowsAfter);
    verifyMaps(*rig.model, rig.list);
}

void ListModelTest::resultsArriveAsOneChangePerRun() {
    Rig rig;
    rig.list.AddNames(numbered(1000), -1);
    QSignalSpy changed(rig.model.get(), &QAbstractItemModel::dataChanged);
    // Rows 10 to 12 form one run, 500 another and 900 to 901 a third, hence three dataChanged
    // signals.
    for (int row : {10, 11, 12, 500, 900, 901})
        rig.list.MarkRowChanged(row);
    rig.list.RaiseChangedRows();
    QCOMPARE(changed.size(), 3);
    QCOMPARE(changed[0][0].toModelIndex().row(), 10);
    QCOMPARE(changed[0][1].toModelIndex().row(), 12);
    QCOMPARE(changed[2][1].toModelIndex().row(), 901);

    changed.clear();
    for (int row = 0; row < 1000; row += 2)
        rig.list.MarkRowChanged(row);
    // 500 even rows plus row 1 make 501 of the 1000 rows, enough to be reported as a single change
    // up to row 999.
    rig.list.MarkRowChanged(1);
    rig.list.RaiseChangedRows();
    QCOMPARE(changed.size(), 1); // most rows changed: one change for the table
    QCOMPARE(changed[0][1].toModelIndex().row(), 999);
}

void ListModelTest::rowShowsFullNameCellsAndStateImage() {
    Rig rig;
    rig.list.AddNames(parsed({"пример.рф", "taken.com"}), -1);
    rig.list.SetInt(1, rig.stateField(), dsDelegated);
    QCOMPARE(rig.shownName(0), QStringLiteral("пример.рф"));
    // Column 1 shows the zone part of the name.
    QCOMPARE(rig.model->index(1, 1).data().toString(), QStringLiteral("com"));
    const int stateColumn = rig.columnOfField(rig.stateField());
    // A row with dsDelegated shows "Registered" in the state column.
    QCOMPARE(rig.model->index(1, stateColumn).data().toString(), QStringLiteral("Registered"));
    const QIcon icon = rig.model->index(1, 0).data(Qt::DecorationRole).value<QIcon>();
    // Icons are compared as 16-pixel images, because QIcon objects cannot be compared directly.
    QCOMPARE(icon.pixmap(16).toImage(), StateIcon(siRegistered).pixmap(16).toImage());
}

void ListModelTest::directionControlsAreShownNotObeyed() {
    Rig rig;
    rig.list.AddNames(parsed({"\u202Eevil\u202Cgpj.ru"}), -1);
    rig.list.SetString(0, TDomainItems::kNoteField, "reg\u2067istrar\u200F");
    // Direction control characters appear as <U+XXXX> text in both the name and the note, so they
    // cannot reorder what the user sees.
    QCOMPARE(rig.shownName(0), QStringLiteral("<U+202E>evil<U+202C>gpj.ru"));
    QCOMPARE(rig.model->index(0, rig.columnOfField(TDomainItems::kNoteField)).data().toString(),
             QStringLiteral("reg<U+2067>istrar<U+200F>"));
    // The list itself keeps the name as it was given.
    QCOMPARE(rig.list.FullName(0), std::string("\u202Eevil\u202Cgpj.ru"));
}

void ListModelTest::headerClicksFollowMarkerAndDirectionRules() {
    Rig rig;
    rig.list.AddNames(parsed({"a.com", "b.ru", "c.org", "d.net"}), -1);
    const int zoneColumn = 1;
    auto firstZone = [&] { return rig.list.GetInt(rig.model->ListRow(0), 1); };
    auto lastZone = [&] { return rig.list.GetInt(rig.model->ListRow(3), 1); };
    // The plain title is kept so that each caption can be compared with its expected marker
    // prefix.
    const QString zone = rig.title(zoneColumn);

    // The first click sorts the largest zone first and adds no marker.
    rig.model->ClickHeader(zoneColumn);
    QCOMPARE(rig.caption(zoneColumn), zone);
    QVERIFY(firstZone() > lastZone());

    rig.model->ClickHeader(zoneColumn);
    // The second click adds "- " and reverses the order to smallest first.
    QCOMPARE(rig.caption(zoneColumn), QStringLiteral("- ") + zone);
    QVERIFY(firstZone() < lastZone());

    rig.model->ClickHeader(zoneColumn);
    // The third click shows "+ " and goes back to largest first.
    QCOMPARE(rig.caption(zoneColumn), QStringLiteral("+ ") + zone);
    QVERIFY(firstZone() > lastZone());

    // Sorting by another column removes the marker from the zone column, and column 0 shows "- "
    // straight away.
    rig.model->ClickHeader(0);
    QCOMPARE(rig.caption(zoneColumn), zone);
    QCOMPARE(rig.caption(0), QStringLiteral("- ") + rig.title(0));

    rig.model->ColumnsRebuilt(); // the marker lasts until the columns are rebuilt
    QCOMPARE(rig.caption(0), rig.title(0));
}

void ListModelTest::domainColumnSortsByNameOnly() {
    Rig rig;
    rig.list.AddNames(parsed({"a.ru", "b.com"}), -1);
    // The two names are chosen so the name alone decides: b before a puts b.com first although the
    // zones differ.
    rig.model->ClickHeader(0); // direction "first": largest name first
    QCOMPARE(rig.shownName(0), QStringLiteral("b.com"));
    QCOMPARE(rig.shownName(1), QStringLiteral("a.ru"));
}

void ListModelTest::requestCodesSortAfterStates() {
    Rig rig;
    rig.list.AddNames(parsed({"one.ru", "two.ru", "three.ru"}), -1);
    // rcNotRequested is a request code; sorting smallest first puts it after both states.
    rig.list.SetInt(0, rig.stateField(), rcNotRequested);
    rig.list.SetInt(1, rig.stateField(), dsDelegated);
    rig.list.SetInt(2, rig.stateField(), dsFree);
    const int stateColumn = rig.columnOfField(rig.stateField());
    rig.model->ClickHeader(stateColumn);
    // With smallest first, dsFree comes before dsDelegated and the request code comes last.
    rig.model->ClickHeader(stateColumn); // direction "second": smallest first
    QCOMPARE(rig.shownName(0), QStringLiteral("three.ru"));
    QCOMPARE(rig.shownName(1), QStringLiteral("two.ru"));
    QCOMPARE(rig.shownName(2), QStringLiteral("one.ru"));
}

void ListModelTest::stateImagesFollowTheStateTable() {
    // States 0 to 7 have their own images, negative values and 8 get siNoState, and 258 gets the
    // same image as 2.
    const std::vector<std::pair<int, StateImage>> table = {
        {0, siFree},     {1, siRegistered}, {2, siRegistered}, {3, siFree},
        {4, siExpiring}, {5, siExpiring},   {6, siExpiring},   {7, siUnavailable},
        {-3, siNoState}, {-5, siNoState},   {8, siNoState},    {256 + 2, siRegistered}};
    for (const auto& [state, image] : table)
        QCOMPARE(StateImageOf(state), image);
    // Five different pictures, none of them empty, at the list's size.
    QList<QImage> images;
    // Every image must load and differ from all the earlier ones, so no two states share a picture
    // by accident.
    for (int i = 0; i < kStateImageCount; ++i) {
        const QImage image = StateIcon(StateImage(i)).pixmap(16).toImage();
        QVERIFY(!image.isNull());
        QVERIFY(!images.contains(image));
        images << image;
    }
}

// QTEST_MAIN creates the application and runs each slot; the .moc include is needed for the
// Q_OBJECT class declared here.
QTEST_MAIN(ListModelTest)
#include "list_model_test.moc"
