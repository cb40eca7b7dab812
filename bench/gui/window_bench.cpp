// The main window with a million rows, offscreen: opening a document (against the
// core's own load time, and the longest pause of the window's event loop meanwhile), header-click sorts by "State" and by "Domain", pasting a
// million names, and the longest event-loop gap while scan results pour in from
// fakewhois. Prints one line per figure. Not a Google Benchmark: each step is one
// user action through the real window and model.
//
//   window_bench [rows, default 1000000]

#include <QApplication>
#include <QElapsedTimer>
#include <QHeaderView>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/sources.h"
#include "engine/dispatcher.h"
#include "engine/document_sources.h"
#include "engine/scan_control.h"
#include "engine/scan_manager.h"
#include "gui_bench_support.h"
#include "list/domain_list_model.h"
#include "list/domain_report_view.h"
#include "model/document_file.h"
#include "model/domain_codes.h"
#include "model/domain_items.h"
#include "model/domain_name.h"
#include "support/fake_whois.h"
#include "support/temp_dir.h"
#include "whois/whois_scanner.h"
#include "window/main_window.h"

using namespace korv;
using namespace korv::test;
using namespace korv::bench;

namespace {

// A document whose rows carry scan results, so the states sort into groups.
std::string writeDocument(const TempDir& dir, int rows) {
    // A dispatcher and manager of its own, used only to build and save the list; both are
    // destroyed on return, and only the path is kept.
    LoopDispatcher dispatcher;
    TScanManager manager(dispatcher, BuiltInSources());
    TDomainItems& list = manager.NewList();
    TDomainArray names;
    names.reserve(size_t(rows));
    const std::string text = nameLines(rows, "doc");
    size_t start = 0;
    // Splits the text on '\n'. nameLines ends every line with one, so the last name is included as
    // well. Lines ParseDomainName refuses are dropped, so the list can hold fewer than `rows`
    // names.
    for (size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1) {
        TDomainName name;
        if (ParseDomainName(std::string_view(text).substr(start, end - start), name))
            names.push_back(std::move(name));
    }
    list.AddNames(names, -1);
    const int stateField = list.SourceStateField(0);
    for (int row = 0; row < list.RowCount(); ++row)
        list.SetInt(row, stateField, row % 9 - 1);
    const std::string path = (dir.path() / "million.krv").string();
    std::string error;
    // Every later step needs the file, so a failed save ends the program with status 1.
    if (!SaveDocument(list, manager, path, error)) {
        std::fprintf(stderr, "cannot write the document: %s\n", error.c_str());
        std::exit(1);
    }
    return path;
}

// The baseline for the ratio: the same file loaded into a bare list with no window, timing
// LoadDocument alone; its result is ignored.
double coreLoadSeconds(const std::string& path) {
    LoopDispatcher dispatcher;
    TScanManager manager(dispatcher, BuiltInSources());
    TDomainItems& list = manager.NewList();
    std::string error;
    QElapsedTimer clock;
    clock.start();
    LoadDocument(list, path, error);
    return seconds(clock);
}

// Finds the view column that shows the field; if no column shows it, the first column, 0, is
// returned.
int columnOfField(const TDomainItems& list, int field) {
    const auto& table = list.ColumnTable();
    for (size_t i = 0; i < table.size(); ++i)
        if (table[i].FieldIndex == field) return int(i);
    return 0;
}

// The time includes the event loop's turns after the click, so re-sorting and repainting the view
// are both counted.
double clickHeader(TFrmMain& window, int column) {
    QElapsedTimer clock;
    clock.start();
    window.Model().ClickHeader(column);
    settle();
    return seconds(clock);
}

void scanGap(const TempDir& dir, int names) {
    TempDir replies;
    replies.write("default.ru", "No entries found for the selected source(s).\r\n");
    replies.write("default.com.tmpl", "No match for \"%NAME_UPPER%\".\r\n");
    replies.write("default.msk.ru", "Domain not found.\r\n");
    FakeWhois server({"--replies", replies.path().string()});
    StartupOptions options;
    options.settingsPath = WriteSettingsPointingAt(dir, server);
    options.trayAvailable = false;
    options.fetchInfo = false;
    TFrmMain window(options);
    // Applied to source 0 before the window is shown or any name is pasted.
    window.Manager().Source(0).SetRateLimitTimeScale(0.001);
    window.show();
    window.PasteDomains(QString::fromStdString(nameLines(names, "scan")));
    settle();

    GapMeter meter;
    meter.start();
    QElapsedTimer clock;
    clock.start();
    bool over = false;
    // The wait below ends when the window shows its notice that the scan is over.
    QObject::connect(&window, &TFrmMain::scanOverNoticeShown, [&over] { over = true; });
    int mostWorkers = 0;
    window.StartScan(false, false);
    // Turns the event loop in slices of up to 5 ms until the notice appears or 600,000 ms (ten
    // minutes) have passed, sampling the running workers each turn to find their peak.
    while (!over && clock.elapsed() < 600000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        mostWorkers = std::max(mostWorkers, window.Manager().Source(0).RunningCount());
    }
    int answered = 0;
    // A row counts as answered once its state is 0 or more; rows whose state is still negative
    // count as unanswered.
    for (int row = 0; row < window.List().RowCount(); ++row)
        if (window.List().GetInt(row, window.List().SourceStateField(0)) >= 0) ++answered;
    std::printf("scan of %d names: %.1f s, %d answered, at most %d workers at once, "
                "longest event-loop gap %.1f ms\n",
                names, seconds(clock), answered, mostWorkers, meter.stop());
}

} // namespace

int main(int argc, char** argv) {
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int rows = argc > 1 ? std::atoi(argv[1]) : 1000000;
    TempDir dir;

    const std::string document = writeDocument(dir, rows);
    // Measured before any window exists, on the same file the window opens next.
    const double core = coreLoadSeconds(document);
    StartupOptions options;
    options.settingsPath = (dir.path() / "korv.ini").string();
    options.trayAvailable = false;
    options.fetchInfo = false;
    {
        TFrmMain window(options);
        window.show();
        settle();
        GapMeter gaps;
        QElapsedTimer clock;
        clock.start();
        gaps.start();
        // The time and the gap both include the settling of the views after the open.
        window.OpenDocument(QString::fromStdString(document));
        settle();
        const double gap = gaps.stop();
        const double opened = seconds(clock);
        std::printf("open %d rows: window %.3f s, core load %.3f s, ratio %.2f, "
                    "longest event-loop gap %.1f ms\n",
                    rows, opened, core, opened / core, gap);

        const int stateColumn = columnOfField(window.List(), window.List().SourceStateField(0));
        std::printf("header click by State: %.3f s\n", clickHeader(window, stateColumn));
        // The same column clicked again, timed on its own.
        std::printf("header click by State again: %.3f s\n", clickHeader(window, stateColumn));
        // Column 0 is taken to be the domain column.
        std::printf("header click by Domain: %.3f s\n", clickHeader(window, 0));

        window.ResetDocument();
        // The text is built before the clock starts, so only PasteDomains and the settling that
        // follows are timed.
        const QString pasted = QString::fromStdString(nameLines(rows, "paste"));
        settle();
        QElapsedTimer pasteClock;
        pasteClock.start();
        window.PasteDomains(pasted);
        settle();
        std::printf("paste %d names: %.3f s (%d rows)\n", rows, seconds(pasteClock),
                    window.Model().rowCount());
    }
    // The document window is destroyed at the end of the block above, before scanGap builds a
    // window of its own.
    scanGap(dir, 20000);
    return 0;
}
