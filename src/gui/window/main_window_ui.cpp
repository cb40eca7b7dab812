// The main window's actions, menus, tool bar and status bars, and the commands that
// are not about scanning.

#include <algorithm>

#include <QActionGroup>
#include <QApplication>
#include <QClipboard>
#include <QFileDialog>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QListView>
#include <QMenuBar>
#include <QPushButton>
#include <QMessageBox>
#include <QStackedWidget>
#include <QStatusBar>
#include <QStyle>
#include <QSystemTrayIcon>
#include <QToolBar>

#include "engine/scan_control.h"
#include "engine/scan_manager.h"
#include "generators/generator_launch.h"
#include "list/domain_list_model.h"
#include "list/domain_report_view.h"
#include "list/state_images.h"
#include "model/domain_items.h"
#include "namegen/mask_keys.h"
#include "shell/mnemonics.h"
#include "shell/product_info.h"
#include "window/main_window.h"
#include "shell/dialog_folder.h"
#include "window/status_texts.h"

namespace korv {
namespace {

// The open and save dialogs share this filter; the caption is translated, the *.krv pattern is
// not.
QString documentFilter() {
    return TFrmMain::tr("Korv files 2.0") + QStringLiteral(" (*.krv)");
}

} // namespace

// The window is the parent of each action and so owns it; an empty hint leaves the tool tip and
// status tip unset.
QAction* TFrmMain::newAction(const QString& caption, const QString& hint, const QIcon& icon) {
    auto* action = new QAction(icon, caption, this);
    if (!hint.isEmpty()) {
        action->setToolTip(hint);
        action->setStatusTip(hint);
    }
    return action;
}

// A theme icon with the given name wins; otherwise the style's standard pixmap is used, so callers
// pass a QStyle::StandardPixmap value such as QStyle::SP_DialogOpenButton as an int.
QIcon TFrmMain::themedIcon(const char* name, int fallback) {
    return QIcon::fromTheme(QString::fromLatin1(name),
                            QApplication::style()->standardIcon(QStyle::StandardPixmap(fallback)));
}

// The actions must exist before createMenus and createToolBar run, since those only add these
// pointers; createCommandActions is called last, once the actions above are set.
void TFrmMain::createActions() {
    ActnFileNew = newAction(tr("New domains list"), tr("Clear domains list and create new"),
                            QIcon::fromTheme(QStringLiteral("document-new"), NewListIcon()));
    // newDocument asks before clearing, so a click on New never loses the list at once.
    connect(ActnFileNew, &QAction::triggered, this, &TFrmMain::newDocument);
    ActnFlOpen = newAction(tr("Open..."), tr("Open file .krv"),
                           themedIcon("document-open", QStyle::SP_DialogOpenButton));
    ActnFlOpen->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_O));
    connect(ActnFlOpen, &QAction::triggered, this, &TFrmMain::openWithDialog);
    ActnFlSave = newAction(tr("Save"), tr("Save all data to a file .krv"),
                           themedIcon("document-save", QStyle::SP_DialogSaveButton));
    ActnFlSave->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
    connect(ActnFlSave, &QAction::triggered, this, &TFrmMain::saveCommand);
    ActnFlSaveAs = newAction(tr("Save as..."), tr("Save all data in a new file .krv"),
                             themedIcon("document-save-as", QStyle::SP_DialogSaveButton));
    connect(ActnFlSaveAs, &QAction::triggered, this, &TFrmMain::saveAsCommand);
    ActnFlImport = newAction(tr("Domains list import..."), tr("Open domains list"));
    connect(ActnFlImport, &QAction::triggered, this, &TFrmMain::importWithDialog);
    ActnFlExit = newAction(tr("Exit"), tr("To complete the work with program"),
                           themedIcon("application-exit", QStyle::SP_DialogCloseButton));
    // Ctrl+X runs Exit here rather than cutting.
    ActnFlExit->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_X));
    connect(ActnFlExit, &QAction::triggered, this, &TFrmMain::RequestExit);

    ActnEditCopy = newAction(tr("Copy domain(s)"), tr("Copy domain(s) to clipboard"),
                             themedIcon("edit-copy", QStyle::SP_FileLinkIcon));
    // Each of copy and paste has two shortcuts, one with Ctrl+C or Ctrl+V and one with the Insert
    // key.
    ActnEditCopy->setShortcuts(
        {QKeySequence(Qt::CTRL | Qt::Key_C), QKeySequence(Qt::CTRL | Qt::Key_Insert)});
    connect(ActnEditCopy, &QAction::triggered, this, &TFrmMain::copySelection);
    ActnEditPaste =
        newAction(tr("Insert domains"), tr("Insert domains (as plain text) from clipboard"),
                  themedIcon("edit-paste", QStyle::SP_ArrowDown));
    ActnEditPaste->setShortcuts(
        {QKeySequence(Qt::CTRL | Qt::Key_V), QKeySequence(Qt::SHIFT | Qt::Key_Insert)});
    connect(ActnEditPaste, &QAction::triggered, this, &TFrmMain::pasteFromClipboard);
    ActnEditDelete = newAction(tr("Delete domain(s)"), tr("Delete domain from the list"),
                               themedIcon("edit-delete", QStyle::SP_TrashIcon));
    ActnEditDelete->setShortcut(QKeySequence(Qt::Key_Delete));
    connect(ActnEditDelete, &QAction::triggered, this, &TFrmMain::deleteSelection);
    ActnEditSelectAll = newAction(tr("Select all"), tr("To select all domains in the list"));
    ActnEditSelectAll->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_A));
    connect(ActnEditSelectAll, &QAction::triggered, this, &TFrmMain::selectAll);

    ActnDmnRequestSelected = newAction(tr("Scan"), tr("Scan selected domains"),
                                       themedIcon("media-playback-start", QStyle::SP_MediaPlay));
    ActnDmnRequestSelected->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_W));
    // The two flags map to StartScan(onlySelected, onlyUnknown): (true, false) scans the selected
    // rows, (false, true) the unknown ones of the whole list, (false, false) every row.
    connect(ActnDmnRequestSelected, &QAction::triggered, this, [this] { StartScan(true, false); });
    ActnDmnRequestUnknown =
        newAction(tr("Scan only unknown"),
                  tr("Scan only domains for unknown parameters (not requested or error)"),
                  themedIcon("view-refresh", QStyle::SP_BrowserReload));
    connect(ActnDmnRequestUnknown, &QAction::triggered, this, [this] { StartScan(false, true); });
    ActnDmnRequestAll = newAction(tr("Scan all domains"), tr("Scan all domains in the list"),
                                  themedIcon("media-seek-forward", QStyle::SP_MediaSeekForward));
    ActnDmnRequestAll->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_W));
    connect(ActnDmnRequestAll, &QAction::triggered, this, [this] { StartScan(false, false); });
    ActnDmnPaused = newAction(tr("Pause scanning"), tr("To pause the scanning"),
                              QIcon::fromTheme(QStringLiteral("media-playback-pause"), PauseIcon()));
    // Checkable so the menu and the tool bar both show whether the scan is paused.
    ActnDmnPaused->setCheckable(true);
    // In a menu an image takes the place of the check mark and hides the state.
    ActnDmnPaused->setIconVisibleInMenu(false);
    // The new state comes from the control rather than from the action's check mark, so each click
    // flips what the control holds; SetPaused then writes the mark back.
    connect(ActnDmnPaused, &QAction::triggered, this, [this] { SetPaused(!Control().Paused()); });
    ActnDmnStop = newAction(tr("Stop scanning"), tr("To stop the scanning"),
                            QIcon::fromTheme(QStringLiteral("media-playback-stop"), StopIcon()));
    connect(ActnDmnStop, &QAction::triggered, this, &TFrmMain::StopScan);

    ActnVwDomainList = newAction(tr("Simple list"), tr("Simple domains list"),
                                 themedIcon("view-list-icons", QStyle::SP_FileDialogListView));
    ActnVwDomainReport = newAction(tr("Domains report"), tr("List domains in report view"),
                                   themedIcon("view-list-details", QStyle::SP_FileDialogDetailedView));
    // The group makes the two view actions exclusive: checking one unchecks the other.
    viewStyleGroup_ = new QActionGroup(this);
    for (QAction* action : {ActnVwDomainList, ActnVwDomainReport}) {
        action->setCheckable(true);
        action->setIconVisibleInMenu(false);
        viewStyleGroup_->addAction(action);
    }
    ActnVwDomainReport->setChecked(true);
    // true shows the simple list, false the report; SetListStyle also checks the matching action
    // for callers that do not come through a click.
    connect(ActnVwDomainList, &QAction::triggered, this, [this] { SetListStyle(true); });
    connect(ActnVwDomainReport, &QAction::triggered, this, [this] { SetListStyle(false); });
    ActnVwHide = newAction(tr("Hide window"), tr("Hide program window"));
    connect(ActnVwHide, &QAction::triggered, this, &TFrmMain::HideWindow);
    ActnVwShow = newAction(tr("Show window"), tr("Show program window"));
    connect(ActnVwShow, &QAction::triggered, this, &TFrmMain::ShowWindow);

    ActnNameGenerator =
        newAction(tr("Domain names generator..."), tr("To show domain names generator"));
    // false opens the keyword generator and true the mask generator, both through
    // runNameGenerator.
    connect(ActnNameGenerator, &QAction::triggered, this, [this] { runNameGenerator(false); });
    ActnDmnGenByMask =
        newAction(tr("Domains generator by mask..."), tr("Domain names generator by mask pattern"));
    connect(ActnDmnGenByMask, &QAction::triggered, this, [this] { runNameGenerator(true); });

    ActnHlpHelp = newAction(tr("Help online..."), tr("Open the help pages on the Korv web site"),
                            themedIcon("help-contents", QStyle::SP_DialogHelpButton));
    ActnHlpHelp->setShortcut(QKeySequence(Qt::Key_F1));
    connect(ActnHlpHelp, &QAction::triggered, this,
            [this] {
                // An empty HelpUrl option falls back to the built-in kHelpUrl.
                openUrl(options_.HelpUrl.empty() ? QString::fromLatin1(kHelpUrl)
                                                 : QString::fromStdString(options_.HelpUrl));
            });
    ActnHlpAbout = newAction(tr("About..."), tr("Software & developer information"),
                             themedIcon("help-about", QStyle::SP_MessageBoxInformation));
    connect(ActnHlpAbout, &QAction::triggered, this, &TFrmMain::showAbout);

    // Shortcuts work wherever the focus is in the window.
    addActions({ActnFlOpen, ActnFlSave, ActnFlExit, ActnEditCopy, ActnEditPaste, ActnEditDelete,
                ActnEditSelectAll, ActnDmnRequestSelected, ActnDmnRequestAll, ActnHlpHelp});
    createCommandActions();
}

