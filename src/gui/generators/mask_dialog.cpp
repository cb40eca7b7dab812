/*
 * Runs the mask window: a pattern page with a live combination count and first example words, and
 * a key grid whose rows pair a key with its characters. The constructor builds the pages, tool bar
 * and key delegate, fills the grid from the loaded table, builds the keys menu from keys_, and
 * only then connects the edit signals. After that, every cell edit or row deletion rebuilds keys_
 * from the grid, and keys_ with the pattern feeds CountCombinations and ExpandMask. done copies
 * the pattern and the grid's table into the shared session and writes the table to keysPath_
 * however the window closes.
 */
#include "generators/mask_dialog.h"

#include <QAction>
#include <QApplication>
#include <QDialogButtonBox>
#include <QFontDatabase>
#include <QFormLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <functional>
#include <utility>
#include <vector>

#include "namegen/mask_generator.h"
#include "shell/product_info.h"

namespace korv {
namespace {

// Grid column indexes. The grid is created with exactly these two columns.
constexpr int kKeyColumn = 0;
constexpr int kCharactersColumn = 1;
// How many expanded words the examples memo asks ExpandMask for.
constexpr std::size_t kExampleCount = 10;

// Key cells take one byte at most, and no key twice; a refused edit leaves the cell as it was
// and is reported with the text that was refused.
class KeyCellDelegate : public QStyledItemDelegate {
public:
    // tooLong is reported when IsAcceptableMaskKey rejects the text, and taken when another row
    // already holds the key. Length is tested first, so a duplicate that is also too long is
    // reported as tooLong.
    enum class Refusal { tooLong, taken };
    using Refused = std::function<void(Refusal, const QString& key)>;

    KeyCellDelegate(QObject* parent, Refused refused)
        : QStyledItemDelegate(parent), refused_(std::move(refused)) {}

    // Only key-column edits made in a QLineEdit are checked. On a refusal it returns without
    // writing, so the model keeps its old text and itemChanged does not fire. Edits in the
    // characters column go straight to the base class.
    void setModelData(QWidget* editor, QAbstractItemModel* model,
                      const QModelIndex& index) const override {
        if (index.column() == kKeyColumn) {
            const auto* line = qobject_cast<QLineEdit*>(editor);
            if (line) {
                const QString key = line->text();
                if (!IsAcceptableMaskKey(key.toStdString())) {
                    refused_(Refusal::tooLong, key);
                    return;
                }
                if (IsTakenKey(*model, index, key)) {
                    refused_(Refusal::taken, key);
                    return;
                }
            }
        }
        QStyledItemDelegate::setModelData(editor, model, index);
    }

private:
    // Scans every other row and skips the edited one, so retyping a row's own key is accepted. An
    // empty key never counts as taken, so several rows may stay keyless. Example: with keys "a"
    // and "b" in rows 0 and 1, typing "a" into row 1 matches row 0 and is refused.
    static bool IsTakenKey(const QAbstractItemModel& model, const QModelIndex& index,
                           const QString& key) {
        if (key.isEmpty()) return false;
        for (int row = 0; row < model.rowCount(); ++row)
            if (row != index.row() && model.index(row, kKeyColumn).data().toString() == key)
                return true;
        return false;
    }

