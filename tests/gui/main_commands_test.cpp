// The main window's list commands: copy and its options, removing duplicates, selecting
// by state, the domain card, options and columns commands, the ban-list command and
// which commands are enabled when.

#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDesktopServices>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QSpinBox>
#include <QHeaderView>
#include <QtTest>

#include <fstream>

#include "dialogs/columns_dialog.h"
#include "dialogs/domain_card.h"
#include "dialogs/export_options_dialog.h"
#include "dialogs/input_names_dialog.h"
#include "dialogs/lower_case_edit.h"
#include "dialogs/options_dialog.h"
#include "engine/scan_control.h"
#include "engine/scan_manager.h"
#include "generator_test_modal.h"
#include "gui_test_support.h"
#include "list/domain_list_model.h"
#include "list/domain_report_view.h"
#include "model/domain_items.h"
#include "model/domain_name.h"

using namespace korv;
using namespace korv::test;

namespace {

// Parses every text and compares the counts first, so a text the parser rejects shows up as a
// failed comparison instead of quietly giving a shorter list; only then are the names appended to
// the window's list.
void addNames(TFrmMain& window, const std::vector<std::string>& texts) {
    const TDomainArray names = parsed(texts);
    QCOMPARE(names.size(), texts.size());
    window.AddDomains(names);
}

// Clears the selection first, so afterwards exactly the given rows are selected; an empty vector
// leaves nothing selected.
void selectViewRows(TFrmMain& window, const std::vector<int>& rows) {
    QItemSelectionModel* selection = window.ReportView()->selectionModel();
    selection->clearSelection();
    // Each row is selected whole through its column-0 index and the Rows flag, with indexes taken
    // from the window's model.
    for (int row : rows)
        selection->select(window.Model().index(row, 0),
                          QItemSelectionModel::Select | QItemSelectionModel::Rows);
}

// Gives each row's column-0 display text in model order, which is the order the checks compare
// against.
QStringList captions(const TFrmMain& window) {
    QStringList out;
    for (int row = 0; row < window.Model().rowCount(); ++row)
        out << window.Model().index(row, 0).data().toString();
    return out;
}

} // namespace

class MainCommandsTest : public QObject {
    Q_OBJECT
public slots:
    // Registered as the https handler through QDesktopServices::setUrlHandler, so URLs the window
    // opens land here instead of in a browser; the fully encoded form keeps percent escapes
    // comparable as plain text.
    void openedUrl(const QUrl& url) { openedUrls_ << url.toString(QUrl::FullyEncoded); }

private:
    // URLs in the order they were opened; the goto test clears it before use.
    QStringList openedUrls_;

private slots:
    void copyJoinsSelectedNames_data();
    void copyJoinsSelectedNames();
    void copyOfOneInternationalNameAsPunycode();
    void removeDuplicatesKeepsTheLastOfEach();
    void selectByStateAddsToTheSelection();
    void setGroupEntryGroupsEverySelectedRow();
    void gotoEntryOpensTheFirstSelectedNameInAce();
    void groupMenusShowTheFirstGroupsAndTheCardAllOfThem();
    void exportWritesTheViewOrderAndKeepsTheSettings();
    void exportOnlySelectedNeedsASelection_data();
    void exportOnlySelectedNeedsASelection();
    void exportOfNoRowsSaysSoAndWritesNothing();
    void addDomainsAppendsTheTypedNames();
    void banListCommandWithNoBans();
    void banListQuestionNamesTheBannedSources();
    void cardCommandStoresAChangedNote();
    void cardWhileBusyIsReadOnlyAndStoresNothing();
    void enterOnARowOpensItsCard_data();
    void enterOnARowOpensItsCard();
    void optionsWhileBusyAreReadOnly();
    void optionsCancelledChangeNothing();
    void columnsCommandHidesUncheckedColumns();
    void enablingFollowsRowsSelectionAndBusy();
};

