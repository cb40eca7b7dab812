// The status bar and the tray tip: every panel holds its longest text at the default
// window size in each shipped language, and a scan says what it has done, what fails
// and which server's limit it waits for.

#include <QFontMetrics>
#include <QLabel>
#include <QSignalSpy>
#include <QSystemTrayIcon>
#include <QTranslator>
#include <QtTest>

#include "base/date_time.h"
#include "engine/scan_control.h"
#include "gui_test_support.h"
#include "model/domain_codes.h"
#include "model/domain_items.h"
#include "support/fake_whois.h"
#include "support/scan_fixture.h"
#include "whois/whois_scanner.h"
#include "whois/whois_servers.h"
#include "window/status_texts.h"

using namespace korv;
using namespace korv::test;

namespace {

// The width the main window is expected to keep after the panels are filled. The test compares
// window.width() with it to show that no panel text widened the window.
constexpr int kDefaultWidth = 722;

// A text fits when its advance in the panel's own font is at most the width inside the panel's
// frame and margins. An equal width still counts as fitting.
bool fits(const QLabel* panel, const QString& text) {
    return panel->fontMetrics().horizontalAdvance(text) <= panel->contentsRect().width();
}

} // namespace

class StatusBarTest : public QObject {
    Q_OBJECT
private slots:
    void panelsHoldTheirLongestTexts_data();
    void panelsHoldTheirLongestTexts();
    void aScanSaysWhatItDidAndWhatItWaitsFor();
};

// An empty language means no translator is installed, so the texts stay as the sources write them.
// "korv_ru" is loaded from the build's languages folder.
void StatusBarTest::panelsHoldTheirLongestTexts_data() {
    QTest::addColumn<QString>("language");
    QTest::newRow("English") << QString();
    QTest::newRow("Russian") << QStringLiteral("korv_ru");
}

void StatusBarTest::panelsHoldTheirLongestTexts() {
    QFETCH(QString, language);
    // The translator is installed before the window is built and before the StatusTexts strings
    // below are made, so both exist while it is in place.
    QTranslator translator;
    if (!language.isEmpty()) {
        QVERIFY(translator.load(language, QStringLiteral(KORV_BINARY_DIR "/languages")));
        QCoreApplication::installTranslator(&translator);
    }
    TempDir dir;
    {
        // The window lives in an inner scope, so it is destroyed while the translator is still
        // installed, before removeTranslator runs.
        TFrmMain window(testStartup(dir));
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // Two names give panel 2 a real text, which is checked at the end as the panel shows it.
        window.AddDomains(parsed({"first.ru", "second.com"}));
        window.UpdateActions();
        QCOMPARE(window.width(), kDefaultWidth); // the panels did not widen the window

        ScanProgress most;
        // Every counter is set to TDomainItems::kMaxRows, so Counts is measured with the largest
        // numbers this test puts in it.
        most.done = most.failing = most.retried = TDomainItems::kMaxRows;
        // Each entry pairs a panel index with a text that panel may show. Panel 0 is tried with
        // three texts, and panel 2 with two counts, kMaxRows and 10000000.
        const struct {
            int panel;
            QString text;
        } longest[] = {
            {1, StatusTexts::Performed(100)},    {2, StatusTexts::Domains(TDomainItems::kMaxRows)},
            {2, StatusTexts::Domains(10000000)}, {3, StatusTexts::Counts(most)},
            {0, StatusTexts::NoQueries()},       {0, StatusTexts::Pause()},
            {0, QStringLiteral("Whois: 120")},
        };
        // Each text is measured against its own panel, and a failure message names the text that
        // did not fit.
        for (const auto& c : longest)
            QVERIFY2(fits(window.StatusPanel(c.panel), c.text), qPrintable(c.text));
        QVERIFY2(fits(window.StatusPanel(2), window.StatusPanelText(2)),
                 qPrintable(window.StatusPanelText(2)));
    }
    // The translator is removed after the window is gone, so the next data row starts with no
    // translator.
    QCoreApplication::removeTranslator(&translator);
}

