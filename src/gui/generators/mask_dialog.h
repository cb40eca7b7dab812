#pragma once
// "Modifiers list for the generator": edits a mask pattern with its live combination count
// and first words, and the table of keys the pattern's "\K" stand for. The key table is read
// from its file at each opening and written back at each closing; the pattern lives in the
// session for the rest of the run.

#include <QDialog>

#include <string>

#include "namegen/mask_keys.h"

class QLabel;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QTabWidget;
class QTableWidget;
class QToolButton;

namespace korv {

// What the mask window keeps between openings within one run.
struct MaskSession {
    QString pattern;
    MaskKeyTable keys = MaskKeyTable::Defaults();
};

class MaskDialog : public QDialog {
    Q_OBJECT
public:
    // Loads the key table from `keysPath` when the file exists (a failure to read it is shown
    // and leaves the session's table). An empty path keeps the table in memory only.
    MaskDialog(QWidget* parent, MaskSession& session, std::string keysPath);

    QString pattern() const;
    // The table as the grid holds it now.
    MaskKeyTable keyTable() const;

    QLineEdit* patternEdit() const { return pattern_; }
    QLineEdit* countEdit() const { return count_; }
    QPlainTextEdit* examplesMemo() const { return examples_; }
    QTableWidget* keysGrid() const { return grid_; }
    QTabWidget* pages() const { return pages_; }
    QMenu* keysMenu() const { return keysMenu_; }
    QToolButton* keysMenuButton() const { return keysMenuButton_; }
    // Says why the last key typed was refused; empty after a key is taken.
    QLabel* keysNote() const { return keysNote_; }

public slots:
    void addKeyRow();
    void deleteKeyRow();
    // Writes the key table back whichever way the window closes.
    void done(int result) override;

private:
    void loadKeys();
    void fillGrid(const MaskKeyTable& table);
    void buildKeysMenu();
    void insertKey(const QString& key);
    void updateCombinations();
    QWidget* buildPatternPage();
    QWidget* buildKeysPage();
    QWidget* buildToolBar();

    MaskSession& session_;
    std::string keysPath_;
    MaskKeyTable keys_; // follows the grid, so count and examples follow edits at once
    QTabWidget* pages_;
    QLineEdit* pattern_;
    QLineEdit* count_;
    QPlainTextEdit* examples_;
    QTableWidget* grid_;
    QMenu* keysMenu_;
    QToolButton* keysMenuButton_ = nullptr;
    QLabel* keysNote_ = nullptr;
};

} // namespace korv