void MainCommandsTest::copyJoinsSelectedNames_data() {
    QTest::addColumn<bool>("comma");
    QTest::addColumn<QString>("expected");
    // Both rows select the first two of three names. Line mode ends every name with CRLF, the last
    // one included; comma mode follows every name with ", ", so the text also ends with a
    // separator.
    QTest::newRow("lines") << false << QStringLiteral("alpha.ru\r\nbeta.com\r\n");
    QTest::newRow("comma") << true << QStringLiteral("alpha.ru, beta.com, ");
}

void MainCommandsTest::copyJoinsSelectedNames() {
    QFETCH(bool, comma);
    QFETCH(QString, expected);
    TempDir dir;
    TFrmMain window(testStartup(dir));
    addNames(window, {"alpha.ru", "beta.com", "gamma.net"});
    selectViewRows(window, {0, 1});
    window.ActnCopyComma->setChecked(comma);
    // Enabling is recomputed after the selection and the option change, so the copy action is live
    // when triggered.
    window.UpdateActions();
    window.ActnEditCopy->trigger();
    QCOMPARE(QApplication::clipboard()->text(), expected);
}

void MainCommandsTest::copyOfOneInternationalNameAsPunycode() {
    TempDir dir;
    TFrmMain window(testStartup(dir));
    addNames(window, {"пример.рф"});
    selectViewRows(window, {0});
    // With the option on, copy writes the ACE form; turning it off again with the same selection
    // gives back the Unicode form.
    window.ActnCopyPunycode->setChecked(true);
    window.ActnEditCopy->trigger();
    QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("xn--e1afmkfd.xn--p1ai"));
    window.ActnCopyPunycode->setChecked(false);
    window.ActnEditCopy->trigger();
    QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("пример.рф"));
}

void MainCommandsTest::removeDuplicatesKeepsTheLastOfEach() {
    TempDir dir;
    TFrmMain window(testStartup(dir));
    // "x.ru" appears at rows 0 and 2; removal drops the earlier copy, so the survivor comes after
    // "y.ru".
    addNames(window, {"x.ru", "y.ru", "x.ru"});
    window.UpdateActions();
    QVERIFY(window.ActnEditDeleteDublicates->isEnabled());
    window.ActnEditDeleteDublicates->trigger();
    QCOMPARE(captions(window), (QStringList{QStringLiteral("y.ru"), QStringLiteral("x.ru")}));
}

void MainCommandsTest::selectByStateAddsToTheSelection() {
    TempDir dir;
    TFrmMain window(testStartup(dir));
    addNames(window, {"a.ru", "b.ru", "c.ru", "d.ru"});
    TDomainItems& list = window.List();
    // Rows 1 and 3 get state -1 in the first source's state field; rows 0 and 2 keep their initial
    // state.
    const int stateField = list.SourceStateField(0);
    list.SetValue(1, stateField, TValue(int32_t(-1)));
    list.SetValue(3, stateField, TValue(int32_t(-1)));
    selectViewRows(window, {0});

    // Entries 0..7, a separator, then -1..-7: the first request-code entry is -1.
    const QList<QAction*> entries = window.StateMenu()->actions();
    // 8 entries for 0..7, a separator at index 8 and 7 entries for -1..-7 make 16, so index 9 is
    // the -1 entry.
    QCOMPARE(entries.size(), 16);
    QVERIFY(entries[8]->isSeparator());
    // The entry's text carries its keyboard letter.
    QCOMPARE(entries[9]->text().remove(QLatin1Char('&')),
             QStringLiteral("Information is not available - \"n/a\""));
    entries[9]->trigger();
    // Row 0 was selected by hand and rows 1 and 3 carry -1, so the result {0, 1, 3} shows the
    // command adds to the selection rather than replacing it.
    QCOMPARE(window.SelectedRows(), (std::vector<int>{0, 1, 3}));
}

