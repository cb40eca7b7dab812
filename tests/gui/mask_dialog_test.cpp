// The mask window: count and examples as the pattern is typed, the keys menu, the key table
// editing rules, the key file read at opening and written at closing, and the entry points.

#include <QAbstractItemDelegate>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTableWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QToolButton>
#include <QTest>

#include "generator_test_modal.h"
#include "generators/generator_launch.h"
#include "generators/mask_dialog.h"

using korv::testing::WhenShown;
using namespace Qt::Literals::StringLiterals;

namespace korv {
namespace {

// Returns an empty array when the file cannot be opened, so a missing key file fails the byte
// comparison instead of stopping the test.
QByteArray ReadFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// QVERIFY here returns only from this helper. A failed open is recorded, but the calling test
// keeps running.
void WriteFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// Edits a key cell the way a user does: opens the editor, types, presses Return.
void TypeKey(QTableWidget* grid, int row, const QString& text) {
    // Makes the row current before opening its editor, as a click would, so the dialog sees the
    // edit on the row that is being changed.
    grid->setCurrentCell(row, 0);
    grid->editItem(grid->item(row, 0));
    // The open editor is found through the view's index widget. The cast is null unless the cell
    // editor is a line edit, and QVERIFY catches that.
    auto* editor = qobject_cast<QLineEdit*>(grid->indexWidget(grid->model()->index(row, 0)));
    QVERIFY(editor);
    // Selects the old key so the typed text replaces it. For example, typing "Q" over "V" gives
    // "Q", not "VQ".
    editor->selectAll();
    // Sends the whole text as one key press that carries text and no real key code. The dialog
    // therefore sees "XY" or "ж" arrive as a single edit.
    QKeyEvent typed(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, text);
    QApplication::sendEvent(editor, &typed); // any script, unlike QTest::keyClicks
    QTest::keyClick(editor, Qt::Key_Return);
    QCoreApplication::processEvents(); // the view commits and closes the editor queued
}

// Scans column 0 from the top and returns the first row whose key matches, or -1 when no row has
// it. Every row is expected to have an item in column 0.
int RowOfKey(const QTableWidget* grid, const QString& key) {
    for (int row = 0; row < grid->rowCount(); ++row)
        if (grid->item(row, 0)->text() == key) return row;
    return -1;
}

} // namespace

// Each test builds its own dialog from a reset session and a key file path inside a fresh
// temporary directory, so no keys or patterns carry over between tests.
class MaskDialogTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void countAndExamples_data();
    void countAndExamples();
    void keysMenuInsertsTheKeyAtTheCaret();
    void keyCellsTakeOneUniqueByte();
    void deletingAKeyAsksFirst();
    void keyFileRoundTripsWithQuoting();
    void defaultsAreWrittenOnFirstClose();
    void patternStaysForTheRun();
    void maskGeneratorReturnsTheWords();

private:
    MaskSession session_;
    // Replacing the pointer in init destroys the previous directory and its key file, so every
    // test starts with no key file on disk.
    std::unique_ptr<QTemporaryDir> dir_;
    QString keysPath_;
};

// QtTest calls this before every test function and before every data row of countAndExamples.
void MaskDialogTest::init() {
    session_ = MaskSession();
    dir_ = std::make_unique<QTemporaryDir>();
    // The path names a file that does not exist yet. defaultsAreWrittenOnFirstClose checks that it
    // is missing.
    keysPath_ = dir_->filePath(QStringLiteral("MaskKeys.csv"));
}