// The menu titles carry mnemonics so that Alt and a letter open them from the keyboard.
void TFrmMain::createMenus() {
    // Sub-menus are built before any of them is added to the Edit, Tools and context menus below.
    createSubMenus();
    QMenu* file = menuBar()->addMenu(tr("&File"));
    file->addAction(ActnFileNew);
    file->addSeparator();
    file->addAction(ActnFlOpen);
    // The recent-file menu starts disabled and empty until a recent list fills it.
    miFileOpenRecent = file->addMenu(tr("Open recent"));
    miFileOpenRecent->setEnabled(false);
    file->addAction(ActnFlSave);
    file->addAction(ActnFlSaveAs);
    file->addSeparator();
    file->addAction(ActnFlImport);
    file->addAction(ActnFlExport);
    file->addSeparator();
    file->addAction(ActnFlExit);

    QMenu* edit = menuBar()->addMenu(tr("&Edit"));
    edit->addAction(ActnEditCard);
    edit->addMenu(miEditGroup);
    edit->addSeparator();
    edit->addAction(ActnEditCopy);
    edit->addAction(ActnEditPaste);
    edit->addAction(ActnEditDelete);
    edit->addSeparator();
    edit->addAction(ActnEditSelectAll);
    edit->addMenu(miEditSelectByState);
    edit->addSeparator();
    edit->addAction(ActnEditAdd);
    edit->addSeparator();
    edit->addAction(ActnEditDeleteDublicates);

    QMenu* scan = menuBar()->addMenu(tr("&Scan"));
    scan->addActions({ActnDmnRequestSelected, ActnDmnRequestUnknown, ActnDmnRequestAll,
                      ActnDmnPaused, ActnDmnStop});

    QMenu* tools = menuBar()->addMenu(tr("&Tools"));
    tools->addMenu(miToolsGoto);
    tools->addAction(ActnOptnsOptions);
    tools->addAction(ActnNameGenerator);
    tools->addAction(ActnDmnGenByMask);
    tools->addSeparator();
    tools->addAction(ActnResetBannedSlots);
    tools->addAction(ActnUpdateRdapBootstrap);

    QMenu* view = menuBar()->addMenu(tr("&View"));
    view->addAction(ActnVwHide);
    view->addSeparator();
    view->addAction(ActnVwDomainList);
    view->addAction(ActnVwDomainReport);
    view->addSeparator();
    view->addAction(ActnVwEditColumns);
    view->addAction(ActnSaveColumnsAsDefault);

    QMenu* help = menuBar()->addMenu(tr("&Help"));
    help->addAction(ActnHlpHelp);
    help->addAction(ActnHlpAbout);

    // The context menu reuses the main-menu actions, so each enabling in UpdateActions reaches
    // both places at once.
    PppMnDmnLst = new QMenu(this);
    PppMnDmnLst->addAction(ActnDmnRequestSelected);
    PppMnDmnLst->addSeparator();
    PppMnDmnLst->addAction(ActnEditCard);
    PppMnDmnLst->addAction(ActnEditCopy);
    PppMnDmnLst->addMenu(miCopyOptions);
    PppMnDmnLst->addAction(ActnEditPaste);
    PppMnDmnLst->addSeparator();
    PppMnDmnLst->addAction(ActnEditSelectAll);
    PppMnDmnLst->addMenu(mipppSelecteByState);
    PppMnDmnLst->addSeparator();
    PppMnDmnLst->addAction(ActnEditDelete);
    PppMnDmnLst->addSeparator();
    PppMnDmnLst->addMenu(mipppDmnGroup);
    PppMnDmnLst->addAction(ActnNameGenerator);
    PppMnDmnLst->addSeparator();
    PppMnDmnLst->addMenu(pppGoto);
    PppMnDmnLst->addSeparator();
    PppMnDmnLst->addAction(ActnVwEditColumns);
    PppMnDmnLst->addAction(ActnSaveColumnsAsDefault);
}