void MainCommandsTest::setGroupEntryGroupsEverySelectedRow() {
    TempDir dir;
    // Written before the window is built, so the group list is read at start-up; two lines give
    // two menu entries.
    std::ofstream(dir.path() / "groups.dat") << "first\r\nsecond\r\n";
    TFrmMain window(testStartup(dir));
    addNames(window, {"a.ru", "b.ru", "c.ru"});
    const QList<QAction*> entries = window.GroupMenu()->actions();
    QCOMPARE(entries.size(), 2);
    QCOMPARE(entries[1]->text(), QStringLiteral("second"));
    selectViewRows(window, {0, 2});
    // The entry's position is the group number stored: entry 1 ("second") puts 1 on rows 0 and 2,
    // while unselected row 1 keeps another value.
    entries[1]->trigger();
    const TDomainItems& list = window.List();
    QCOMPARE(list.GetValue(0, TDomainItems::kGroupField).toInt(), 1);
    QCOMPARE(list.GetValue(2, TDomainItems::kGroupField).toInt(), 1);
    QVERIFY(list.GetValue(1, TDomainItems::kGroupField).toInt() != 1);
}

void MainCommandsTest::groupMenusShowTheFirstGroupsAndTheCardAllOfThem() {
    TempDir dir;
    {
        // The inner block closes the stream, so the file is complete on disk before the window
        // reads it. Lines are "R&D", the bidi-wrapped name, and "group 2" to "group 999", 1000
        // groups in all, each at the index its number names.
        std::ofstream groups(dir.path() / "groups.dat");
        groups << "R&D\r\n\u202Eevil\u202C\r\n";
        for (int i = 2; i < 1000; ++i)
            groups << "group " << i << "\r\n";
    }
    TFrmMain window(testStartup(dir));
    addNames(window, {"a.ru", "b.ru"});
    const size_t shown = TFrmMain::kGroupMenuEntries;
    // The menu bar's group menu and the popup's are checked alike: the first kGroupMenuEntries
    // groups, a separator and a disabled last entry whose text starts with the number left out.
    for (QMenu* menu : {window.GroupMenu(), window.PopupGroupMenu()}) {
        const QList<QAction*> entries = menu->actions();
        QCOMPARE(entries.size(), qsizetype(shown) + 2);
        QCOMPARE(entries[0]->text(), QStringLiteral("R&&D")); // a letter, not a mnemonic
        // The direction controls are shown as visible "<U+...>" text instead of acting on the
        // entry's text.
        QCOMPARE(entries[1]->text(), QStringLiteral("<U+202E>evil<U+202C>"));
        // Group i sits at index i, so the last shown entry reads "group" followed by shown - 1.
        QCOMPARE(entries[qsizetype(shown) - 1]->text(), QStringLiteral("group %1").arg(shown - 1));
        QVERIFY(entries[qsizetype(shown)]->isSeparator());
        QVERIFY(!entries.last()->isEnabled());
        // With 1000 groups, the count left out is 1000 - shown; the entry's text is printed if the
        // check fails.
        QVERIFY2(entries.last()->text().startsWith(QString::number(1000 - shown)),
                 qPrintable(entries.last()->text()));
    }
    selectViewRows(window, {1});
    // Triggering the last shown entry puts group shown - 1 on the selected row 1.
    window.GroupMenu()->actions()[qsizetype(shown) - 1]->trigger();
    QCOMPARE(window.List().GetInt(1, TDomainItems::kGroupField), int(shown) - 1);
    // The rest are chosen in the card.
    DomainCard card(window.List(), window.Manager(), 1, false);
    QCOMPARE(card.groupCombo()->count(), 1000);
    // Rebuilding replaces the entries rather than adding to them.
    window.BuildGroupMenus();
    QCOMPARE(window.GroupMenu()->actions().size(), qsizetype(shown) + 2);
}

