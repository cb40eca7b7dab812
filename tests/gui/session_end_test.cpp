// Ending without the exit command: a signal stops the scan and saves the settings, the
// recent list, the window state, the request histories and a changed list, which the
// next start offers to reopen. The program runs here as it starts (this test binary
// started again with --run-program), against fakewhois on loopback.

#include <QProcess>
#include <QtTest>

#include <csignal>
#include <filesystem>

#include "app/recovery_document.h"
#include "gui_test_support.h"
#include "list/domain_list_model.h"
#include "model/domain_items.h"
#include "settings/ini_file.h"
#include "support/fake_whois.h"
#include "window/desktop_program.h"

using namespace korv;
using namespace korv::test;

namespace {

constexpr const char* kRunProgram = "--run-program";
// The names the started program adds and scans, comma-separated.
constexpr const char* kScanNamesVariable = "KORV_TEST_SCAN_NAMES";

const std::vector<std::string> kScannedNames = {"first.ru", "second.ru", "third.com"};

// The program as main() runs it; the hook adds the names and starts scanning them.
int runProgram(int argc, char** argv) {
    QApplication app(argc, argv);
    const QStringList names =
        qEnvironmentVariable(kScanNamesVariable).split(QLatin1Char(','), Qt::SkipEmptyParts);
    return RunDesktopProgram(app, [names](TFrmMain& window) {
        const auto addAndScan = [&window, names] {
            std::vector<std::string> texts;
            for (const QString& name : names) texts.push_back(name.toStdString());
            window.AddDomains(parsed(texts));
            window.StartScan(false, false);
        };
        // After the document on the command line is in.
        if (!window.CurrentFileName().isEmpty())
            addAndScan();
        else
            QObject::connect(&window, &TFrmMain::documentOpened, &window, addAndScan,
                             Qt::SingleShotConnection);
    });
}

// A document holding `names`, saved by a window of its own.
void writeDocument(const QString& path, const std::vector<std::string>& names) {
    TempDir other;
    TFrmMain window(testStartup(other));
    window.AddDomains(parsed(names));
    QTRY_COMPARE(window.Model().rowCount(), int(names.size()));
    QVERIFY(window.SaveDocument(path));
}

bool hasKeyStartingWith(const IniFile& ini, const std::string& section, const std::string& prefix) {
    for (const std::string& key : ini.keys(section))
        if (key.rfind(prefix, 0) == 0) return true;
    return false;
}

} // namespace

class SessionEndTest : public QObject {
    Q_OBJECT
private slots:
    void signalKeepsEverything_data();
    void signalKeepsEverything();
    void keptListIsOfferedOnce_data();
    void keptListIsOfferedOnce();
    void exitDuringScanKeepsRequestHistories();
};

void SessionEndTest::signalKeepsEverything_data() {
    QTest::addColumn<int>("signalNumber");
    QTest::newRow("SIGTERM") << SIGTERM;
    QTest::newRow("SIGINT") << SIGINT;
    QTest::newRow("SIGHUP") << SIGHUP;
}

