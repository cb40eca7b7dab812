/*
 * A group box holding one keyword list: a lower-casing plain-text editor, a tool bar, a context
 * menu and a status line counting its lines. Lines arrive through appendLines from a text file or
 * the mask source, or by typing and pasting; lists up to kOneEditLines go in as one insert, longer
 * ones through appendInSlices, which runs under RunInSlices and removes the added text again on
 * Cancel. releaseLines gives the editor's document to a worker through ReleaseDocument with the
 * editor's signals blocked. Each text change refreshes the status and emits keywordsChanged.
 */
#include "generators/keywords_frame.h"

#include <QAction>
#include <QElapsedTimer>
#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QFontDatabase>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QSignalBlocker>
#include <QStatusBar>
#include <QStyle>
#include <QTextBlock>
#include <QToolBar>
#include <QVBoxLayout>

#include "dialogs/lower_case_edit.h"
#include "editors/document_handover.h"
#include "generators/generation_runner.h"
#include "namegen/name_generator.h"
#include "shell/dialog_folder.h"
#include "shell/product_info.h"

namespace korv {
namespace {

// Up to this many lines go in as one edit, which Undo takes back whole.
constexpr std::size_t kOneEditLines = 20000;
// Longer lists go in slices of about this many milliseconds, a few hundred lines at a time:
// with the event loop's own work after each, the window never stops for 50 ms.
constexpr qint64 kSliceMs = 15;
// Lines per insertText call while inserting; also the number of blocks each removal pass cuts from
// the end.
constexpr std::size_t kLinesPerInsert = 250;

} // namespace

// The editor does not wrap, so each keyword is one visual line; the context menu is built anew on
// each request by showPopupMenu.
KeywordsFrame::KeywordsFrame(const QString& caption, QWidget* parent)
    : QGroupBox(caption, parent), memo_(new LowerCaseEdit(this)), status_(new QLabel(this)) {
    memo_->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    memo_->setLineWrapMode(QPlainTextEdit::NoWrap);
    memo_->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(memo_, &QWidget::customContextMenuRequested, this, &KeywordsFrame::showPopupMenu);
    buildActions();

    auto* toolBar = new QToolBar(this);
    toolBar->setIconSize(QSize(16, 16));
    toolBar->setToolButtonStyle(Qt::ToolButtonIconOnly);
    toolBar->addAction(openAction_);
    toolBar->addSeparator();
    toolBar->addAction(copyAction_);
    toolBar->addAction(pasteAction_);
    toolBar->addSeparator();
    toolBar->addAction(maskAction_);

    auto* statusBar = new QStatusBar(this);
    statusBar->setSizeGripEnabled(false);
    statusBar->addWidget(status_);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 0);
    layout->setSpacing(2);
    layout->addWidget(toolBar);
    layout->addWidget(memo_, 1);
    layout->addWidget(statusBar);

    // The count is the document's block count, so it costs nothing however long the list.
    connect(memo_, &QPlainTextEdit::textChanged, this, [this] {
        updateStatus();
        emit keywordsChanged(this);
    });
    updateStatus();
}

// With a shortcut, the action is added to the editor with WidgetShortcut, so the keys work only
// while the editor has focus.
QAction* KeywordsFrame::addAction(const QString& text, const QKeySequence& shortcut) {
    auto* action = new QAction(text, this);
    if (!shortcut.isEmpty()) {
        action->setShortcut(shortcut);
        action->setShortcutContext(Qt::WidgetShortcut);
        memo_->addAction(action);
    }
    return action;
}