void MainCommandsTest::gotoEntryOpensTheFirstSelectedNameInAce() {
    TempDir dir;
    TFrmMain window(testStartup(dir));
    addNames(window, {"a.ru", "пример.рф", "q&x=1#frag.com", "a b+c=%d.ru"});
    // The handler is set before any trigger, so every URL opened goes to openedUrl.
    QDesktopServices::setUrlHandler(QStringLiteral("https"), this, "openedUrl");
    openedUrls_.clear();
    const QList<QAction*> entries = window.GotoMenu()->actions();
    QCOMPARE(entries.size(), 1);
    QCOMPARE(entries[0]->text(), QStringLiteral("Whois"));
    // Five triggers yield four URLs: this one has no selection and opens nothing; with rows {0, 1}
    // selected only row 0's name is opened.
    entries[0]->trigger(); // nothing selected: nothing opens
    selectViewRows(window, {1});
    // The Unicode name is opened as its ACE form.
    entries[0]->trigger();
    selectViewRows(window, {0, 1});
    entries[0]->trigger();
    // A name's "&", "#", "=", "+", "%" and blanks stay inside the query's value.
    selectViewRows(window, {2});
    entries[0]->trigger();
    selectViewRows(window, {3});
    entries[0]->trigger();
    // Removed before comparing, since a failing QCOMPARE returns at once and would leave this
    // object registered for https.
    QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
    QCOMPARE(openedUrls_,
             (QStringList{QStringLiteral("https://whois.korv.app/whois/?query=xn--e1afmkfd.xn--p1ai"),
                          QStringLiteral("https://whois.korv.app/whois/?query=a.ru"),
                          QStringLiteral("https://whois.korv.app/whois/?query=q%26x%3D1%23frag.com"),
                          QStringLiteral("https://whois.korv.app/whois/?query=a%20b%2Bc%3D%25d.ru")}));
}

void MainCommandsTest::exportWritesTheViewOrderAndKeepsTheSettings() {
    TempDir dir;
    TFrmMain window(testStartup(dir));
    addNames(window, {"b.ru", "a.ru"});
    window.UpdateActions();
    QVERIFY(window.ActnFlExport->isEnabled());
    const QString path = qPath(dir.path() / "out.txt");
    // The file-dialog handler is registered from inside the options-dialog handler, so it is armed
    // only once the options dialog is up; the file dialog is rejected here, so nothing is chosen.
    korv::testing::WhenShown<ExportOptionsDialog>([](ExportOptionsDialog* dialog) {
        korv::testing::WhenShown<QFileDialog>([](QFileDialog* files) {
            QCOMPARE(files->windowTitle(), QStringLiteral("Save file as"));
            files->reject();
        });
        dialog->accept();
    });
    window.ActnFlExport->trigger();
    // Rejecting the file dialog writes no file, yet the check below finds the export settings in
    // korv.ini.
    QVERIFY(!std::filesystem::exists(dir.path() / "out.txt"));
    // The settings are stored even when no file was chosen.
    QFile settings(qPath(dir.path() / "korv.ini"));
    QVERIFY(settings.open(QIODevice::ReadOnly));
    QVERIFY(settings.readAll().contains("[DomainAddress]"));

    korv::testing::WhenShown<ExportOptionsDialog>([path](ExportOptionsDialog* dialog) {
        korv::testing::WhenShown<QFileDialog>([path](QFileDialog* files) {
            files->selectFile(path);
            // The file dialog is accepted with the path selected, so this second run writes the
            // file.
            static_cast<QDialog*>(files)->accept(); // QFileDialog::accept is protected
        });
        dialog->accept();
    });
    window.ActnFlExport->trigger();
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray text = file.readAll();
    // One line per row, in the view's order (the name carries the stored prefix).
    QCOMPARE(text.count("\r\n"), 2);
    QVERIFY2(text.indexOf("b.ru") >= 0 && text.indexOf("b.ru") < text.indexOf("a.ru"),
             text.constData());
}

void MainCommandsTest::exportOnlySelectedNeedsASelection_data() {
    QTest::addColumn<QList<int>>("selection");
    QTest::addColumn<bool>("boxEnabled");
    QTest::addColumn<bool>("boxChecked");
    QTest::addColumn<int>("lines");
    // The stored OnlySelected=1 is honoured only with a selection: with none the box is disabled
    // and unchecked and all 3 rows are written; with row 1 selected it is enabled and checked and
    // 1 row is written.
    QTest::newRow("nothing selected") << QList<int>{} << false << false << 3;
    QTest::newRow("one selected") << QList<int>{1} << true << true << 1;
}

