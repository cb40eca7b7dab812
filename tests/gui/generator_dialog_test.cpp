// The domain names generator: its live counter, the zone chooser, the hand-over of the names
// through the entry point, mask mode, and cancelling a large generation.

#include <QCheckBox>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>

#include "generator_test_modal.h"
#include "generators/generation_runner.h"
#include "generators/generator_launch.h"
#include "generators/mask_dialog.h"
#include "generators/name_generator_dialog.h"
#include "generators/zones_frame.h"

using korv::testing::WhenShown;
using namespace Qt::Literals::StringLiterals;

namespace korv {
namespace {

// Numbers each word after the stem, e.g. Words("w", 3) gives w0, w1, w2.
QStringList Words(const QString& stem, int count) {
    QStringList words;
    for (int i = 0; i < count; ++i)
        words << stem + QString::number(i);
    return words;
}

// Types text the way a keyboard layout delivers it (QTest::keyClicks takes Latin-1 only).
void TypeText(QWidget* widget, const QString& text) {
    // A single key press carrying the whole text delivers Cyrillic too, which the editor
    // lower-cases like typed Latin.
    QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, text);
    QApplication::sendEvent(widget, &press);
}

void LeaveEdit(QLineEdit* edit) {
    // Sending FocusOut straight to the edit triggers the apply-on-leave path without showing the
    // dialog or moving real focus.
    QFocusEvent focusOut(QEvent::FocusOut, Qt::TabFocusReason);
    QApplication::sendEvent(edit, &focusOut);
}

void ChooseZones(NameGeneratorDialog* dialog, const QString& zones) {
    // applyZonesText is called right away, so the selection and counter change without a focus
    // change.
    dialog->zones()->zonesEdit()->setText(zones);
    dialog->zones()->applyZonesText();
}

std::string Shown(const TDomainName& name) {
    // Joins the name and its zone with a dot, e.g. "ab" in com gives "ab.com".
    return name.Name + "." + std::string(ZoneName(name.Zone));
}

} // namespace

class GeneratorDialogTest : public QObject {
    Q_OBJECT

private slots:
    void counter_data();
    void counter();
    void typedKeywordsAreLowerCasedAndCounted();
    void zoneTextIsAppliedOnLeavingTheEdit();
    void menuActionsAndLinksReplaceTheSelection();
    void okHandsOverTheNamesInOrder();
    void okWithOnlyEmptyListsGivesNoNames();
    void cancelReturnsNothingAndNextCallStartsEmpty();
    void maskModeFillsTheMiddleList();
    void menuCommandsWorkOnTheFocusedList();
    void cancellingALargeGenerationHandsOverNothing();
    void longWordListsGoInWithProgressAndCancelTakesThemOut();
    void releasedListIsEmptyQuietAndStillEditable();
};

void GeneratorDialogTest::counter_data() {
    QTest::addColumn<QString>("prefixes");
    QTest::addColumn<QString>("middles");
    QTest::addColumn<QString>("suffixes");
    QTest::addColumn<QString>("zones");
    QTest::addColumn<bool>("hyphen");
    QTest::addColumn<QString>("expected");

    // One prefix and one suffix with hyphens allowed give four forms (ab, a-b, a-b, a--b, as
    // okHandsOverTheNamesInOrder lists them), times two zones: 8.
    QTest::newRow("one word each end, two zones, hyphens") << u"a"_s << u""_s << u"b"_s << u"com, net"_s
                                                           << true << u"8"_s;
    // With every list empty, one zone still counts as one name.
    QTest::newRow("empty lists, one zone") << u""_s << u""_s << u""_s << u"com"_s << false << u"1"_s;
    QTest::newRow("no zone") << u"a\nb"_s << u"c"_s << u"d"_s << u""_s << true << u"0"_s;
    // "a\n\nb\n" has three lines (a, an empty line, b) because the final break adds none; "x\n"
    // has one; 3 x 1 x 1 x one zone = 3.
    QTest::newRow("empty lines count, a final break adds none")
        << u"a\n\nb\n"_s << u"x\n"_s << u""_s << u"com"_s << false << u"3"_s;
    // 10000 x 10000 x 10000 words, times 4 for hyphens, times 2 zones gives 8000000000000, far
    // beyond 32 bits, shown without digit grouping.
    QTest::newRow("ten thousand words per list") << Words(u"w"_s, 10000).join(QLatin1Char('\n'))
                                                 << Words(u"m"_s, 10000).join(QLatin1Char('\n'))
                                                 << Words(u"s"_s, 10000).join(QLatin1Char('\n'))
                                                 << u"com, net"_s << true << u"8000000000000"_s;
}

