// The main window on settings of its own: start-up, documents, recent files, dropped
// files, the status bar, hiding and showing, and the exit questions.

#include <QHeaderView>
#include <QMenu>
#include <QMimeData>
#include <QSignalSpy>
#include <QtTest>

#include "engine/scan_control.h"
#include "gui_test_support.h"
#include "list/domain_list_model.h"
#include "list/domain_report_view.h"
#include "model/domain_items.h"
#include "model/domain_name.h"
#include "settings/ini_file.h"
#include "text/program_version.h"

using namespace korv;
using namespace korv::test;

namespace {

QString versionTitle() {
    return QStringLiteral("Korv ") + QString::fromStdString(std::string(ProgramFileVersion()));
}

QStringList captions(const TFrmMain& window) {
    QStringList out;
    const DomainListModel& model = window.Model();
    for (int column = 0; column < model.columnCount(); ++column)
        out << model.headerData(column, Qt::Horizontal).toString();
    return out;
}

QStringList recentMenuEntries(const TFrmMain& window) {
    QStringList out;
    for (QAction* action : window.RecentMenu()->actions())
        out << action->text();
    return out;
}

void drop(TFrmMain& window, const QString& path) {
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(path)});
    QDropEvent event(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    // Straight to the window: the application delivers drops only during a real drag.
    static_cast<QObject&>(window).event(&event);
}

} // namespace

class MainWindowTest : public QObject {
    Q_OBJECT
private slots:
    void startsWithNoSettings();
    void hiddenColumnSettingHoldsForEveryNewDocument();
    void documentRoundTrip();
    void recentFilesAreOrderedWithoutDuplicates();
    void droppedFiles();
    void statusBarWhilePaused();
    void hideAndShowWithTray();
    void withoutTrayClosingMinimises();
    void exitAsksToSaveChangedList();
    void commandLineDocumentOpensAtFirstShow();
};

void MainWindowTest::startsWithNoSettings() {
    TempDir dir;
    TFrmMain window(testStartup(dir));
    QCOMPARE(window.windowTitle(), versionTitle() + QStringLiteral(" []"));
    const QStringList shown = captions(window);
    QCOMPARE(shown.mid(0, 4), (QStringList{QStringLiteral("Domain"), QStringLiteral("Zone"),
                                           QStringLiteral("Group"), QStringLiteral("Note")}));
    QVERIFY(shown.contains(QStringLiteral("Status")));
    for (const char* hidden : {"Server", "Proxy server", "Request time"})
        QVERIFY2(!shown.contains(QString::fromLatin1(hidden)), hidden);
    QCOMPARE(window.Model().rowCount(), 0);
    window.show();
    QVERIFY(!window.RecentMenu()->isEnabled());
    QVERIFY(window.RecentMenu()->actions().isEmpty());
    QCOMPARE(window.DefaultSaveName(), QStringLiteral("New.krv"));
}

void MainWindowTest::hiddenColumnSettingHoldsForEveryNewDocument() {
    TempDir dir;
    dir.write("korv.ini", "[Columns]\r\nVisible2=0\r\n");
    TFrmMain window(testStartup(dir));
    QVERIFY(window.ReportView()->isColumnHidden(2));
    QVERIFY(!window.ReportView()->isColumnHidden(1));
    window.ReportView()->setColumnHidden(2, false);
    window.ResetDocument();
    QVERIFY(window.ReportView()->isColumnHidden(2));
}

void MainWindowTest::documentRoundTrip() {
    TempDir dir;
    const QString path = qPath(dir.path() / "list.krv");
    {
        TFrmMain window(testStartup(dir));
        window.AddDomains(parsed({"one.ru", "two.com", "пример.рф"}));
        QVERIFY(window.DocumentChanged());
        window.ReportView()->header()->resizeSection(3, 77);
        QVERIFY(window.SaveDocument(path));
        QVERIFY(!window.DocumentChanged());
        QCOMPARE(window.RecentFiles().MostRecent(), path.toStdString());
    }
    TFrmMain window(testStartup(dir));
    QVERIFY(window.OpenDocument(path));
    QCOMPARE(window.windowTitle(), versionTitle() + QStringLiteral(" [") + path + QLatin1Char(']'));
    QCOMPARE(window.Model().rowCount(), 3);
    QCOMPARE(window.Model().index(2, 0).data().toString(), QStringLiteral("пример.рф"));
    QCOMPARE(window.ReportView()->header()->sectionSize(3), 77);
    QVERIFY(!window.DocumentChanged());
    QCOMPARE(window.DefaultSaveName(), path);

    MessageBoxAnswerer answers({QMessageBox::Ok});
    QVERIFY(!window.OpenDocument(qPath(dir.write("junk.krv", "not a document at all"))));
    QCOMPARE(answers.texts(), QStringList{QStringLiteral("File is not recognized")});
    QCOMPARE(window.Model().rowCount(), 0);
}

void MainWindowTest::recentFilesAreOrderedWithoutDuplicates() {
    TempDir dir;
    const QString a = qPath(dir.path() / "a.krv"), b = qPath(dir.path() / "b.krv");
    {
        TFrmMain window(testStartup(dir));
        window.show();
        QVERIFY(window.SaveDocument(a));
        QVERIFY(window.SaveDocument(b));
        QVERIFY(window.OpenDocument(a));
        QCOMPARE(recentMenuEntries(window), (QStringList{a, b}));
        QVERIFY(window.RecentMenu()->isEnabled());
        window.SaveRecentFilesAndOptions();
    }
    const IniFile ini((dir.path() / "korv.ini").string());
    QCOMPARE(QString::fromStdString(ini.readString("RecentFiles", "Item_0", "")), a);
    QCOMPARE(QString::fromStdString(ini.readString("RecentFiles", "Item_1", "")), b);
    TFrmMain window(testStartup(dir));
    window.show();
    QCOMPARE(recentMenuEntries(window), (QStringList{a, b}));
}