void KeywordsFrame::buildActions() {
    // Desktops without an icon theme get the captions on the buttons instead.
    const auto themed = [](QAction* action, const char* name) {
        if (QIcon::hasThemeIcon(QString::fromLatin1(name)))
            action->setIcon(QIcon::fromTheme(QString::fromLatin1(name)));
    };
    openAction_ = new QAction(style()->standardIcon(QStyle::SP_DialogOpenButton),
                              tr("Open text list file"), this);
    themed(openAction_, "document-open");
    connect(openAction_, &QAction::triggered, this, &KeywordsFrame::openTextListFile);

    copyAction_ = addAction(tr("Copy"), QKeySequence(Qt::CTRL | Qt::Key_C));
    themed(copyAction_, "edit-copy");
    connect(copyAction_, &QAction::triggered, memo_, &QPlainTextEdit::copy);

    pasteAction_ = addAction(tr("Paste"), QKeySequence(Qt::CTRL | Qt::Key_V));
    themed(pasteAction_, "edit-paste");
    connect(pasteAction_, &QAction::triggered, memo_, &QPlainTextEdit::paste);

    cutAction_ = addAction(tr("Cut"), QKeySequence(Qt::CTRL | Qt::Key_X));
    connect(cutAction_, &QAction::triggered, memo_, &QPlainTextEdit::cut);

    // Undo is bound to Ctrl+U here, not Ctrl+Z.
    undoAction_ = addAction(tr("Undo"), QKeySequence(Qt::CTRL | Qt::Key_U));
    connect(undoAction_, &QAction::triggered, memo_, &QPlainTextEdit::undo);

    selectAllAction_ = addAction(tr("Select All"), QKeySequence(Qt::CTRL | Qt::Key_A));
    connect(selectAllAction_, &QAction::triggered, memo_, &QPlainTextEdit::selectAll);

    // Both actions run the same slot: this one carries the short tool bar text, maskMenuAction_
    // the context menu caption.
    maskAction_ = new QAction(tr("Generate words by mask"), this);
    maskAction_->setIconText(tr("By mask..."));
    connect(maskAction_, &QAction::triggered, this, &KeywordsFrame::generateKeywordsByMask);
    maskMenuAction_ = new QAction(tr("Generator by mask..."), this);
    connect(maskMenuAction_, &QAction::triggered, this, &KeywordsFrame::generateKeywordsByMask);
}

void KeywordsFrame::showPopupMenu(const QPoint& position) {
    QMenu menu(this);
    menu.addAction(copyAction_);
    menu.addAction(pasteAction_);
    menu.addAction(cutAction_);
    menu.addSeparator();
    menu.addAction(undoAction_);
    menu.addAction(selectAllAction_);
    menu.addSeparator();
    menu.addAction(maskMenuAction_);
    menu.exec(memo_->viewport()->mapToGlobal(position));
}

// E.g. "a\nb\n" has three blocks, the last of length 1, so the count is 2; an empty editor has one
// block of length 1 and counts 0.
int KeywordsFrame::lineCount() const {
    const QTextDocument* document = memo_->document();
    int count = document->blockCount();
    if (document->lastBlock().length() <= 1) --count; // empty last block: a final line break
    return count;
}

// Parses the whole plain text again through KeywordLines, so unlike lineCount it takes time in
// proportion to the list.
std::vector<std::string> KeywordsFrame::lines() const {
    return KeywordLines(memo_->toPlainText().toStdString());
}

namespace {

// Lines [first, last) as the editor takes them: each followed by a break, lower-cased.
QString LinesText(const std::vector<std::string>& lines, std::size_t first, std::size_t last) {
    // E.g. {"Ab", "c"} becomes "ab\nc\n": every line gets its break, the last one too.
    std::string joined;
    for (std::size_t i = first; i < last; ++i) {
        joined += lines[i];
        joined += '\n';
    }
    return QString::fromStdString(joined).toLower();
}

} // namespace

// Every appended line ends with a break, so that an empty last word stays a line; a list that
// ends without one gets it first.
void KeywordsFrame::appendLines(const std::vector<std::string>& lines) {
    // An empty list changes nothing, not even a missing final break.
    if (lines.empty()) return;
    QTextCursor cursor(memo_->document());
    cursor.movePosition(QTextCursor::End);
    if (lines.size() > kOneEditLines) {
        appendInSlices(lines);
        return;
    }
    // A last block longer than 1 holds text with no break after it, e.g. "foo", so a break goes
    // first to keep "foo" and the first new word apart.
    const QString lead = memo_->document()->lastBlock().length() > 1 ? QStringLiteral("\n") : QString();
    cursor.insertText(lead + LinesText(lines, 0, lines.size()));
}