// Every entry gets its letter: Alt+F, then a letter, reaches any command in any language.
// The group, "Go to..." and recent-file menus list names and are left as they are.
void TFrmMain::assignMenuMnemonics() {
    // The bar itself is listed so its titles get letters too; menuBar()->actions() only reaches
    // the top-level menus, so the nested ones and the two popup menus are added by hand.
    QList<QWidget*> menus = {menuBar()};
    for (QAction* title : menuBar()->actions())
        if (title->menu()) menus << title->menu();
    menus << miEditSelectByState << mipppSelecteByState << miCopyOptions << PppMnDmnLst
          << PppMnTray;
    AssignMnemonics(menus);
}

void TFrmMain::createToolBar() {
    QToolBar* bar = addToolBar(tr("Tool bar"));
    // QMainWindow needs an object name on the tool bar to save and restore its place with
    // saveState.
    bar->setObjectName(QStringLiteral("ToolBar"));
    bar->addActions({ActnFileNew, ActnFlOpen, ActnFlSave});
    bar->addSeparator();
    bar->addActions({ActnEditCopy, ActnEditPaste});
    bar->addSeparator();
    bar->addActions({ActnEditCard, ActnEditAdd, ActnEditDelete});
    bar->addSeparator();
    bar->addActions({ActnDmnRequestSelected, ActnDmnRequestUnknown, ActnDmnRequestAll,
                     ActnDmnPaused, ActnDmnStop});
    bar->addSeparator();
    bar->addAction(ActnOptnsOptions);
    bar->addSeparator();
    bar->addActions({ActnVwDomainList, ActnVwDomainReport});
    bar->addSeparator();
    bar->addAction(ActnFlExit);
}