void MainCommandsTest::exportOnlySelectedNeedsASelection() {
    QFETCH(QList<int>, selection);
    QFETCH(bool, boxEnabled);
    QFETCH(bool, boxChecked);
    QFETCH(int, lines);
    TempDir dir;
    dir.write("korv.ini", "[Fields]\nOnlySelected=1\n"); // remembered from an earlier export
    TFrmMain window(testStartup(dir));
    addNames(window, {"a.ru", "b.ru", "c.ru"});
    // The data column is a QList; the helper takes a std::vector.
    selectViewRows(window, std::vector<int>(selection.begin(), selection.end()));
    window.UpdateActions();
    const QString path = qPath(dir.path() / "out.txt");
    // Both start as the opposite of what is expected, so if the dialog handler never ran, the
    // comparisons fail instead of passing by default.
    bool enabled = !boxEnabled, checked = !boxChecked;
    korv::testing::WhenShown<ExportOptionsDialog>([&](ExportOptionsDialog* dialog) {
        enabled = dialog->onlySelectedCheck()->isEnabled();
        checked = dialog->onlySelectedCheck()->isChecked();
        korv::testing::WhenShown<QFileDialog>([path](QFileDialog* files) {
            files->selectFile(path);
            static_cast<QDialog*>(files)->accept();
        });
        dialog->accept();
    });
    window.ActnFlExport->trigger();
    QCOMPARE(enabled, boxEnabled);
    QCOMPARE(checked, boxChecked);
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll().count("\r\n"), lines);
}

void MainCommandsTest::exportOfNoRowsSaysSoAndWritesNothing() {
    TempDir dir;
    TFrmMain window(testStartup(dir));
    addNames(window, {"a.ru"});
    selectViewRows(window, {0});
    window.UpdateActions();
    // The rows go before the enabling catches up, as when a shortcut beats the update.
    window.ActnEditDelete->trigger();
    QCOMPARE(window.Model().rowCount(), 0);
    QVERIFY(window.ActnFlExport->isEnabled());
    const QString path = qPath(dir.path() / "out.txt");
    // Shared, so the flag stays alive for the timer lambda's copies after the handler returns.
    auto fileDialogShown = std::make_shared<bool>(false);
    korv::testing::WhenShown<ExportOptionsDialog>([&window, path, fileDialogShown](
                                                      ExportOptionsDialog* dialog) {
        // Half a second after the options dialog appears, any modal file dialog is accepted and
        // recorded; the timer is tied to the window, so the callback is dropped if the window goes
        // first.
        QTimer::singleShot(500, &window, [path, fileDialogShown] {
            auto* files = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            if (!files) return;
            *fileDialogShown = true;
            files->selectFile(path);
            static_cast<QDialog*>(files)->accept();
        });
        dialog->accept();
    });
    // An answerer with no answers given; its texts() records each message box shown during export.
    MessageBoxAnswerer answerer;
    window.ActnFlExport->trigger();
    QVERIFY(!std::filesystem::exists(dir.path() / "out.txt"));
    // Neither a written file nor a file dialog came up: export stopped at the message.
    QVERIFY(!*fileDialogShown);
    QCOMPARE(answerer.texts().size(), 1);
    QVERIFY2(answerer.texts().first().contains(QStringLiteral("no domains to export")),
             qPrintable(answerer.texts().first()));
}

void MainCommandsTest::addDomainsAppendsTheTypedNames() {
    TempDir dir;
    TFrmMain window(testStartup(dir));
    addNames(window, {"a.ru"});
    korv::testing::WhenShown<InputNamesDialog>([](InputNamesDialog* dialog) {
        // Three lines typed; "not a name" is dropped and the other two are appended after the
        // existing row in the order typed.
        dialog->editor()->setPlainText(QStringLiteral("b.com\nnot a name\nc.net"));
        dialog->accept();
    });
    window.ActnEditAdd->trigger();
    QCOMPARE(captions(window), (QStringList{QStringLiteral("a.ru"), QStringLiteral("b.com"),
                                            QStringLiteral("c.net")}));
}

