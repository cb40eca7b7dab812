// The dialogs that bring names in and take them out: "Input domain names" and
// "Save domain list options".
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>
#include <fstream>

#include "dialogs/export_options_dialog.h"
#include "dialogs/input_names_dialog.h"
#include "dialogs/lower_case_edit.h"
#include "model/list_input.h"

namespace {

// Runs `whileOpen` on the dialog once it is shown modally, then presses its button.
void whenShown(QDialog& dialog, std::function<void()> whileOpen,
               QDialogButtonBox::StandardButton press) {
    QTimer::singleShot(0, &dialog, [&dialog, whileOpen, press] {
        QTRY_VERIFY(dialog.isVisible());
        whileOpen();
        dialog.findChild<QDialogButtonBox*>()->button(press)->click();
    });
}

QStringList editorText(korv::InputNamesDialog& dialog) {
    return dialog.editor()->toPlainText().split(QLatin1Char('\n'));
}

} // namespace

class ListDialogsTest : public QObject {
    Q_OBJECT
private slots:
    void typedTextIsLowerCasedAndCounted();
    void validationKeepsParsedNamesNormalised();
    void openAppendsAndDuplicatesGoInFirstSeenOrder();
    void cancelLeavesTheLines();
    void exportDialogOpensOnStoredValues_data();
    void exportDialogOpensOnStoredValues();
    void exportDialogStoresWhatItShowsOnOk();
    void exportDialogCancelKeepsOptions();
};

void ListDialogsTest::typedTextIsLowerCasedAndCounted() {
    korv::InputNamesDialog dialog;
    std::vector<std::string> lines;
    QVERIFY(!dialog.validateAction()->isEnabled());
    whenShown(
        dialog,
        [&] {
            QTest::keyClicks(dialog.editor(), QStringLiteral("Example.COM"));
            QTest::keyClick(dialog.editor(), Qt::Key_Return);
            QTest::keyClick(dialog.editor(), Qt::Key_Return);
            QTest::keyClicks(dialog.editor(), QStringLiteral("NoDot"));
            QCOMPARE(dialog.counterText(), QStringLiteral("Domains: 3"));
            QVERIFY(dialog.validateAction()->isEnabled());
        },
        QDialogButtonBox::Ok);
    QVERIFY(dialog.InputDomainsList(lines));
    QCOMPARE(lines, (std::vector<std::string>{"example.com", "", "nodot"}));
}

void ListDialogsTest::validationKeepsParsedNamesNormalised() {
    korv::InputNamesDialog dialog;
    std::vector<std::string> lines{"Example.COM", "", "word", "http://www.Site.Net/path",
                                   "example.com"};
    whenShown(
        dialog, [&] { dialog.validateAction()->trigger(); }, QDialogButtonBox::Ok);
    QVERIFY(dialog.InputDomainsList(lines));
    // Duplicates stay; what does not parse goes.
    QCOMPARE(lines, (std::vector<std::string>{"example.com", "site.net", "example.com"}));
}

void ListDialogsTest::openAppendsAndDuplicatesGoInFirstSeenOrder() {
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("names.txt"));
    std::ofstream(path.toStdString(), std::ios::binary) << "b.com\r\na.com\nB.COM\r";
    korv::InputNamesDialog dialog;
    std::vector<std::string> lines;
    QAction* dedupe = nullptr;
    for (QAction* action : dialog.findChildren<QAction*>())
        if (action->text() == QStringLiteral("Delete dublicates")) dedupe = action;
    QVERIFY(dedupe);
    whenShown(
        dialog,
        [&] {
            dialog.editor()->setLowerText(QStringLiteral("x.org"));
            dialog.appendFile(path);
            dialog.appendFile(path);
            QCOMPARE(dialog.counterText(), QStringLiteral("Domains: 7"));
            dedupe->trigger();
            QCOMPARE(editorText(dialog),
                     (QStringList{QStringLiteral("x.org"), QStringLiteral("b.com"),
                                  QStringLiteral("a.com")}));
            const QString saved = folder.filePath(QStringLiteral("saved.txt"));
            dialog.saveToFile(saved);
            QFile file(saved);
            QVERIFY(file.open(QIODevice::ReadOnly));
            QCOMPARE(file.readAll(), QByteArray("x.org\r\nb.com\r\na.com\r\n"));
        },
        QDialogButtonBox::Ok);
    QVERIFY(dialog.InputDomainsList(lines));
}