    Refused refused_;
};

// The grid takes ownership of the returned item once it is passed to setItem.
QTableWidgetItem* CellItem(const std::string& text) {
    return new QTableWidgetItem(QString::fromStdString(text));
}

// A cell with no item reads as empty text.
QString CellText(const QTableWidget& grid, int row, int column) {
    const QTableWidgetItem* item = grid.item(row, column);
    return item ? item->text() : QString();
}

} // namespace

MaskDialog::MaskDialog(QWidget* parent, MaskSession& session, std::string keysPath)
    : QDialog(parent), session_(session), keysPath_(std::move(keysPath)),
      pages_(new QTabWidget(this)), pattern_(new QLineEdit(this)), count_(new QLineEdit(this)),
      examples_(new QPlainTextEdit(this)), grid_(new QTableWidget(0, 2, this)),
      keysMenu_(new QMenu(this)) {
    setWindowTitle(tr("Modifiers list for the generator"));

    grid_->setHorizontalHeaderLabels({tr("Keys"), tr("Combinations symbols")});
    grid_->horizontalHeader()->setStretchLastSection(true);
    grid_->verticalHeader()->setVisible(false);
    grid_->setSelectionMode(QAbstractItemView::SingleSelection);
    // The delegate is parented to the grid. Its callback writes to keysNote_, which buildKeysPage
    // creates a few lines below, before any cell can be edited.
    grid_->setItemDelegate(
        new KeyCellDelegate(grid_, [this](KeyCellDelegate::Refusal refusal, const QString& key) {
            keysNote_->setText(refusal == KeyCellDelegate::Refusal::tooLong
                                   ? tr("\"%1\" was not taken: a key is one character of one "
                                        "byte (a Latin letter, a digit or a sign).")
                                         .arg(key)
                                   : tr("\"%1\" was not taken: another record has that key.")
                                         .arg(key));
        }));

    // Tab order matters: other methods switch to index 0 for the pattern and index 1 for the keys.
    pages_->addTab(buildPatternPage(), tr("Mask pattern"));
    pages_->addTab(buildKeysPage(), tr("Keys list"));

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setText(tr("OK"));
    buttons->button(QDialogButtonBox::Cancel)->setText(tr("Cancel"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(buildToolBar());
    layout->addWidget(pages_, 1);
    layout->addWidget(buttons);
    resize(560, 420);

    // Loading runs before the itemChanged and textChanged connections, so filling the grid and
    // menu triggers no recomputation.
    loadKeys();
    buildKeysMenu();
    connect(pattern_, &QLineEdit::textChanged, this, &MaskDialog::updateCombinations);
    // Any accepted cell change clears the last refusal note and rebuilds the whole keys_ table
    // from the grid.
    connect(grid_, &QTableWidget::itemChanged, this, [this] {
        keysNote_->clear();
        keys_ = keyTable();
        updateCombinations();
    });
    // setText emits textChanged only when the text differs, so an empty session pattern would
    // leave the count and examples blank. The explicit call below covers that case.
    pattern_->setText(session_.pattern);
    updateCombinations();
    pattern_->setFocus();
}

QWidget* MaskDialog::buildPatternPage() {
    auto* page = new QWidget(this);
    count_->setReadOnly(true);
    examples_->setReadOnly(true);
    examples_->setLineWrapMode(QPlainTextEdit::NoWrap);
    // The pattern and the examples use the system fixed-width font, so characters line up by
    // column.
    const QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    pattern_->setFont(fixed);
    examples_->setFont(fixed);

    auto* syntax = new QLabel(tr("\\K stands for each character of key K in turn; (...) is a "
                                 "group whose word $1, $2, ... repeats after it."),
                              page);
    syntax->setWordWrap(true);

    auto* form = new QFormLayout(page);
    form->addRow(tr("Mask pattern"), pattern_);
    form->addRow(QString(), syntax);
    form->addRow(tr("Combinations count"), count_);
    form->addRow(tr("Combinations examples"), examples_);
    return page;
}

QWidget* MaskDialog::buildKeysPage() {
    auto* page = new QWidget(this);
    keysNote_ = new QLabel(page);
    keysNote_->setWordWrap(true);
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(grid_, 1);
    layout->addWidget(keysNote_);
    return page;
}

QWidget* MaskDialog::buildToolBar() {
    auto* toolBar = new QToolBar(this);
    toolBar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    toolBar->setIconSize(QSize(16, 16));

    keysMenuButton_ = new QToolButton(toolBar);
    keysMenuButton_->setText(tr("Keys menu"));
    keysMenuButton_->setIcon(style()->standardIcon(QStyle::SP_FileDialogListView));
    keysMenuButton_->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    // MenuButtonPopup splits the button. Its main part switches to the keys page, and its arrow
    // opens the menu of key insertions.
    keysMenuButton_->setPopupMode(QToolButton::MenuButtonPopup);
    keysMenuButton_->setMenu(keysMenu_);
    connect(keysMenuButton_, &QToolButton::clicked, this, [this] { pages_->setCurrentIndex(1); });
    toolBar->addWidget(keysMenuButton_);

    QAction* add = toolBar->addAction(style()->standardIcon(QStyle::SP_FileDialogNewFolder),
                                      tr("Insert key record"));
    connect(add, &QAction::triggered, this, &MaskDialog::addKeyRow);
    QAction* remove = toolBar->addAction(style()->standardIcon(QStyle::SP_TrashIcon),
                                         tr("Delete key record"));
    connect(remove, &QAction::triggered, this, &MaskDialog::deleteKeyRow);
    return toolBar;
}

// With an empty path no file is touched. A failed read shows the error and leaves session_.keys as
// it was. In every case the grid is then filled from session_.keys.
void MaskDialog::loadKeys() {
    if (!keysPath_.empty()) {
        std::string error;
        if (LoadMaskKeys(keysPath_, session_.keys, error) == MaskKeysLoad::failed)
            QMessageBox::critical(this, QString::fromLatin1(kApplicationTitle),
                                  tr("Cannot read the key table: %1")
                                      .arg(QString::fromStdString(error)));
    }
    fillGrid(session_.keys);
}

void MaskDialog::fillGrid(const MaskKeyTable& table) {
    // Signals are blocked so that filling does not fire itemChanged for each cell. That is why
    // keys_ is set directly at the end. Setting the row count to zero first discards the previous
    // items.
    const QSignalBlocker blocker(grid_);
    grid_->setRowCount(0);
    grid_->setRowCount(int(table.rows.size()));
    for (int row = 0; row < int(table.rows.size()); ++row) {
        grid_->setItem(row, kKeyColumn, CellItem(table.rows[size_t(row)].key));
        grid_->setItem(row, kCharactersColumn, CellItem(table.rows[size_t(row)].characters));
    }
    keys_ = table;
}

MaskKeyTable MaskDialog::keyTable() const {
    MaskKeyTable table;
    // The column titles are not edited in the grid, so they are carried over from the session's
    // table. Rows are copied one per grid row, keyless ones included.
    table.keysTitle = session_.keys.keysTitle;
    table.charactersTitle = session_.keys.charactersTitle;
    table.rows.reserve(size_t(grid_->rowCount()));
    for (int row = 0; row < grid_->rowCount(); ++row)
        table.rows.push_back({CellText(*grid_, row, kKeyColumn).toStdString(),
                              CellText(*grid_, row, kCharactersColumn).toStdString()});
    return table;
}

// Rebuilds the menu with one action per keyed row, captioned for example "\a [abc]". Each "&" is
// doubled because QMenu reads a single "&" as a mnemonic marker, so characters "a&b" show
// literally.
void MaskDialog::buildKeysMenu() {
    keysMenu_->clear();
    for (const MaskKeyRow& row : keys_.rows) {
        if (row.key.empty()) continue; // a row still without its key stands for nothing
        const QString key = QString::fromStdString(row.key);
        QString caption = QStringLiteral("\\%1 [%2]").arg(key, QString::fromStdString(row.characters));
        caption.replace(QLatin1Char('&'), QStringLiteral("&&"));
        QAction* action = keysMenu_->addAction(caption);
        connect(action, &QAction::triggered, this, [this, key] { insertKey(key); });
    }
}

void MaskDialog::insertKey(const QString& key) {
    pages_->setCurrentIndex(0);
    // QLineEdit::insert replaces any selection at the caret and emits textChanged, which refreshes
    // the count and examples.
    pattern_->insert(QLatin1Char('\\') + key);
    pattern_->setFocus();
}

void MaskDialog::addKeyRow() {
    pages_->setCurrentIndex(1);
    const int row = grid_->rowCount();
    // The new row gets empty items in both cells, so CellText and the editor have an item to work
    // with. An empty key is allowed and skipped by the menu.
    grid_->insertRow(row);
    grid_->setItem(row, kKeyColumn, new QTableWidgetItem);
    grid_->setItem(row, kCharactersColumn, new QTableWidgetItem);
    // The user types the new key at once, without looking for the row first.
    QTableWidgetItem* key = grid_->item(row, kKeyColumn);
    grid_->setCurrentItem(key);
    grid_->scrollToItem(key);
    grid_->setFocus();
    grid_->editItem(key);
}

void MaskDialog::deleteKeyRow() {
    pages_->setCurrentIndex(1);
    const int row = grid_->currentRow();
    // Without a current row there is nothing to delete. Otherwise the row is removed only after
    // the user confirms.
    if (row < 0) return;
    if (QMessageBox::question(this, QString::fromLatin1(kApplicationTitle),
                              tr("Are you shure you want to delete key?"),
                              QMessageBox::Yes | QMessageBox::No) != QMessageBox::Yes)
        return;
    grid_->removeRow(row);
    // Removing a row does not emit itemChanged, so keys_ and the combinations are refreshed here
    // by hand.
    keys_ = keyTable();
    updateCombinations();
}

QString MaskDialog::pattern() const {
    return pattern_->text();
}

void MaskDialog::updateCombinations() {
    const std::string pattern = pattern_->text().toStdString();
    // The count covers every combination of the pattern over keys_, while the memo lists only the
    // words ExpandMask returns for the requested kExampleCount, one per line.
    count_->setText(QString::number(CountCombinations(keys_, pattern)));
    std::vector<std::string> words;
    ExpandMask(keys_, pattern, words, false, kExampleCount);
    QStringList lines;
    for (const std::string& word : words)
        lines << QString::fromStdString(word);
    examples_->setPlainText(lines.join(QLatin1Char('\n')));
}

// Overriding done covers OK, Cancel and closing the window alike. The session gets the pattern and
// the grid's table even on Cancel. A failed write is reported, but the window still closes with
// the given result.
void MaskDialog::done(int result) {
    session_.pattern = pattern_->text();
    session_.keys = keyTable();
    std::string error;
    if (!keysPath_.empty() && !SaveMaskKeys(keysPath_, session_.keys, error))
        QMessageBox::critical(this, QString::fromLatin1(kApplicationTitle),
                              tr("Cannot write the key table: %1")
                                  .arg(QString::fromStdString(error)));
    QDialog::done(result);
}

} // namespace korv