void GeneratorDialogTest::counter() {
    QFETCH(QString, prefixes);
    QFETCH(QString, middles);
    QFETCH(QString, suffixes);
    QFETCH(QString, zones);
    QFETCH(bool, hyphen);
    QFETCH(QString, expected);

    NameGeneratorDialog dialog;
    dialog.prefixFrame()->memo()->setPlainText(prefixes);
    dialog.middleFrame()->memo()->setPlainText(middles);
    dialog.suffixFrame()->memo()->setPlainText(suffixes);
    ChooseZones(&dialog, zones);
    dialog.hyphenOption()->setChecked(hyphen);

    QCOMPARE(dialog.countLabel()->text(), expected);
    // OK is enabled exactly when the counter is not "0".
    QCOMPARE(dialog.okButton()->isEnabled(), expected != QLatin1String("0"));
}

void GeneratorDialogTest::typedKeywordsAreLowerCasedAndCounted() {
    NameGeneratorDialog dialog;
    dialog.show();
    // The window must be exposed before key events reach the editor.
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    KeywordsFrame* frame = dialog.prefixFrame();
    QCOMPARE(frame->statusText(), QStringLiteral("Keywords: 0"));
    QTest::keyClicks(frame->memo(), QStringLiteral("BuY"));
    QTest::keyClick(frame->memo(), Qt::Key_Return);
    TypeText(frame->memo(), QStringLiteral("ПРОДАЙ"));
    // Both the Latin and the Cyrillic word come out lower-cased, one per line.
    QCOMPARE(frame->memo()->toPlainText(), QStringLiteral("buy\nпродай"));
    QCOMPARE(frame->statusText(), QStringLiteral("Keywords: 2"));

    // Ctrl+U undoes the last edit.
    frame->memo()->selectAll();
    // Deleting everything drops the count to 0; Ctrl+U then brings the deleted text back.
    QTest::keyClick(frame->memo(), Qt::Key_Delete);
    QCOMPARE(frame->statusText(), QStringLiteral("Keywords: 0"));
    QTest::keyClick(frame->memo(), Qt::Key_U, Qt::ControlModifier);
    QCOMPARE(frame->memo()->toPlainText(), QStringLiteral("buy\nпродай"));
}

void GeneratorDialogTest::zoneTextIsAppliedOnLeavingTheEdit() {
    NameGeneratorDialog dialog;
    ZonesFrame* zones = dialog.zones();
    QLineEdit* edit = zones->zonesEdit();
    QTest::keyClicks(edit, QStringLiteral("NET, .com, nosuchzone"));
    // "nosuchzone" stays in the edit while typing and is only dropped when the text is applied.
    QCOMPARE(edit->text(), QStringLiteral("net, .com, nosuchzone")); // lower-cased as typed
    LeaveEdit(edit);

    TZoneSet expected;
    expected.insert(dzCom);
    expected.insert(dzNet);
    QVERIFY(zones->selection() == expected);
    // After applying, the edit is rewritten from the selection in enum order, with ".com"
    // normalised and the unknown word gone.
    QCOMPARE(edit->text(), dzCom < dzNet ? QStringLiteral("com, net") : QStringLiteral("net, com"));
    QCOMPARE(zones->checkList()->item(dzCom)->checkState(), Qt::Checked);
    // With every list empty, each chosen zone counts as one name: two zones give 2.
    QCOMPARE(dialog.countLabel()->text(), QStringLiteral("2"));

    // The "IDN" link replaces the selection.
    auto* idnLink = zones->findChild<QLabel*>(QStringLiteral("zoneLink5"));
    QVERIFY(idnLink);
    // Emitting linkActivated stands in for clicking the "IDN" label; the set it picks replaces com
    // and net instead of being added to them.
    emit idnLink->linkActivated(QStringLiteral("#"));
    QVERIFY(zones->selection() == IdnZones());
    QVERIFY(!zones->selection().contains(dzCom));

    // The edit's button applies too; clicking a check box updates the edit.
    edit->setText(QStringLiteral("org"));
    // Applying "org" replaces the old selection, so the count is 1; ticking net then makes it 2
    // and writes net back into the edit.
    zones->applyAction()->trigger();
    QCOMPARE(zones->zoneCount(), 1);
    zones->checkList()->item(dzNet)->setCheckState(Qt::Checked);
    QCOMPARE(zones->zoneCount(), 2);
    QVERIFY(edit->text().contains(QStringLiteral("net")));
}

