// The dialogs that bring names in and take them out: "Input domain names" and
// "Save domain list options".
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>
#include <fstream>

#include "dialogs/export_options_dialog.h"
#include "dialogs/input_names_dialog.h"
#include "dialogs/lower_case_edit.h"
#include "editors/document_handover.h"
#include "generators/generation_runner.h"
#include "generator_test_modal.h"
#include "model/list_input.h"

namespace {

// Runs `whileOpen` on the dialog once it is shown modally, then presses its button.
void whenShown(QDialog& dialog, std::function<void()> whileOpen,
               QDialogButtonBox::StandardButton press) {
    // The lambda is queued with a zero delay, so it runs only once an event loop turns; in these
    // tests that is the modal loop of the dialog call made right after whenShown, and QTRY_VERIFY
    // waits until the dialog is actually visible. `whileOpen` is captured by value because the
    // parameter is gone once whenShown returns.
    QTimer::singleShot(0, &dialog, [&dialog, whileOpen, press] {
        QTRY_VERIFY(dialog.isVisible());
        whileOpen();
        // Clicking the standard button ends the modal run with that button's role, so the blocking
        // dialog call that follows whenShown in each test can return and report Ok or Cancel.
        dialog.findChild<QDialogButtonBox*>()->button(press)->click();
    });
}

// Splitting the plain text on '\n' turns an empty editor into one empty string rather than an
// empty list, which is why the command test maps an empty expectation to {QString()} before
// comparing.
QStringList editorText(korv::InputNamesDialog& dialog) {
    return dialog.editor()->toPlainText().split(QLatin1Char('\n'));
}

} // namespace

// QtTest runs each private slot as a test case, and each `_data` slot supplies the rows for the
// slot of the same name.
class ListDialogsTest : public QObject {
    Q_OBJECT
private slots:
    void typedTextIsLowerCasedAndCounted();
    void validationKeepsParsedNamesNormalised();
    void openAppendsAndDuplicatesGoInFirstSeenOrder();
    void cancelLeavesTheLines();
    void rawTextSplitsIntoTheEditorsLines_data();
    void rawTextSplitsIntoTheEditorsLines();
    void listCommandsHandTheirTextToALiveEditor_data();
    void listCommandsHandTheirTextToALiveEditor();
    void cancellingAListCommandLeavesTheText();
    void focusReturnsToTheTextAfterSave();
    void exportDialogOpensOnStoredValues_data();
    void exportDialogOpensOnStoredValues();
    void exportDialogStoresWhatItShowsOnOk();
    void exportDialogCancelKeepsOptions();
};

void ListDialogsTest::typedTextIsLowerCasedAndCounted() {
    korv::InputNamesDialog dialog;
    std::vector<std::string> lines;
    // An empty editor leaves the validate command disabled; the check inside the open dialog shows
    // that typed text enables it.
    QVERIFY(!dialog.validateAction()->isEnabled());
    whenShown(
        dialog,
        [&] {
            // Typing "Example.COM", two Returns and "NoDot" gives three lines, "example.com", ""
            // and "nodot", and the counter counts the empty one too, hence 3.
            QTest::keyClicks(dialog.editor(), QStringLiteral("Example.COM"));
            QTest::keyClick(dialog.editor(), Qt::Key_Return);
            QTest::keyClick(dialog.editor(), Qt::Key_Return);
            QTest::keyClicks(dialog.editor(), QStringLiteral("NoDot"));
            QCOMPARE(dialog.counterText(), QStringLiteral("Domains: 3"));
            QVERIFY(dialog.validateAction()->isEnabled());
        },
        QDialogButtonBox::Ok);
    // On Ok the lines come back lower-cased but not validated: the empty line and the dotless word
    // are both kept.
    QVERIFY(dialog.InputDomainsList(lines));
    QCOMPARE(lines, (std::vector<std::string>{"example.com", "", "nodot"}));
}

