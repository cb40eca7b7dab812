// The options dialog and the source frame.
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QComboBox>
#include <QtTest>

#include "app/options.h"
#include "app/sources.h"
#include "dialogs/options_dialog.h"
#include "dialogs/source_options_frame.h"
#include "dialogs/whois_servers_page.h"
#include "engine/dispatcher.h"
#include "engine/scan_manager.h"
#include "model/domain_items.h"
#include "whois/whois_scanner.h"

namespace {

// Members are built in declaration order. The manager needs the dispatcher, and the list comes
// from the manager, so this order must stay.
struct Fixture {
    korv::LoopDispatcher dispatcher;
    korv::TScanManager manager{dispatcher, korv::BuiltInSources()};
    korv::TDomainItems& list = manager.NewList();
    korv::TOptionsRec options;
    korv::OptionsDialog dialog;

    // Opens the dialog, runs `whileOpen`, then presses `press`; returns ExecuteOptions.
    bool run(bool readOnly, std::function<void()> whileOpen,
             QDialogButtonBox::StandardButton press) {
        // A zero-time single shot runs after ExecuteOptions has entered its event loop. It waits
        // for the dialog to show, runs the edits and presses the button that ends the dialog.
        QTimer::singleShot(0, &dialog, [this, whileOpen, press] {
            QTRY_VERIFY(dialog.isVisible());
            whileOpen();
            dialog.buttons()->button(press)->click();
        });
        // In these tests Ok returns true and Cancel false. In read-only mode Ok also returns
        // false.
        return dialog.ExecuteOptions(list, options, manager, readOnly);
    }
    korv::CommonSourceOptionsFrame* frame() const {
        // Returns null when the first frame is not the common source frame.
        return qobject_cast<korv::CommonSourceOptionsFrame*>(dialog.frames().at(0));
    }
};

// Whether "Save by defalut" and "Load default" can be pressed, in that order.
QList<bool> groupButtonsEnabled(const korv::OptionsDialog& dialog) {
    // Results follow the order of the two texts, not the widget order. A missing button shortens
    // the list, so comparing against two values also checks that both buttons exist.
    QList<bool> enabled;
    for (const QString& text : {QStringLiteral("Save by defalut"), QStringLiteral("Load default")})
        for (const QPushButton* button : dialog.findChildren<QPushButton*>())
            if (button->text() == text) enabled << button->isEnabled();
    return enabled;
}

} // namespace

class OptionsDialogTest : public QObject {
    Q_OBJECT
private slots:
    void okTakesEveryValueOver();
    void readOnlyShowsOnlyOkAndChangesNothing();
    void cancelThenReopenShowsStoredValues();
    void outOfRangeValuesShowAtTheLimits();
    void defaultGroupsSaveAndLoad();
    void tabGoesThroughTheSourceFrameBeforeTheThreadCount();
    void serversPageShowsTheTableReadOnlyWithTheHostsInUse();
    void theWhoisSourceChoosesHowItsRdapRecordsAreUsed();
};

void OptionsDialogTest::theWhoisSourceChoosesHowItsRdapRecordsAreUsed() {
    Fixture f;
    auto& whois = dynamic_cast<korv::TWhoisScanner&>(f.manager.Source(0));
    // Starting from Off checks that the combo shows the source's current mode before the edit.
    whois.SetRdapMode(korv::RdapUse::Off);
    QVERIFY(f.run(
        false,
        [&] {
            QVERIFY(f.frame()->rdapCombo());
            // The combo index equals the enum's integer value.
            QCOMPARE(f.frame()->rdapCombo()->currentIndex(), int(korv::RdapUse::Off));
            f.frame()->rdapCombo()->setCurrentIndex(int(korv::RdapUse::Prefer));
        },
        QDialogButtonBox::Ok));
    QCOMPARE(whois.RdapMode(), korv::RdapUse::Prefer);
    // Cancel returns false and leaves the mode at Prefer, even though the combo was set to Both.
    QVERIFY(!f.run(
        false, [&] { f.frame()->rdapCombo()->setCurrentIndex(int(korv::RdapUse::Both)); },
        QDialogButtonBox::Cancel));
    QCOMPARE(whois.RdapMode(), korv::RdapUse::Prefer);
}

