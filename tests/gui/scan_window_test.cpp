// Scans driven by the window against fakewhois on loopback: results reach the list
// view through the pass timer, and the end of the passes is announced once.

#include <QSignalSpy>
#include <QtTest>

#include "engine/scan_control.h"
#include "gui_test_support.h"
#include "list/domain_list_model.h"
#include "model/domain_codes.h"
#include "model/domain_items.h"
#include "model/domain_name.h"
#include "support/fake_rdap.h"
#include "support/fake_whois.h"
#include "support/scan_fixture.h"
#include "whois/whois_server_file.h"

using namespace korv;
using namespace korv::test;

namespace {

// Reply text for taken.ru, written under a .tmpl name in the replies folder. The test expects the
// window to show this row as Registered.
constexpr const char* kRuRegistered = "domain:        %NAME_UPPER%\r\n"
                                      "state:         REGISTERED, DELEGATED, VERIFIED\r\n"
                                      "registrar:     EXAMPLE-RU\r\n"
                                      "created:       2004-03-03T21:00:00Z\r\n"
                                      "paid-till:     2099-03-03T21:00:00Z\r\n";

// Takes the test start options and points them at a settings file, which WriteSettingsPointingAt
// writes into `dir`, aimed at the given fake server.
StartupOptions pointedAt(const TempDir& dir, const FakeWhois& server) {
    StartupOptions options = testStartup(dir);
    options.settingsPath = WriteSettingsPointingAt(dir, server);
    return options;
}

// Finds the visible column whose field is source 0's state field by walking the column table, then
// reads that cell in row `view`. Returns an empty string when no column shows the state.
QString stateText(const TFrmMain& window, int view) {
    const DomainListModel& model = window.Model();
    const int stateField = window.List().SourceStateField(0);
    for (int column = 0; column < model.columnCount(); ++column)
        if (window.List().ColumnTable()[size_t(column)].FieldIndex == stateField)
            return model.index(view, column).data().toString();
    return {};
}

} // namespace

class ScanWindowTest : public QObject {
    Q_OBJECT
private slots:
    void scanAllShowsResultsAndOneNotice();
    void stopEndsThePassesWithTheNotice();
    void openingWhileScanningAsksToStopFirst();
    void zonesOfTheRecordsFromDataAreCheckedAndUnservedOnesSaySo();
    void rdapZonesAreCheckedInTheSameColumns();
};

// Both names go to the RDAP server: taken.guru gets the reply with an expiration event and a
// registrar entity, and free.info has no reply file. The whois log must stay empty, showing that
// no whois query was made.
void ScanWindowTest::rdapZonesAreCheckedInTheSameColumns() {
    std::vector<WhoisServerFileError> errors;
    InstallWhoisServerTable(LoadWhoisServerTable(KORV_WHOIS_SERVER_DATA, "", errors));
    // Its destructor runs on every way out, including the early return of a failed QCOMPARE. The
    // table loaded here therefore never outlives this test.
    struct BuiltInTableAfterwards {
        ~BuiltInTableAfterwards() { InstallWhoisServerTable(nullptr); }
    } restore;
    TempDir replies, dir;
    replies.write("taken.guru.json", R"({"objectClassName":"domain","ldhName":"taken.guru",
        "events":[{"eventAction":"expiration","eventDate":"2099-01-01T00:00:00Z"}],
        "entities":[{"roles":["registrar"],"vcardArray":["vcard",[["fn",{},"text","Registrar One"]]]}]})");
    FakeWhois whois;
    FakeRdap rdap({"--replies", replies.path().string()});
    StartupOptions options = testStartup(dir);
    options.settingsPath =
        dir.write("korv.ini", SettingsPointingAt(whois, rdap.baseUrl(), rdap.caFile())).string();
    {
        TFrmMain window(options);
        window.show();
        window.AddDomains(parsed({"taken.guru", "free.info"}));
        QSignalSpy notices(&window, &TFrmMain::scanOverNoticeShown);
        window.ActnDmnRequestAll->trigger();
        // Results only arrive through the pass timer. Waiting for the single scan-over notice, up
        // to 30000 ms, is what shows every row has its state.
        QTRY_COMPARE_WITH_TIMEOUT(notices.size(), 1, 30000);
        QCOMPARE(stateText(window, 0), QStringLiteral("Registered"));
        QCOMPARE(stateText(window, 1), QStringLiteral("Free"));
        // Source 0's field 8 is expected to hold the "fn" text of the entity with the registrar
        // role.
        const int registrar = window.Manager().Source(0).FieldColumn(8);
        QCOMPARE(QString::fromStdString(window.List().GetString(0, registrar)), QStringLiteral("Registrar One"));
        // The server column names the RDAP host.
        const int server = window.Manager().Source(0).FieldColumn(1);
        QCOMPARE(QString::fromStdString(window.Manager().Source(0).ServerName(window.List().GetInt(0, server))),
                 QStringLiteral("127.0.0.1:%1").arg(rdap.port()));
    }
    QVERIFY(whois.queries().empty());
}

