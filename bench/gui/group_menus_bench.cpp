// The group menus of the main window with many groups, offscreen: starting the window on a
// groups file of a million names (the menus are built on the way), rebuilding both menus,
// and opening one. Prints one line per step with its time, the event loop's catching up
// included.
//
//   group_menus_bench [groups, default 1000000]

#include <QApplication>
#include <QElapsedTimer>
#include <QMenu>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>

#include "gui_bench_support.h"
#include "support/temp_dir.h"
#include "window/main_window.h"

using namespace korv;
using namespace korv::bench;

namespace {

template <class Step>
void report(const char* what, Step step) {
    QElapsedTimer clock;
    clock.start();
    const double cpu = threadCpuSeconds();
    step();
    settle();
    std::printf("%-40s %8.3f s, processor %8.3f s\n", what, seconds(clock),
                threadCpuSeconds() - cpu);
}

} // namespace

int main(int argc, char** argv) {
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int groups = argc > 1 ? std::max(1, std::atoi(argv[1])) : 1000000;
    korv::test::TempDir dir;
    {
        std::ofstream file(dir.path() / "groups.dat", std::ios::binary);
        for (int i = 0; i < groups; ++i)
            file << "group " << i << "\r\n";
    }
    StartupOptions options;
    options.settingsPath = (dir.path() / "korv.ini").string();
    options.trayAvailable = false;
    options.fetchInfo = false;
    std::printf("%d groups\n", groups);

    std::unique_ptr<TFrmMain> window;
    report("window created and shown", [&] {
        window = std::make_unique<TFrmMain>(options);
        window->resize(1000, 700);
        window->show();
    });
    report("both group menus rebuilt", [&] { window->BuildGroupMenus(); });
    report("group menu opened and closed", [&] {
        QMenu* menu = window->GroupMenu();
        menu->popup(window->mapToGlobal(QPoint(20, 20)));
        settle();
        menu->hide();
    });
    std::printf("%-40s %8lld entries\n", "  in the menu", qint64(window->GroupMenu()->actions().size()));
    return 0;
}
