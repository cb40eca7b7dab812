// The main window's menus from the keyboard, in English and Russian: every entry has a
// letter, unique within its menu; and the command images say what state they are in.

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QSet>
#include <QTranslator>
#include <QtTest>

#include "gui_test_support.h"
#include "shell/mnemonics.h"

using namespace korv;
using namespace korv::test;

namespace {

// "File: Open (o) and Save (o)" for every menu whose letters clash or are missing.
QStringList mnemonicFaults(const QString& where, const QWidget& menu) {
    QStringList faults;
    QHash<QChar, QString> taken;
    for (const QAction* action : menu.actions()) {
        if (action->isSeparator()) continue;
        const QChar letter = MnemonicOf(action->text());
        if (letter.isNull()) {
            faults << where + QStringLiteral(": no letter in ") + action->text();
        } else if (taken.contains(letter)) {
            faults << where + QStringLiteral(": ") + taken[letter] + QStringLiteral(" and ") +
                          action->text() + QStringLiteral(" share ") + letter;
        }
        taken.insert(letter, action->text());
    }
    return faults;
}

// Mean difference of two images of one size, over the colour and opacity of every pixel.
double meanDifference(const QImage& a, const QImage& b) {
    double sum = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            sum += std::abs(qRed(p) - qRed(q)) + std::abs(qGreen(p) - qGreen(q)) +
                   std::abs(qBlue(p) - qBlue(q)) + std::abs(qAlpha(p) - qAlpha(q));
        }
    return sum / (4.0 * a.width() * a.height());
}

// The most saturated visible pixel: a grey image looks disabled.
int mostSaturated(const QImage& image) {
    int most = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(image.pixel(x, y)) > 128)
                most = std::max(most, QColor(image.pixel(x, y)).hsvSaturation());
    return most;
}

QImage imageOf(const QAction* action, QIcon::Mode mode) {
    return action->icon().pixmap(QSize(16, 16), 1.0, mode).toImage().convertToFormat(
        QImage::Format_ARGB32);
}

} // namespace

class MenusTest : public QObject {
    Q_OBJECT
private slots:
    void everyEntryHasItsOwnLetter_data();
    void everyEntryHasItsOwnLetter();
    void mnemonicsKeepGivenLettersAndShareFreeOnes();
    void toggleEntriesShowTheirMarkInMenus();
    void commandImagesLookEnabledOrDisabled();
};

void MenusTest::everyEntryHasItsOwnLetter_data() {
    QTest::addColumn<QString>("language");
    QTest::newRow("English") << QString();
    QTest::newRow("Russian") << QStringLiteral("korv_ru");
}

void MenusTest::everyEntryHasItsOwnLetter() {
    QFETCH(QString, language);
    QTranslator translator;
    if (!language.isEmpty()) {
        QVERIFY(translator.load(language, QStringLiteral(KORV_BINARY_DIR "/languages")));
        QCoreApplication::installTranslator(&translator);
    }
    TempDir dir;
    TFrmMain window(testStartup(dir));
    QCoreApplication::removeTranslator(&translator);
    if (!language.isEmpty()) // the translation is in use
        QVERIFY(!window.menuBar()->actions().first()->text().contains(QStringLiteral("File")));

    QStringList faults = mnemonicFaults(QStringLiteral("menu bar"), *window.menuBar());
    for (const QAction* title : window.menuBar()->actions()) {
        faults << mnemonicFaults(title->text(), *title->menu());
        for (const QAction* entry : title->menu()->actions())
            if (entry->menu() && entry->menu() != window.RecentMenu() &&
                entry->menu() != window.GroupMenu() && entry->menu() != window.GotoMenu())
                faults << mnemonicFaults(entry->text(), *entry->menu());
    }
    faults << mnemonicFaults(QStringLiteral("list menu"), *window.ListPopupMenu());
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
}

void MenusTest::mnemonicsKeepGivenLettersAndShareFreeOnes() {
    QMenu first, second;
    QAction shared(QStringLiteral("Scan"));
    QAction given(QStringLiteral("&Stop"));
    QAction other(QStringLiteral("Select all"));
    QAction sameStart(QStringLiteral("Scan all"));
    first.addActions({&given, &shared});
    second.addActions({&other, &shared, &sameStart});
    AssignMnemonics({&first, &second});
    QCOMPARE(given.text(), QStringLiteral("&Stop"));
    // "s" is taken in the first menu, so the shared entry takes its next free letter.
    QCOMPARE(shared.text(), QStringLiteral("S&can"));
    // Shorter texts choose first: "Scan all" takes "s", and "Select all" the next word's "a".
    QCOMPARE(sameStart.text(), QStringLiteral("&Scan all"));
    QCOMPARE(other.text(), QStringLiteral("Select &all"));
}

void MenusTest::toggleEntriesShowTheirMarkInMenus() {
    TempDir dir;
    TFrmMain window(testStartup(dir));
    QStringList hidden;
    for (const QAction* title : window.menuBar()->actions())
        for (const QAction* entry : title->menu()->actions())
            if (entry->isCheckable() && !entry->icon().isNull() && entry->isIconVisibleInMenu())
                hidden << entry->text();
    QVERIFY2(hidden.isEmpty(), qPrintable(hidden.join(QStringLiteral(", "))));
}

void MenusTest::commandImagesLookEnabledOrDisabled() {
    TempDir dir;
    TFrmMain window(testStartup(dir));
    QVERIFY2(mostSaturated(imageOf(window.ActnFileNew, QIcon::Normal)) >= 100,
             "the New image is grey, as if disabled");
    for (const QAction* action : {window.ActnFileNew, window.ActnDmnPaused, window.ActnDmnStop}) {
        const double difference =
            meanDifference(imageOf(action, QIcon::Normal), imageOf(action, QIcon::Disabled));
        QVERIFY2(difference >= 12, qPrintable(action->text() + QStringLiteral(": ") +
                                              QString::number(difference)));
    }
}

QTEST_MAIN(MenusTest)
#include "menus_test.moc"