// The activity panel takes what the others leave and shortens its text to fit; the
// others are as wide as their longest text in the current language, a full list's
// counts included.
void TFrmMain::createStatusBars() {
    // The loop runs by reference so each slot of SttsBr gets its own label.
    for (QLabel*& panel : SttsBr)
        panel = new QLabel(this);
    // All fixed widths are measured with panel 0's font.
    const QFontMetrics metrics(SttsBr[0]->font());
    // A minimum width of 1 and an Ignored horizontal policy let panel 0 shrink below its text,
    // which showActivity then elides.
    SttsBr[0]->setMinimumWidth(1);
    SttsBr[0]->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    // Each fixed panel is sized by StatusTexts for its widest text, so the figures never change
    // its width.
    SttsBr[3]->setFixedWidth(StatusTexts::CountsWidth(metrics));
    SttsBr[1]->setFixedWidth(StatusTexts::PerformedWidth(metrics));
    SttsBr[2]->setFixedWidth(StatusTexts::DomainsWidth(metrics));
    // The window frame resizes the window; the grip's room goes to the panels.
    statusBar()->setSizeGripEnabled(false);
    // Stretch 1 gives panel 0 all the room the fixed panels leave.
    statusBar()->addWidget(SttsBr[0], 1);
    // On screen the order is 0, 3, 1, 2: activity, counts, percent performed, then the domain
    // count.
    for (int panel : {3, 1, 2})
        statusBar()->addWidget(SttsBr[size_t(panel)]);
}

