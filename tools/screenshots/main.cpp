// Writes pictures of the desktop program's windows: korv-screenshots SETTINGS DOCUMENT OUTDIR.
// The main window opens DOCUMENT (a scanned list) with SETTINGS; each picture is taken
// with QWidget::grab once the window has been laid out and painted.
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QMenu>
#include <QMenuBar>
#include <QTimer>
#include <cstdio>
#include <functional>

#include "dialogs/columns_dialog.h"
#include "dialogs/domain_card.h"
#include "dialogs/export_options_dialog.h"
#include "dialogs/input_names_dialog.h"
#include "dialogs/options_dialog.h"
#include "app/options.h"
#include "engine/scan_manager.h"
#include "model/domain_items.h"
#include "shell/translations.h"
#include "window/about_box.h"
#include "window/main_window.h"

namespace {

QString outDir;

// Lets layouts, paints and two turns of the window's 100 ms update pass happen.
void settle() {
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < 300) {
        QApplication::processEvents(QEventLoop::AllEvents, 50);
        QApplication::sendPostedEvents();
    }
}

bool save(QWidget& widget, const QString& name) {
    settle();
    const QString path = QDir(outDir).filePath(name);
    if (!widget.grab().save(path)) {
        std::fprintf(stderr, "korv-screenshots: cannot write %s\n", qPrintable(path));
        return false;
    }
    std::printf("%s\n", qPrintable(path));
    return true;
}

// Shows a dialog without entering its modal loop, pictures it, closes it.
bool saveDialog(QDialog& dialog, const QString& name) {
    dialog.show();
    const bool ok = save(dialog, name);
    dialog.hide();
    return ok;
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("korv"));
    if (argc < 4) {
        std::fprintf(stderr, "usage: korv-screenshots SETTINGS DOCUMENT OUTDIR [LANG]\n");
        return 2;
    }
    outDir = QString::fromLocal8Bit(argv[3]);
    QDir().mkpath(outDir);
    korv::InstallTranslations(argc > 4 ? QString::fromLocal8Bit(argv[4]) : QStringLiteral("en"));

    korv::StartupOptions options;
    options.settingsPath = argv[1];
    options.trayAvailable = false;
    options.fetchInfo = false;
    korv::TFrmMain window(options);
    window.resize(1100, 640);
    window.show();
    settle();
    if (!window.OpenDocument(QString::fromLocal8Bit(argv[2]))) return 1;
    window.SetListStyle(false);
    bool ok = save(window, QStringLiteral("main-window-report.png"));
    window.SetListStyle(true);
    ok = save(window, QStringLiteral("main-window-list.png")) && ok;
    window.SetListStyle(false);

    korv::TFrmAbout about(&window);
    ok = saveDialog(about, QStringLiteral("about.png")) && ok;

    korv::TDomainItems& list = window.List();
    DomainCard card(list, window.Manager(), 0, false, &window);
    ok = saveDialog(card, QStringLiteral("domain-card.png")) && ok;

    OptionsDialog optionsDialog(&window);
    korv::TOptionsRec record = window.Options();
    QTimer::singleShot(0, [&] {
        settle();
        ok = save(optionsDialog, QStringLiteral("options.png")) && ok;
        optionsDialog.reject();
    });
    optionsDialog.ExecuteOptions(list, record, window.Manager(), false);

    QStringList captions;
    for (const auto& column : list.ColumnTable()) captions << QString::fromStdString(korv::ShownCaption(column));
    ExportOptionsDialog exportDialog(captions, &window);
    korv::TSaveDomainListOptions exportOptions;
    QTimer::singleShot(0, [&] {
        ok = save(exportDialog, QStringLiteral("export-options.png")) && ok;
        exportDialog.reject();
    });
    exportDialog.EditSaveDomainListOptions(exportOptions);

    InputNamesDialog input(&window);
    std::vector<std::string> lines{"example.com", "пример.рф", "northwind-trading.com"};
    QTimer::singleShot(0, [&] {
        ok = save(input, QStringLiteral("input-names.png")) && ok;
        input.reject();
    });
    input.InputDomainsList(lines);

    ColumnsDialog columns(&window);
    korv::TDomainColTable table = list.ColumnTable();
    QTimer::singleShot(0, [&] {
        ok = save(columns, QStringLiteral("columns.png")) && ok;
        columns.reject();
    });
    columns.ExecuteColumns(table);

    window.ShutDown();
    return ok ? 0 : 1;
}