void ListDialogsTest::validationKeepsParsedNamesNormalised() {
    korv::InputNamesDialog dialog;
    // The vector passed in fills the editor; after validation the empty line and "word" are
    // dropped, the URL is cut down to "site.net", and both copies of example.com remain in their
    // places.
    std::vector<std::string> lines{"Example.COM", "", "word", "http://www.Site.Net/path",
                                   "example.com"};
    whenShown(
        dialog, [&] { dialog.validateAction()->trigger(); }, QDialogButtonBox::Ok);
    QVERIFY(dialog.InputDomainsList(lines));
    // Duplicates stay; what does not parse goes.
    QCOMPARE(lines, (std::vector<std::string>{"example.com", "site.net", "example.com"}));
}

void ListDialogsTest::openAppendsAndDuplicatesGoInFirstSeenOrder() {
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("names.txt"));
    // The file is written in binary so its line endings stay mixed: CRLF, LF and a lone CR, giving
    // the three names b.com, a.com and B.COM.
    std::ofstream(path.toStdString(), std::ios::binary) << "b.com\r\na.com\nB.COM\r";
    korv::InputNamesDialog dialog;
    std::vector<std::string> lines;
    QAction* dedupe = nullptr;
    // Menu actions are found by their shown text, which must match exactly, spelling included.
    for (QAction* action : dialog.findChildren<QAction*>())
        if (action->text() == QStringLiteral("Delete dublicates")) dedupe = action;
    QVERIFY(dedupe);
    whenShown(
        dialog,
        [&] {
            // Worked count: x.org plus two appends of the three names gives 1 + 3 + 3 = 7 lines.
            dialog.editor()->setLowerText(QStringLiteral("x.org"));
            dialog.appendFile(path);
            dialog.appendFile(path);
            QCOMPARE(dialog.counterText(), QStringLiteral("Domains: 7"));
            // B.COM arrives lower-cased as b.com, so removing duplicates keeps only the first
            // b.com and the first a.com, after x.org.
            dedupe->trigger();
            QCOMPARE(editorText(dialog),
                     (QStringList{QStringLiteral("x.org"), QStringLiteral("b.com"),
                                  QStringLiteral("a.com")}));
            const QString saved = folder.filePath(QStringLiteral("saved.txt"));
            dialog.saveToFile(saved);
            QFile file(saved);
            QVERIFY(file.open(QIODevice::ReadOnly));
            // The saved file ends every line, the last one included, with CRLF.
            QCOMPARE(file.readAll(), QByteArray("x.org\r\nb.com\r\na.com\r\n"));
        },
        QDialogButtonBox::Ok);
    QVERIFY(dialog.InputDomainsList(lines));
}

void ListDialogsTest::focusReturnsToTheTextAfterSave() {
    QTemporaryDir folder;
    const QString saved = folder.filePath(QStringLiteral("saved.txt"));
    korv::InputNamesDialog dialog;
    QAction* save = nullptr;
    for (QAction* action : dialog.findChildren<QAction*>())
        if (action->text() == QStringLiteral("Save...")) save = action;
    QVERIFY(save);
    std::vector<std::string> lines;
    whenShown(
        dialog,
        [&] {
            dialog.editor()->setLowerText(QStringLiteral("a.com"));
            // Focus is moved to the Ok button first, so a return of focus to the editor after
            // saving can actually be observed.
            dialog.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->setFocus();
            // The file-dialog hook is set up before the save action is triggered; its callback
            // picks the target path and accepts the dialog.
            korv::testing::WhenShown<QFileDialog>([saved](QFileDialog* files) {
                files->selectFile(saved);
                static_cast<QDialog*>(files)->accept();
            });
            save->trigger();
            QVERIFY(QFile::exists(saved));
            // QTRY_COMPARE polls, because focus may come back to the editor only after further
            // events are processed.
            QTRY_COMPARE(dialog.focusWidget(), static_cast<QWidget*>(dialog.editor()));
        },
        QDialogButtonBox::Ok);
    QVERIFY(dialog.InputDomainsList(lines));
}