void MainCommandsTest::banListCommandWithNoBans() {
    TempDir dir;
    TFrmMain window(testStartup(dir));
    // With nothing banned the command only informs, and the single OK closes that message.
    MessageBoxAnswerer answerer({QMessageBox::Ok});
    window.ActnResetBannedSlots->trigger();
    QCOMPARE(answerer.texts(), QStringList{QStringLiteral("Ban list is empty")});
}

void MainCommandsTest::banListQuestionNamesTheBannedSources() {
    TempDir dir;
    TFrmMain window(testStartup(dir));
    // Banning one cell of source 0 is enough for the manager to report bans, and the question
    // names that source.
    window.Manager().Source(0).SetCellBanned(0, 0, true);
    {
        MessageBoxAnswerer cancel({QMessageBox::Cancel});
        window.ActnResetBannedSlots->trigger();
        QCOMPARE(cancel.texts(), QStringList{QStringLiteral("Clear ban list (Whois)?")});
        // Cancel keeps the bans; only OK clears them.
        QVERIFY(window.Manager().HasBans());
    }
    MessageBoxAnswerer ok({QMessageBox::Ok});
    window.ActnResetBannedSlots->trigger();
    QCOMPARE(ok.texts().size(), 1);
    QVERIFY(!window.Manager().HasBans());
}

void MainCommandsTest::cardCommandStoresAChangedNote() {
    TempDir dir;
    TFrmMain window(testStartup(dir));
    addNames(window, {"a.ru", "b.com"});
    selectViewRows(window, {1});
    window.UpdateActions();
    QVERIFY(window.ActnEditCard->isEnabled());
    korv::testing::WhenShown<DomainCard>([](DomainCard* card) {
        QCOMPARE(card->nameEdit()->text(), QStringLiteral("b.com"));
        // When not busy, the card's name is editable and an accepted note is stored on that row
        // only.
        QVERIFY(!card->nameEdit()->isReadOnly());
        QTest::keyClicks(card->noteEdit(), QStringLiteral("mine"));
        card->accept();
    });
    window.ActnEditCard->trigger();
    const TDomainItems& list = window.List();
    QCOMPARE(list.DisplayText(1, TDomainItems::kNoteField), std::string("mine"));
    QCOMPARE(list.DisplayText(0, TDomainItems::kNoteField), std::string());
}

void MainCommandsTest::cardWhileBusyIsReadOnlyAndStoresNothing() {
    TempDir dir;
    TFrmMain window(testStartup(dir));
    addNames(window, {"a.ru"});
    selectViewRows(window, {0});
    // Pausing makes the window busy; the card stays reachable but opens read-only with the group
    // choice disabled.
    window.SetPaused(true);
    window.UpdateActions();
    QVERIFY(window.ActnEditCard->isEnabled());
    korv::testing::WhenShown<DomainCard>([](DomainCard* card) {
        QVERIFY(card->nameEdit()->isReadOnly());
        QVERIFY(!card->groupCombo()->isEnabled());
        QTest::keyClicks(card->noteEdit(), QStringLiteral("ignored"));
        card->accept();
    });
    window.ActnEditCard->trigger();
    // The note typed while busy is discarded even though the card was accepted.
    QCOMPARE(window.List().DisplayText(0, TDomainItems::kNoteField), std::string());
    // Unpaused so the window leaves the busy state before it is destroyed.
    window.SetPaused(false);
}

void MainCommandsTest::enterOnARowOpensItsCard_data() {
    QTest::addColumn<bool>("reportStyle");
    QTest::newRow("report") << true;
    QTest::newRow("list") << false;
}