// Each row gives a pattern, the count text and the examples text. In the "two digits" and "two
// groups" rows the examples stop at ten lines, although the counts are 100 and 50.
void MaskDialogTest::countAndExamples_data() {
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QString>("count");
    QTest::addColumn<QString>("examples");

    // N holds ten digits, so two N keys give 10 × 10 = 100 words, listed from 00 upward.
    QTest::newRow("two digits") << u"\\N\\N"_s << u"100"_s
                                << u"00\n01\n02\n03\n04\n05\n06\n07\n08\n09"_s;
    QTest::newRow("literal, key, literal") << u"ab\\Vx"_s << u"5"_s << u"abax\nabex\nabix\nabox\nabux"_s;
    // $1 repeats whatever the group chose, so it adds no factor: 5 vowels give 5 words, not 25.
    QTest::newRow("group and back-reference") << u"(\\V)x$1"_s << u"5"_s << u"axa\nexe\nixi\noxo\nuxu"_s;
    // Two independent groups give 5 × 10 = 50, and $1$2 copies both choices. a0a0 to a9a9
    // therefore fill the first ten examples.
    QTest::newRow("two groups") << u"(\\V)(\\N)$1$2"_s << u"50"_s
                                << u"a0a0\na1a1\na2a2\na3a3\na4a4\na5a5\na6a6\na7a7\na8a8\na9a9"_s;
    // With no default key for "l", the count is 0, but the example still shows the literals with
    // the key dropped.
    QTest::newRow("undefined lower-case key") << u"a\\lb"_s << u"0"_s << u"ab"_s;
    // A trailing backslash and an unclosed group are both taken as literal text: one word, which
    // is the pattern itself.
    QTest::newRow("trailing backslash") << u"ab\\"_s << u"1"_s << u"ab\\"_s;
    QTest::newRow("unclosed group") << u"a(b"_s << u"1"_s << u"a(b"_s;
}

void MaskDialogTest::countAndExamples() {
    QFETCH(QString, pattern);
    QFETCH(QString, count);
    QFETCH(QString, examples);
    MaskDialog dialog(nullptr, session_, keysPath_.toStdString());
    // Types the pattern one character at a time, so the count and examples are recomputed after
    // each key. Only the final state is compared.
    QTest::keyClicks(dialog.patternEdit(), pattern);
    QCOMPARE(dialog.countEdit()->text(), count);
    QCOMPARE(dialog.examplesMemo()->toPlainText(), examples);
}

void MaskDialogTest::keysMenuInsertsTheKeyAtTheCaret() {
    MaskDialog dialog(nullptr, session_, keysPath_.toStdString());
    QStringList captions;
    for (QAction* action : dialog.keysMenu()->actions())
        captions << action->text();
    // The default table has nine keys, with L first and N second. Each caption is the key followed
    // by its characters in brackets.
    QCOMPARE(captions.size(), 9);
    QCOMPARE(captions.first(), QStringLiteral("\\L [abcdefghijklmnopqrstuvwxyz]"));
    QCOMPARE(captions.at(1), QStringLiteral("\\N [0123456789]"));

    // The button switches to the key page (index 1). Triggering a menu action switches back to the
    // pattern page (index 0).
    dialog.keysMenuButton()->click();
    QCOMPARE(dialog.pages()->currentIndex(), 1);
    dialog.patternEdit()->setText(QStringLiteral("ab"));
    // Puts the caret after "a", so the N key is inserted at index 1, giving "a\Nb". Its ten digits
    // give a count of 10.
    dialog.patternEdit()->setCursorPosition(1);
    dialog.keysMenu()->actions().at(1)->trigger();
    QCOMPARE(dialog.pages()->currentIndex(), 0);
    QCOMPARE(dialog.patternEdit()->text(), QStringLiteral("a\\Nb"));
    QCOMPARE(dialog.countEdit()->text(), QStringLiteral("10"));
}

