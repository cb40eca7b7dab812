// One running copy per user: a second start ends at once and brings the first to the
// front.

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include "shell/single_instance.h"

using namespace korv;

class SingleInstanceTest : public QObject {
    Q_OBJECT
private slots:
    void secondClaimIsRefusedAndActivatesTheFirst();
    void secondProgramStartEndsAtOnce();
};

void SingleInstanceTest::secondClaimIsRefusedAndActivatesTheFirst() {
    QTemporaryDir folder;
    {
        SingleInstance first(folder.path());
        QVERIFY(first.Claim());
        QSignalSpy activated(&first, &SingleInstance::activationRequested);
        SingleInstance second(folder.path());
        QVERIFY(!second.Claim());
        QTRY_COMPARE(activated.size(), 1);
    }
    SingleInstance afterFirstEnded(folder.path());
    QVERIFY(afterFirstEnded.Claim());
}

void SingleInstanceTest::secondProgramStartEndsAtOnce() {
    QTemporaryDir runtime, settings;
    QFile::setPermissions(runtime.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    const QString program = QStringLiteral(KORV_BINARY_DIR "/korv");
    const QStringList arguments = {QStringLiteral("--settings"),
                                   settings.filePath(QStringLiteral("korv.ini"))};

    QProcess first;
    first.setProcessEnvironment(env);
    first.start(program, arguments);
    QVERIFY(first.waitForStarted());
    QTRY_VERIFY_WITH_TIMEOUT(
        QFile::exists(QDir(runtime.path()).filePath(QStringLiteral("korv.socket"))), 20000);

    QProcess second;
    second.setProcessEnvironment(env);
    second.start(program, arguments);
    QVERIFY(second.waitForFinished(10000));
    QCOMPARE(second.exitStatus(), QProcess::NormalExit);
    QCOMPARE(second.exitCode(), 0);
    QCOMPARE(first.state(), QProcess::Running);

    first.kill();
    first.waitForFinished();
}

QTEST_MAIN(SingleInstanceTest)
#include "single_instance_test.moc"