void TFrmMain::buildColumns() {
    // The model rebuilds its columns first so the header has the sections the widths are then
    // applied to.
    model_->ColumnsRebuilt();
    applyColumnWidthsAndVisibility();
}

void TFrmMain::applyColumnWidthsAndVisibility() {
    const auto& table = list_->ColumnTable();
    for (size_t i = 0; i < table.size(); ++i) {
        // A width of 0 or less keeps the section's current size; visibility is set for every
        // column.
        LstVwReport->setColumnHidden(int(i), !table[i].Visible);
        if (table[i].Width > 0) LstVwReport->header()->resizeSection(int(i), table[i].Width);
    }
    widenColumnsToCaptions();
}

// Stored widths were made for the English captions; a translated caption, or one that
// carries the sort marker, is often longer, and a cut caption cannot be read.
void TFrmMain::widenColumnsToCaptions() {
    QHeaderView* header = LstVwReport->header();
    for (int column = 0; column < header->count(); ++column) {
        // Sections only grow: a stored 60 with a caption needing 84 becomes 84, while a stored 120
        // stays 120.
        const int wanted = header->sectionSizeHint(column);
        if (header->sectionSize(column) < wanted) header->resizeSection(column, wanted);
    }
}

std::vector<int> TFrmMain::currentColumnWidths() const {
    const auto& table = list_->ColumnTable();
    std::vector<int> widths;
    for (size_t i = 0; i < table.size(); ++i)
        widths.push_back(LstVwReport->isColumnHidden(int(i))
                             ? table[i].Width
                             : LstVwReport->header()->sectionSize(int(i)));
    return widths;
}