void MaskDialogTest::keyCellsTakeOneUniqueByte() {
    MaskDialog dialog(nullptr, session_, keysPath_.toStdString());
    // The cell editor is opened through the view, so the window is shown and exposed before any
    // editing.
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QTableWidget* grid = dialog.keysGrid();
    dialog.pages()->setCurrentIndex(1);
    // Q is not one of the default keys, so the count starts at 0. Once V is renamed to Q, the same
    // pattern counts V's five characters.
    dialog.patternEdit()->setText(QStringLiteral("\\Q"));
    QCOMPARE(dialog.countEdit()->text(), QStringLiteral("0"));
    const int row = RowOfKey(grid, QStringLiteral("V"));

    // A refused key keeps the cell and says why.
    TypeKey(grid, row, QStringLiteral("XY"));                 // two characters
    QCOMPARE(grid->item(row, 0)->text(), QStringLiteral("V"));
    QVERIFY2(dialog.keysNote()->text().contains(QStringLiteral("one character of one byte")),
             qPrintable(dialog.keysNote()->text()));
    // ж is one character but two bytes in UTF-8, so the byte rule refuses it even though a length
    // check alone would pass.
    TypeKey(grid, row, QStringLiteral("ж"));                  // one character, two bytes
    QCOMPARE(grid->item(row, 0)->text(), QStringLiteral("V"));
    QVERIFY(dialog.keysNote()->text().startsWith(QStringLiteral("\"ж\" was not taken")));
    // N already belongs to the digit row, and a duplicate key is refused.
    TypeKey(grid, row, QStringLiteral("N"));                  // taken by another row
    QCOMPARE(grid->item(row, 0)->text(), QStringLiteral("V"));
    QVERIFY2(dialog.keysNote()->text().contains(QStringLiteral("another record")),
             qPrintable(dialog.keysNote()->text()));
    TypeKey(grid, row, QStringLiteral("Q"));
    QCOMPARE(grid->item(row, 0)->text(), QStringLiteral("Q"));
    QCOMPARE(dialog.keysNote()->text(), QString());
    // The pattern is not retyped, so the count must have been recomputed from the edited table.
    QCOMPARE(dialog.countEdit()->text(), QStringLiteral("5")); // follows the grid at once

    const int before = grid->rowCount();
    // Focus is on the pattern page first. This shows that addKeyRow itself switches to the key
    // page and opens the new key cell.
    dialog.patternEdit()->setFocus();
    dialog.addKeyRow();
    QCOMPARE(grid->rowCount(), before + 1);
    QCOMPARE(dialog.pages()->currentIndex(), 1);
    // The new record's key cell is open for typing.
    QCOMPARE(grid->currentRow(), before);
    QCOMPARE(grid->currentColumn(), 0);
    QVERIFY(qobject_cast<QLineEdit*>(grid->indexWidget(grid->model()->index(before, 0))));
    TypeKey(grid, before, QStringLiteral("Z"));
    // Filling the characters cell directly updates the key table at once, so Z maps to "xyz".
    grid->item(before, 1)->setText(QStringLiteral("xyz"));
    QCOMPARE(dialog.keyTable().KeyCharacters('Z'), std::string_view("xyz"));
}

void MaskDialogTest::deletingAKeyAsksFirst() {
    MaskDialog dialog(nullptr, session_, keysPath_.toStdString());
    QTableWidget* grid = dialog.keysGrid();
    const int rows = grid->rowCount();
    // The current cell is in column 1, which shows that deletion goes by the current row whatever
    // the column.
    grid->setCurrentCell(RowOfKey(grid, QStringLiteral("N")), 1);

    QString question, title;
    // The handler is registered before the call, because the box must be answered while
    // deleteKeyRow is still running. Answering No must leave every row in place.
    WhenShown<QMessageBox>([&question, &title](QMessageBox* box) {
        question = box->text();
        title = box->windowTitle();
        box->button(QMessageBox::No)->click();
    });
    dialog.deleteKeyRow();
    QCOMPARE(question, QStringLiteral("Are you shure you want to delete key?"));
    QCOMPARE(title, QStringLiteral("Korv"));
    QCOMPARE(grid->rowCount(), rows);

    WhenShown<QMessageBox>([](QMessageBox* box) { box->button(QMessageBox::Yes)->click(); });
    dialog.deleteKeyRow();
    QCOMPARE(grid->rowCount(), rows - 1);
    QCOMPARE(RowOfKey(grid, QStringLiteral("N")), -1);
}

void MaskDialogTest::keyFileRoundTripsWithQuoting() {
    // The file has a header line, CRLF line ends and quoted fields. The second line parses to the
    // key "," with the characters `say "hi", ok`: the doubled quotes become one quote and the
    // quoted comma stays in the field.
    const QByteArray original = QByteArrayLiteral("Keys,\"Combinations symbols\"\r\n"
                                                  "\",\",\"say \"\"hi\"\", ok\"\r\n"
                                                  "\" \",\"a b\"\r\n"
                                                  "D,0123456789\r\n");
    WriteFile(keysPath_, original);
    {
        MaskDialog dialog(nullptr, session_, keysPath_.toStdString());
        QTableWidget* grid = dialog.keysGrid();
        // The header is not a row, so the three records give three rows.
        QCOMPARE(grid->rowCount(), 3);
        QCOMPARE(grid->item(0, 0)->text(), QStringLiteral(","));
        QCOMPARE(grid->item(0, 1)->text(), QStringLiteral("say \"hi\", ok"));
        QCOMPARE(grid->item(1, 0)->text(), QStringLiteral(" "));
        QCOMPARE(grid->item(1, 1)->text(), QStringLiteral("a b"));
        dialog.patternEdit()->setText(QStringLiteral("\\D\\,"));
        // D has 10 digits and the "," key has 12 characters in `say "hi", ok`, so the count is 10
        // × 12 = 120.
        QCOMPARE(dialog.countEdit()->text(), QStringLiteral("120"));
        dialog.reject();
    }
    // After the dialog is destroyed, the file must match the original byte for byte, including
    // quoting and CRLF.
    QCOMPARE(ReadFile(keysPath_), original);
}

