// Large batches of names reach the list in slices with the event loop turning between them,
// and the views are sized to the names they show.

#include <QHeaderView>
#include <QListView>
#include <QStandardItemModel>
#include <QStringListModel>
#include <QTimer>
#include <QTableView>
#include <QtTest>

#include "list/add_in_slices.h"
#include "list/view_fitting.h"
#include "model/domain_codes.h"
#include "model/domain_items.h"

using namespace korv;

namespace {

// Even indexes get dzRu and odd ones dzCom, so neighbouring rows differ in zone as well as name.
TDomainArray numbered(size_t count) {
    TDomainArray names;
    names.reserve(count);
    for (size_t i = 0; i < count; ++i)
        names.push_back({"name" + std::to_string(i), i % 2 ? dzCom : dzRu, 0});
    return names;
}

QStringList namesWithOneLong(int rows, int longRow) {
    QStringList names;
    for (int row = 0; row < rows; ++row)
        names << (row == longRow ? QStringLiteral("a-much-longer-name-than-all-the-others.example")
                                 : QStringLiteral("n%1.ru").arg(row));
    return names;
}

} // namespace

class ListFillingTest : public QObject {
    Q_OBJECT
private slots:
    void slicesKeepOrderAndLetTheLoopTurn_data() {
        QTest::addColumn<int>("count");
        QTest::newRow("one slice, added at once") << 10;
        // Exactly one slice is still added without yielding; only a count above kNamesPerSlice is
        // split.
        QTest::newRow("exactly one slice") << int(kNamesPerSlice);
        QTest::newRow("two and a half slices") << int(kNamesPerSlice * 5 / 2);
    }
    void slicesKeepOrderAndLetTheLoopTurn() {
        QFETCH(int, count);
        TDomainItems list;
        const TDomainArray before = numbered(3);
        // Three rows with group 7 go in first; the sliced names must land after them with group 2.
        list.AddNames(before, 7); // rows already there stay first
        const TDomainArray names = numbered(size_t(count));
        int turns = 0;
        // A zero-interval timer fires only when the event loop processes events, so `turns` counts
        // how often adding let the loop run.
        QTimer ticker;
        ticker.setInterval(0);
        connect(&ticker, &QTimer::timeout, [&turns] { ++turns; });
        ticker.start();
        QVERIFY(AddNamesInSlices(nullptr, list, names, 2));
        QCOMPARE(list.RowCount(), 3 + count);
        // The sampled rows are the first and last old rows, the first new row, the last row of the
        // first slice and the last row; rows past the end are skipped when count is below a slice.
        for (int row : {0, 2, 3, 3 + int(kNamesPerSlice) - 1, 3 + count - 1}) {
            if (row >= list.RowCount()) continue;
            const size_t index = size_t(row < 3 ? row : row - 3);
            const TDomainName& expected = (row < 3 ? before : names)[index];
            QCOMPARE(QString::fromStdString(list.GetString(row, TDomainItems::kNameField)),
                     QString::fromStdString(expected.Name));
            QCOMPARE(list.GetInt(row, TDomainItems::kZoneField), expected.Zone);
            QCOMPARE(list.GetInt(row, TDomainItems::kGroupField), row < 3 ? 7 : 2);
        }
        // Two and a half slices means three slices and so at least two turns between them; a
        // single slice lets the loop turn zero times.
        if (size_t(count) > kNamesPerSlice)
            QVERIFY2(turns >= 2, "the event loop must turn between slices");
        else
            QCOMPARE(turns, 0);
    }

    void listGridFitsTheWidestSampledName_data() {
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("longRow");
        QTest::newRow("long name among the first rows") << 50 << 7;
        // The long name sits in the very last of 100000 rows, so fitting must still measure it
        // there.
        QTest::newRow("long name in the last row of many") << 100000 << 99999;
    }
    void listGridFitsTheWidestSampledName() {
        QFETCH(int, rows);
        QFETCH(int, longRow);
        QStringListModel model(namesWithOneLong(rows, longRow));
        QListView view;
        view.setUniformItemSizes(true);
        view.setModel(&model);
        FitListGridToNames(view);
        const int longWidth = view.fontMetrics().horizontalAdvance(model.stringList()[longRow]);
        // The grid has to be strictly wider than the long name's pixel width measured with the
        // view's font.
        QVERIFY(view.gridSize().width() > longWidth);
        QVERIFY(view.gridSize().height() > 0);

        // Emptying the model and fitting again resets the grid to an invalid size.
        model.setStringList({});
        FitListGridToNames(view);
        QVERIFY(!view.gridSize().isValid()); // an empty list goes back to the style's sizes
    }

    void reportColumnsWidenButNeverNarrow() {
        QStandardItemModel model(3, 4);
        const QString caption = QStringLiteral("A caption much wider than its cells");
        model.setHorizontalHeaderItem(3, new QStandardItem(caption));
        model.setItem(0, 3, new QStandardItem(QStringLiteral("1")));
        const QString wide = QStringLiteral("registrar-with-a-rather-long-name.example");
        model.setItem(1, 0, new QStandardItem(wide));
        model.setItem(0, 1, new QStandardItem(QStringLiteral("x")));
        model.setItem(2, 2, new QStandardItem(QString(400, QLatin1Char('w'))));
        QTableView view;
        view.setModel(&model);
        // Without this the last section would stretch to fill the view and its width would not
        // come from the fitting.
        view.horizontalHeader()->setStretchLastSection(false);
        view.horizontalHeader()->resizeSection(0, 40);
        view.horizontalHeader()->resizeSection(1, 300);
        view.horizontalHeader()->resizeSection(2, 40);
        view.horizontalHeader()->resizeSection(3, 20);
        // Column 0 is widened past its wide cell, column 1 stays at 300 because it is already wide
        // enough, column 2 is held at the 320 cap despite its 400 characters, and column 3 is
        // widened to its caption.
        WidenColumnsToContents(view, 320);
        QVERIFY(view.horizontalHeader()->sectionSize(0) > view.fontMetrics().horizontalAdvance(wide));
        QCOMPARE(view.horizontalHeader()->sectionSize(1), 300); // already wider than its text
        QCOMPARE(view.horizontalHeader()->sectionSize(2), 320); // capped
        QVERIFY(view.horizontalHeader()->sectionSize(3) >
                view.horizontalHeader()->fontMetrics().horizontalAdvance(caption));
    }
};

QTEST_MAIN(ListFillingTest)
#include "list_filling_test.moc"