void StatusBarTest::aScanSaysWhatItDidAndWhatItWaitsFor() {
    // The answering server replies from the files in `replies`. The silent one never answers, so a
    // query sent to it ends only when the scanner gives up.
    TempDir replies, dir;
    replies.write("default.msk.ru", "Domain not found.\r\n");
    FakeWhois answering({"--replies", replies.path().string()});
    FakeWhois silent({"--action", "hang"});
    StartupOptions options = testStartup(dir, true);
    // The settings point every server record at the silent server; only record 9 is redirected to
    // the answering one below.
    options.settingsPath = WriteSettingsPointingAt(dir, silent);
    TFrmMain window(options);
    // dynamic_cast to a reference throws std::bad_cast if source 0 is not a TWhoisScanner.
    auto& whois = dynamic_cast<TWhoisScanner&>(window.Manager().Source(0));
    PointServersAt(whois.ServerHosts(), answering.hostPort(), {9});
    whois.TimeOut = 200;
    window.show();
    window.AddDomains(parsed({"a.msk.ru", "b.ru"}));
    // The spy is attached before the scan starts, so a notice shown early is still counted.
    QSignalSpy notices(&window, &TFrmMain::scanOverNoticeShown);
    window.StartScan(false, false);
    QTRY_COMPARE_WITH_TIMEOUT(notices.size(), 1, 30000);
    window.UpdateActions();
    QCOMPARE(window.StatusPanelText(0), QStringLiteral("No queries"));
    QCOMPARE(window.StatusPanelText(1), QStringLiteral("Performed: 50%")); // one of two answered
    QVERIFY2(window.StatusPanelText(3).startsWith(QStringLiteral("Done: 1, failing: 1, retried: ")),
             qPrintable(window.StatusPanelText(3)));
    // A non-zero retried count shows that at least one query was sent again.
    QVERIFY(!window.StatusPanelText(3).endsWith(QStringLiteral("retried: 0")));

    // The answering server's window is spent: the scan waits and says for whom.
    const TWhoisServer& limited = WhoisServers[9];
    // MaxRequests requests stamped with the current time are saved for record 9, so the scanner
    // finds that server's limit already reached.
    whois.SetSavedRequests(9, 0, TRequests(limited.MaxRequests, NowLocal()));
    // Row 0 goes back to rcWait4Request for source 0, so the resumed scan has a name to ask the
    // limited server about.
    window.List().SetInt(0, window.List().SourceStateField(0), rcWait4Request);
    window.StartScan(false, true);
    // The expected phrase names answering.hostPort(), the host that record 9 now points at.
    const QString waiting =
        QStringLiteral("waiting for %1 limits, ").arg(QString::fromStdString(answering.hostPort()));
    QTRY_VERIFY_WITH_TIMEOUT(window.StatusPanelText(0).contains(waiting), 5000);
    QVERIFY2(window.StatusPanelText(0).startsWith(QStringLiteral("Whois: ")),
             qPrintable(window.StatusPanelText(0)));
    QVERIFY(window.TrayIcon());
    QVERIFY2(window.TrayIcon()->toolTip().contains(waiting),
             qPrintable(window.TrayIcon()->toolTip()));
    // The tip carries the counts as well, and they read Done: 0 for this second scan.
    QVERIFY(window.TrayIcon()->toolTip().contains(QStringLiteral("Done: 0, failing: ")));

    window.SetPaused(true);
    // Pausing stops the scan, and the panels are refreshed only after the manager reports it is no
    // longer scanning.
    QTRY_VERIFY_WITH_TIMEOUT(!window.Manager().IsScanning(), 5000);
    window.UpdateActions();
    QCOMPARE(window.StatusPanelText(0), QStringLiteral("Pause"));
    QCOMPARE(window.StatusPanelText(1), QStringLiteral("Performed: 0%"));
    window.StopScan();
}

QTEST_MAIN(StatusBarTest)
#include "status_bar_test.moc"
