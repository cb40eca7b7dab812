// How long the window stops answering while a million names are generated and handed over:
// the longest gap between the ticks of a 1 ms timer, from OK until the names are in a shown
// main window's list, and while a million mask words fill a keyword list. Runs offscreen
// unless told otherwise: generator_handover_bench [names per list side, default 100]

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "generator_test_modal.h"
#include "gui_bench_support.h"
#include "generators/generator_launch.h"
#include "generators/mask_dialog.h"
#include "generators/name_generator_dialog.h"
#include "generators/zones_frame.h"
#include "list/domain_list_model.h"
#include "model/domain_items.h"
#include "window/main_window.h"

using korv::bench::GapMeter;
using korv::testing::WhenShown;

namespace {

QString Words(const char* stem, int count) {
    QStringList words;
    for (int i = 0; i < count; ++i)
        words << QString::fromLatin1(stem) + QString::number(i);
    return words.join(QLatin1Char('\n'));
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int side = argc > 1 ? std::max(1, std::atoi(argv[1])) : 100;
    GapMeter meter;
    QElapsedTimer total;

    WhenShown<korv::NameGeneratorDialog>([&](korv::NameGeneratorDialog* dialog) {
        dialog->prefixFrame()->memo()->setPlainText(Words("buy", side));
        dialog->middleFrame()->memo()->setPlainText(Words("car", side));
        dialog->suffixFrame()->memo()->setPlainText(Words("now", side));
        dialog->zones()->selectZones(korv::TZoneSet::of({korv::dzCom}));
        meter.start();
        total.start();
        dialog->okButton()->click();
    });
    std::optional<korv::TDomainArray> names = korv::RunNameGenerator(nullptr, std::string());
    const double generationGap = meter.stop();
    const double generationMs = double(total.nsecsElapsed()) / 1e6;
    if (!names) return 1;

    std::printf("names generated:            %zu in %.0f ms\n", names->size(), generationMs);
    std::printf("longest gap, generating:    %.1f ms, processor %.1f ms (OK to the names handed "
                "over)\n",
                generationGap, meter.busiestCpuMs());
    {
        // Into a shown main window, the way the generator's command hands them over.
        QTemporaryDir settingsDir;
        korv::StartupOptions options;
        options.settingsPath = settingsDir.filePath(QStringLiteral("korv.ini")).toStdString();
        options.trayAvailable = false;
        options.fetchInfo = false;
        korv::TFrmMain window(options);
        window.show();
        QCoreApplication::processEvents();
        meter.start();
        total.start();
        window.AddDomains(*names);
        QCoreApplication::processEvents(); // the views lay out the new rows
        const double addGap = meter.stop();
        std::printf("longest gap, adding to list: %.1f ms, processor %.1f ms (%d rows in a shown "
                    "window, %.0f ms)\n",
                    addGap, meter.busiestCpuMs(), window.Model().rowCount(),
                    double(total.nsecsElapsed()) / 1e6);
    }
    names.reset();

    // A million words into a shown keyword list.
    {
        korv::KeywordsFrame frame(QStringLiteral("list"));
        frame.show();
        std::vector<std::string> words;
        for (int i = 0; i < 1000000; ++i)
            words.push_back(std::to_string(100000 + i));
        // Handed over as the mask generator hands over its words: moved, not copied.
        frame.setMaskWordsSource([&words](QWidget*) { return std::optional(std::move(words)); });
        meter.start();
        total.start();
        frame.generateKeywordsByMask();
        const double fillGap = meter.stop();
        std::printf("words into a shown list:    %d in %.0f ms, longest gap %.1f ms, processor "
                    "%.1f ms\n",
                    frame.lineCount(), double(total.nsecsElapsed()) / 1e6, fillGap,
                    meter.busiestCpuMs());
    }

    // A million mask words into the middle list of mask mode, then OK in one zone: the words
    // are read back out of the editor and a million names made and handed over.
    double maskGap = 0, maskCpu = 0, maskMs = 0, okGap = 0;
    int lines = 0;
    WhenShown<korv::MaskDialog>([&](korv::MaskDialog* mask) {
        mask->patternEdit()->setText(QStringLiteral("\\N\\N\\N\\N\\N\\N"));
        meter.start();
        total.start();
        mask->accept();
        WhenShown<korv::NameGeneratorDialog>([&](korv::NameGeneratorDialog* dialog) {
            maskGap = meter.stop();
            maskCpu = meter.busiestCpuMs();
            maskMs = double(total.nsecsElapsed()) / 1e6;
            lines = dialog->middleFrame()->lineCount();
            dialog->zones()->selectZones(korv::TZoneSet::of({korv::dzCom}));
            meter.start();
            dialog->okButton()->click();
        });
    });
    names = korv::RunNameGenerator(nullptr, std::string(), korv::NameGeneratorMode::mask);
    okGap = meter.stop();
    std::printf("mask words into the list:   %d in %.0f ms, longest gap %.1f ms, processor %.1f ms\n",
                lines, maskMs, maskGap, maskCpu);
    std::printf("longest gap, OK with them:  %.1f ms, processor %.1f ms (%zu names handed over)\n",
                okGap, meter.busiestCpuMs(), names ? names->size() : 0);
    // The closed generator, with its million-line editor, is freed in a later turn.
    meter.start();
    QEventLoop settle;
    QTimer::singleShot(500, &settle, &QEventLoop::quit);
    settle.exec();
    const double freeGap = meter.stop();
    std::printf("longest gap, freeing them:  %.1f ms, processor %.1f ms\n", freeGap,
                meter.busiestCpuMs());
    return 0;
}
