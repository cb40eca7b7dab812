// How long the "Input domain names" window stops answering while it validates, sorts and
// removes duplicates from a long list: the longest gap between the ticks of a 1 ms timer
// while each command runs through its action, the editor's update included. Offscreen
// unless told otherwise.
//
//   input_dialog_bench [lines, default 200000]

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "dialogs/input_names_dialog.h"
#include "dialogs/lower_case_edit.h"
#include "gui_bench_support.h"

using namespace korv;
using namespace korv::bench;

namespace {

// Names with every tenth one repeated and a few lines the parser refuses, in no order.
QString dialogText(int lines) {
    std::string text;
    text.reserve(size_t(lines) * 20);
    static const char* const zones[] = {"ru", "com", "net", "org", "msk.ru"};
    for (int i = 0; i < lines; ++i) {
        const int n = (i * 7919) % lines;
        if (i % 50 == 0) {
            text += "not a name\n";
            continue;
        }
        text += "Name" + std::to_string(i % 10 == 0 ? n / 2 : n) + '.' + zones[n % 5] + '\n';
    }
    return QString::fromStdString(text);
}

void measure(GapMeter& meter, InputNamesDialog& dialog, const char* what, QAction* action) {
    settle();
    QElapsedTimer clock;
    meter.start();
    clock.start();
    action->trigger();
    settle();
    const double gap = meter.stop();
    std::printf("%-20s %7.0f ms, longest gap %6.1f ms (processor %5.1f ms)  (%s)\n", what,
                seconds(clock) * 1000, gap, meter.busiestCpuMs(), qPrintable(dialog.counterText()));
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int lines = argc > 1 ? std::max(1000, std::atoi(argv[1])) : 200000;
    GapMeter meter;
    InputNamesDialog dialog;
    dialog.show();
    dialog.editor()->setLowerText(dialogText(lines));
    settle();
    measure(meter, dialog, "Validate list", dialog.validateAction());
    dialog.editor()->setLowerText(dialogText(lines));
    measure(meter, dialog, "Alpha sort", dialog.sortAlphaAction());
    measure(meter, dialog, "Delete dublicates", dialog.deleteDuplicatesAction());
    return 0;
}