void MainWindowTest::droppedFiles() {
    TempDir dir;
    TFrmMain window(testStartup(dir));
    window.show();
    window.AddDomains(parsed({"kept.ru"}));
    const QString document = qPath(dir.path() / "Saved.KRV");
    QVERIFY(window.SaveDocument(document));

    window.AddDomains(parsed({"extra.ru"}));
    MessageBoxAnswerer answers({QMessageBox::No});
    QSignalSpy opened(&window, &TFrmMain::documentOpened);
    drop(window, document);
    QCOMPARE(answers.texts(), QStringList{QStringLiteral("To save an existing list of domains?")});
    QCOMPARE(opened.size(), 1);
    QCOMPARE(window.Model().rowCount(), 1);

    drop(window, qPath(dir.write("names.txt", "first.ru\r\nnot a name\r\nsecond.com,x,y\r\n")));
    QCOMPARE(window.Model().rowCount(), 3);
    QCOMPARE(window.Model().index(2, 0).data().toString(), QStringLiteral("second.com"));
    QCOMPARE(opened.size(), 1);
}

void MainWindowTest::statusBarWhilePaused() {
    TempDir dir;
    TFrmMain window(testStartup(dir));
    std::vector<std::string> names;
    for (int i = 0; i < 10; ++i)
        names.push_back("name" + std::to_string(i) + ".ru");
    window.AddDomains(parsed(names));
    window.UpdateActions();
    QCOMPARE(window.StatusPanelText(0), QStringLiteral("No queries"));
    QCOMPARE(window.StatusPanelText(2), QStringLiteral("Domains: 10"));

    window.SetPaused(true);
    QVERIFY(window.IsBusy());
    QCOMPARE(window.StatusPanelText(0), QStringLiteral("Pause"));
    // No worker runs: progress is -1 of 10 rows.
    QCOMPARE(window.StatusPanelText(1), QStringLiteral("Performed: -10%"));
    QVERIFY(window.ActnDmnStop->isEnabled());
    QVERIFY(!window.ActnDmnRequestAll->isEnabled());

    window.SetPaused(false);
    QCOMPARE(window.StatusPanelText(0), QStringLiteral("No queries"));
    QCOMPARE(window.StatusPanelText(1), QStringLiteral("Performed: -10%"));
}

void MainWindowTest::hideAndShowWithTray() {
    TempDir dir;
    TFrmMain window(testStartup(dir, true));
    window.show();
    window.ActnVwHide->trigger();
    QVERIFY(!window.isVisible());
    window.ActnVwShow->trigger();
    QVERIFY(window.isVisible());
    window.ToggleWindowFromTray();
    QVERIFY(!window.isVisible());
    window.ToggleWindowFromTray();
    QVERIFY(window.isVisible());
    window.close(); // the close box hides
    QVERIFY(!window.isVisible());
}

void MainWindowTest::withoutTrayClosingMinimises() {
    TempDir dir;
    TFrmMain window(testStartup(dir, false));
    window.show();
    window.close();
    QVERIFY(window.isVisible());
    QVERIFY(window.isMinimized());
    window.ActnVwShow->trigger();
    QVERIFY(!window.isMinimized());
    window.ActnVwHide->trigger();
    QVERIFY(window.isVisible());
    QVERIFY(window.isMinimized());
}

void MainWindowTest::exitAsksToSaveChangedList() {
    TempDir dir;
    TFrmMain window(testStartup(dir, true));
    window.show();
    window.AddDomains(parsed({"unsaved.ru"}));
    QSignalSpy exited(&window, &TFrmMain::exitConfirmed);

    {
        MessageBoxAnswerer no({QMessageBox::No});
        window.RequestExit();
        QCOMPARE(exited.size(), 0);
    }
    {
        MessageBoxAnswerer cancel({QMessageBox::Yes, QMessageBox::Cancel});
        window.RequestExit();
        QCOMPARE(cancel.texts().size(), 2);
        QCOMPARE(exited.size(), 0);
        QVERIFY(window.isVisible());
    }
    {
        MessageBoxAnswerer discard({QMessageBox::Yes, QMessageBox::No});
        window.RequestExit();
        QCOMPARE(exited.size(), 1);
    }
    const IniFile ini((dir.path() / "korv.ini").string());
    QVERIFY(ini.valueExists("View", "Geometry"));
    QVERIFY(ini.sectionExists("Scanning"));
}

void MainWindowTest::commandLineDocumentOpensAtFirstShow() {
    TempDir dir;
    const QString path = qPath(dir.path() / "start.krv");
    {
        TFrmMain window(testStartup(dir));
        window.AddDomains(parsed({"start.ru"}));
        QVERIFY(window.SaveDocument(path));
        window.SaveRecentFilesAndOptions();
    }
    IniFile ini((dir.path() / "korv.ini").string());
    ini.writeBool("File", "OpenFileOnRun", true);
    QVERIFY(ini.save());

    StartupOptions missing = testStartup(dir);
    missing.documents = {qPath(dir.path() / "missing.krv")};
    TFrmMain notOpened(missing);
    notOpened.show();
    QCOMPARE(notOpened.Model().rowCount(), 0); // and "OpenFileOnRun" is not applied

    TFrmMain mostRecent(testStartup(dir));
    mostRecent.show();
    QCOMPARE(mostRecent.CurrentFileName(), path);

    StartupOptions given = testStartup(dir);
    given.documents = {path};
    TFrmMain opened(given);
    opened.show();
    QCOMPARE(opened.Model().rowCount(), 1);
}

QTEST_MAIN(MainWindowTest)
#include "main_window_test.moc"