// The program opens a document, adds names and scans them against a server that never
// answers; the signal arrives while the requests hang.
void SessionEndTest::signalKeepsEverything() {
    QFETCH(int, signalNumber);
    TempDir dir, runtime;
    std::filesystem::permissions(runtime.path(), std::filesystem::perms::owner_all);
    FakeWhois server({"--action", "hang"});
    const std::string settings = WriteSettingsPointingAt(dir, server);
    const QString document = qPath(dir.path() / "mine.krv");
    writeDocument(document, {"kept.ru"});

    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), qPath(runtime.path()));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QString::fromLatin1(kScanNamesVariable), QStringLiteral("first.ru,second.ru,third.com"));
    QProcess program;
    program.setProcessEnvironment(env);
    program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    program.start(QCoreApplication::applicationFilePath(),
                  {QString::fromLatin1(kRunProgram), QStringLiteral("--settings"),
                   QString::fromStdString(settings), document});
    QVERIFY(program.waitForStarted());
    QVERIFY(server.waitForQueries(2, 20000).size() >= 2); // the scan is under way

    ::kill(pid_t(program.processId()), signalNumber);
    QVERIFY(program.waitForFinished(20000));
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.exitCode(), 0);

    const IniFile ini(settings);
    QVERIFY(hasKeyStartingWith(ini, "Whois.Requests", "Count"));
    QVERIFY(!ini.readString("View", "Geometry", "").empty());
    QCOMPARE(ini.readString("RecentFiles", "Item_0", ""), document.toStdString());
    QCOMPARE(ReadRecoveredFrom(ini), document.toStdString());
    QVERIFY(std::filesystem::exists(RecoveryDocumentPath(settings)));

    // The next start offers the kept list under the document's name, still unsaved.
    MessageBoxAnswerer answerer({QMessageBox::Yes});
    StartupOptions next = testStartup(dir);
    next.settingsPath = settings;
    TFrmMain window(next);
    window.show();
    QTRY_COMPARE(answerer.texts().size(), 1);
    QTRY_COMPARE(window.Model().rowCount(), 4);
    QCOMPARE(window.CurrentFileName(), document);
    QVERIFY(window.DocumentChanged());
    QVERIFY(!std::filesystem::exists(RecoveryDocumentPath(settings)));
    QCOMPARE(ReadRecoveredFrom(IniFile(settings)), std::string());
    // The document itself is as it was saved.
    TempDir elsewhere;
    TFrmMain reader(testStartup(elsewhere));
    QVERIFY(reader.OpenDocument(document));
    QCOMPARE(reader.Model().rowCount(), 1);
}

void SessionEndTest::keptListIsOfferedOnce_data() {
    QTest::addColumn<int>("answer");
    QTest::addColumn<int>("rowsAfter");
    QTest::newRow("reopened") << int(QMessageBox::Yes) << 2;
    QTest::newRow("declined") << int(QMessageBox::No) << 0;
}

void SessionEndTest::keptListIsOfferedOnce() {
    QFETCH(int, answer);
    QFETCH(int, rowsAfter);
    TempDir dir;
    const StartupOptions startup = testStartup(dir);
    {
        TFrmMain window(startup);
        window.AddDomains(parsed({"one.ru", "two.ru"}));
        QTRY_COMPARE(window.Model().rowCount(), 2);
        window.SaveSessionState();
    }
    {
        MessageBoxAnswerer answerer({QMessageBox::StandardButton(answer)});
        TFrmMain window(startup);
        window.show();
        QTRY_COMPARE(answerer.texts().size(), 1);
        QTRY_COMPARE(window.Model().rowCount(), rowsAfter);
        QCOMPARE(window.CurrentFileName(), QString());
        QVERIFY(!std::filesystem::exists(RecoveryDocumentPath(startup.settingsPath)));
    }
    MessageBoxAnswerer answerer;
    TFrmMain window(startup);
    window.show();
    QTest::qWait(200); // the start's queued work has run
    QVERIFY(answerer.texts().isEmpty());
    QCOMPARE(window.Model().rowCount(), 0);
}

// The exit command too: workers hand back their histories before the settings are written.
void SessionEndTest::exitDuringScanKeepsRequestHistories() {
    TempDir dir;
    FakeWhois server({"--action", "hang"});
    StartupOptions startup = testStartup(dir);
    startup.settingsPath = WriteSettingsPointingAt(dir, server);
    TFrmMain window(startup);
    window.show();
    window.AddDomains(parsed({"first.ru", "second.com"}));
    QTRY_COMPARE(window.Model().rowCount(), 2);
    window.ActnDmnRequestAll->trigger();
    QVERIFY(server.waitForQueries(2, 20000).size() >= 2);
    window.ShutDown();
    QVERIFY(hasKeyStartingWith(IniFile(startup.settingsPath), "Whois.Requests", "Count"));
}

int main(int argc, char** argv) {
    if (argc > 1 && qstrcmp(argv[1], kRunProgram) == 0) {
        // The program sees its own command line without the marker.
        for (int i = 1; i + 1 < argc; ++i) argv[i] = argv[i + 1];
        return runProgram(argc - 1, argv);
    }
    QApplication app(argc, argv);
    SessionEndTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "session_end_test.moc"
