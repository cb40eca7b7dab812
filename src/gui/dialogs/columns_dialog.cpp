/*
 * Lets the user toggle which columns are visible. The constructor builds a checkable list with OK
 * and Cancel, and ExecuteColumns fills the list from the column table, runs the dialog modally
 * and, only on OK, writes each row's check back to the column at the same position.
 */
#include "dialogs/columns_dialog.h"

#include <QDialogButtonBox>
#include <QListWidget>
#include <QVBoxLayout>

namespace korv {

ColumnsDialog::ColumnsDialog(QWidget* parent) : QDialog(parent) {
    setWindowTitle(tr("Show columns"));
    list_ = new QListWidget(this);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(list_, 1);
    layout->addWidget(buttons);
    resize(280, 360);
}

bool ColumnsDialog::ExecuteColumns(TDomainColTable& columns) {
    // Cleared on each call, so one dialog can be run repeatedly.
    list_->clear();
    for (const TDomainColProperties& column : columns) {
        auto* item = new QListWidgetItem(QString::fromStdString(ShownCaption(column)), list_);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable | Qt::ItemIsSelectable);
        item->setCheckState(column.Visible ? Qt::Checked : Qt::Unchecked);
    }
    // Makes the first row current, so keyboard toggling starts at the top.
    list_->setCurrentRow(0);
    list_->setFocus();
    // Cancel returns before the loop, leaving every Visible flag as it was.
    if (exec() != QDialog::Accepted) return false;
    // Rows and columns match by position; the bound on both sizes keeps the index valid if they
    // differ.
    for (int i = 0; i < list_->count() && size_t(i) < columns.size(); ++i)
        columns[size_t(i)].Visible = list_->item(i)->checkState() == Qt::Checked;
    return true;
}

} // namespace korv