void MaskDialogTest::defaultsAreWrittenOnFirstClose() {
    QVERIFY(!QFile::exists(keysPath_));
    {
        MaskDialog dialog(nullptr, session_, keysPath_.toStdString());
        // With no file on disk, the nine default keys fill the table.
        QCOMPARE(dialog.keysGrid()->rowCount(), 9);
        dialog.accept();
    }
    const QByteArray written = ReadFile(keysPath_);
    // The written file starts with the same header used elsewhere, followed by the L row.
    QVERIFY(written.startsWith("Keys,\"Combinations symbols\"\r\nL,abcdefghijklmnopqrstuvwxyz\r\n"));
    // The characters column holds multi-byte UTF-8 text, although key cells themselves must be one
    // byte.
    QVERIFY(written.contains("B,абвгдеёжзийклмнопрстуфхцчшщъыьэюя\r\n"));

    // The file, not the session, is what the next opening shows.
    WriteFile(keysPath_, "Keys,\"Combinations symbols\"\r\nK,xy\r\n");
    MaskDialog reopened(nullptr, session_, keysPath_.toStdString());
    QCOMPARE(reopened.keysGrid()->rowCount(), 1);
    reopened.reject();
}

void MaskDialogTest::patternStaysForTheRun() {
    const std::string path = keysPath_.toStdString();
    // WhenShown runs the handler when RunMaskDialog shows its dialog. The handler sets the pattern
    // and then rejects.
    WhenShown<MaskDialog>([](MaskDialog* dialog) {
        dialog->patternEdit()->setText(QStringLiteral("kept\\V"));
        dialog->reject();
    });
    // A rejected dialog yields an empty optional.
    QVERIFY(!RunMaskDialog(nullptr, path));

    QString shown;
    // The second run shows the pattern typed during the rejected run. It was kept between calls
    // although the first run returned nothing.
    WhenShown<MaskDialog>([&shown](MaskDialog* dialog) {
        shown = dialog->patternEdit()->text();
        dialog->accept();
    });
    const std::optional<std::string> pattern = RunMaskDialog(nullptr, path);
    QCOMPARE(shown, QStringLiteral("kept\\V"));
    QVERIFY(pattern);
    QCOMPARE(*pattern, std::string("kept\\V"));
}

void MaskDialogTest::maskGeneratorReturnsTheWords() {
    const std::string path = keysPath_.toStdString();
    WhenShown<MaskDialog>([](MaskDialog* dialog) {
        dialog->patternEdit()->setText(QStringLiteral("\\N\\N"));
        dialog->accept();
    });
    // Unlike the ten-line examples memo, the generator returns every word: all 100, from 00 to 99
    // in order.
    const auto words = RunMaskGenerator(nullptr, path);
    QVERIFY(words);
    QCOMPARE(words->size(), std::size_t(100));
    QCOMPARE(words->front(), std::string("00"));
    QCOMPARE(words->back(), std::string("99"));

    WhenShown<MaskDialog>([](MaskDialog* dialog) { dialog->reject(); });
    QVERIFY(!RunMaskGenerator(nullptr, path));

    WhenShown<MaskDialog>([](MaskDialog* dialog) {
        dialog->patternEdit()->clear();
        dialog->accept();
    });
    const auto empty = RunMaskGenerator(nullptr, path);
    QVERIFY(empty);
    // An empty pattern yields one empty word, not an empty list.
    QCOMPARE(*empty, std::vector<std::string>{std::string()});
}

} // namespace korv

QTEST_MAIN(korv::MaskDialogTest)
#include "mask_dialog_test.moc"