void GeneratorDialogTest::menuActionsAndLinksReplaceTheSelection() {
    NameGeneratorDialog dialog;
    // Walks each menu of the menu bar and each submenu in it, triggers the first action whose text
    // equals the caption and reports whether one was found. The comma expression triggers and then
    // yields true.
    const auto selectEntry = [&](const QString& caption) {
        for (QAction* menu : dialog.menuBar()->actions())
            for (QAction* entry : menu->menu()->actions())
                if (entry->menu())
                    for (QAction* choice : entry->menu()->actions())
                        if (choice->text() == caption) return choice->trigger(), true;
        return false;
    };
    QVERIFY(selectEntry(QStringLiteral("All zones")));
    QCOMPARE(dialog.zones()->zoneCount(), kKnownZoneCount);
    QCOMPARE(dialog.zones()->checkList()->count(), kKnownZoneCount);
    QVERIFY(selectEntry(QStringLiteral("Chineese")));
    QVERIFY(dialog.zones()->selection() == ChineseZones);
    QVERIFY(selectEntry(QStringLiteral("Clear")));
    QCOMPARE(dialog.zones()->zoneCount(), 0);
    // An empty selection gives a count of 0, so OK is disabled.
    QVERIFY(!dialog.okButton()->isEnabled());
}

void GeneratorDialogTest::okHandsOverTheNamesInOrder() {
    // RunNameGenerator blocks in the dialog's exec(), so the action is scheduled first and runs
    // from that loop.
    WhenShown<NameGeneratorDialog>([](NameGeneratorDialog* dialog) {
        dialog->prefixFrame()->memo()->setPlainText(QStringLiteral("a"));
        dialog->suffixFrame()->memo()->setPlainText(QStringLiteral("b"));
        ChooseZones(dialog, QStringLiteral("net, com"));
        dialog->hyphenOption()->setChecked(true);
        dialog->okButton()->click();
    });
    const std::optional<TDomainArray> names = RunNameGenerator(nullptr, std::string());
    QVERIFY(names);
    std::vector<std::string> shown;
    for (const TDomainName& name : *names)
        shown.push_back(Shown(name));
    // The expected order is zone by zone in enum order, and within a zone the four hyphen forms in
    // the order the counter's example gives.
    const std::string first(ZoneName(std::min(dzCom, dzNet)));
    const std::string second(ZoneName(std::max(dzCom, dzNet)));
    const std::vector<std::string> expected = {
        "ab." + first,  "a-b." + first,  "a-b." + first,  "a--b." + first,
        "ab." + second, "a-b." + second, "a-b." + second, "a--b." + second};
    QCOMPARE(shown, expected);
}

void GeneratorDialogTest::okWithOnlyEmptyListsGivesNoNames() {
    // The string is shared because the nested action is copied into a second timer, and the test
    // reads the result after both timers have gone.
    auto told = std::make_shared<QString>();
    WhenShown<NameGeneratorDialog>([told](NameGeneratorDialog* dialog) {
        ChooseZones(dialog, QStringLiteral("com"));
        dialog->okButton()->click();
        // The message box is looked for only once OK has been clicked; it is accepted after its
        // title and text are recorded.
        WhenShown<QMessageBox>([told](QMessageBox* box) {
            *told = box->windowTitle() + QLatin1Char('|') + box->text();
            box->accept();
        });
    });
    const std::optional<TDomainArray> names = RunNameGenerator(nullptr, std::string());
    QVERIFY(names);
    // An OK that yields no names still returns an engaged, empty array, not nullopt.
    QVERIFY(names->empty());
    // OK that adds nothing says so.
    QVERIFY2(told->startsWith(QStringLiteral("Korv|")) &&
                 told->contains(QStringLiteral("nothing was added")),
             qPrintable(*told));
}

