// The report's columns in the window: an opened document fits them to its names as pasted
// names do, and no caption is cut, in English or Russian.

#include <QHeaderView>
#include <QTranslator>
#include <QtTest>

#include "app/sources.h"
#include "engine/dispatcher.h"
#include "engine/document_sources.h"
#include "engine/scan_manager.h"
#include "gui_test_support.h"
#include "list/domain_list_model.h"
#include "list/domain_report_view.h"
#include "model/domain_items.h"
#include "shell/core_texts.h"

using namespace korv;
using namespace korv::test;

namespace {

// The visible columns whose caption does not fit, as "caption (width < wanted)".
QStringList cutCaptions(const TFrmMain& window) {
    QStringList cut;
    const QHeaderView* header = window.ReportView()->header();
    for (int column = 0; column < header->count(); ++column) {
        // Hidden columns are skipped whatever their width.
        if (header->isSectionHidden(column)) continue;
        // sectionSizeHint is the width the header asks for to show the section's caption, so a
        // section narrower than that shows its caption cut.
        if (header->sectionSize(column) < header->sectionSizeHint(column))
            cut << QStringLiteral("%1 (%2 < %3)")
                       .arg(window.Model().headerData(column, Qt::Horizontal).toString())
                       .arg(header->sectionSize(column))
                       .arg(header->sectionSizeHint(column));
    }
    return cut;
}

} // namespace

class WindowColumnsTest : public QObject {
    Q_OBJECT
private slots:
    void openingADocumentFitsTheColumnsToItsNames();
    void captionsAreNeverCut_data();
    void captionsAreNeverCut();
};

// A document holding one long name is saved by the core alone, then opened into a window that
// already has a list. The first column must widen to show the whole name.
void WindowColumnsTest::openingADocumentFitsTheColumnsToItsNames() {
    TempDir dir;
    const std::string longName = "severnoe-siyanie-nad-gorodom-i-rekoy.msk.ru";
    const std::string document = (dir.path() / "long.krv").string();
    {
        // Written by the core, so the document holds the default column widths.
        LoopDispatcher dispatcher;
        // A manager of its own, built with the built-in sources and independent of the window,
        // writes the document.
        TScanManager manager(dispatcher, BuiltInSources());
        TDomainItems& list = manager.NewList();
        list.AddNames(parsed({longName}), -1);
        std::string error;
        // SaveDocument fills `error` when it fails, and the failure shows that message.
        QVERIFY2(SaveDocument(list, manager, document, error), error.c_str());
    }
    TFrmMain window(testStartup(dir));
    window.resize(1000, 600);
    window.show();
    window.AddDomains(parsed({"a.ru"})); // a list is open already
    // Lets pending events run for 50 ms before the document is opened.
    QTest::qWait(50);
    QVERIFY(window.OpenDocument(QString::fromStdString(document)));
    const QHeaderView* header = window.ReportView()->header();
    // The width the long name needs in the view's font, which column 0 must reach. QTRY_VERIFY2
    // retries because the columns may be fitted by events still pending when OpenDocument returns.
    const int wanted = window.ReportView()->fontMetrics().horizontalAdvance(
        QString::fromStdString(longName));
    QTRY_VERIFY2(header->sectionSize(0) >= wanted,
                 qPrintable(QStringLiteral("%1 < %2").arg(header->sectionSize(0)).arg(wanted)));
}

void WindowColumnsTest::captionsAreNeverCut_data() {
    QTest::addColumn<QString>("language");
    // An empty language keeps the source texts, while "korv_ru" loads the Russian translation from
    // the build's languages folder.
    QTest::newRow("English") << QString();
    QTest::newRow("Russian") << QStringLiteral("korv_ru");
}

void WindowColumnsTest::captionsAreNeverCut() {
    QFETCH(QString, language);
    QTranslator translator;
    if (!language.isEmpty()) {
        QVERIFY(translator.load(language, QStringLiteral(KORV_BINARY_DIR "/languages")));
        QCoreApplication::installTranslator(&translator);
    }
    // The core's translator is installed as well, before the window is built, so core texts are
    // translated when the captions are made.
    InstallCoreTranslator();
    TempDir dir;
    {
        TFrmMain window(testStartup(dir));
        window.show();
        // The captions are checked first with no list, as the window starts.
        QVERIFY2(cutCaptions(window).isEmpty(), qPrintable(cutCaptions(window).join(QStringLiteral(", "))));
        // A sorted column's caption carries a marker and is longer.
        window.AddDomains(parsed({"a.ru", "b.com"}));
        // Every header is clicked three times over, and the captions are checked only after the
        // last click.
        for (int click = 0; click < 3; ++click)
            for (int column = 0; column < window.Model().columnCount(); ++column)
                window.Model().ClickHeader(column);
        QVERIFY2(cutCaptions(window).isEmpty(), qPrintable(cutCaptions(window).join(QStringLiteral(", "))));
    }
    // The translator is removed after the window is destroyed, so the next row starts without this
    // GUI translator.
    QCoreApplication::removeTranslator(&translator);
}

QTEST_MAIN(WindowColumnsTest)
#include "window_columns_test.moc"