void MainCommandsTest::enterOnARowOpensItsCard() {
    QFETCH(bool, reportStyle);
    TempDir dir;
    TFrmMain window(testStartup(dir));
    addNames(window, {"a.ru", "b.com"});
    QAbstractItemView* view = reportStyle ? static_cast<QAbstractItemView*>(window.ReportView())
                                          : window.SimpleListView();
    // Row 1 is made current in whichever view the data row picks; Return on it must open that
    // row's card in both styles.
    view->setCurrentIndex(view->model()->index(1, 0));
    QString shownName;
    korv::testing::WhenShown<DomainCard>([&shownName](DomainCard* card) {
        shownName = card->nameEdit()->text();
        // Rejected, so the card stores nothing; only the name it showed is checked.
        card->reject();
    });
    QTest::keyClick(view, Qt::Key_Return);
    QCOMPARE(shownName, QStringLiteral("b.com"));
}

void MainCommandsTest::optionsWhileBusyAreReadOnly() {
    TempDir dir;
    TFrmMain window(testStartup(dir));
    addNames(window, {"a.ru"});
    window.SetPaused(true);
    // The value before the dialog; the dialog then picks a different one, 8 when it is 7 and 7
    // otherwise, so a stored change would show.
    const int threads = window.Manager().MaxThreads;
    korv::testing::WhenShown<OptionsDialog>([threads](OptionsDialog* dialog) {
        // While busy the dialog says it is read-only and hides Cancel, and even OK stores neither
        // the thread count nor the OpenFileOnRun box.
        QCOMPARE(dialog->windowTitle(), QStringLiteral("Options (Only Read)"));
        QVERIFY(!dialog->buttons()->button(QDialogButtonBox::Cancel)->isVisible());
        dialog->threadsSpin()->setValue(threads == 7 ? 8 : 7);
        dialog->openFileOnRunCheck()->setChecked(true);
        dialog->buttons()->button(QDialogButtonBox::Ok)->click();
    });
    window.ActnOptnsOptions->trigger();
    QCOMPARE(window.Manager().MaxThreads, threads);
    QVERIFY(!window.Options().OpenFileOnRun);
    window.SetPaused(false);
}

void MainCommandsTest::optionsCancelledChangeNothing() {
    TempDir dir;
    TFrmMain window(testStartup(dir));
    const int threads = window.Manager().MaxThreads;
    // Cancel drops both changes: the thread count stays, and with no groups file the group menu
    // stays empty.
    korv::testing::WhenShown<OptionsDialog>([threads](OptionsDialog* dialog) {
        QCOMPARE(dialog->windowTitle(), QStringLiteral("Options"));
        dialog->threadsSpin()->setValue(threads == 7 ? 8 : 7);
        dialog->groupsEdit()->setPlainText(QStringLiteral("new group"));
        dialog->buttons()->button(QDialogButtonBox::Cancel)->click();
    });
    window.ActnOptnsOptions->trigger();
    QCOMPARE(window.Manager().MaxThreads, threads);
    QVERIFY(window.GroupMenu()->actions().isEmpty());

    // The same change with OK is taken over, and the group menu is built anew.
    korv::testing::WhenShown<OptionsDialog>([](OptionsDialog* dialog) {
        // Accepted with the same changes, the count becomes 7 and the one typed group gives one
        // menu entry.
        dialog->threadsSpin()->setValue(7);
        dialog->groupsEdit()->setPlainText(QStringLiteral("new group"));
        dialog->buttons()->button(QDialogButtonBox::Ok)->click();
    });
    window.ActnOptnsOptions->trigger();
    QCOMPARE(window.Manager().MaxThreads, 7);
    QCOMPARE(window.GroupMenu()->actions().size(), 1);
}

