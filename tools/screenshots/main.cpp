// Writes pictures of the desktop program's windows: korv-screenshots SETTINGS DOCUMENT OUTDIR
// [LANG]. The main window opens DOCUMENT (a scanned list) with SETTINGS; each picture is
// taken with QWidget::grab once the window has been laid out and painted, and the menus,
// which open as windows of their own, from the screen. A LANG other than "en" is added
// to every file name ("menu-edit-ru.png").
#include <QAbstractItemView>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QItemSelectionModel>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QTimer>
#include <cstdio>
#include <functional>

#include "app/options.h"
#include "dialogs/columns_dialog.h"
#include "dialogs/domain_card.h"
#include "dialogs/export_options_dialog.h"
#include "dialogs/input_names_dialog.h"
#include "dialogs/options_dialog.h"
#include "engine/scan_manager.h"
#include "list/domain_list_model.h"
#include "list/domain_report_view.h"
#include "model/domain_items.h"
#include "shell/translations.h"
#include "window/about_box.h"
#include "window/main_window.h"

namespace {

QString outDir;
QString nameSuffix; // "-ru" for Russian pictures, empty for English ones

// Lets layouts, paints and two turns of the window's 100 ms update pass happen.
void settle() {
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < 300) {
        QApplication::processEvents(QEventLoop::AllEvents, 50);
        QApplication::sendPostedEvents();
    }
}

bool write(const QPixmap& picture, QString name) {
    name.insert(name.lastIndexOf(QLatin1Char('.')), nameSuffix);
    const QString path = QDir(outDir).filePath(name);
    if (!picture.save(path)) {
        std::fprintf(stderr, "korv-screenshots: cannot write %s\n", qPrintable(path));
        return false;
    }
    std::printf("%s\n", qPrintable(path));
    return true;
}

bool save(QWidget& widget, const QString& name) {
    settle();
    return write(widget.grab(), name);
}

// The screen under the window and whatever menus are open over it.
bool saveScreen(const QRect& area, const QString& name) {
    settle();
    return write(QGuiApplication::primaryScreen()->grabWindow(0, area.x(), area.y(), area.width(),
                                                              area.height()),
                 name);
}

QRect withMenus(const QWidget& window, std::initializer_list<const QMenu*> menus) {
    QRect area = window.frameGeometry();
    for (const QMenu* menu : menus)
        area = area.united(menu->geometry());
    return area;
}

// One selected row, so that the commands on the selection show enabled.
void selectSecondRow(korv::TFrmMain& window) {
    window.ReportView()->selectionModel()->select(window.Model().index(1, 0),
                                                  QItemSelectionModel::ClearAndSelect |
                                                      QItemSelectionModel::Rows);
    window.UpdateActions();
}

// Each menu of the menu bar opened in turn; the "Edit" menu also with its state sub-menu.
bool saveMenus(korv::TFrmMain& window) {
    selectSecondRow(window);
    static const char* const names[] = {"file", "edit", "scan", "tools", "view", "help"};
    bool ok = true;
    const QList<QAction*> titles = window.menuBar()->actions();
    for (qsizetype i = 0; i < titles.size() && i < qsizetype(std::size(names)); ++i) {
        QMenu* menu = titles[i]->menu();
        window.menuBar()->setActiveAction(titles[i]);
        settle();
        const QString name = QStringLiteral("menu-%1.png").arg(QLatin1String(names[i]));
        if (menu->actions().contains(window.StateMenu()->menuAction())) {
            const QRect entry = menu->actionGeometry(window.StateMenu()->menuAction());
            menu->setActiveAction(window.StateMenu()->menuAction());
            window.StateMenu()->popup(menu->mapToGlobal(entry.topRight()));
            ok = saveScreen(withMenus(window, {menu, window.StateMenu()}), name) && ok;
            window.StateMenu()->hide();
        } else {
            ok = saveScreen(withMenus(window, {menu}), name) && ok;
        }
        menu->hide();
        settle();
    }
    return ok;
}

// The list's pop-up menu over a selected row.
bool savePopupMenu(korv::TFrmMain& window) {
    QAbstractItemView* view = window.ReportView();
    selectSecondRow(window);
    QMenu* popup = window.ListPopupMenu();
    popup->popup(
        view->viewport()->mapToGlobal(view->visualRect(window.Model().index(1, 0)).center()));
    const bool ok = saveScreen(withMenus(window, {popup}), QStringLiteral("menu-list-popup.png"));
    popup->hide();
    view->clearSelection();
    return ok;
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
    const QString language = argc > 4 ? QString::fromLocal8Bit(argv[4]) : QStringLiteral("en");
    if (language != QLatin1String("en")) nameSuffix = QLatin1Char('-') + language;
    korv::InstallTranslations(language);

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
    ok = saveMenus(window) && ok;
    ok = savePopupMenu(window) && ok;

    korv::TFrmAbout about(&window);
    ok = saveDialog(about, QStringLiteral("about.png")) && ok;

    korv::TDomainItems& list = window.List();
    korv::DomainCard card(list, window.Manager(), 0, false, &window);
    ok = saveDialog(card, QStringLiteral("domain-card.png")) && ok;

    korv::OptionsDialog optionsDialog(&window);
    korv::TOptionsRec record = window.Options();
    QTimer::singleShot(0, [&] {
        settle();
        ok = save(optionsDialog, QStringLiteral("options.png")) && ok;
        optionsDialog.reject();
    });
    optionsDialog.ExecuteOptions(list, record, window.Manager(), false);

    QStringList captions;
    for (const auto& column : list.ColumnTable())
        captions << QString::fromStdString(korv::ShownCaption(column));
    korv::ExportOptionsDialog exportDialog(captions, &window);
    korv::TSaveDomainListOptions exportOptions;
    QTimer::singleShot(0, [&] {
        ok = save(exportDialog, QStringLiteral("export-options.png")) && ok;
        exportDialog.reject();
    });
    exportDialog.EditSaveDomainListOptions(exportOptions);

    korv::InputNamesDialog input(&window);
    std::vector<std::string> lines{"example.com", "пример.рф", "northwind-trading.com"};
    QTimer::singleShot(0, [&] {
        ok = save(input, QStringLiteral("input-names.png")) && ok;
        input.reject();
    });
    input.InputDomainsList(lines);

    korv::ColumnsDialog columns(&window);
    korv::TDomainColTable table = list.ColumnTable();
    QTimer::singleShot(0, [&] {
        ok = save(columns, QStringLiteral("columns.png")) && ok;
        columns.reject();
    });
    columns.ExecuteColumns(table);

    window.ShutDown();
    return ok ? 0 : 1;
}
