// The main window on settings of its own: start-up, documents, recent files, dropped
// files, the status bar, hiding and showing, and the exit questions.

#include <QFileDialog>
#include <QHeaderView>
#include <QMenu>
#include <QMimeData>
#include <QSignalSpy>
#include <QtTest>

#include <sys/stat.h>

#include "engine/scan_control.h"
#include "gui_test_support.h"
#include "list/domain_list_model.h"
#include "list/domain_report_view.h"
#include "model/domain_items.h"
#include "model/document_file.h"
#include "model/domain_name.h"
#include "settings/ini_file.h"
#include "text/program_version.h"

using namespace korv;
using namespace korv::test;

namespace {

QString versionTitle() {
    // The window title is this text followed by " [" and the current file name, which is empty for
    // a new document, and "]".
    return QStringLiteral("Korv ") + QString::fromStdString(std::string(ProgramFileVersion()));
}

// Header captions of every model column in order; a column hidden by default is checked by its
// absence from this list.
QStringList captions(const TFrmMain& window) {
    QStringList out;
    const DomainListModel& model = window.Model();
    for (int column = 0; column < model.columnCount(); ++column)
        out << model.headerData(column, Qt::Horizontal).toString();
    return out;
}

// Texts of the recent-files menu entries, most recent first.
QStringList recentMenuEntries(const TFrmMain& window) {
    QStringList out;
    for (QAction* action : window.RecentMenu()->actions())
        out << action->text();
    return out;
}

void drop(TFrmMain& window, const QString& path) {
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(path)});
    // One local-file URL, dropped as a copy at (10, 10) with the left button held.
    QDropEvent event(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    // Straight to the window: the application delivers drops only during a real drag.
    static_cast<QObject&>(window).event(&event);
}

// Closes every file dialog that comes up, as a user choosing Cancel would.
class FileDialogCanceller : public QObject {
public:
    // Every 10 ms it checks the active modal widget; a modal dialog's event loop keeps this timer
    // running while the window waits on a file dialog.
    FileDialogCanceller() {
        connect(&timer_, &QTimer::timeout, this, [this] {
            if (auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget())) {
                ++shown_;
                dialog->reject();
            }
        });
        timer_.start(10);
    }
    int shown() const { return shown_; }

private:
    QTimer timer_;
    // How many file dialogs were closed, so a test can tell whether Save asked for a name.
    int shown_ = 0;
};

// 0 when stat fails. An unchanged inode shows the file was neither replaced nor written as a new
// file under the same name.
ino_t inodeOf(const QString& path) {
    struct stat st {};
    return ::stat(path.toLocal8Bit().constData(), &st) == 0 ? st.st_ino : 0;
}

// For example count 3 gives name0.ru, name1.ru and name2.ru.
std::vector<std::string> numberedNames(int count) {
    std::vector<std::string> names;
    for (int i = 0; i < count; ++i)
        names.push_back("name" + std::to_string(i) + ".ru");
    return names;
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
    void aFileThatDidNotOpenIsNeverSavedOver();
    void aDocumentOpenedInPartIsSavedOverOnlyByChoice();
    void overlongTextsAreCutAndSaid();
    void aReadOnlyDocumentIsNotReplaced();
    void importRefusesWhatIsNotARegularFile();
};

void MainWindowTest::startsWithNoSettings() {
    TempDir dir;
    // With no settings, the title shows an empty file name and "Status" is shown while server,
    // proxy and request time columns are not.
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
    // The recent menu is checked after show(), when the window has set it up: empty and disabled.
    QVERIFY(!window.RecentMenu()->isEnabled());
    QVERIFY(window.RecentMenu()->actions().isEmpty());
    QCOMPARE(window.DefaultSaveName(), QStringLiteral("New.krv"));
}