void MainCommandsTest::columnsCommandHidesUncheckedColumns() {
    TempDir dir;
    TFrmMain window(testStartup(dir));
    QVERIFY(!window.ReportView()->isColumnHidden(1));
    korv::testing::WhenShown<ColumnsDialog>([](ColumnsDialog* dialog) {
        // A rejected dialog leaves column 1 shown.
        dialog->columnList()->item(1)->setCheckState(Qt::Unchecked);
        dialog->reject();
    });
    window.ActnVwEditColumns->trigger();
    QVERIFY(!window.ReportView()->isColumnHidden(1));

    korv::testing::WhenShown<ColumnsDialog>([](ColumnsDialog* dialog) {
        // The next dialog starts from the view's columns again, so the rejected uncheck left no
        // trace.
        QCOMPARE(dialog->columnList()->item(1)->checkState(), Qt::Checked);
        dialog->columnList()->item(1)->setCheckState(Qt::Unchecked);
        dialog->accept();
    });
    window.ActnVwEditColumns->trigger();
    QVERIFY(window.ReportView()->isColumnHidden(1));
}

void MainCommandsTest::enablingFollowsRowsSelectionAndBusy() {
    TempDir dir;
    TFrmMain window(testStartup(dir));
    // Three states are checked in turn: an empty list; two rows with one selected; two rows
    // selected while paused.
    struct Expected {
        QAction* action;
        bool empty, oneSelected, busyTwoSelected;
    };
    // Examples: Pause and Stop are enabled only while busy; Add is disabled only while busy;
    // Export needs rows but stays enabled while busy.
    const std::vector<Expected> table = {
        {window.ActnFileNew, false, true, false},
        {window.ActnFlOpen, true, true, true},
        {window.ActnFlSave, true, true, true},
        {window.ActnFlSaveAs, true, true, true},
        {window.ActnFlImport, true, true, true},
        {window.ActnFlExport, false, true, true},
        {window.ActnFlExit, true, true, true},
        {window.ActnEditCard, false, true, false},
        {window.ActnEditGroup, false, true, true},
        {window.ActnEditCopy, false, true, true},
        {window.ActnEditPaste, true, true, true},
        {window.ActnEditDelete, false, true, false},
        {window.ActnEditSelectAll, true, true, true},
        {window.ActnEditAdd, true, true, false},
        {window.ActnEditDeleteDublicates, false, true, false},
        {window.ActnCopyComma, true, true, true},
        {window.ActnCopyPunycode, true, true, true},
        {window.ActnDmnRequestSelected, false, true, false},
        {window.ActnDmnRequestUnknown, false, true, false},
        {window.ActnDmnRequestAll, false, true, false},
        {window.ActnDmnPaused, false, false, true},
        {window.ActnDmnStop, false, false, true},
        {window.ActnResetBannedSlots, true, true, true},
        {window.ActnOptnsOptions, true, true, true},
        {window.ActnNameGenerator, true, true, true},
        {window.ActnDmnGenByMask, true, true, true},
        {window.ActnVwDomainList, true, true, true},
        {window.ActnVwDomainReport, true, true, true},
        {window.ActnVwEditColumns, true, true, true},
        {window.ActnSaveColumnsAsDefault, true, true, true},
        {window.ActnVwHide, true, true, true},
        {window.ActnVwShow, true, true, true},
        {window.ActnHlpHelp, true, true, true},
        {window.ActnHlpAbout, true, true, true},
    };
    // Enabling is recomputed before each pass, since it is not updated by itself.
    window.UpdateActions();
    for (const Expected& row : table)
        QVERIFY2(row.action->isEnabled() == row.empty, qPrintable(row.action->text()));

    addNames(window, {"a.ru", "b.ru"});
    selectViewRows(window, {1});
    window.UpdateActions();
    for (const Expected& row : table)
        QVERIFY2(row.action->isEnabled() == row.oneSelected, qPrintable(row.action->text()));

    selectViewRows(window, {0, 1});
    // Both rows are selected and the window is paused, so the third column is the expected state.
    window.SetPaused(true);
    window.UpdateActions();
    for (const Expected& row : table)
        QVERIFY2(row.action->isEnabled() == row.busyTwoSelected, qPrintable(row.action->text()));
    // Unpaused so the window leaves the busy state before it is destroyed.
    window.SetPaused(false);
}

QTEST_MAIN(MainCommandsTest)
#include "main_commands_test.moc"
