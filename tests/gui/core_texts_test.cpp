// The core's texts reach the translators: every code of the core's table is offered
// to lupdate with its English text, and an installed translation changes what the
// core shows.

#include <QCoreApplication>
#include <QTranslator>
#include <QtTest>

#include "shell/core_texts.h"
#include "text/strings.h"

using namespace korv;

class CoreTextsTest : public QObject {
    Q_OBJECT
private slots:
    void everyCoreTextIsOffered();
    void installedTranslationReachesTheCore();
};

void CoreTextsTest::everyCoreTextIsOffered() {
    // CoreTextEntries is compared with the table position by position, so entry i has to carry the
    // code and English text of Str(i); a missing, extra or reordered entry fails the size check or
    // the first mismatching row.
    const std::vector<CoreTextEntry> entries = CoreTextEntries();
    QCOMPARE(entries.size(), size_t(Str::Count_));
    // Casting each int from 0 to Count_ - 1 to Str relies on the table's ids being consecutive
    // from zero.
    for (int i = 0; i < int(Str::Count_); ++i) {
        const Str id = Str(i);
        QCOMPARE(QString::fromStdString(entries[size_t(i)].code),
                 QString::fromUtf8(StrCode(id).data(), qsizetype(StrCode(id).size())));
        QCOMPARE(QString::fromStdString(entries[size_t(i)].english),
                 QString::fromUtf8(StrEnglish(id).data(), qsizetype(StrEnglish(id).size())));
    }
}

void CoreTextsTest::installedTranslationReachesTheCore() {
    InstallCoreTranslator();
    // With no Russian catalog installed yet, Text gives the English source text.
    QCOMPARE(QString::fromStdString(Text(Str::dsfree)), QStringLiteral("Free"));
    QTranslator russian;
    // The catalog is loaded from the build tree's languages folder, so the test fails if
    // korv_ru.qm was not built there.
    QVERIFY(russian.load(QStringLiteral("korv_ru"), QStringLiteral(KORV_BINARY_DIR "/languages")));
    QCoreApplication::installTranslator(&russian);
    QCOMPARE(QString::fromStdString(Text(Str::dsfree)), QStringLiteral("Свободен"));
    QCOMPARE(QString::fromStdString(Text(Str::rcyes)), QStringLiteral("Да"));
    QCoreApplication::removeTranslator(&russian);
    // English comes back after removal, so Text has to ask the installed translators on each call.
    QCOMPARE(QString::fromStdString(Text(Str::dsfree)), QStringLiteral("Free"));
}

QTEST_GUILESS_MAIN(CoreTextsTest)
#include "core_texts_test.moc"