void OptionsDialogTest::serversPageShowsTheTableReadOnlyWithTheHostsInUse() {
    Fixture f;
    auto& whois = dynamic_cast<korv::TWhoisScanner&>(f.manager.Source(0));
    // Overrides the host for row 7. The table must show that host with the "(settings)" suffix in
    // place of the built-in one.
    whois.ServerHosts().SetHost(7, "127.0.0.1:4343");
    f.run(
        false,
        [&] {
            QTableWidget* table = f.dialog.serversPage()->table();
            QCOMPARE(table->rowCount(), whois.ServerTable().Count());
            QCOMPARE(table->item(0, 1)->text(), QStringLiteral("whois.tcinet.ru"));
            QCOMPARE(table->item(7, 1)->text(), QStringLiteral("127.0.0.1:4343 (settings)"));
            QCOMPARE(table->item(7, 2)->text(), QStringLiteral("com"));
            QCOMPARE(table->item(0, 3)->text(), QStringLiteral("30 / 65 s"));
            // No edit trigger is set, so the table cannot be edited from the view.
            QCOMPARE(table->editTriggers(), QAbstractItemView::NoEditTriggers);
        },
        QDialogButtonBox::Cancel);
}

void OptionsDialogTest::okTakesEveryValueOver() {
    Fixture f;
    korv::TKorvScanner& whois = f.manager.Source(0);
    // The time-out is stored in milliseconds and shown in seconds: 6000 ms appears as 6.
    whois.TimeOut = 6000;
    whois.Www = true;
    whois.SetTurnOff(true);
    f.list.SetGroupNames({"Old"});
    QVERIFY(f.run(
        false,
        [&] {
            QVERIFY(f.frame()->isVisible());
            QVERIFY(f.frame()->wwwCheck()->isHidden());
            // The seconds spin shows 6000 / 1000.
            QCOMPARE(f.frame()->timeOutSpin()->value(), 6);
            QVERIFY(!f.dialog.sourceList()->isEnabled());
            f.dialog.threadsSpin()->setValue(42);
            f.dialog.openFileOnRunCheck()->setChecked(true);
            // The trailing newline does not produce an empty group, so Ok stores just "Mine" and
            // "Watch".
            f.dialog.groupsEdit()->setPlainText(QStringLiteral("Mine\nWatch\n"));
        },
        QDialogButtonBox::Ok));
    QCOMPARE(whois.TimeOut.load(), 6000);
    // The www box is hidden for this source. Although Www was set to true before opening, Ok
    // clears it.
    QVERIFY(!whois.Www); // the whois source has no www option
    // After Ok the source is turned back on and its no-reply count is zero.
    QVERIFY(!whois.TurnOff());
    QCOMPARE(whois.NoReplyCount, 0);
    QCOMPARE(f.manager.MaxThreads, 42);
    QVERIFY(f.options.OpenFileOnRun);
    QCOMPARE(f.list.GroupNames(), (std::vector<std::string>{"Mine", "Watch"}));
    // The list's enabled flag for source 0 follows the source's Active value.
    QCOMPARE(f.list.SourceEnabled(0), whois.Active);
}

void OptionsDialogTest::readOnlyShowsOnlyOkAndChangesNothing() {
    Fixture f;
    f.manager.MaxThreads = 120;
    // In read-only mode Ok returns false. The widgets still accept edits, but none of them is
    // stored.
    QVERIFY(!f.run(
        true,
        [&] {
            QCOMPARE(f.dialog.windowTitle(), QStringLiteral("Options (Only Read)"));
            QVERIFY(f.dialog.buttons()->button(QDialogButtonBox::Cancel)->isHidden());
            QVERIFY(!f.dialog.threadsSpin()->isEnabled());
            QVERIFY(f.dialog.groupsEdit()->isReadOnly());
            QCOMPARE(groupButtonsEnabled(f.dialog), (QList<bool>{false, false}));
            f.dialog.threadsSpin()->setValue(7);
            f.dialog.openFileOnRunCheck()->setChecked(true);
        },
        QDialogButtonBox::Ok));
    QCOMPARE(f.manager.MaxThreads, 120);
    QVERIFY(!f.options.OpenFileOnRun);
}

