// How long the main window stops answering when a scan starts over a long list and when it
// is stopped again: the longest gap between the ticks of a 1 ms timer from the command until
// the window is back, with fakewhois on loopback answering the first requests. Offscreen.
//
//   scan_start_bench [rows, default 5000000]

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>

#include <cstdio>
#include <cstdlib>

#include "engine/scan_manager.h"
#include "gui_bench_support.h"
#include "list/domain_list_model.h"
#include "model/domain_codes.h"
#include "model/domain_items.h"
#include "support/fake_whois.h"
#include "support/temp_dir.h"
#include "window/main_window.h"

using namespace korv;
using namespace korv::bench;
using namespace korv::test;

namespace {

int rowsInState(TDomainItems& list, int state) {
    const int field = list.SourceStateField(0);
    int count = 0;
    for (int row = 0; row < list.RowCount(); ++row)
        if (list.GetInt(row, field) == state) ++count;
    return count;
}

template <class Step>
void measure(const char* what, GapMeter& meter, TFrmMain& window, Step step) {
    settle();
    QElapsedTimer clock;
    meter.start();
    clock.start();
    step();
    settle();
    const double gap = meter.stop();
    std::printf("%-26s %7.0f ms, longest gap %6.1f ms (processor %5.1f ms); %d queued\n", what,
                seconds(clock) * 1000, gap, meter.busiestCpuMs(),
                rowsInState(window.List(), rcWait4Request));
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int rows = argc > 1 ? std::max(1000, std::atoi(argv[1])) : 5000000;
    TempDir dir;
    TempDir replies;
    replies.write("default.ru", "No entries found for the selected source(s).\r\n");
    replies.write("default.com.tmpl", "No match for \"%NAME_UPPER%\".\r\n");
    FakeWhois server({"--replies", replies.path().string()});
    StartupOptions options;
    options.settingsPath = WriteSettingsPointingAt(dir, server);
    options.trayAvailable = false;
    options.fetchInfo = false;
    TFrmMain window(options);
    window.resize(1000, 700);
    window.show();
    window.PasteDomains(QString::fromStdString(nameLines(rows, "start")));
    std::printf("%d rows in the list\n", window.Model().rowCount());

    GapMeter meter;
    measure("start scanning all rows", meter, window, [&] {
        window.UpdateActions();
        window.ActnDmnRequestAll->trigger();
    });
    measure("stop scanning", meter, window, [&] {
        window.UpdateActions();
        window.ActnDmnStop->trigger();
    });
    return 0;
}
