// The domain card and the column editor.
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

#include "app/sources.h"
#include "dialogs/columns_dialog.h"
#include "dialogs/domain_card.h"
#include "engine/dispatcher.h"
#include "engine/scan_manager.h"
#include "model/domain_items.h"

namespace {

// The dialog's exec blocks, so this is called before the code that opens it. The zero-delay timer
// then fires inside the modal event loop, waits until a modal dialog is active, runs the checks on
// it and presses the given button, which ends exec.
void whenShown(std::function<void(QDialog&)> whileOpen, QDialogButtonBox::StandardButton press) {
    QTimer::singleShot(0, [whileOpen, press] {
        QDialog* dialog = nullptr;
        QTRY_VERIFY((dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())));
        whileOpen(*dialog);
        dialog->findChild<QDialogButtonBox*>()->button(press)->click();
    });
}

// Each test gets a new manager, and its list comes from NewList, so the whois columns are already
// laid out.
struct ListFixture {
    korv::LoopDispatcher dispatcher;
    korv::TScanManager manager{dispatcher, korv::BuiltInSources()};
    // This member is declared after the manager, so the manager exists when NewList is called
    // during construction.
    korv::TDomainItems& list = manager.NewList();

    // Returns the index of the newly appended row, or -1 when ParseDomainName rejects the text and
    // nothing is added.
    int add(const std::string& text) {
        korv::TDomainArray names(1);
        if (!korv::ParseDomainName(text, names[0])) return -1;
        list.AddNames(names, -1);
        return list.RowCount() - 1;
    }
};

} // namespace

// Each private slot is one test; a slot ending in _data supplies the rows for the slot of the same
// name, which reads them with QFETCH.
class CardColumnsTest : public QObject {
    Q_OBJECT
private slots:
    void informationTextShowsAceAndVisibleFields();
    void groupAndNoteAreStoredButUnknownZoneIsDropped();
    void knownZoneRenames();
    void cancelAndReadOnlyStoreNothing_data();
    void cancelAndReadOnlyStoreNothing();
    void columnEditorTakesChecksOverOnlyOnOk();
    void readOnlyNameLooksReadOnly_data();
    void readOnlyNameLooksReadOnly();
    void directionControlsAreShownNotObeyed();
};

// An internationalized name is followed by its ACE form in parentheses. An ASCII name is followed
// by the source caption on an indented line.
void CardColumnsTest::informationTextShowsAceAndVisibleFields() {
    ListFixture f;
    const int idn = f.add("пример.рф");
    const int ascii = f.add("example.com");
    const std::string idnText = korv::CardInformationText(f.list, f.manager, idn);
    QVERIFY(idnText.rfind("пример.рф (xn--e1afmkfd.xn--p1ai)\r\n", 0) == 0);
    const std::string text = korv::CardInformationText(f.list, f.manager, ascii);
    QVERIFY(text.rfind("example.com\r\n       Whois\r\n", 0) == 0);
    QVERIFY(text.find("\r\n______________________\r\n") != std::string::npos);
    // Exactly the visible whois fields, each once.
    const korv::TKorvScanner& whois = f.manager.Source(0);
    // A line that begins with a field's caption and a colon must be present exactly when that
    // field is visible.
    for (int i = 0; i < whois.FieldCount(); ++i) {
        const std::string line = "\r\n" + whois.Field(i).caption + ": ";
        QVERIFY2((text.find(line) != std::string::npos) == whois.Field(i).visible,
                 whois.Field(i).caption.c_str());
    }
    QVERIFY(text.find("Server: ") == std::string::npos);
}

// The typed text is added to the existing name, so the new name has an unknown zone. The card
// still returns true, and the group (index 1) and the note are stored while the name stays
// unchanged.
void CardColumnsTest::groupAndNoteAreStoredButUnknownZoneIsDropped() {
    ListFixture f;
    f.list.SetGroupNames({"Mine", "Watch"});
    const int row = f.add("example.com");
    whenShown(
        [](QDialog& card) {
            auto* group = card.findChild<QComboBox*>();
            // A new row belongs to no group, so the combo starts with no selection (-1).
            QCOMPARE(group->currentIndex(), -1);
            group->setCurrentIndex(1);
            auto edits = card.findChildren<QLineEdit*>();
            QTest::keyClicks(edits[0], QStringLiteral("x.nosuchzone"));
            QTest::keyClicks(edits[1], QStringLiteral("renew soon"));
        },
        QDialogButtonBox::Ok);
    QVERIFY(korv::DomainCard::ExecuteDomainCard(f.list, f.manager, row, false));
    QCOMPARE(f.list.FullName(row), std::string("example.com"));
    QCOMPARE(f.list.GetInt(row, korv::TDomainItems::kGroupField), 1);
    QCOMPARE(f.list.GetString(row, korv::TDomainItems::kNoteField), std::string("renew soon"));
}

