// The list commands on a million rows in the real window, offscreen: select all, copy
// all, delete 100,000 selected rows (scattered and in one block), paste 100,000 names
// and remove duplicates, each triggered through its action as a user would. Prints one
// line per command with its time, the event loop's catching up included.
//
//   commands_bench [rows, default 1000000]

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QElapsedTimer>
#include <QItemSelection>
#include <QItemSelectionModel>
#include <QHeaderView>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "gui_bench_support.h"
#include "list/domain_list_model.h"
#include "list/domain_report_view.h"
#include "model/domain_codes.h"
#include "model/domain_items.h"
#include "support/temp_dir.h"
#include "window/main_window.h"

using namespace korv;
using namespace korv::bench;

namespace {

// The window enables its actions on its 100 ms tick; the bench does not wait for it.
struct Times {
    double wall, cpu;
};

template <class Step>
Times timed(Step step) {
    QElapsedTimer clock;
    clock.start();
    const double cpu = threadCpuSeconds();
    step();
    settle();
    return {seconds(clock), threadCpuSeconds() - cpu};
}

Times triggered(TFrmMain& window, QAction* action) {
    window.UpdateActions();
    return timed([action] { action->trigger(); });
}

// Marks every `step`-th row with the state "No response" and selects those rows through
// the state menu's entry, as a user would pick out scattered rows.
Times selectEveryRow(TFrmMain& window, int step) {
    TDomainItems& list = window.List();
    const int stateField = list.SourceStateField(0);
    for (int view = 0; view < window.Model().rowCount(); view += step)
        list.SetValue(window.Model().ListRow(view), stateField, TValue(int32_t(rcErrNotAccess)));
    window.ReportView()->selectionModel()->clearSelection();
    settle();
    return timed([&window] { window.SelectByState(rcErrNotAccess); });
}

// One block of `count` rows from `first`.
void selectBlock(TFrmMain& window, int first, int count) {
    DomainListModel& model = window.Model();
    const QItemSelection block(model.index(first, 0),
                               model.index(first + count - 1, model.columnCount() - 1));
    window.ReportView()->selectionModel()->select(block, QItemSelectionModel::ClearAndSelect);
    settle();
}

void report(const char* what, Times time, const TFrmMain& window) {
    std::printf("%-44s %7.3f s, processor %7.3f s  (%d rows after)\n", what, time.wall, time.cpu,
                window.Model().rowCount());
}

} // namespace

int main(int argc, char** argv) {
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int rows = argc > 1 ? std::max(200000, std::atoi(argv[1])) : 1000000;
    const int batch = 100000;
    korv::test::TempDir dir;
    StartupOptions options;
    options.settingsPath = (dir.path() / "korv.ini").string();
    options.trayAvailable = false;
    options.fetchInfo = false;
    TFrmMain window(options);
    window.resize(1000, 700);
    window.show();
    settle();

    const QString names = QString::fromStdString(nameLines(rows, "row"));
    report("set-up: the list filled", timed([&] { window.PasteDomains(names); }), window);

    report("select all", triggered(window, window.ActnEditSelectAll), window);
    report("copy all", triggered(window, window.ActnEditCopy), window);
    std::printf("%-44s %7lld characters\n", "  clipboard", qint64(QApplication::clipboard()->text().size()));

    report("select 100,000 scattered rows by state", selectEveryRow(window, rows / batch), window);
    report("delete 100,000 scattered selected rows", triggered(window, window.ActnEditDelete), window);
    selectBlock(window, window.Model().rowCount() / 2, batch);
    report("delete 100,000 selected rows in one block", triggered(window, window.ActnEditDelete), window);

    // Names that are in the list already, so that the duplicates have work to do.
    QApplication::clipboard()->setText(QString::fromStdString(nameLines(batch, "row")));
    settle();
    report("paste 100,000 names", triggered(window, window.ActnEditPaste), window);
    report("remove duplicates", triggered(window, window.ActnEditDeleteDublicates), window);
    return 0;
}
