/*
 * Runs the name-entry dialog: a lower-casing editor whose file, clipboard, generator and
 * list-cleaning commands are single actions shared by the menu bar and the tool bar.
 * InputDomainsList loads the caller's lines into the editor and, on OK, reads them back through
 * editorLines, which drops the empty block a final line break leaves. Validate, sort and duplicate
 * removal go through applyToLines, which reworks the lines on a worker and swaps in a finished
 * document. File loading and generation read the current lines, append to them and write the whole
 * text back.
 */
#include "dialogs/input_names_dialog.h"

#include <QAction>
#include <QApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFontDatabase>
#include <QLabel>
#include <QMenuBar>
#include <QMessageBox>
#include <QStatusBar>
#include <QStyle>
#include <QTextBlock>
#include <QToolBar>
#include <QVBoxLayout>

#include "dialogs/lower_case_edit.h"
#include "editors/document_handover.h"
#include "generators/generation_runner.h"
#include "model/list_input.h"
#include "shell/dialog_folder.h"
#include "shell/product_info.h"

namespace korv {

namespace {

QString fromUtf8(const std::string& text) {
    return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

// Lines as the user sees them: an empty editor holds none, and a final line break
// does not open another line.
int lineCount(const QTextDocument& document) {
    if (document.isEmpty()) return 0;
    const int blocks = document.blockCount();
    // QTextBlock::length counts the block's separator, so an empty last block has length 1: "a",
    // line break, "b", line break gives three blocks, the last one empty, and a count of 2.
    return document.lastBlock().length() <= 1 && blocks > 1 ? blocks - 1 : blocks;
}

// The editor's text for `lines`, lower-cased as the editor holds it.
QString LowerText(const std::vector<std::string>& lines) {
    QStringList texts;
    texts.reserve(qsizetype(lines.size()));
    for (const std::string& line : lines)
        texts << fromUtf8(line);
    // Lowered after joining, so {"A.com", "B.org"} becomes "a.com", line break, "b.org", with no
    // final line break.
    return texts.join(QLatin1Char('\n')).toLower();
}

} // namespace

InputNamesDialog::InputNamesDialog(QWidget* parent) : QDialog(parent) {
    setWindowTitle(tr("Input domain names"));
    buildActions();
    buildLayout();
    // Validate stays off until the first textChanged signal switches it on.
    validate_->setEnabled(false);
    resize(520, 460);
}

void InputNamesDialog::setNameGenerator(GenerateNames generator) {
    generator_ = std::move(generator);
    // An empty std::function disables the generator command in the menu and the tool bar alike,
    // since both show this one action.
    generate_->setEnabled(bool(generator_));
}

void InputNamesDialog::buildActions() {
    // Each action is a child of the dialog, and `slot` may be a member pointer or a lambda; the
    // same action object is later added to both the menu and the tool bar.
    auto make = [this](const QString& caption, QStyle::StandardPixmap icon, auto slot) {
        auto* action = new QAction(style()->standardIcon(icon), caption, this);
        connect(action, &QAction::triggered, this, slot);
        return action;
    };
    open_ = make(tr("Open..."), QStyle::SP_DialogOpenButton, &InputNamesDialog::openFile);
    open_->setShortcut(QKeySequence::Open);
    save_ = make(tr("Save..."), QStyle::SP_DialogSaveButton, &InputNamesDialog::saveFile);
    save_->setShortcut(QKeySequence::Save);
    copy_ = make(tr("Copy"), QStyle::SP_FileDialogContentsView, [this] { editor_->copy(); });
    paste_ = make(tr("Paste"), QStyle::SP_FileDialogNewFolder, [this] { editor_->paste(); });
    generate_ = make(tr("Domain names generator..."), QStyle::SP_FileDialogListView,
                     &InputNamesDialog::generate);
    generate_->setEnabled(false);
    // These three commands hand a plain function to applyToLines, which runs it on the editor's
    // lines away from the window's thread.
    validate_ = make(tr("Validate list"), QStyle::SP_DialogApplyButton,
                     [this] { applyToLines(&ValidateDomainLines); });
    sortAlpha_ =
        make(tr("Alpha sort"), QStyle::SP_ArrowDown, [this] { applyToLines(&SortLinesAlpha); });
    deleteDuplicates_ = make(tr("Delete dublicates"), QStyle::SP_DialogDiscardButton,
                             [this] { applyToLines(&DeleteDuplicateLines); });
}

void InputNamesDialog::buildLayout() {
    auto* menus = new QMenuBar(this);
    QMenu* file = menus->addMenu(tr("&File"));
    file->addActions({open_, save_});
    QMenu* edit = menus->addMenu(tr("&Edit"));
    edit->addActions({copy_, paste_});
    edit->addSeparator();
    edit->addActions({generate_, validate_, sortAlpha_, deleteDuplicates_});

    auto* tools = new QToolBar(this);
    tools->addActions({open_, save_});
    tools->addSeparator();
    tools->addActions({copy_, paste_});
    tools->addSeparator();
    tools->addActions({generate_, validate_, sortAlpha_, deleteDuplicates_});

    editor_ = new LowerCaseEdit(this);
    editor_->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    editor_->setLineWrapMode(QPlainTextEdit::NoWrap);
    editor_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    editor_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Names hold no tab: Tab moves on to OK and Cancel.
    editor_->setTabChangesFocus(true);
    connect(editor_, &QPlainTextEdit::textChanged, this, &InputNamesDialog::textChanged);

    auto* status = new QStatusBar(this);
    status->setSizeGripEnabled(false);
    counter_ = new QLabel(this);
    status->addWidget(counter_, 1);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->setMenuBar(menus);
    layout->addWidget(tools);
    layout->addWidget(editor_, 1);
    layout->addWidget(buttons);
    layout->addWidget(status);
    setTabOrder(editor_, buttons);
}

bool InputNamesDialog::InputDomainsList(std::vector<std::string>& lines) {
    setEditorLines(lines);
    editor_->setFocus();
    // On Cancel, `lines` stay as the caller passed them.
    if (exec() != QDialog::Accepted) return false;
    lines = editorLines();
    return true;
}

QString InputNamesDialog::counterText() const {
    return counter_->text();
}

void InputNamesDialog::textChanged() {
    validate_->setEnabled(true);
    const std::string text =
        LineCounterText(size_t(lineCount(*editor_->document())), tr("Domains: ").toStdString());
    counter_->setText(fromUtf8(text));
}

std::vector<std::string> InputNamesDialog::editorLines() const {
    std::vector<std::string> lines;
    const int count = lineCount(*editor_->document());
    lines.reserve(size_t(count));
    QTextBlock block = editor_->document()->firstBlock();
    // Reading stops after lineCount blocks, so the empty block after a final line break is not
    // returned as a name.
    for (int i = 0; i < count && block.isValid(); ++i, block = block.next())
        lines.push_back(block.text().toStdString());
    return lines;
}

void InputNamesDialog::setEditorLines(const std::vector<std::string>& lines) {
    // Lowering happens in LowerText, because setPlainText is the plain QPlainTextEdit call and
    // does not pass through LowerCaseEdit's key or paste handling.
    editor_->setPlainText(LowerText(lines));
}

// A list of a few hundred thousand lines takes the editor most of a second to take in, so the
// lines are worked on and the new text is laid out by a worker, and the editor gets it in one
// step; meanwhile a modal progress window keeps the text out of the user's reach.
void InputNamesDialog::applyToLines(void (*operation)(std::vector<std::string>&)) {
    // The text and the look are copied on the window's thread before the worker starts, so the
    // worker never reads the editor widget.
    const QString raw = editor_->document()->toRawText();
    const DocumentLook look = DocumentLook::of(*editor_);
    std::unique_ptr<QTextDocument> built;
    const bool completed = RunGeneration(this, tr("Working on the list..."), 0,
                                         [&](const GenerationControl&) {
                                             std::vector<std::string> lines = LinesOfRawText(raw);
                                             operation(lines);
                                             built = BuildPlainDocument(LowerText(lines), look);
                                         });
    // When the run does not complete, the document the worker may have built goes to
    // DisposeOffThread and the editor keeps its text.
    if (!completed) return DisposeOffThread(std::move(built));
    ReplaceDocument(*editor_, std::move(built));
}

void InputNamesDialog::openFile() {
    const QString path = QFileDialog::getOpenFileName(this, tr("To open an existing file"),
                                                      LastDialogFolder(), tr("Text files (*.*)"));
    RememberDialogFolder(path);
    // An empty path means the file dialog was cancelled, and nothing is loaded.
    if (!path.isEmpty()) appendFile(path);
    editor_->setFocus(); // the user goes on with the text, not with the button last pressed
}

void InputNamesDialog::appendFile(const QString& path) {
    // The file's lines go after the current ones; when AppendLinesFromFile fails, the error is
    // shown and the editor's text stays as it was.
    std::vector<std::string> lines = editorLines();
    std::string error;
    if (!AppendLinesFromFile(path.toStdString(), lines, error)) return showFileError(error);
    setEditorLines(lines);
}

void InputNamesDialog::saveFile() {
    const QString path =
        QFileDialog::getSaveFileName(this, tr("Save file as"), LastDialogFolder(),
                                     tr("Text files (*.*)"));
    RememberDialogFolder(path);
    if (!path.isEmpty()) saveToFile(path);
    editor_->setFocus(); // the user goes on with the text, not with the button last pressed
}

void InputNamesDialog::saveToFile(const QString& path) {
    std::string error;
    // Writes the lines as editorLines reads them, so a final line break in the editor adds no
    // empty line to the file.
    if (!SaveLinesToFile(path.toStdString(), editorLines(), error)) showFileError(error);
}

void InputNamesDialog::generate() {
    if (!generator_) return;
    const std::optional<TDomainArray> names = generator_(this);
    // A cancelled generator (no value) or an empty result leaves the editor untouched, so no
    // textChanged follows.
    if (!names || names->empty()) return;
    std::vector<std::string> lines = editorLines();
    // Generated names are appended after the current lines, and then the whole text is rewritten
    // in lower case.
    AppendDomainLines(*names, lines);
    setEditorLines(lines);
}

void InputNamesDialog::showFileError(const std::string& error) {
    QMessageBox::critical(this, QString::fromLatin1(kApplicationTitle), fromUtf8(error));
}

} // namespace korv