void ListDialogsTest::cancelLeavesTheLines() {
    korv::InputNamesDialog dialog;
    std::vector<std::string> lines{"keep.com"};
    whenShown(
        dialog, [&] { QTest::keyClicks(dialog.editor(), QStringLiteral("other")); },
        QDialogButtonBox::Cancel);
    QVERIFY(!dialog.InputDomainsList(lines));
    QCOMPARE(lines, std::vector<std::string>{"keep.com"});
}

void ListDialogsTest::exportDialogOpensOnStoredValues_data() {
    QTest::addColumn<int>("fieldsMask");
    QTest::addColumn<QString>("delimiter");
    QTest::addColumn<int>("delimiterItem");
    QTest::addColumn<int>("checkedCount");
    QTest::newRow("defaults") << 7 << QStringLiteral("; ") << 0 << 3;
    QTest::newRow("all stored bits") << -1 << QStringLiteral(",") << 1 << 32;
    QTest::newRow("empty delimiter") << 0 << QString() << 0 << 0;
    QTest::newRow("tab") << 1 << QStringLiteral("\t;") << 2 << 1;
}

void ListDialogsTest::exportDialogOpensOnStoredValues() {
    QFETCH(int, fieldsMask);
    QFETCH(QString, delimiter);
    QFETCH(int, delimiterItem);
    QFETCH(int, checkedCount);
    QStringList captions;
    for (int i = 0; i < 40; ++i)
        captions << QStringLiteral("Column %1").arg(i);
    korv::ExportOptionsDialog dialog(captions);
    korv::TSaveDomainListOptions options;
    options.Fields = korv::FieldsFromMask(fieldsMask);
    options.FieldDelimiter = delimiter.toStdString();
    whenShown(
        dialog,
        [&] {
            QCOMPARE(dialog.delimiterCombo()->currentIndex(), delimiterItem);
            int checked = 0;
            for (int i = 0; i < dialog.columnList()->count(); ++i)
                checked += dialog.columnList()->item(i)->checkState() == Qt::Checked;
            QCOMPARE(checked, checkedCount);
            QCOMPARE(dialog.columnList()->item(32)->checkState(), Qt::Unchecked);
        },
        QDialogButtonBox::Cancel);
    QVERIFY(!dialog.EditSaveDomainListOptions(options));
}

void ListDialogsTest::exportDialogStoresWhatItShowsOnOk() {
    korv::ExportOptionsDialog dialog(
        {QStringLiteral("Domain"), QStringLiteral("Zone"), QStringLiteral("Group")});
    korv::TSaveDomainListOptions options;
    whenShown(
        dialog,
        [&] {
            dialog.prefixEdit()->setText(QString());
            dialog.endEdit()->setText(QStringLiteral("/"));
            dialog.delimiterCombo()->setCurrentIndex(2);
            dialog.quoteCombo()->setEditText(QStringLiteral("\""));
            dialog.columnList()->item(1)->setCheckState(Qt::Unchecked);
            dialog.onlySelectedCheck()->setChecked(true);
        },
        QDialogButtonBox::Ok);
    QVERIFY(dialog.EditSaveDomainListOptions(options));
    QCOMPARE(options.Prefix, std::string());
    QCOMPARE(options.DomainEnd, std::string("/"));
    QCOMPARE(options.TextQuote, std::string("\""));
    QCOMPARE(korv::FieldsMask(options.Fields), 5);
    QVERIFY(options.OnlySelected);
    // The stored delimiter selects the same item at the next opening.
    QCOMPARE(korv::DelimiterItemOf(options.FieldDelimiter), korv::DelimiterItem::Tab);
}

void ListDialogsTest::exportDialogCancelKeepsOptions() {
    korv::ExportOptionsDialog dialog({QStringLiteral("Domain")});
    korv::TSaveDomainListOptions options;
    whenShown(
        dialog, [&] { dialog.prefixEdit()->setText(QStringLiteral("ftp.")); },
        QDialogButtonBox::Cancel);
    QVERIFY(!dialog.EditSaveDomainListOptions(options));
    QCOMPARE(options.Prefix, std::string("www."));
}

QTEST_MAIN(ListDialogsTest)
#include "list_dialogs_test.moc"