// An editor takes many seconds to hold a million lines, so a long list goes in piece by piece
// between turns of the event loop; Cancel takes the added part out again. Its undo history is
// dropped: keeping it would double the memory for little use.
void KeywordsFrame::appendInSlices(const std::vector<std::string>& lines) {
    QTextDocument* document = memo_->document();
    // The previous undo setting is put back at the end, whether the run completed or was
    // cancelled.
    const bool undo = document->isUndoRedoEnabled();
    document->setUndoRedoEnabled(false);
    // The point removal cuts back to; characterCount includes the final paragraph separator, hence
    // the minus one, and the lead break added below lies after it, so it is removed too.
    const int start = document->characterCount() - 1;
    bool needsBreak = document->lastBlock().length() > 1;
    std::size_t done = 0;

    const auto insertSlice = [&](const QElapsedTimer& clock) {
        QTextCursor cursor(document);
        cursor.movePosition(QTextCursor::End);
        while (done < lines.size() && clock.elapsed() < kSliceMs) {
            const std::size_t end = std::min(lines.size(), done + kLinesPerInsert);
            const QString text = LinesText(lines, done, end);
            // Only the first piece of the first slice gets the lead break.
            cursor.insertText(needsBreak ? QLatin1Char('\n') + text : text);
            needsBreak = false;
            done = end;
        }
        // done also feeds the progress lambda, so the bar shows lines inserted over lines given.
        return done >= lines.size();
    };
    const auto removeSlice = [&](const QElapsedTimer& clock) {
        QTextCursor cursor(document);
        while (clock.elapsed() < kSliceMs) {
            // Removal is through once the document is no longer than it was before the first
            // insert.
            if (document->characterCount() - 1 <= start) return true;
            const int lastBlock = document->lastBlock().blockNumber();
            // Each pass deletes from kLinesPerInsert blocks before the last block to the end,
            // never before start; with the last block at 1000, the cut begins at block 750.
            const QTextBlock from =
                document->findBlockByNumber(std::max(0, lastBlock - int(kLinesPerInsert)));
            cursor.setPosition(std::max(start, from.position()));
            cursor.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
            cursor.removeSelectedText();
        }
        return false;
    };
    // The result is not needed: afterwards the editor holds either every line or, after Cancel,
    // none of the added ones.
    RunInSlices(
        this, tr("Adding the words to the list..."),
        [&](bool cancelling) {
            QElapsedTimer clock;
            clock.start();
            return cancelling ? removeSlice(clock) : insertSlice(clock);
        },
        [&] { return double(done) / double(lines.size()); });
    document->setUndoRedoEnabled(undo);
}

// textChanged from the document swap is blocked, so neither the status nor keywordsChanged reacts
// to the emptied editor.
void KeywordsFrame::releaseLines() {
    const QSignalBlocker quiet(memo_);
    ReleaseDocument(*memo_);
}

QString KeywordsFrame::statusText() const {
    return status_->text();
}

void KeywordsFrame::updateStatus() {
    // Uses lineCount, so a final line break adds no keyword to the count.
    status_->setText(tr("Keywords: %1").arg(lineCount()));
}

void KeywordsFrame::openTextListFile() {
    QFileDialog dialog(this, tr("Open keywords file"), LastDialogFolder());
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setDefaultSuffix(QStringLiteral("txt"));
    dialog.setNameFilters({tr("Text files (*.txt)"), tr("All files (*)")});
    // Cancelling the file dialog, or a dialog that returns no file, leaves the list unchanged.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return;
    const QString path = dialog.selectedFiles().constFirst();
    // The folder is remembered before the file is opened, so it is kept even when reading fails.
    RememberDialogFolder(path);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        QMessageBox::critical(this, QString::fromLatin1(kApplicationTitle),
                              tr("Cannot open \"%1\": %2").arg(path, file.errorString()));
        return;
    }
    // The whole file is read at once and split by KeywordLines; appendLines then lower-cases the
    // lines.
    const QByteArray bytes = file.readAll();
    appendLines(KeywordLines(std::string_view(bytes.constData(), std::size_t(bytes.size()))));
}

void KeywordsFrame::generateKeywordsByMask() {
    // Without a source nothing happens; a source that returns nothing (the user cancelled) adds
    // nothing either.
    if (!maskWordsSource_) return;
    if (const auto words = maskWordsSource_(this)) appendLines(*words);
}

} // namespace korv