void TFrmMain::storeColumnWidths() {
    const std::vector<int> widths = currentColumnWidths();
    auto& table = list_->ColumnTable();
    // Both bounds are checked, so a width list and a table of different lengths never index past
    // either.
    for (size_t i = 0; i < table.size() && i < widths.size(); ++i)
        table[i].Width = widths[i];
}

void TFrmMain::SetListStyle(bool list) {
    // Only the page shown changes; the cast gives both branches of the conditional one type.
    viewStack_->setCurrentWidget(list ? static_cast<QWidget*>(LstVwList) : LstVwReport);
    (list ? ActnVwDomainList : ActnVwDomainReport)->setChecked(true);
}

bool TFrmMain::ListStyle() const {
    // The stack's current page is the only record of the style; nothing else stores it.
    return viewStack_->currentWidget() == LstVwList;
}

std::vector<int> TFrmMain::selectedViewRows() const {
    std::vector<int> rows;
    // Rows always come from LstVwReport's selection model, whichever view is showing.
    for (const QItemSelectionRange& range : LstVwReport->selectionModel()->selection())
        for (int row = range.top(); row <= range.bottom(); ++row)
            rows.push_back(row);
    // Ranges can cover the same row more than once, once per column block for example; sorting and
    // unique turn rows 5, 2, 5 into 2, 5.
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    return rows;
}

// Run on every update pass: counts ranges, not rows, so a large selection costs nothing.
int TFrmMain::selectedRowCountUpToTwo() const {
    // Ranges rows 3 to 3 and again 3 to 3 (two cells of one row) give 1; rows 3 and then 7 give 2;
    // one range four rows high gives 2 at once.
    int firstRow = -1;
    for (const QItemSelectionRange& range : LstVwReport->selectionModel()->selection()) {
        if (range.height() > 1 || (firstRow >= 0 && range.top() != firstRow)) return 2;
        firstRow = range.top();
    }
    return firstRow >= 0 ? 1 : 0;
}

std::vector<int> TFrmMain::SelectedRows() const {
    std::vector<int> rows;
    for (int view : selectedViewRows())
        rows.push_back(model_->ListRow(view));
    std::sort(rows.begin(), rows.end());
    return rows;
}

// --- Commands ---

void TFrmMain::newDocument() {
    // No is the default button, so Enter keeps the list.
    if (ask(tr("Do you want to create a new list of domains?"), QMessageBox::Yes | QMessageBox::No,
            QMessageBox::No) == QMessageBox::Yes)
        ResetDocument();
}

void TFrmMain::openWithDialog() {
    const QString fileName =
        QFileDialog::getOpenFileName(this, tr("Open file"), LastDialogFolder(), documentFilter());
    // RememberDialogFolder also gets the empty name of a cancelled dialog; only the opening waits
    // for a name.
    RememberDialogFolder(fileName);
    if (!fileName.isEmpty()) OpenDocumentAsking(fileName);
}

QString TFrmMain::askSaveName() {
    // The dialog starts in the last folder with the default name; a name typed without a suffix
    // gets .krv.
    QFileDialog dialog(this, tr("Save file as"), InLastDialogFolder(DefaultSaveName()),
                       documentFilter());
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix(QStringLiteral("krv"));
    // Cancel, or no file chosen, gives an empty string, which callers take as "do not save".
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
    RememberDialogFolder(dialog.selectedFiles().first());
    return dialog.selectedFiles().first();
}

void TFrmMain::saveCommand() {
    // A document opened only in part asks first; an unnamed one goes straight to the name dialog.
    if (!currentFileName_.isEmpty() && openedInPart_ && !confirmSaveOverPartialDocument()) return;
    if (currentFileName_.isEmpty()) {
        const QString fileName = askSaveName();
        if (fileName.isEmpty()) return;
        SetCurrentFileName(fileName);
    }
    // The name set just above, or the one already current, is where the list is written.
    SaveDocument(currentFileName_);
}

