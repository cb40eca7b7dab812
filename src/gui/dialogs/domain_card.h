#pragma once
// The domain card: everything known about one domain as text, and the few things the
// user may correct (name, group, note). Created for each call.

#include <QDialog>
#include <string>

class QComboBox;
class QLineEdit;
class QPlainTextEdit;

namespace korv {

class TDomainItems;
class TScanManager;

// The card's information text: the full name (with its ACE form for an international
// name), then per source seven blanks, its name, its visible fields as
// "caption: value" and a line of 22 underscores. CR LF ends every line.
std::string CardInformationText(const TDomainItems& list, const TScanManager& manager, int row);

class DomainCard : public QDialog {
    Q_OBJECT
public:
    DomainCard(TDomainItems& list, const TScanManager& manager, int row, bool readOnly,
               QWidget* parent = nullptr);

    // True when closed with OK (also read-only, where nothing is stored).
    static bool ExecuteDomainCard(TDomainItems& list, const TScanManager& manager, int row,
                                  bool readOnly, QWidget* parent = nullptr);

    QLineEdit* nameEdit() const { return name_; }
    QComboBox* groupCombo() const { return group_; }
    QLineEdit* noteEdit() const { return note_; }
    QPlainTextEdit* informationView() const { return information_; }

private:
    void fill(const TScanManager& manager);
    void storeChanges();

    TDomainItems& list_;
    int row_;
    bool readOnly_;
    bool nameChanged_ = false;
    bool noteChanged_ = false;
    QLineEdit* name_ = nullptr;
    QComboBox* group_ = nullptr;
    QLineEdit* note_ = nullptr;
    QPlainTextEdit* information_ = nullptr;
};

} // namespace korv