// Loads the real server table and requires it to parse without errors. The reply names cover a
// .de, a .co.uk and a .br registry. The .bz name is expected to come out as "No server".
void ScanWindowTest::zonesOfTheRecordsFromDataAreCheckedAndUnservedOnesSaySo() {
    std::vector<WhoisServerFileError> errors;
    InstallWhoisServerTable(LoadWhoisServerTable(KORV_WHOIS_SERVER_DATA, "", errors));
    struct BuiltInTableAfterwards {
        ~BuiltInTableAfterwards() { InstallWhoisServerTable(nullptr); }
    } restore;
    // A table that loaded with errors would make the state checks below meaningless.
    QVERIFY(errors.empty());
    TempDir replies, dir;
    replies.write("taken.de", "Domain: taken.de\r\nStatus: connect\r\n");
    replies.write("default.co.uk", "    No match for \"free.co.uk\".\r\n");
    replies.write("taken.br", "domain:      taken.br\r\nowner:       Jo\xe3o\r\ncreated:     20010317\r\n");
    FakeWhois server({"--replies", replies.path().string()});
    {
        TFrmMain window(pointedAt(dir, server));
        window.show();
        window.AddDomains(parsed({"taken.de", "free.co.uk", "taken.br", "example.bz"}));
        QSignalSpy notices(&window, &TFrmMain::scanOverNoticeShown);
        window.ActnDmnRequestAll->trigger();
        QTRY_COMPARE_WITH_TIMEOUT(notices.size(), 1, 30000);
        QCOMPARE(stateText(window, 0), QStringLiteral("Registered"));
        QCOMPARE(stateText(window, 1), QStringLiteral("Free"));
        QCOMPARE(stateText(window, 2), QStringLiteral("Registered"));
        QCOMPARE(stateText(window, 3), QStringLiteral("No server"));
        // The registry answers in ISO-8859-1; the list holds the person in UTF-8.
        const int person = window.Manager().Source(0).FieldColumn(5);
        QCOMPARE(QString::fromStdString(window.List().GetString(2, person)), QStringLiteral("João"));
    }
}

// The third name is an internationalised one with no reply file, and it is expected to be Free
// like free.ru.
void ScanWindowTest::scanAllShowsResultsAndOneNotice() {
    TempDir replies, dir;
    replies.write("taken.ru.tmpl", kRuRegistered);
    FakeWhois server({"--replies", replies.path().string()});
    TFrmMain window(pointedAt(dir, server));
    window.show();
    window.AddDomains(parsed({"taken.ru", "free.ru", "пример.рф"}));
    QSignalSpy notices(&window, &TFrmMain::scanOverNoticeShown);

    window.ActnDmnRequestAll->trigger();
    // Right after the trigger, either a worker is busy or passes are still queued. Results are
    // only applied by later ticks of the pass timer.
    QVERIFY(window.IsBusy() || window.Control().PassesLeft() > 0);
    QTRY_COMPARE_WITH_TIMEOUT(notices.size(), 1, 30000);
    QCOMPARE(stateText(window, 0), QStringLiteral("Registered"));
    QCOMPARE(stateText(window, 1), QStringLiteral("Free"));
    QCOMPARE(stateText(window, 2), QStringLiteral("Free"));
    // Panel 0 reads "No queries" once everything is answered.
    QCOMPARE(window.StatusPanelText(0), QStringLiteral("No queries"));
    QTest::qWait(500); // several more pass ticks
    // The count staying at 1 after further ticks is what shows the notice is given once and not on
    // every idle pass.
    QCOMPARE(notices.size(), 1);
}

// Twenty names meet a server that delays each reply by 2000 ms, so a stop arrives with work still
// queued.
void ScanWindowTest::stopEndsThePassesWithTheNotice() {
    TempDir dir;
    FakeWhois server({"--delay", "2000"});
    TFrmMain window(pointedAt(dir, server));
    window.show();
    std::vector<std::string> names;
    for (int i = 0; i < 20; ++i)
        names.push_back("slow" + std::to_string(i) + ".ru");
    window.AddDomains(parsed(names)); // more names than servers: some wait in the queue
    QSignalSpy notices(&window, &TFrmMain::scanOverNoticeShown);
    window.StartScan(false, false);
    QTRY_VERIFY_WITH_TIMEOUT(window.Manager().IsScanning(), 5000);
    window.ActnDmnStop->trigger();
    // The row that was under way may be offered again in the remaining passes.
    QTRY_COMPARE_WITH_TIMEOUT(notices.size(), 1, 30000);
    int notRequested = 0;
    for (int row = 0; row < window.List().RowCount(); ++row) {
        const int state = window.List().GetInt(row, window.List().SourceStateField(0));
        // After the passes end, no row may still be waiting for a request. At least one row must
        // have been left as never requested by the stop.
        QVERIFY(state != rcWait4Request);
        if (state == rcNotRequested) ++notRequested;
    }
    QVERIFY(notRequested > 0);
}

// Importing while a scan runs asks first. A No leaves the list and the scan as they were, with
// exactly one question asked. A Yes stops the scan and imports the second name.
void ScanWindowTest::openingWhileScanningAsksToStopFirst() {
    TempDir dir;
    FakeWhois server({"--delay", "5000"});
    TFrmMain window(pointedAt(dir, server));
    window.show();
    window.AddDomains(parsed({"slow.ru"}));
    window.StartScan(false, false);
    QTRY_VERIFY_WITH_TIMEOUT(window.Manager().IsScanning(), 5000);
    const QString names = qPath(dir.write("more.txt", "more.ru\n"));
    {
        MessageBoxAnswerer refuse({QMessageBox::No});
        window.ImportDomainList(names);
        QCOMPARE(refuse.texts().size(), 1);
        QCOMPARE(window.Model().rowCount(), 1);
        QVERIFY(window.Manager().IsScanning());
    }
    MessageBoxAnswerer stop({QMessageBox::Yes});
    window.ImportDomainList(names);
    QVERIFY(!window.IsBusy());
    QCOMPARE(window.Model().rowCount(), 2);
}

QTEST_MAIN(ScanWindowTest)
#include "scan_window_test.moc"