void MainWindowTest::hiddenColumnSettingHoldsForEveryNewDocument() {
    TempDir dir;
    // Column 2 hidden by settings; unhiding it by hand lasts only until ResetDocument applies the
    // setting again.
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
        // Section 3 is resized to 77 before saving; the reopened window has the same width, so
        // widths travel with the document.
        window.ReportView()->header()->resizeSection(3, 77);
        QVERIFY(window.SaveDocument(path));
        // A successful save clears the changed flag and makes the file the most recent one.
        QVERIFY(!window.DocumentChanged());
        QCOMPARE(window.RecentFiles().MostRecent(), path.toStdString());
    }
    // A second window on the same folder, so it reads the same settings file.
    TFrmMain window(testStartup(dir));
    QVERIFY(window.OpenDocument(path));
    QCOMPARE(window.windowTitle(), versionTitle() + QStringLiteral(" [") + path + QLatin1Char(']'));
    QCOMPARE(window.Model().rowCount(), 3);
    QCOMPARE(window.Model().index(2, 0).data().toString(), QStringLiteral("пример.рф"));
    QCOMPARE(window.ReportView()->header()->sectionSize(3), 77);
    QVERIFY(!window.DocumentChanged());
    QCOMPARE(window.DefaultSaveName(), path);

    MessageBoxAnswerer answers({QMessageBox::Ok});
    // A file that is not a document fails with one message and leaves an empty list.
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
        // Saving a, saving b, then opening a puts a first and b second, with a listed once.
        QVERIFY(window.OpenDocument(a));
        QCOMPARE(recentMenuEntries(window), (QStringList{a, b}));
        QVERIFY(window.RecentMenu()->isEnabled());
        // Written to korv.ini as Item_0 and Item_1, in that order; the next window rebuilds the
        // menu from them.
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
    // The upper-case extension is still taken as a document when dropped.
    const QString document = qPath(dir.path() / "Saved.KRV");
    QVERIFY(window.SaveDocument(document));

    // The unsaved extra row makes the drop ask to save first; No drops it, and the document's
    // single row is loaded.
    window.AddDomains(parsed({"extra.ru"}));
    MessageBoxAnswerer answers({QMessageBox::No});
    QSignalSpy opened(&window, &TFrmMain::documentOpened);
    drop(window, document);
    QCOMPARE(answers.texts(), QStringList{QStringLiteral("To save an existing list of domains?")});
    QCOMPARE(opened.size(), 1);
    QCOMPARE(window.Model().rowCount(), 1);

    // A dropped text file is imported, not opened: "not a name" is skipped and "second.com,x,y"
    // gives "second.com", adding two rows without a documentOpened signal.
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
    // Panel 0 is the state, panel 1 the progress and panel 2 the row count.
    QCOMPARE(window.StatusPanelText(0), QStringLiteral("No queries"));
    QCOMPARE(window.StatusPanelText(2), QStringLiteral("Domains: 10"));

    window.SetPaused(true);
    QVERIFY(window.IsBusy());
    QCOMPARE(window.StatusPanelText(0), QStringLiteral("Pause"));
    // No scan started: nothing is done yet.
    QCOMPARE(window.StatusPanelText(1), QStringLiteral("Performed: 0%"));
    // While paused, Stop is on and Request All is off, as the enabling table expects.
    QVERIFY(window.ActnDmnStop->isEnabled());
    QVERIFY(!window.ActnDmnRequestAll->isEnabled());

    window.SetPaused(false);
    QCOMPARE(window.StatusPanelText(0), QStringLiteral("No queries"));
    QCOMPARE(window.StatusPanelText(1), QStringLiteral("Performed: 0%"));
}