void OptionsDialogTest::cancelThenReopenShowsStoredValues() {
    Fixture f;
    f.manager.Source(0).TimeOut = 5000;
    QVERIFY(!f.run(
        false, [&] { f.frame()->timeOutSpin()->setValue(20); }, QDialogButtonBox::Cancel));
    QCOMPARE(f.manager.Source(0).TimeOut.load(), 5000);
    QVERIFY(!f.run(
        false,
        [&] {
            // Reopening reads the stored 5000 ms again and shows 5, not the cancelled 20.
            QCOMPARE(f.frame()->timeOutSpin()->value(), 5);
            QCOMPARE(f.dialog.windowTitle(), QStringLiteral("Options"));
            int visible = 0;
            for (korv::SourceOptionsFrame* frame : f.dialog.frames())
                visible += frame->isVisible();
            // Exactly one frame is shown, and only one frame widget exists, so reopening builds no
            // second frame.
            QCOMPARE(visible, 1);
            QCOMPARE(f.dialog.findChildren<korv::SourceOptionsFrame*>().size(), qsizetype(1));
        },
        QDialogButtonBox::Cancel));
}

void OptionsDialogTest::outOfRangeValuesShowAtTheLimits() {
    Fixture f;
    // 900 threads and 45000 ms lie above the spin ranges. The spins show 500 and 30, and Ok writes
    // those clamped values back as 500 and 30000 ms.
    f.manager.MaxThreads = 900;
    f.manager.Source(0).TimeOut = 45000;
    QVERIFY(f.run(
        false,
        [&] {
            QCOMPARE(f.dialog.threadsSpin()->value(), 500);
            QCOMPARE(f.frame()->timeOutSpin()->value(), 30);
        },
        QDialogButtonBox::Ok));
    QCOMPARE(f.manager.MaxThreads, 500);
    QCOMPARE(f.manager.Source(0).TimeOut.load(), 30000);
}

void OptionsDialogTest::defaultGroupsSaveAndLoad() {
    QTemporaryDir folder;
    Fixture f;
    // The group file goes into a fresh folder, so it does not exist when loading is first tried.
    f.dialog.setGroupFilePath(folder.filePath(QStringLiteral("groups.dat")).toStdString());
    QVERIFY(!f.run(
        false,
        [&] {
            QCOMPARE(groupButtonsEnabled(f.dialog), (QList<bool>{true, true}));
            f.dialog.groupsEdit()->setPlainText(QStringLiteral("Kept"));
            // With no file, loading leaves the memo unchanged.
            f.dialog.loadDefaultGroups(); // no file yet: nothing changes
            QCOMPARE(f.dialog.groupsEdit()->toPlainText(), QStringLiteral("Kept"));
            f.dialog.groupsEdit()->setPlainText(QStringLiteral("One\nTwo"));
            f.dialog.saveDefaultGroups();
            f.dialog.groupsEdit()->setPlainText(QStringLiteral("Other"));
            // Loading after the save brings back "One\nTwo" and replaces "Other".
            f.dialog.loadDefaultGroups();
            QCOMPARE(f.dialog.groupsEdit()->toPlainText(), QStringLiteral("One\nTwo"));
        },
        QDialogButtonBox::Cancel));
    // The save and load touched only the memo and the file. Cancel leaves the list's groups empty.
    QVERIFY(f.list.GroupNames().empty()); // the memo only; Cancel stores nothing
}

void OptionsDialogTest::tabGoesThroughTheSourceFrameBeforeTheThreadCount() {
    Fixture f;
    f.run(
        false,
        [&] {
            // From the source list on, the frame's time-out comes before the thread count.
            QWidget* next = f.dialog.sourceList();
            // Walks the focus chain from the source list until it reaches the thread spin or the
            // time-out spin, or comes back to the list. The loop therefore ends even if neither
            // spin is in the chain, and the first target reached must be the time-out spin.
            do
                next = next->nextInFocusChain();
            while (next != f.dialog.threadsSpin() && next != f.frame()->timeOutSpin() &&
                   next != f.dialog.sourceList());
            QCOMPARE(next, static_cast<QWidget*>(f.frame()->timeOutSpin()));
        },
        QDialogButtonBox::Cancel);
}

QTEST_MAIN(OptionsDialogTest)
#include "options_dialog_test.moc"
