#pragma once
// "About...": version, authorship, icon credit and the product's links.

#include <QDialog>

class QLabel;

namespace korv {

class TFrmAbout : public QDialog {
    Q_OBJECT
public:
    explicit TFrmAbout(QWidget* parent = nullptr);

    // The text of the box, line by line.
    static QString AboutText();

private:
    QLabel* Memo1 = nullptr;
};

} // namespace korv