void GeneratorDialogTest::cancelReturnsNothingAndNextCallStartsEmpty() {
    WhenShown<NameGeneratorDialog>([](NameGeneratorDialog* dialog) {
        dialog->prefixFrame()->memo()->setPlainText(QStringLiteral("kept"));
        ChooseZones(dialog, QStringLiteral("com"));
        dialog->hyphenOption()->setChecked(true);
        dialog->maxLength()->setValue(5);
        dialog->reject();
    });
    // Rejecting gives nullopt.
    QVERIFY(!RunNameGenerator(nullptr, std::string()));

    bool fresh = false;
    WhenShown<NameGeneratorDialog>([&fresh](NameGeneratorDialog* dialog) {
        // The second run has to start from defaults — no words, no zones, hyphens off, maximum
        // length 63, counter 0 — so nothing set in the cancelled run carries over.
        fresh = dialog->prefixFrame()->lineCount() == 0 && dialog->zones()->zoneCount() == 0 &&
                !dialog->hyphenOption()->isChecked() && dialog->maxLength()->value() == 63 &&
                dialog->countLabel()->text() == QLatin1String("0");
        dialog->reject();
    });
    QVERIFY(!RunNameGenerator(nullptr, std::string()));
    QVERIFY(fresh);
}

void GeneratorDialogTest::maskModeFillsTheMiddleList() {
    QTemporaryDir dir;
    const std::string keysPath = dir.filePath(QStringLiteral("MaskKeys.csv")).toStdString();
    QStringList middle;
    int prefixLines = -1;
    // The mask window opens over the generator; the generator is looked at once it is gone.
    WhenShown<MaskDialog>([&](MaskDialog* mask) {
        // The test expects this pattern to give ten words, x0 to x9.
        mask->patternEdit()->setText(QStringLiteral("x\\N"));
        mask->accept();
        WhenShown<NameGeneratorDialog>([&](NameGeneratorDialog* dialog) {
            // The generator action is registered only after the mask window has been accepted, and
            // it reads the middle list the mask words were put into.
            middle = dialog->middleFrame()->memo()->toPlainText().split(QLatin1Char('\n'));
            prefixLines = dialog->prefixFrame()->lineCount();
            dialog->reject();
        });
    });
    QVERIFY(!RunNameGenerator(nullptr, keysPath, NameGeneratorMode::mask));
    QCOMPARE(prefixLines, 0);
    // Splitting text that ends in a line break leaves an empty last part, hence 11 parts for ten
    // words.
    QCOMPARE(middle.size(), 11); // ten words, each ending in a line break
    QCOMPARE(middle.first(), QStringLiteral("x0"));
    QCOMPARE(middle.at(9), QStringLiteral("x9"));
}

void GeneratorDialogTest::menuCommandsWorkOnTheFocusedList() {
    NameGeneratorDialog dialog;
    // Before anything has focus, the middle list counts as the focused one.
    QCOMPARE(dialog.focusedKeywords(), dialog.middleFrame()); // nothing focused before showing
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    int calls = 0;
    // The stub replaces the mask window: it counts its calls and returns one empty word.
    dialog.setMaskWordsSource([&calls](QWidget*) {
        ++calls;
        return std::optional<std::vector<std::string>>(std::vector<std::string>{""});
    });
    // setFocus only takes effect once the dialog is shown, hence the exposure wait above.
    dialog.suffixFrame()->memo()->setFocus();
    QCOMPARE(dialog.focusedKeywords(), dialog.suffixFrame());

    // An empty confirmed pattern adds one empty word.
    dialog.focusedKeywords()->generateKeywordsByMask();
    QCOMPARE(calls, 1);
    QCOMPARE(dialog.suffixFrame()->lineCount(), 1);
    QCOMPARE(dialog.suffixFrame()->statusText(), QStringLiteral("Keywords: 1"));
    // The empty word goes only into the focused suffix list; the middle list stays empty.
    QCOMPARE(dialog.middleFrame()->lineCount(), 0);
}

