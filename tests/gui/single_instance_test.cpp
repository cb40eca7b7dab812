// One running copy per user: a second start hands its files to the first, which comes
// to the front. Only a first copy that answers makes a second start end; a lock that
// cannot be taken otherwise lets the program run and says why. The lock lives only in
// a folder private to the user.

#include <QDir>
#include <QFile>
#include <QLockFile>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>
#include <filesystem>
#include <future>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include "app/recovery_document.h"
#include "gui_test_support.h"
#include "list/domain_list_model.h"
#include "shell/private_runtime_folder.h"
#include "shell/single_instance.h"

using namespace korv;

namespace {

// The program to start: KORV_TEST_PROGRAM when it is set, otherwise the korv binary in the build
// folder.
const QString kProgram = qEnvironmentVariableIsSet("KORV_TEST_PROGRAM")
                             ? qEnvironmentVariable("KORV_TEST_PROGRAM")
                             : QStringLiteral(KORV_BINARY_DIR "/korv");

// Name of the per-user folder: "korv-" plus the effective user id, so id 1000 gives "korv-1000".
// The tests build the expected own-folder path from it.
QString ownFolderName() {
    return QStringLiteral("korv-") + QString::number(::geteuid());
}

// The inherited environment plus the offscreen platform, so started copies need no display.
QProcessEnvironment programEnvironment() {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    return env;
}

// Sets the folder to owner-only read, write and search (0700) before giving it as XDG_RUNTIME_DIR.
// A runtime folder open to others is not used, as the data rows below expect.
QProcessEnvironment privateRuntime(const QString& folder) {
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QProcessEnvironment env = programEnvironment();
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), folder);
    return env;
}

void setMode(const QString& path, mode_t mode) {
    QVERIFY(::chmod(QFile::encodeName(path).constData(), mode) == 0);
}

} // namespace

class SingleInstanceTest : public QObject {
    Q_OBJECT
private slots:
    void secondClaimHandsItsFilesToTheFirst();
    void lockHeldWithoutAnswerRunsUnguarded();
    void runtimeFolderIsPrivate_data();
    void runtimeFolderIsPrivate();
    void secondProgramStartHandsOverItsFiles();
    void handedOverFilesOpenAsDropped();
    void programRunsWhenTheLockCannotBeTaken_data();
    void programRunsWhenTheLockCannotBeTaken();
};

// The file names include a space and Cyrillic text; they must reach the first copy unchanged.
void SingleInstanceTest::secondClaimHandsItsFilesToTheFirst() {
    QTemporaryDir folder;
    const QStringList files = {QStringLiteral("/home/me/list one.txt"),
                               QStringLiteral("/home/me/Документ.krv")};
    {
        SingleInstance first(folder.path());
        QCOMPARE(first.TryClaim(), SingleInstance::Claim::Claimed);
        QSignalSpy activated(&first, &SingleInstance::activationRequested);
        // The second start waits for the first's answer: it runs beside this event loop.
        auto second = std::async(std::launch::async, [&folder, &files] {
            SingleInstance other(folder.path());
            return other.TryClaim(files);
        });
        QTRY_COMPARE(activated.size(), 1);
        QCOMPARE(activated.first().first().toStringList(), files);
        // A zero wait only polls, so QTRY keeps running the event loop the first instance needs in
        // order to answer.
        QTRY_VERIFY(second.wait_for(std::chrono::seconds(0)) == std::future_status::ready);
        QCOMPARE(second.get(), SingleInstance::Claim::HandedOver);
    }
    // The first instance has been destroyed at the end of the scope above, so a new claim must
    // succeed with no problem reported.
    SingleInstance afterFirstEnded(folder.path());
    QCOMPARE(afterFirstEnded.TryClaim(), SingleInstance::Claim::Claimed);
    QVERIFY(afterFirstEnded.Problem().isEmpty());
}

// A live process holds the lock but nobody answers on the socket.
void SingleInstanceTest::lockHeldWithoutAnswerRunsUnguarded() {
    // This process holds korv.lock itself and so is alive, but no socket listens. The claim must
    // run unguarded and say that the holder does not answer.
    QTemporaryDir folder;
    QLockFile held(QDir(folder.path()).filePath(QStringLiteral("korv.lock")));
    QVERIFY(held.tryLock(0));
    SingleInstance instance(folder.path());
    QCOMPARE(instance.TryClaim(), SingleInstance::Claim::Unguarded);
    QVERIFY(instance.Problem().contains(QStringLiteral("does not answer")));
}

