#pragma once
// "Save domain list options": what an export writes (prefix and end of the name, the
// delimiter, the quote, the columns, only the selection). Created once; the column
// list is built from the captions given at creation.

#include <QDialog>

#include "model/list_export.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QListWidget;

namespace korv {

class ExportOptionsDialog : public QDialog {
    Q_OBJECT
public:
    ExportOptionsDialog(const QStringList& columnCaptions, QWidget* parent = nullptr);

    // Shows the dialog on `options`; on OK stores the controls' values into it. Without a
    // selection "Only selected domains" is off and cannot be switched on.
    bool EditSaveDomainListOptions(TSaveDomainListOptions& options, bool haveSelection = true);

    // The controls, for tests.
    QLineEdit* prefixEdit() const { return prefix_; }
    QLineEdit* endEdit() const { return end_; }
    QComboBox* delimiterCombo() const { return delimiter_; }
    QComboBox* quoteCombo() const { return quote_; }
    QListWidget* columnList() const { return columns_; }
    QCheckBox* onlySelectedCheck() const { return onlySelected_; }

private:
    void load(const TSaveDomainListOptions& options);
    void store(TSaveDomainListOptions& options) const;

    QLineEdit* prefix_ = nullptr;
    QLineEdit* end_ = nullptr;
    QComboBox* delimiter_ = nullptr;
    QComboBox* quote_ = nullptr;
    QListWidget* columns_ = nullptr;
    QCheckBox* onlySelected_ = nullptr;
};

} // namespace korv