// Save never writes over a file the program did not read whole without the user's word:
// the default is a new name.
bool TFrmMain::confirmSaveOverPartialDocument() {
    QMessageBox box(QMessageBox::Warning, QString::fromLatin1(kApplicationTitle),
                    tr("%1 was opened only in part. Saving over it would replace the whole "
                       "file with what was read. Save the list under a new name?")
                        .arg(currentFileName_),
                    QMessageBox::Save | QMessageBox::Ignore | QMessageBox::Cancel, this);
    // The standard buttons are relabelled: Save runs Save as, Ignore overwrites, Cancel does
    // nothing.
    box.button(QMessageBox::Save)->setText(tr("Save as..."));
    box.button(QMessageBox::Ignore)->setText(tr("Overwrite"));
    box.setDefaultButton(QMessageBox::Save);
    const int answer = box.exec();
    if (answer == QMessageBox::Ignore) return true;
    // Returning false after Save as stops saveCommand from writing over the partial file as well.
    if (answer == QMessageBox::Save) saveAsCommand();
    return false;
}

void TFrmMain::saveAsCommand() {
    const QString fileName = askSaveName();
    if (fileName.isEmpty()) return;
    // From here on, Save writes to this name without asking for one.
    SetCurrentFileName(fileName);
    SaveDocument(fileName);
}

void TFrmMain::importWithDialog() {
    // ";;" separates the filters in a Qt file dialog; only the captions are translated.
    const QString filters = tr("Text files (*.txt)") + QStringLiteral(";;") +
                            tr("Delimited text files (*.csv)") + QStringLiteral(";;") +
                            tr("All file types (*.*)");
    const QString fileName =
        QFileDialog::getOpenFileName(this, tr("Open domains list"), LastDialogFolder(), filters);
    RememberDialogFolder(fileName);
    if (!fileName.isEmpty()) ImportDomainList(fileName);
}

void TFrmMain::pasteFromClipboard() {
    // Only the clipboard's plain text is read; PasteDomains gets an empty string when it holds
    // none.
    PasteDomains(QApplication::clipboard()->text());
}

void TFrmMain::deleteSelection() {
    // Deleting is refused during a scan, as UpdateActions also keeps Delete off then.
    if (IsBusy()) return;
    const std::vector<int> rows = SelectedRows();
    // The rows are list rows in ascending order, from SelectedRows.
    if (!rows.empty()) list_->DeleteRows(rows);
}

// One range for the whole list: the view's own select-all walks every row.
void TFrmMain::selectAll() {
    // With 1000 rows and 8 columns the selection is one range from (0, 0) to (999, 7).
    const int rows = model_->rowCount();
    if (rows == 0) return;
    QItemSelectionModel* selectionModel = LstVwReport->selectionModel();
    // Cleared first because Select adds to what is selected; afterwards this range is the only
    // one.
    selectionModel->clearSelection();
    selectionModel->select(
        QItemSelection(model_->index(0, 0), model_->index(rows - 1, model_->columnCount() - 1)),
        QItemSelectionModel::Select);
}

void TFrmMain::runNameGenerator(bool byMask) {
    // The mask keys file is found beside the settings file; a cancelled generator gives no value.
    const std::optional<TDomainArray> names =
        RunNameGenerator(this, MaskKeysPathBeside(startup_.settingsPath),
                         byMask ? NameGeneratorMode::mask : NameGeneratorMode::keywords);
    // Names are added only when StopScanBeforeChangingList returns true.
    if (names && StopScanBeforeChangingList()) AddDomains(*names);
}

// --- The update pass ---

