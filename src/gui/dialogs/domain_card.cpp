/*
 * Shows and edits one domain row. CardInformationText builds the read-only report from every
 * source's visible fields. DomainCard creates the widgets, fill copies name, group, note and
 * report into them, and storeChanges writes back the group plus whatever name or note the user
 * edited. ExecuteDomainCard constructs the card, runs it modally and stores on OK unless
 * read-only.
 */
#include "dialogs/domain_card.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QVBoxLayout>

#include "base/text_utils.h"
#include "engine/scan_manager.h"
#include "model/domain_items.h"
#include "model/domain_name.h"
#include "model/zones.h"

namespace korv {

namespace {

// Takes the bytes as UTF-8 with their explicit length.
QString fromUtf8(const std::string& text) {
    return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

} // namespace

std::string CardInformationText(const TDomainItems& list, const TScanManager& manager, int row) {
    const std::string name = list.FullName(row);
    std::string text = name;
    // A first byte with the high bit set starts a non-ASCII UTF-8 name (a Cyrillic one, say),
    // which then gets its ACE form appended.
    if (!name.empty() && (static_cast<unsigned char>(name[0]) & 0x80))
        text += " (" + list.FullNameAce(row) + ")";
    text += "\r\n";
    // Only sources known to both the manager and the list are reported.
    const int sources = std::min(manager.SourceCount(), list.SourceCount());
    for (int s = 0; s < sources; ++s) {
        const TKorvScanner& source = manager.Source(s);
        text += "       " + source.Name + "\r\n";
        // Each source lists its own field indexes into the list's fields.
        const std::vector<int>& fields = list.SourceFieldColumns(s);
        for (int field : fields) {
            const TDomainFieldsDefinition& def = list.Fields().Item(field);
            // Hidden fields are left out of the report.
            if (!def.Visible) continue;
            text += ShownCaption(def) + ": " + list.DisplayText(row, field) + "\r\n";
        }
        text += "______________________\r\n";
    }
    return text;
}

DomainCard::DomainCard(TDomainItems& list, const TScanManager& manager, int row, bool readOnly,
                       QWidget* parent)
    : QDialog(parent), list_(list), row_(row), readOnly_(readOnly) {
    name_ = new QLineEdit(this);
    group_ = new QComboBox(this);
    note_ = new QLineEdit(this);
    information_ = new QPlainTextEdit(this);
    information_->setReadOnly(true);
    information_->setBackgroundRole(QPalette::Button);
    information_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    information_->setLineWrapMode(QPlainTextEdit::NoWrap);
    // textEdited fires only on user edits, not on fill's setText, so these flags mean the user
    // changed the text.
    connect(name_, &QLineEdit::textEdited, this, [this] { nameChanged_ = true; });
    connect(note_, &QLineEdit::textEdited, this, [this] { noteChanged_ = true; });

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* form = new QFormLayout;
    form->addRow(tr("Domain name"), name_);
    form->addRow(tr("Group"), group_);
    form->addRow(tr("Note"), note_);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(information_, 1);
    layout->addWidget(buttons);
    resize(460, 420);
    // Runs last, after every widget it fills exists.
    fill(manager);
}

bool DomainCard::ExecuteDomainCard(TDomainItems& list, const TScanManager& manager, int row,
                                   bool readOnly, QWidget* parent) {
    // The card lives only for this call.
    DomainCard card(list, manager, row, readOnly, parent);
    if (card.exec() != QDialog::Accepted) return false;
    // A read-only card closed with OK stores nothing but still reports true.
    if (!readOnly) card.storeChanges();
    return true;
}

void DomainCard::fill(const TScanManager& manager) {
    name_->setReadOnly(readOnly_);
    if (readOnly_) {
        // A read-only line edit looks like an editable one; the window's colour says it is not.
        QPalette palette = name_->palette();
        // The base colour takes the window colour.
        palette.setColor(QPalette::Base, palette.color(QPalette::Window));
        name_->setPalette(palette);
    }
    group_->setEnabled(!readOnly_);
    // Direction controls in a name or a reply are shown, so that they cannot disguise it.
    const QString fullName = fromUtf8(VisibleBidiControls(list_.FullName(row_)));
    name_->setText(fullName);
    setWindowTitle(tr("Domain/Site information") + QLatin1Char(' ') + fullName);

    for (const std::string& group : list_.GroupNames())
        group_->addItem(fromUtf8(group));
    // With three groups, a stored 1 selects the second group, while a stored 5 leaves no selection
    // and shows "5" as placeholder.
    const int groupIndex = list_.GetInt(row_, TDomainItems::kGroupField);
    // A selection-only box cannot show a number outside its list; the placeholder can.
    group_->setCurrentIndex(groupIndex < group_->count() ? groupIndex : -1);
    if (groupIndex >= group_->count()) group_->setPlaceholderText(QString::number(groupIndex));

    note_->setText(fromUtf8(list_.GetString(row_, TDomainItems::kNoteField)));
    information_->setPlainText(
        fromUtf8(VisibleBidiControls(CardInformationText(list_, manager, row_))));
}

void DomainCard::storeChanges() {
    // No selection, as for an out-of-range group, keeps the stored value; any selection is
    // written, even an unchanged one.
    if (group_->currentIndex() >= 0)
        list_.SetInt(row_, TDomainItems::kGroupField, group_->currentIndex());
    if (nameChanged_) {
        TDomainName parsed;
        std::string zoneText;
        // The whole edited text is split into a name and zone text, and the zone is resolved by
        // ZoneIndex.
        SplitDomainName(name_->text().toStdString(), parsed, zoneText);
        const TDomainZone zone = ZoneIndex(zoneText);
        // A name in a zone we do not know is dropped silently; the rest still counts.
        if (zone != dzUnknown) {
            list_.SetString(row_, TDomainItems::kNameField, parsed.Name);
            list_.SetInt(row_, TDomainItems::kZoneField, int(zone));
        }
    }
    // The note is written only when the user edited it.
    if (noteChanged_) list_.SetString(row_, TDomainItems::kNoteField, note_->text().toStdString());
}

} // namespace korv