void GeneratorDialogTest::cancellingALargeGenerationHandsOverNothing() {
    // 1000 x 1000 words with hyphens in one zone: four million candidates, far more than
    // the worker makes before the progress window's Cancel reaches it.
    WhenShown<NameGeneratorDialog>([](NameGeneratorDialog* dialog) {
        dialog->prefixFrame()->memo()->setPlainText(Words(QStringLiteral("p"), 1000).join(QLatin1Char('\n')));
        dialog->suffixFrame()->memo()->setPlainText(Words(QStringLiteral("s"), 1000).join(QLatin1Char('\n')));
        ChooseZones(dialog, QStringLiteral("com"));
        dialog->hyphenOption()->setChecked(true);
        dialog->okButton()->click();
    });
    bool progressShown = false;
    // Both actions run from the event loop that RunNameGenerator enters. The progress window's
    // Cancel makes the whole run return nullopt.
    WhenShown<GenerationProgressDialog>([&progressShown](GenerationProgressDialog* progress) {
        progressShown = true;
        progress->cancelButton()->click();
    });
    const std::optional<TDomainArray> names = RunNameGenerator(nullptr, std::string());
    QVERIFY(progressShown);
    QVERIFY(!names);
}

void GeneratorDialogTest::longWordListsGoInWithProgressAndCancelTakesThemOut() {
    KeywordsFrame frame(QStringLiteral("list"));
    frame.memo()->setPlainText(QStringLiteral("first\nlast"));
    std::vector<std::string> words;
    for (int i = 0; i < 50000; ++i)
        words.push_back("w" + std::to_string(i));
    // Each call of generateKeywordsByMask gets the same 50000 words.
    frame.setMaskWordsSource([&words](QWidget*) { return std::optional(words); });

    bool progressShown = false;
    WhenShown<GenerationProgressDialog>([&progressShown](GenerationProgressDialog* progress) {
        progressShown = true;
        progress->cancelButton()->click();
    });
    // The first run is cancelled from the progress window, and the two lines already there stay as
    // they were.
    frame.generateKeywordsByMask();
    QVERIFY(progressShown);
    QCOMPARE(frame.memo()->toPlainText(), QStringLiteral("first\nlast"));
    QCOMPARE(frame.statusText(), QStringLiteral("Keywords: 2"));

    // The WhenShown action runs only once, so this second run is not cancelled: the 50000 words
    // follow the existing two, giving 50002, with w0 at index 2.
    frame.generateKeywordsByMask();
    QCOMPARE(frame.lineCount(), 50002);
    QCOMPARE(frame.lines().at(2), std::string("w0"));
    QCOMPARE(frame.lines().back(), std::string("w49999"));
}

// A closing generator lets go of its lists before the window goes: nobody hears of it, and
// the editor it leaves behind is an ordinary, empty one.
void GeneratorDialogTest::releasedListIsEmptyQuietAndStillEditable() {
    KeywordsFrame frame(QStringLiteral("list"));
    frame.memo()->setPlainText(Words(QStringLiteral("w"), 30000).join(QLatin1Char('\n')));
    // The default font is kept so that the test can check that releasing the lines leaves it as it
    // was.
    const QFont font = frame.memo()->document()->defaultFont();
    int changes = 0;
    // The text was set before connecting, so only changes made from here on are counted.
    connect(&frame, &KeywordsFrame::keywordsChanged, this, [&changes] { ++changes; });

    frame.releaseLines();
    QCOMPARE(changes, 0);
    QVERIFY(frame.memo()->document()->isEmpty());
    QCOMPARE(frame.memo()->document()->defaultFont(), font);

    QTest::keyClicks(frame.memo(), QStringLiteral("New"));
    // Typing into the released editor works as usual, and the word is lower-cased.
    QCOMPARE(frame.lines(), std::vector<std::string>{"new"});
    QCOMPARE(frame.statusText(), QStringLiteral("Keywords: 1"));
    // Editing after the release emits keywordsChanged again.
    QVERIFY(changes > 0);
}

} // namespace korv

QTEST_MAIN(korv::GeneratorDialogTest)
#include "generator_dialog_test.moc"