void TFrmMain::UpdateActions() {
    // Once shutDown_ is set, the actions and panels are left as they are.
    if (shutDown_) return;
    // While a document is read or a list imported, the list is not there yet.
    const bool busy = IsBusy() || fileWorkRunning_;
    // With 50 rows while an import runs, hasRows is false, so New and the scan commands stay off
    // until the work ends.
    const bool hasRows = model_->rowCount() > 0 && !fileWorkRunning_;
    const bool hasSelection = LstVwReport->selectionModel()->hasSelection() && !fileWorkRunning_;
    for (QAction* action : {ActnFlOpen, ActnFlSave, ActnFlSaveAs, ActnFlImport})
        action->setEnabled(!fileWorkRunning_);
    // New needs rows: on an empty list there is nothing to clear.
    ActnFileNew->setEnabled(hasRows && !busy);
    ActnEditCopy->setEnabled(hasSelection);
    ActnEditDelete->setEnabled(hasSelection && !busy);
    ActnDmnRequestSelected->setEnabled(hasSelection && !busy);
    ActnDmnRequestUnknown->setEnabled(hasRows && !busy);
    ActnDmnRequestAll->setEnabled(hasRows && !busy);
    // Pause and Stop are on only while busy, file work included; the pause mark follows the
    // control on each pass.
    ActnDmnPaused->setEnabled(busy);
    ActnDmnPaused->setChecked(control_->Paused());
    ActnDmnStop->setEnabled(busy);
    // The selection count is capped at two, which is enough to tell none, one and several apart.
    updateCommandActions(busy, hasRows, selectedRowCountUpToTwo());
    updateStatusBar();
}

void TFrmMain::updateStatusBar() {
    SttsBr[2]->setText(StatusTexts::Domains(model_->rowCount()));
    // Progress is read once so the percent and the counts come from the same moment.
    const ScanProgress progress = control_->Progress();
    const bool busy = IsBusy();
    // Once a scan started, its figures stay until the next one: also when it is over.
    if (busy || progress.rows > 0) {
        SttsBr[1]->setText(StatusTexts::Performed(progress.percent));
        SttsBr[3]->setText(StatusTexts::Counts(progress));
    }
    QString activity = StatusTexts::NoQueries();
    if (busy) {
        QStringList running;
        for (int s = 0; s < manager_->SourceCount(); ++s) {
            const TKorvScanner& source = manager_->Source(s);
            // Only sources with running requests are named: two sources with 3 and 1 running give
            // "A: 3, B: 1" with their captions.
            if (source.RunningCount() > 0)
                running << QString::fromStdString(source.Caption) + QStringLiteral(": ") +
                               QString::number(source.RunningCount());
        }
        // Busy with no request running shows the pause text instead.
        activity = running.isEmpty() ? StatusTexts::Pause() : running.join(QStringLiteral(", "));
        // A wait is added after the sources, with the host and seconds the progress gives.
        if (!progress.waitingFor.empty())
            activity += QStringLiteral(", ") +
                        StatusTexts::Waiting(QString::fromStdString(progress.waitingFor),
                                             progress.waitSeconds);
    }
    showActivity(activity);
}

// A host name too long for the panel loses its middle, visibly; the tip has it all.
void TFrmMain::showActivity(const QString& activity) {
    QLabel* panel = SttsBr[0];
    // At least 1 pixel, so elidedText gets a positive width even before the label has a size.
    const int room = std::max(1, panel->contentsRect().width());
    panel->setText(panel->fontMetrics().elidedText(activity, Qt::ElideMiddle, room));
    panel->setToolTip(activity);
    if (!TryIcn) return;
    // The tray tip lists the title and the full activity, then the percent and counts panels when
    // they have text.
    QStringList tip{QString::fromLatin1(kApplicationTitle), activity};
    for (int figures : {1, 3})
        if (!SttsBr[size_t(figures)]->text().isEmpty()) tip << SttsBr[size_t(figures)]->text();
    TryIcn->setToolTip(tip.join(QLatin1Char('\n')));
}

// The activity panel's whole text, before it was shortened to fit.
QString TFrmMain::StatusPanelText(int panel) const {
    // Panels other than 0 are never shortened, so their label text is already whole.
    return panel == 0 ? SttsBr[0]->toolTip() : SttsBr[size_t(panel)]->text();
}

QLabel* TFrmMain::StatusPanel(int panel) const {
    return SttsBr[size_t(panel)];
}

} // namespace korv
