// Every text a user reads is translated: lupdate over the program's sources must
// find nothing that a shipped translation leaves unfinished or lacks.
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

class TranslationsTest : public QObject {
    Q_OBJECT
private slots:
    void everyMessageIsTranslated_data();
    void everyMessageIsTranslated();
};

// There is one row per .ts file in the source tree's languages folder. The QVERIFY fails the test
// when there is none, rather than letting it pass with no rows.
void TranslationsTest::everyMessageIsTranslated_data() {
    QTest::addColumn<QString>("tsPath");
    const QDir languages(QStringLiteral(KORV_SOURCE_DIR "/languages"));
    const auto files = languages.entryList({QStringLiteral("*.ts")}, QDir::Files);
    QVERIFY(!files.isEmpty());
    for (const QString& name : files)
        QTest::newRow(qPrintable(name)) << languages.filePath(name);
}

void TranslationsTest::everyMessageIsTranslated() {
    QFETCH(QString, tsPath);
    // lupdate rewrites the file it is given, so it works on a copy in a temporary folder and the
    // shipped translation is left as it was.
    QTemporaryDir work;
    QVERIFY(work.isValid());
    const QString copy = work.filePath(QStringLiteral("check.ts"));
    QVERIFY(QFile::copy(tsPath, copy));
    // The copy is made writable by its owner whatever the source's permissions were, since lupdate
    // must write it back.
    QFile::setPermissions(copy, QFile::ReadOwner | QFile::WriteOwner);

    QProcess lupdate;
    // -no-obsolete drops messages no longer in the sources, and -locations none leaves out file
    // positions. Any text in the sources that the file lacks is added as unfinished, which the
    // match below reports.
    lupdate.start(QStringLiteral(KORV_LUPDATE),
                  {QStringLiteral("-no-obsolete"), QStringLiteral("-locations"), QStringLiteral("none"),
                   QStringLiteral("@" KORV_GUI_SOURCE_LIST), QStringLiteral("-ts"), copy});
    QVERIFY(lupdate.waitForFinished(120000));
    QCOMPARE(lupdate.exitCode(), 0);

    QFile updated(copy);
    QVERIFY(updated.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(updated.readAll());
    // Each unfinished message, with its source text, so the failure says what to translate.
    static const QRegularExpression unfinished(
        QStringLiteral("<source>([^<]*)</source>\\s*(?:<comment>[^<]*</comment>\\s*)?"
                       "<translation type=\"unfinished\""));
    QStringList missing;
    // The pattern's [^<]* keeps each match inside one message. The captured source text is as the
    // file stores it, with XML escapes left in.
    for (auto it = unfinished.globalMatch(text); it.hasNext();)
        missing << it.next().captured(1);
    // The failure names the .ts file and lists every unfinished source text, joined by " | ".
    if (!missing.isEmpty())
        QFAIL(qPrintable(QStringLiteral("untranslated in %1: %2")
                             .arg(QFileInfo(tsPath).fileName(), missing.join(QStringLiteral(" | ")))));
}

QTEST_GUILESS_MAIN(TranslationsTest)
#include "translations_test.moc"