void ListDialogsTest::cancelLeavesTheLines() {
    korv::InputNamesDialog dialog;
    std::vector<std::string> lines{"keep.com"};
    whenShown(
        dialog, [&] { QTest::keyClicks(dialog.editor(), QStringLiteral("other")); },
        QDialogButtonBox::Cancel);
    // Cancel returns false and leaves the caller's vector untouched, even though the user typed
    // into the editor.
    QVERIFY(!dialog.InputDomainsList(lines));
    QCOMPARE(lines, std::vector<std::string>{"keep.com"});
}

void ListDialogsTest::rawTextSplitsIntoTheEditorsLines_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("lines");
    // An empty document yields no lines at all, not one empty line.
    QTest::newRow("empty") << QString() << QStringList{};
    QTest::newRow("one line") << QStringLiteral("a.com") << QStringList{QStringLiteral("a.com")};
    QTest::newRow("final break opens no line")
        << QStringLiteral("a.com\n") << QStringList{QStringLiteral("a.com")};
    QTest::newRow("a lone break is one empty line") << QStringLiteral("\n") << QStringList{QString()};
    // Five lines come out: a, two empty lines, b and one empty line, because only the final break
    // opens no line.
    QTest::newRow("empty lines inside count")
        << QStringLiteral("a\n\n\nb\n\n")
        << QStringList{QStringLiteral("a"), QString(), QString(), QStringLiteral("b"), QString()};
    // A line separator and a no-break space stay inside their line, as the editor shows them.
    QTest::newRow("separators kept")
        << QStringLiteral("a\u00a0b\u2028c\nd")
        << QStringList{QStringLiteral("a\u00a0b\u2028c"), QStringLiteral("d")};
}

void ListDialogsTest::rawTextSplitsIntoTheEditorsLines() {
    QFETCH(QString, text);
    QFETCH(QStringList, lines);
    QTextDocument document;
    document.setPlainText(text);
    std::vector<std::string> expected;
    // Expected lines are converted to std::string so they compare directly with what
    // LinesOfRawText returns.
    for (const QString& line : lines)
        expected.push_back(line.toStdString());
    QCOMPARE(korv::LinesOfRawText(document.toRawText()), expected);
}

void ListDialogsTest::listCommandsHandTheirTextToALiveEditor_data() {
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("after");
    // setLowerText turns "A.net" into "a.net" before any command runs, so the expected results are
    // all lower case.
    const QString text = QStringLiteral("b.com\nword\nA.net\nb.com\n\nc.org");
    // Validation drops "word" and the empty line but keeps both b.com lines in their order.
    QTest::newRow("validate") << QStringLiteral("Validate list") << text
                              << QStringList{QStringLiteral("b.com"), QStringLiteral("a.net"),
                                             QStringLiteral("b.com"), QStringLiteral("c.org")};
    // Sorting keeps every line, duplicates and the empty one included, and the empty line sorts
    // first.
    QTest::newRow("sort") << QStringLiteral("Alpha sort") << text
                          << QStringList{QString(), QStringLiteral("a.net"), QStringLiteral("b.com"),
                                         QStringLiteral("b.com"), QStringLiteral("c.org"),
                                         QStringLiteral("word")};
    // Removing duplicates drops only the second b.com, while "word" and the empty line stay.
    QTest::newRow("duplicates") << QStringLiteral("Delete dublicates") << text
                                << QStringList{QStringLiteral("b.com"), QStringLiteral("word"),
                                               QStringLiteral("a.net"), QString(),
                                               QStringLiteral("c.org")};
    // An empty text stays empty after sorting and counts as zero domains.
    QTest::newRow("sort of nothing") << QStringLiteral("Alpha sort") << QString() << QStringList{};
}

