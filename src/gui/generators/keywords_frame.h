#pragma once
// One keyword list of the name generator: a word per line, typed text lower-cased, with
// its own tool bar, pop-up menu and "Keywords: N" status line.

#include <QGroupBox>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "dialogs/lower_case_edit.h"

class QAction;
class QLabel;

namespace korv {

class KeywordsFrame : public QGroupBox {
    Q_OBJECT
public:
    // Asks the user for mask words (the mask window); nothing when cancelled.
    using MaskWordsSource = std::function<std::optional<std::vector<std::string>>(QWidget*)>;

    KeywordsFrame(const QString& caption, QWidget* parent = nullptr);

    void setMaskWordsSource(MaskWordsSource source) { maskWordsSource_ = std::move(source); }

    // Lines as the generator takes them: empty lines count, a final line break adds none.
    int lineCount() const;
    std::vector<std::string> lines() const;
    // Appends after the present lines, lower-cased, as one undoable edit.
    void appendLines(const std::vector<std::string>& lines);
    // Empties the list without a word to anyone, its lines freed off the window's thread:
    // for a list about to go with its window.
    void releaseLines();

    QPlainTextEdit* memo() const { return memo_; }
    QString statusText() const;

public slots:
    void openTextListFile();
    void generateKeywordsByMask();

signals:
    void keywordsChanged(KeywordsFrame* frame);

private:
    QAction* addAction(const QString& text, const QKeySequence& shortcut);
    void buildActions();
    void showPopupMenu(const QPoint& position);
    void appendInSlices(const std::vector<std::string>& lines);
    void updateStatus();

    LowerCaseEdit* memo_;
    QLabel* status_;
    MaskWordsSource maskWordsSource_;
    QAction* copyAction_ = nullptr;
    QAction* pasteAction_ = nullptr;
    QAction* cutAction_ = nullptr;
    QAction* undoAction_ = nullptr;
    QAction* selectAllAction_ = nullptr;
    QAction* openAction_ = nullptr;
    QAction* maskAction_ = nullptr;
    QAction* maskMenuAction_ = nullptr;
};

} // namespace korv