void MainWindowTest::hideAndShowWithTray() {
    TempDir dir;
    // The second argument turns the tray on; with it, Hide, Show, the tray toggle and closing all
    // hide or show the window.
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
    // Without the tray, closing and Hide minimise instead of hiding, and the window stays visible.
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
        // Answering No to the first question ends the exit there, with no signal.
        MessageBoxAnswerer no({QMessageBox::No});
        window.RequestExit();
        QCOMPARE(exited.size(), 0);
    }
    {
        // Yes then Cancel: two questions are asked, and Cancel on the second keeps the window open
        // and shown.
        MessageBoxAnswerer cancel({QMessageBox::Yes, QMessageBox::Cancel});
        window.RequestExit();
        QCOMPARE(cancel.texts().size(), 2);
        QCOMPARE(exited.size(), 0);
        QVERIFY(window.isVisible());
    }
    {
        // Yes then No exits without saving the list.
        MessageBoxAnswerer discard({QMessageBox::Yes, QMessageBox::No});
        window.RequestExit();
        QCOMPARE(exited.size(), 1);
    }
    // The exit stores the window geometry and the scanning settings.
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
    // OpenFileOnRun makes a start without documents open the most recent file.
    ini.writeBool("File", "OpenFileOnRun", true);
    QVERIFY(ini.save());

    StartupOptions missing = testStartup(dir);
    missing.documents = {qPath(dir.path() / "missing.krv")};
    // A missing document on the command line opens nothing, and the most recent file is not opened
    // in its place.
    TFrmMain notOpened(missing);
    notOpened.show();
    QCOMPARE(notOpened.Model().rowCount(), 0); // and "OpenFileOnRun" is not applied

    TFrmMain mostRecent(testStartup(dir));
    mostRecent.show();
    // Polled, since the most recent file opens only after show().
    QTRY_COMPARE(mostRecent.CurrentFileName(), path);

    // The window is shown first; the document comes in once it is up.
    StartupOptions given = testStartup(dir);
    given.documents = {path};
    TFrmMain opened(given);
    opened.show();
    // Right after show() nothing is loaded yet; the given document arrives later.
    QCOMPARE(opened.Model().rowCount(), 0);
    QCOMPARE(opened.CurrentFileName(), QString());
    QTRY_COMPARE(opened.Model().rowCount(), 1);
    QCOMPARE(opened.CurrentFileName(), path);

    // While the file is read the list is empty and what needs it is out of reach.
    opened.AddDomains(parsed({"more.ru"}));
    opened.ReportView()->selectAll();
    opened.UpdateActions();
    QVERIFY(opened.ActnFlSave->isEnabled() && opened.ActnDmnRequestAll->isEnabled());
    int checked = 0;
    // Runs while OpenDocument reads the file: the list is empty, the wait cursor is set and every
    // listed action is disabled.
    connect(&opened, &TFrmMain::fileWorkStarted, &opened, [&] {
        ++checked;
        QVERIFY(opened.FileWorkRunning());
        QCOMPARE(opened.Model().rowCount(), 0);
        QVERIFY(QApplication::overrideCursor() != nullptr);
        for (QAction* action : {opened.ActnFlSave, opened.ActnFlSaveAs, opened.ActnFlOpen,
                                opened.ActnFlImport, opened.ActnFlExport, opened.ActnEditCopy,
                                opened.ActnEditDelete, opened.ActnDmnRequestAll,
                                opened.ActnDmnRequestSelected, opened.ActnEditAdd})
            QVERIFY2(!action->isEnabled(), qPrintable(action->text()));
    });
    QVERIFY(opened.OpenDocument(path));
    // The handler ran exactly once, and once OpenDocument returns the file work is over and Save
    // is back.
    QCOMPARE(checked, 1);
    QVERIFY(!opened.FileWorkRunning());
    QVERIFY(opened.ActnFlSave->isEnabled());
    QCOMPARE(opened.Model().rowCount(), 1);
}

