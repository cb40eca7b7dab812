#pragma once
// "Show columns": which columns of the list the report view shows. Titles, widths and
// order are not edited here.

#include <QDialog>

#include "model/field_defs.h"

class QListWidget;

namespace korv {

class ColumnsDialog : public QDialog {
    Q_OBJECT
public:
    explicit ColumnsDialog(QWidget* parent = nullptr);

    // Shows the table's columns checked by their Visible flag; on OK takes the checks over.
    bool ExecuteColumns(TDomainColTable& columns);

    QListWidget* columnList() const { return list_; }

private:
    QListWidget* list_ = nullptr;
};

} // namespace korv