// The editor gets a new document from the commands: it must look the same, hold the result,
// and keep counting and lower-casing what the user types next.
void ListDialogsTest::listCommandsHandTheirTextToALiveEditor() {
    QFETCH(QString, command);
    QFETCH(QString, text);
    QFETCH(QStringList, after);
    korv::InputNamesDialog dialog;
    QAction* action = nullptr;
    for (QAction* candidate : dialog.findChildren<QAction*>())
        if (candidate->text() == command) action = candidate;
    QVERIFY(action);
    std::vector<std::string> lines;
    whenShown(
        dialog,
        [&] {
            dialog.editor()->setLowerText(text);
            // The font and text option are captured before the command so the document it installs
            // can be compared with the old one.
            const QFont font = dialog.editor()->document()->defaultFont();
            const QTextOption option = dialog.editor()->document()->defaultTextOption();
            action->trigger();
            // editorText gives {""} for an empty editor, so both sides are mapped to {QString()}
            // when no lines are expected.
            QCOMPARE(after.isEmpty() ? QStringList{QString()} : editorText(dialog),
                     after.isEmpty() ? QStringList{QString()} : after);
            // The counter matches the result's line count, and for an empty result it shows 0 even
            // though editorText gives one empty string.
            QCOMPARE(dialog.counterText(), QStringLiteral("Domains: %1").arg(after.size()));
            QCOMPARE(dialog.editor()->document()->defaultFont(), font);
            QCOMPARE(dialog.editor()->document()->defaultTextOption().wrapMode(), option.wrapMode());
            // The typed name ends up before the command's result in the returned lines, so the
            // caret sits at the start of the new document; the Return then adds one line, and in
            // the empty case "new.org\n" counts as one because a final break opens no line.
            QTest::keyClicks(dialog.editor(), QStringLiteral("New.ORG"));
            QTest::keyClick(dialog.editor(), Qt::Key_Return);
            QCOMPARE(dialog.counterText(), QStringLiteral("Domains: %1").arg(after.size() + 1));
        },
        QDialogButtonBox::Ok);
    QVERIFY(dialog.InputDomainsList(lines));
    std::vector<std::string> expected{"new.org"};
    for (const QString& line : after)
        expected.push_back(line.toStdString());
    QCOMPARE(lines, expected);
}

void ListDialogsTest::cancellingAListCommandLeavesTheText() {
    // Long enough that the work outlasts the moment after which the progress window shows.
    QStringList names;
    // Counting down makes the starting order differ from the sorted one, so a sort that ran to the
    // end would change the text and fail the comparison.
    for (int i = 300000; i > 0; --i)
        names << QStringLiteral("name%1.com").arg(i);
    const QString text = names.join(QLatin1Char('\n'));
    korv::InputNamesDialog dialog;
    // The dialog is never shown modally here; the sort runs directly on the editor's text.
    dialog.editor()->setLowerText(text);
    const QString counter = dialog.counterText();
    bool progressShown = false;
    // The hook clicks Cancel as soon as the progress window appears, so the sort is stopped part
    // way through.
    korv::testing::WhenShown<korv::GenerationProgressDialog>(
        [&progressShown](korv::GenerationProgressDialog* progress) {
            progressShown = true;
            progress->cancelButton()->click();
        });
    // The trigger returns only after the cancelled work has ended, so the flag and the unchanged
    // text and counter can be checked right after it.
    dialog.sortAlphaAction()->trigger();
    QVERIFY(progressShown);
    QCOMPARE(dialog.editor()->toPlainText(), text);
    QCOMPARE(dialog.counterText(), counter);
}

void ListDialogsTest::exportDialogOpensOnStoredValues_data() {
    QTest::addColumn<int>("fieldsMask");
    QTest::addColumn<QString>("delimiter");
    QTest::addColumn<int>("delimiterItem");
    QTest::addColumn<int>("checkedCount");
    // Mask 7 sets three bits, so three columns are checked.
    QTest::newRow("defaults") << 7 << QStringLiteral("; ") << 0 << 3;
    // Mask -1 sets every bit, but with 40 captions only the first 32 columns can be checked, since
    // the mask holds 32 bits.
    QTest::newRow("all stored bits") << -1 << QStringLiteral(",") << 1 << 32;
    // An empty delimiter selects item 0, the same item as "; ".
    QTest::newRow("empty delimiter") << 0 << QString() << 0 << 0;
    QTest::newRow("tab") << 1 << QStringLiteral("\t;") << 2 << 1;
}