// "File is not recognized" leaves the window on a new document: the file is not current,
// not recent, and Save asks for a name instead of writing over it.
void MainWindowTest::aFileThatDidNotOpenIsNeverSavedOver() {
    TempDir dir;
    const std::string text = "my notes, not a document\n";
    const QString bad = qPath(dir.write("bad.krv", text));
    const QString missing = qPath(dir.path() / "gone.krv");
    TFrmMain window(testStartup(dir));
    window.show();
    // A non-document file and a missing path each give one message and leave no current file, the
    // bare title and an empty recent list.
    for (const QString& path : {bad, missing}) {
        MessageBoxAnswerer answers({QMessageBox::Ok});
        QVERIFY(!window.OpenDocument(path));
        QCOMPARE(answers.texts().size(), 1);
        QCOMPARE(window.CurrentFileName(), QString());
        QCOMPARE(window.windowTitle(), versionTitle() + QStringLiteral(" []"));
        QVERIFY(window.RecentFiles().Empty());
    }
    window.AddDomains(parsed({"added.ru"}));
    FileDialogCanceller dialogs;
    window.ActnFlSave->trigger();
    // Save asks for a name, and the cancelled dialog leaves the unreadable file as it was.
    QCOMPARE(dialogs.shown(), 1);
    QCOMPARE(dir.read("bad.krv"), text);
}

// A damaged document that loaded in part says so; Save then offers a new name, and writes over
// the 1,000-row original only when the user chooses to.
void MainWindowTest::aDocumentOpenedInPartIsSavedOverOnlyByChoice() {
    TempDir dir;
    const QString path = qPath(dir.path() / "big.krv");
    {
        TFrmMain window(testStartup(dir));
        window.AddDomains(parsed(numberedNames(1000)));
        QVERIFY(window.SaveDocument(path));
    }
    const std::string whole = dir.read("big.krv");
    // Cutting the saved file in half leaves a damaged document that loads only some of its 1000
    // rows.
    const std::string damaged = whole.substr(0, whole.size() / 2);
    dir.write("big.krv", damaged);

    TFrmMain window(testStartup(dir));
    window.show();
    {
        MessageBoxAnswerer answers({QMessageBox::Ok});
        // OpenDocument reports failure, yet the file stays current, marked as opened in part.
        QVERIFY(!window.OpenDocument(path));
        QCOMPARE(answers.texts().size(), 1);
        QVERIFY2(answers.texts()[0].contains(QStringLiteral("opened only in part")),
                 qPrintable(answers.texts()[0]));
    }
    const int rows = window.Model().rowCount();
    QVERIFY(rows > 0 && rows < 1000);
    QVERIFY(window.OpenedInPart());
    QCOMPARE(window.CurrentFileName(), path);
    QVERIFY(window.windowTitle().contains(QStringLiteral("(opened in part)")));

    {
        // Cancel to Save's question writes nothing.
        MessageBoxAnswerer answers({QMessageBox::Cancel});
        window.ActnFlSave->trigger();
        QCOMPARE(answers.texts().size(), 1);
        QCOMPARE(dir.read("big.krv"), damaged);
    }
    {
        // The Save answer leads to a name dialog; cancelling it keeps both the file and the
        // current name.
        MessageBoxAnswerer answers({QMessageBox::Save}); // "Save as...", then no name given
        FileDialogCanceller dialogs;
        window.ActnFlSave->trigger();
        QCOMPARE(dialogs.shown(), 1);
        QCOMPARE(dir.read("big.krv"), damaged);
        QCOMPARE(window.CurrentFileName(), path);
    }
    {
        // Overwrite writes the whole list over the file and clears the opened-in-part mark.
        MessageBoxAnswerer answers({QMessageBox::Ignore}); // "Overwrite"
        window.ActnFlSave->trigger();
        QCOMPARE(answers.texts().size(), 1);
    }
    QVERIFY(dir.read("big.krv") != damaged);
    QVERIFY(!window.OpenedInPart());
    QVERIFY(!window.windowTitle().contains(QStringLiteral("(opened in part)")));
    MessageBoxAnswerer none;
    window.ActnFlSave->trigger(); // written whole now: no question
    QCOMPARE(none.texts(), QStringList());
}