// selectAll makes the typing replace the name, and the stored name comes back in lower case.
void CardColumnsTest::knownZoneRenames() {
    ListFixture f;
    const int row = f.add("example.com");
    whenShown(
        [](QDialog& card) {
            auto* name = card.findChildren<QLineEdit*>()[0];
            name->selectAll();
            QTest::keyClicks(name, QStringLiteral("Other.NET"));
        },
        QDialogButtonBox::Ok);
    QVERIFY(korv::DomainCard::ExecuteDomainCard(f.list, f.manager, row, false));
    QCOMPARE(f.list.FullName(row), std::string("other.net"));
}

// The two cases are Cancel on an editable card and OK on a read-only card; in a read-only card the
// group combo is disabled.
void CardColumnsTest::cancelAndReadOnlyStoreNothing_data() {
    QTest::addColumn<bool>("readOnly");
    QTest::addColumn<bool>("pressOk");
    QTest::newRow("cancel") << false << false;
    QTest::newRow("read-only OK") << true << true;
}

void CardColumnsTest::cancelAndReadOnlyStoreNothing() {
    QFETCH(bool, readOnly);
    QFETCH(bool, pressOk);
    ListFixture f;
    f.list.SetGroupNames({"Mine"});
    const int row = f.add("example.com");
    whenShown(
        [readOnly](QDialog& card) {
            auto* group = card.findChild<QComboBox*>();
            QCOMPARE(group->isEnabled(), !readOnly);
            group->setCurrentIndex(0);
            auto edits = card.findChildren<QLineEdit*>();
            QCOMPARE(edits[0]->isReadOnly(), readOnly);
            QTest::keyClicks(edits[1], QStringLiteral("typed"));
        },
        pressOk ? QDialogButtonBox::Ok : QDialogButtonBox::Cancel);
    // The result equals the pressed button, yet in both cases the group stays -1 and the note
    // stays empty.
    QCOMPARE(korv::DomainCard::ExecuteDomainCard(f.list, f.manager, row, readOnly), pressOk);
    QCOMPARE(f.list.GetInt(row, korv::TDomainItems::kGroupField), -1);
    QCOMPARE(f.list.GetString(row, korv::TDomainItems::kNoteField), std::string());
}

void CardColumnsTest::readOnlyNameLooksReadOnly_data() {
    QTest::addColumn<bool>("readOnly");
    QTest::newRow("editable") << false;
    QTest::newRow("read-only") << true;
}

void CardColumnsTest::readOnlyNameLooksReadOnly() {
    QFETCH(bool, readOnly);
    ListFixture f;
    const int row = f.add("example.com");
    korv::DomainCard card(f.list, f.manager, row, readOnly);
    // The note edit serves as the reference for an editable field's background colour.
    const QPalette palette = card.nameEdit()->palette();
    QCOMPARE(card.nameEdit()->isReadOnly(), readOnly);
    // The field's background is the one of an editable field exactly when it can be edited.
    QCOMPARE(palette.color(QPalette::Base) == card.noteEdit()->palette().color(QPalette::Base),
             !readOnly);
}

void CardColumnsTest::directionControlsAreShownNotObeyed() {
    ListFixture f;
    // The name contains the U+202E and U+202C direction controls and still parses, as row >= 0
    // confirms.
    const int row = f.add("\u202Eevil\u202Cgpj.ru");
    QVERIFY(row >= 0);
    korv::DomainCard card(f.list, f.manager, row, false);
    // The name edit, the window title and the start of the information text show each control as
    // visible <U+XXXX> text, and no raw U+202E is left in the information text.
    const QString shown = QStringLiteral("<U+202E>evil<U+202C>gpj.ru");
    QCOMPARE(card.nameEdit()->text(), shown);
    QVERIFY(card.windowTitle().endsWith(shown));
    const QString information = card.informationView()->toPlainText();
    QVERIFY2(information.startsWith(shown), qPrintable(information));
    QVERIFY(!information.contains(QChar(0x202E)));
}

// The dialog works on a copy of the table. Cancel leaves columns[0] visible; OK applies the
// unchecked first item to columns[0] and leaves columns[1] unchanged.
void CardColumnsTest::columnEditorTakesChecksOverOnlyOnOk() {
    ListFixture f;
    korv::TDomainColTable columns = f.list.ColumnTable();
    korv::ColumnsDialog dialog;
    whenShown(
        [](QDialog& d) { d.findChild<QListWidget*>()->item(0)->setCheckState(Qt::Unchecked); },
        QDialogButtonBox::Cancel);
    QVERIFY(!dialog.ExecuteColumns(columns));
    QVERIFY(columns[0].Visible);
    whenShown(
        [](QDialog& d) { d.findChild<QListWidget*>()->item(0)->setCheckState(Qt::Unchecked); },
        QDialogButtonBox::Ok);
    QVERIFY(dialog.ExecuteColumns(columns));
    QVERIFY(!columns[0].Visible);
    QVERIFY(columns[1].Visible);
}

// QTEST_MAIN supplies main, creates the application object the dialogs need and runs every private
// slot.
QTEST_MAIN(CardColumnsTest)
#include "card_columns_test.moc"
