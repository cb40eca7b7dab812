#pragma once
// A plain-text editor that holds only lower case: typed keys, pasted and dropped text
// and text set by the program are lowered as they arrive, so the user sees exactly the
// names that will be used.

#include <QPlainTextEdit>

namespace korv {

class LowerCaseEdit : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit LowerCaseEdit(QWidget* parent = nullptr);
    void setLowerText(const QString& text);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void insertFromMimeData(const QMimeData* source) override;
};

} // namespace korv
