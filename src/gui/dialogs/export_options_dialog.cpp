/*
 * Edits the options for saving the domain list: the prefix and end written around each domain, the
 * field delimiter, the quote text, which columns to write, and whether only selected rows go out.
 * EditSaveDomainListOptions loads the options into the widgets, runs the dialog and stores them
 * back only on OK. Column checks map to option bits by position, and the delimiter list's order is
 * tied to kDelimiterItems.
 */
#include "dialogs/export_options_dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QVBoxLayout>

namespace korv {

namespace {

// The delimiter list's items, in the order of DelimiterItem.
constexpr DelimiterItem kDelimiterItems[] = {DelimiterItem::Semicolon, DelimiterItem::Comma,
                                             DelimiterItem::Tab};

QString fromUtf8(const std::string& text) {
    return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

} // namespace

ExportOptionsDialog::ExportOptionsDialog(const QStringList& columnCaptions, QWidget* parent)
    : QDialog(parent) {
    setWindowTitle(tr("Save domain list options"));

    prefix_ = new QLineEdit(this);
    // A fixed read-only "domain" between the two edits shows where the name sits in a record:
    // prefix, name, end. NoFocus keeps tabbing on the two edits.
    auto* domain = new QLineEdit(tr("domain"), this);
    domain->setReadOnly(true);
    domain->setFocusPolicy(Qt::NoFocus);
    domain->setAlignment(Qt::AlignCenter);
    end_ = new QLineEdit(this);
    auto* record = new QGroupBox(tr("Domain record"), this);
    auto* recordRow = new QHBoxLayout(record);
    recordRow->addWidget(prefix_);
    recordRow->addWidget(domain);
    recordRow->addWidget(end_);

    delimiter_ = new QComboBox(this);
    delimiter_->addItems({tr("; {semicolon}"), tr(", {comma}"), tr("{tab}")});
    quote_ = new QComboBox(this);
    // Editable, so a quote other than the two listed can be typed; store takes the typed text.
    quote_->setEditable(true);
    quote_->addItems({QStringLiteral("\""), QStringLiteral("'")});
    auto* fileType = new QGroupBox(tr("Text file type"), this);
    auto* fileForm = new QFormLayout(fileType);
    fileForm->addRow(tr("Separate fields by"), delimiter_);
    fileForm->addRow(tr("To isolate the phrase in"), quote_);

    columns_ = new QListWidget(this);
    for (const QString& caption : columnCaptions) {
        auto* item = new QListWidgetItem(caption, columns_);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable | Qt::ItemIsSelectable);
        // Starts unchecked; load sets the real state for each call.
        item->setCheckState(Qt::Unchecked);
    }
    onlySelected_ = new QCheckBox(tr("Only selected domains"), this);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(record);
    layout->addWidget(fileType);
    layout->addWidget(new QLabel(tr("Columns"), this));
    layout->addWidget(columns_, 1);
    layout->addWidget(onlySelected_);
    layout->addWidget(buttons);
}

bool ExportOptionsDialog::EditSaveDomainListOptions(TSaveDomainListOptions& options,
                                                    bool haveSelection) {
    load(options);
    // A remembered "only selected" with nothing selected would export nothing at all.
    onlySelected_->setEnabled(haveSelection);
    // Without a selection the box is unchecked, so OK stores false into OnlySelected.
    if (!haveSelection) onlySelected_->setChecked(false);
    prefix_->setFocus();
    if (exec() != QDialog::Accepted) return false;
    store(options);
    return true;
}

void ExportOptionsDialog::load(const TSaveDomainListOptions& options) {
    prefix_->setText(fromUtf8(options.Prefix));
    end_->setText(fromUtf8(options.DomainEnd));
    // DelimiterItemOf's result serves as the combo index, which relies on the combo's order
    // matching DelimiterItem.
    delimiter_->setCurrentIndex(int(DelimiterItemOf(options.FieldDelimiter)));
    quote_->setEditText(fromUtf8(options.TextQuote));
    for (int i = 0; i < columns_->count(); ++i) {
        // A column beyond the number of bits shows unchecked.
        const bool checked = size_t(i) < options.Fields.size() && options.Fields.test(size_t(i));
        columns_->item(i)->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
    }
    onlySelected_->setChecked(options.OnlySelected);
}

void ExportOptionsDialog::store(TSaveDomainListOptions& options) const {
    options.Prefix = prefix_->text().toStdString();
    options.DomainEnd = end_->text().toStdString();
    options.TextQuote = quote_->currentText().toStdString();
    // Reset first, so bits of columns not shown in the list end up cleared.
    options.Fields.reset();
    // Checks on columns beyond the bitset's size are not stored.
    for (int i = 0; i < columns_->count() && size_t(i) < options.Fields.size(); ++i)
        if (columns_->item(i)->checkState() == Qt::Checked) options.Fields.set(size_t(i));
    options.OnlySelected = onlySelected_->isChecked();
    // With no current item (-1) the first item, the semicolon, is used.
    const int item = std::max(0, delimiter_->currentIndex());
    options.FieldDelimiter = std::string(DelimiterText(kDelimiterItems[item]));
}

} // namespace korv