void SingleInstanceTest::runtimeFolderIsPrivate_data() {
    QTest::addColumn<QString>("setUp"); // what is in place before the choice
    QTest::addColumn<bool>("useXdg");
    QTest::addColumn<QString>("problem"); // empty when a folder must be found
    // The xdg-* rows set the mode of the runtime folder. The own-* rows prepare the "korv-<uid>"
    // entry under the temporary folder in some unusable form. An empty problem means a folder must
    // be returned.
    QTest::newRow("private runtime folder") << "xdg-private" << true << "";
    QTest::newRow("no runtime folder: own one made") << "" << false << "";
    QTest::newRow("runtime folder open to others: own one") << "xdg-open" << false << "";
    QTest::newRow("own folder open to others") << "own-open" << false << "open to other users";
    QTest::newRow("own folder is a link") << "own-link" << false << "is not a folder";
    QTest::newRow("own folder is a file") << "own-file" << false << "is not a folder";
    QTest::newRow("own folder of another user") << "own-foreign" << false << "another user";
}

void SingleInstanceTest::runtimeFolderIsPrivate() {
    QFETCH(QString, setUp);
    QFETCH(bool, useXdg);
    QFETCH(QString, problem);
    QTemporaryDir xdg, temp, elsewhere;
    const QString own = QDir(temp.path()).filePath(ownFolderName());
    if (setUp == QLatin1String("xdg-private")) setMode(xdg.path(), 0700);
    if (setUp == QLatin1String("xdg-open")) setMode(xdg.path(), 0755);
    if (setUp == QLatin1String("own-open")) {
        QVERIFY(QDir().mkdir(own));
        setMode(own, 0777);
    }
    if (setUp == QLatin1String("own-link"))
        QVERIFY(QFile::link(elsewhere.path(), own));
    if (setUp == QLatin1String("own-file")) {
        QFile file(own);
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
    if (setUp == QLatin1String("own-foreign")) {
        if (::geteuid() != 0) QSKIP("handing a folder to another user needs root");
        QVERIFY(QDir().mkdir(own));
        setMode(own, 0700);
        // Gives the folder to an id other than root, the only user this step runs as.
        QVERIFY(::chown(QFile::encodeName(own).constData(), 65534, 65534) == 0);
    }
    // Only xdg-* rows pass a runtime folder. The others pass an empty string, as when
    // XDG_RUNTIME_DIR is unset, so the choice falls to the temporary folder.
    const bool xdgSet = setUp.startsWith(QLatin1String("xdg"));

    const RuntimeFolder folder = PrivateRuntimeFolder(xdgSet ? xdg.path() : QString(), temp.path());
    if (!problem.isEmpty()) {
        QVERIFY(folder.path.isEmpty());
        QVERIFY2(folder.error.contains(problem), qPrintable(folder.error));
        return;
    }
    QVERIFY2(folder.error.isEmpty(), qPrintable(folder.error));
    QCOMPARE(folder.path, useXdg ? xdg.path() : own);
    // lstat, not stat, so a link would report its own mode rather than its target's. The chosen
    // folder must be exactly 0700.
    struct stat info {};
    QVERIFY(::lstat(QFile::encodeName(folder.path).constData(), &info) == 0);
    QCOMPARE(int(info.st_mode & 0777), 0700);
}

// The second start, in a folder of its own, names a list relatively: the first copy
// imports it, so its list has changed and is kept when it is ended.
void SingleInstanceTest::secondProgramStartHandsOverItsFiles() {
    QTemporaryDir runtime, settings, work;
    const QProcessEnvironment env = privateRuntime(runtime.path());
    const QString settingsFile = settings.filePath(QStringLiteral("korv.ini"));
    QFile list(work.filePath(QStringLiteral("names.txt")));
    QVERIFY(list.open(QIODevice::WriteOnly));
    list.write("handed.ru\r\nover.com\r\n");
    list.close();

    QProcess first;
    first.setProcessEnvironment(env);
    first.start(kProgram, {QStringLiteral("--settings"), settingsFile});
    QVERIFY(first.waitForStarted());
    // Waits up to 20 s for korv.socket in the runtime folder, the sign that the first copy is
    // listening.
    QTRY_VERIFY_WITH_TIMEOUT(
        QFile::exists(QDir(runtime.path()).filePath(QStringLiteral("korv.socket"))), 20000);

    QProcess second;
    second.setProcessEnvironment(env);
    // The list's name is relative to `work`, which is only the second copy's working folder.
    second.setWorkingDirectory(work.path());
    second.start(kProgram, {QStringLiteral("--settings"), settingsFile, QStringLiteral("names.txt")});
    // The second copy must end by itself, normally and with code 0, while the first keeps running.
    QVERIFY(second.waitForFinished(20000));
    QCOMPARE(second.exitStatus(), QProcess::NormalExit);
    QCOMPARE(second.exitCode(), 0);
    QCOMPARE(first.state(), QProcess::Running);

    const QString kept = QString::fromStdString(RecoveryDocumentPath(settingsFile.toStdString()));
    // The import happens in the first copy's event loop, after its answer: ending it
    // again until it had something to keep.
    first.terminate();
    QVERIFY(first.waitForFinished(20000));
    QVERIFY2(QFile::exists(kept), "the handed-over list did not reach the running copy");
}

// A document asks to save the changed list first; a name list is added; while a dialog
// is open the files wait for it to close.
void SingleInstanceTest::handedOverFilesOpenAsDropped() {
    using namespace korv::test;
    TempDir dir, other;
    const QString document = qPath(dir.path() / "handed.krv");
    {
        TFrmMain writer(testStartup(other));
        writer.AddDomains(parsed({"one.ru", "two.ru"}));
        QTRY_COMPARE(writer.Model().rowCount(), 2);
        QVERIFY(writer.SaveDocument(document));
    }
    const QString list = qPath(dir.write("names.txt", "listed.com\r\n"));
    const QString later = qPath(dir.write("later.txt", "later.com\r\n"));

    TFrmMain window(testStartup(dir));
    window.show();
    window.AddDomains(parsed({"mine.ru"}));
    QTRY_COMPARE(window.Model().rowCount(), 1);
    // Opening the document asks whether to save the changed list, answered No. The document then
    // replaces mine.ru with its two names, and the name list adds listed.com, giving 3 rows.
    MessageBoxAnswerer answerer({QMessageBox::No});
    window.OpenHandedOverFiles({document, list});
    QTRY_COMPARE(window.Model().rowCount(), 3);
    QCOMPARE(answerer.texts(), QStringList{QStringLiteral("To save an existing list of domains?")});
    QCOMPARE(window.CurrentFileName(), document);

    // While a modal dialog is active, handed-over files are held back. After 300 ms the row count
    // is unchanged, and closing the dialog lets later.txt in as the fourth row.
    QDialog busy(&window);
    busy.setModal(true);
    busy.show();
    QTRY_VERIFY(QApplication::activeModalWidget() == &busy);
    window.OpenHandedOverFiles({later});
    QTest::qWait(300); // past one retry
    QCOMPARE(window.Model().rowCount(), 3);
    busy.close();
    QTRY_COMPARE(window.Model().rowCount(), 4);
}

void SingleInstanceTest::programRunsWhenTheLockCannotBeTaken_data() {
    QTest::addColumn<QString>("situation");
    QTest::addColumn<bool>("guarded"); // the program still holds the single-copy lock
    QTest::newRow("lock pre-created in the shared temporary folder") << "shared-lock" << true;
    QTest::newRow("disk full") << "disk-full" << false;
    QTest::newRow("private folder taken by another user") << "foreign-folder" << false;
}

// With XDG_RUNTIME_DIR removed and TMPDIR set, the program must fall back to the temporary folder.
// Mode 01777 makes that folder world-writable with the sticky bit, as shared temporary folders
// are.
void SingleInstanceTest::programRunsWhenTheLockCannotBeTaken() {
    QFETCH(QString, situation);
    QFETCH(bool, guarded);
    QTemporaryDir shared, settings;
    QProcessEnvironment env = programEnvironment();
    env.remove(QStringLiteral("XDG_RUNTIME_DIR"));
    env.insert(QStringLiteral("TMPDIR"), shared.path());
    setMode(shared.path(), 01777);
    const QString own = QDir(shared.path()).filePath(ownFolderName());
    QString program = kProgram;
    QStringList arguments = {QStringLiteral("--settings"), settings.filePath(QStringLiteral("korv.ini"))};

    QTemporaryDir impostorFolder;
    QProcess impostor; // a live process named like the program, which never answers
    if (situation == QLatin1String("shared-lock")) {
        // Where a shared temporary folder used to serve: another user's runtime folder
        // that cannot be used, and another user's lock naming a live "korv".
        const QString fake = impostorFolder.filePath(QStringLiteral("korv"));
        // A copy of sleep named "korv", kept alive for 600 seconds, gives a live process id with
        // the program's name.
        QVERIFY(QFile::copy(QStringLiteral("/bin/sleep"), fake));
        impostor.start(fake, {QStringLiteral("600")});
        QVERIFY(impostor.waitForStarted());
        const passwd* user = ::getpwuid(::geteuid());
        QVERIFY(user);
        const QString runtime =
            QDir(shared.path()).filePath(QStringLiteral("runtime-") + QString::fromLocal8Bit(user->pw_name));
        QVERIFY(QDir().mkdir(runtime));
        QFile lock(QDir(shared.path()).filePath(QStringLiteral("korv.lock")));
        QVERIFY(lock.open(QIODevice::WriteOnly));
        // The lock names the impostor's live pid and the program name, so it looks held by a
        // running copy that never answers.
        lock.write(QByteArray::number(impostor.processId()) + "\nkorv\n\n");
        lock.close();
        // Only root can hand the folder and the lock to another id. Otherwise they stay this
        // user's.
        if (::geteuid() == 0) {
            QVERIFY(::chown(QFile::encodeName(runtime).constData(), 65534, 65534) == 0);
            QVERIFY(::chown(QFile::encodeName(lock.fileName()).constData(), 65534, 65534) == 0);
        }
    }
    if (situation == QLatin1String("disk-full")) {
        // No file can grow: the lock file cannot be written.
        arguments.prepend(kProgram);
        // Built in front of the arguments: sh -c, then the script, with kProgram as $0 and the
        // settings arguments as $@. The script ignores the file-size signal and sets the file size
        // limit to 0, so writes fail with an error instead of killing the program. exec then puts
        // the program in the shell's place.
        arguments.prepend(QStringLiteral("trap '' XFSZ; ulimit -f 0; exec \"$0\" \"$@\""));
        arguments.prepend(QStringLiteral("-c"));
        program = QStringLiteral("/bin/sh");
    }
    if (situation == QLatin1String("foreign-folder")) {
        if (::geteuid() != 0) QSKIP("handing a folder to another user needs root");
        QVERIFY(QDir().mkdir(own));
        QVERIFY(::chown(QFile::encodeName(own).constData(), 65534, 65534) == 0);
    }

    QProcess korv;
    korv.setProcessEnvironment(env);
    korv.start(program, arguments);
    QVERIFY(korv.waitForStarted());
    // When guarded, the socket appears in the program's own folder under TMPDIR, away from the
    // stale shared lock.
    if (guarded) {
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(QDir(own).filePath(QStringLiteral("korv.socket"))),
                                 20000);
    } else {
        QByteArray errors;
        // Each poll appends what has been read from stderr, since reading consumes it. The wait
        // also ends if the program exits, so the next check can print the collected errors.
        QTRY_VERIFY_WITH_TIMEOUT(
            (errors += korv.readAllStandardError()).contains("running without the single-copy guard") ||
                korv.state() != QProcess::Running,
            20000);
        QVERIFY2(errors.contains("running without the single-copy guard"), errors.constData());
    }
    // In every situation the program must still be running, guarded or not.
    QCOMPARE(korv.state(), QProcess::Running);
    korv.terminate();
    QVERIFY(korv.waitForFinished(20000));
    impostor.kill();
    impostor.waitForFinished();
}

QTEST_MAIN(SingleInstanceTest)
#include "single_instance_test.moc"