void ListDialogsTest::exportDialogOpensOnStoredValues() {
    QFETCH(int, fieldsMask);
    QFETCH(QString, delimiter);
    QFETCH(int, delimiterItem);
    QFETCH(int, checkedCount);
    QStringList captions;
    for (int i = 0; i < 40; ++i)
        captions << QStringLiteral("Column %1").arg(i);
    korv::ExportOptionsDialog dialog(captions);
    korv::TSaveDomainListOptions options;
    options.Fields = korv::FieldsFromMask(fieldsMask);
    options.FieldDelimiter = delimiter.toStdString();
    whenShown(
        dialog,
        [&] {
            QCOMPARE(dialog.delimiterCombo()->currentIndex(), delimiterItem);
            int checked = 0;
            for (int i = 0; i < dialog.columnList()->count(); ++i)
                checked += dialog.columnList()->item(i)->checkState() == Qt::Checked;
            QCOMPARE(checked, checkedCount);
            // Column 32 lies past the mask's bits, so it stays unchecked even when every bit is
            // set.
            QCOMPARE(dialog.columnList()->item(32)->checkState(), Qt::Unchecked);
        },
        QDialogButtonBox::Cancel);
    // The dialog is cancelled, so the call returns false.
    QVERIFY(!dialog.EditSaveDomainListOptions(options));
}

void ListDialogsTest::exportDialogStoresWhatItShowsOnOk() {
    korv::ExportOptionsDialog dialog(
        {QStringLiteral("Domain"), QStringLiteral("Zone"), QStringLiteral("Group")});
    korv::TSaveDomainListOptions options;
    whenShown(
        dialog,
        [&] {
            dialog.prefixEdit()->setText(QString());
            dialog.endEdit()->setText(QStringLiteral("/"));
            // Item 2 is the tab delimiter, as the check at the end of the test confirms.
            dialog.delimiterCombo()->setCurrentIndex(2);
            dialog.quoteCombo()->setEditText(QStringLiteral("\""));
            // Unchecking column 1 of the default mask 7 (binary 111) leaves binary 101, that is 5.
            dialog.columnList()->item(1)->setCheckState(Qt::Unchecked);
            dialog.onlySelectedCheck()->setChecked(true);
        },
        QDialogButtonBox::Ok);
    QVERIFY(dialog.EditSaveDomainListOptions(options));
    // Clearing the prefix field stores an empty prefix, not the default.
    QCOMPARE(options.Prefix, std::string());
    QCOMPARE(options.DomainEnd, std::string("/"));
    QCOMPARE(options.TextQuote, std::string("\""));
    QCOMPARE(korv::FieldsMask(options.Fields), 5);
    QVERIFY(options.OnlySelected);
    // The stored delimiter selects the same item at the next opening.
    QCOMPARE(korv::DelimiterItemOf(options.FieldDelimiter), korv::DelimiterItem::Tab);
}

void ListDialogsTest::exportDialogCancelKeepsOptions() {
    korv::ExportOptionsDialog dialog({QStringLiteral("Domain")});
    korv::TSaveDomainListOptions options;
    whenShown(
        dialog, [&] { dialog.prefixEdit()->setText(QStringLiteral("ftp.")); },
        QDialogButtonBox::Cancel);
    QVERIFY(!dialog.EditSaveDomainListOptions(options));
    QCOMPARE(options.Prefix, std::string("www."));
}

// QTEST_MAIN supplies main with an application object; the .moc include is needed because the
// Q_OBJECT class is declared in this .cpp.
QTEST_MAIN(ListDialogsTest)
#include "list_dialogs_test.moc"