void MainWindowTest::overlongTextsAreCutAndSaid() {
    TempDir dir;
    const QString path = qPath(dir.path() / "long.krv");
    {
        TFrmMain window(testStartup(dir));
        window.AddDomains(parsed({"one.ru", "two.ru"}));
        // 1 << 20 is 1,048,576 bytes of note, more than a document keeps.
        window.List().SetString(0, TDomainItems::kNoteField, std::string(1 << 20, 'n'));
        QVERIFY(window.SaveDocument(path));
    }
    TFrmMain window(testStartup(dir));
    window.show();
    MessageBoxAnswerer answers({QMessageBox::Ok});
    // The open succeeds with one message, and the note comes back cut to kMaxDocumentTextBytes.
    QVERIFY(window.OpenDocument(path));
    QCOMPARE(answers.texts().size(), 1);
    QVERIFY2(answers.texts()[0].contains(QStringLiteral("were cut")), qPrintable(answers.texts()[0]));
    QCOMPARE(window.Model().rowCount(), 2);
    QCOMPARE(window.List().GetString(0, TDomainItems::kNoteField).size(), kMaxDocumentTextBytes);
    QVERIFY2(window.OpenedInPart(), "saving over it would lose the rest of the note");
}

// Renaming over a file needs only the folder's permission: a read-only document must be
// refused with a message, not replaced.
void MainWindowTest::aReadOnlyDocumentIsNotReplaced() {
    TempDir dir;
    const QString path = qPath(dir.path() / "kept.krv");
    TFrmMain window(testStartup(dir));
    window.show();
    window.AddDomains(parsed({"kept.ru"}));
    QVERIFY(window.SaveDocument(path));
    window.SetCurrentFileName(path);
    const std::string saved = dir.read("kept.krv");
    // 0444 makes the file read-only while the folder stays writable.
    QCOMPARE(::chmod(path.toLocal8Bit().constData(), 0444), 0);
    const ino_t inode = inodeOf(path);

    window.AddDomains(parsed({"more.ru"}));
    MessageBoxAnswerer answers({QMessageBox::Ok});
    // Save is refused with one message: the file has its old inode and content, and the list is
    // still marked changed.
    window.ActnFlSave->trigger();
    QCOMPARE(answers.texts().size(), 1);
    QVERIFY2(answers.texts()[0].contains(QStringLiteral("read-only")), qPrintable(answers.texts()[0]));
    QCOMPARE(inodeOf(path), inode);
    QCOMPARE(dir.read("kept.krv"), saved);
    QVERIFY2(window.DocumentChanged(), "the list is not taken for saved");
}

// A FIFO would stop the window for good (opening it waits for a writer) and a device never
// ends: both are refused with a message and the list stays as it was.
void MainWindowTest::importRefusesWhatIsNotARegularFile() {
    TempDir dir;
    const QString fifo = qPath(dir.path() / "names.fifo");
    // A FIFO with mode 0600; /dev/zero serves as the device.
    QCOMPARE(::mkfifo(fifo.toLocal8Bit().constData(), 0600), 0);
    TFrmMain window(testStartup(dir));
    window.show();
    window.AddDomains(parsed({"kept.ru"}));
    for (const QString& path : {fifo, QStringLiteral("/dev/zero")}) {
        MessageBoxAnswerer answers({QMessageBox::Ok});
        // Each refusal gives one message and leaves the single row.
        window.ImportDomainList(path);
        QCOMPARE(answers.texts().size(), 1);
        QVERIFY2(answers.texts()[0].contains(QStringLiteral("not a regular file")),
                 qPrintable(answers.texts()[0]));
        QCOMPARE(window.Model().rowCount(), 1);
    }
    // A regular text file after the refusals imports normally, adding its two names.
    window.ImportDomainList(qPath(dir.write("names.txt", "a.ru\nb.com\n")));
    QCOMPARE(window.Model().rowCount(), 3);
}

QTEST_MAIN(MainWindowTest)
#include "main_window_test.moc"
