// The main window's list commands: the domain card, adding, duplicates, export, options,
// columns, copy options, the ban list and the state, group and "Go to..." sub-menus.

#include <algorithm>
#include <string_view>

#include <QApplication>
#include <QClipboard>
#include <QFileDialog>
#include <QHeaderView>
#include <QItemSelection>
#include <QItemSelectionModel>
#include <QListView>
#include <QMenu>
#include <QMessageBox>
#include <QStyle>
#include <QUrl>

#include "app/column_settings.h"
#include "app/group_file.h"
#include "app/options.h"
#include "base/text_utils.h"
#include "dialogs/columns_dialog.h"
#include "dialogs/domain_card.h"
#include "dialogs/export_options_dialog.h"
#include "dialogs/input_names_dialog.h"
#include "dialogs/options_dialog.h"
#include "dialogs/rdap_bootstrap_update.h"
#include "engine/scan_manager.h"
#include "generators/generator_launch.h"
#include "list/domain_list_model.h"
#include "list/domain_report_view.h"
#include "list/state_images.h"
#include "model/domain_items.h"
#include "model/field_defs.h"
#include "model/field_types.h"
#include "model/list_export.h"
#include "model/list_import.h"
#include "namegen/mask_keys.h"
#include "settings/ini_file.h"
#include "shell/product_info.h"
#include "text/strings.h"
#include "whois/rdap_bootstrap.h"
#include "window/main_window.h"
#include "shell/dialog_folder.h"

namespace korv {
namespace {

constexpr int kDomainStateCount = 8;
constexpr int kRequestCodeCount = 7; // -1 .. -7 in the state sub-menu

QString fromStd(const std::string& text) {
    return QString::fromStdString(text);
}

} // namespace

// Each action is created here and wired to its command. createSubMenus puts ActnCopyComma and
// ActnCopyPunycode into the copy options menu, so this method has to run before it.
void TFrmMain::createCommandActions() {
    ActnFlExport = newAction(tr("Data export..."), tr("Save the domains list with parameters"));
    connect(ActnFlExport, &QAction::triggered, this, &TFrmMain::exportWithDialog);
    // Tool-bar buttons show images only: each of these needs one.
    ActnEditCard = newAction(tr("Domain card..."), tr("Domain information card"),
                             themedIcon("document-properties", QStyle::SP_FileDialogInfoView));
    connect(ActnEditCard, &QAction::triggered, this, &TFrmMain::OpenDomainCard);
    ActnEditAdd = newAction(tr("Add domains..."), tr("Add domains to the list"),
                            themedIcon("list-add", QStyle::SP_FileDialogContentsView));
    ActnEditAdd->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_I));
    connect(ActnEditAdd, &QAction::triggered, this, &TFrmMain::addDomainsWithDialog);
    ActnEditDeleteDublicates = newAction(tr("Remove dublicates"), tr("To remove a duplicates"));
    connect(ActnEditDeleteDublicates, &QAction::triggered, this, &TFrmMain::DeleteDuplicates);
    // ActnCopyComma and ActnCopyPunycode have no slot. copySelection and copyName read their
    // checked state each time a copy is made, so toggling them only changes how later copies are
    // written.
    ActnCopyComma = newAction(tr("As comma delimited list"), {});
    ActnCopyComma->setCheckable(true);
    ActnCopyPunycode = newAction(tr("As punycode presence"), {});
    ActnCopyPunycode->setCheckable(true);
    ActnResetBannedSlots = newAction(tr("Reset \"ban\" list"), {});
    connect(ActnResetBannedSlots, &QAction::triggered, this, &TFrmMain::ResetBanList);
    ActnUpdateRdapBootstrap = newAction(tr("Update RDAP bootstrap file..."),
                                        tr("Fetch IANA's current list of RDAP services"));
    // The bootstrap update is given the settings path and the fixed service address. Where it
    // stores the fetched list is decided inside UpdateRdapBootstrapWithProgress.
    connect(ActnUpdateRdapBootstrap, &QAction::triggered, this, [this] {
        UpdateRdapBootstrapWithProgress(this, startup_.settingsPath,
                                        std::string(kIanaRdapBootstrapUrl));
    });
    ActnOptnsOptions = newAction(tr("Options..."), tr("Program options"),
                                 themedIcon("preferences-system", QStyle::SP_ComputerIcon));
    connect(ActnOptnsOptions, &QAction::triggered, this, &TFrmMain::optionsCommand);
    ActnVwEditColumns = newAction(tr("Edit columns..."), tr("Select visible columns"));
    connect(ActnVwEditColumns, &QAction::triggered, this, &TFrmMain::editColumns);
    ActnSaveColumnsAsDefault =
        newAction(tr("Save columns by default..."), tr("Save columns by default"));
    connect(ActnSaveColumnsAsDefault, &QAction::triggered, this, &TFrmMain::saveColumnsAsDefault);
    addActions({ActnEditAdd});

    // Activation is a double-click or Enter (or a single click where the desktop says so).
    connect(LstVwReport, &QAbstractItemView::activated, this, &TFrmMain::OpenDomainCard);
    connect(LstVwList, &QAbstractItemView::activated, this, &TFrmMain::OpenDomainCard);
}

// BuildStateMenus fills the two state menus, so it must run after both are created here.
// ActnEditGroup is the group menu's own action, so enabling it enables the whole sub-menu.
void TFrmMain::createSubMenus() {
    miEditSelectByState = new QMenu(tr("Select domains by state"), this);
    mipppSelecteByState = new QMenu(tr("Select domains by state"), this);
    miEditGroup = new QMenu(tr("Set group"), this);
    mipppDmnGroup = new QMenu(tr("Set group"), this);
    ActnEditGroup = miEditGroup->menuAction();
    for (QMenu* menu : {miEditGroup, mipppDmnGroup}) {
        menu->menuAction()->setStatusTip(tr("Set a group for the selected domains"));
        menu->menuAction()->setToolTip(tr("Set a group for the selected domains"));
    }
    miToolsGoto = new QMenu(tr("Go to..."), this);
    pppGoto = new QMenu(tr("Go to..."), this);
    miCopyOptions = new QMenu(tr("Copy options"), this);
    miCopyOptions->addActions({ActnCopyComma, ActnCopyPunycode});
    BuildStateMenus();
}

// The card acts on one row, so it needs exactly one selected row. Both group menus accept any
// non-zero selection. Adding domains and removing duplicates change the list, so they are off
// while the window is busy.
void TFrmMain::updateCommandActions(bool busy, bool hasRows, int selected) {
    ActnFlExport->setEnabled(hasRows);
    ActnEditCard->setEnabled(selected == 1);
    miEditGroup->menuAction()->setEnabled(selected > 0);
    mipppDmnGroup->menuAction()->setEnabled(selected > 0);
    ActnEditAdd->setEnabled(!busy);
    ActnEditDeleteDublicates->setEnabled(hasRows && !busy);
}

// --- Copy ---

std::string TFrmMain::copyName(int listRow) const {
    // listRow is a row of the list, not of the view. The punycode option switches to the ASCII
    // form of the full name.
    return ActnCopyPunycode->isChecked() ? list_->FullNameAce(listRow) : list_->FullName(listRow);
}

// The whole text is built as one UTF-8 string and converted once: a million rows copy
// in well under a second.
void TFrmMain::copySelection() {
    // These are view rows. Each one is mapped through ListRow, so the names come out in the order
    // the view shows them.
    const std::vector<int> rows = selectedViewRows();
    if (rows.empty()) return;
    // A single name is copied alone, with no separator after it.
    if (rows.size() == 1) {
        QApplication::clipboard()->setText(fromStd(copyName(model_->ListRow(rows.front()))));
        return;
    }
    const std::string_view separator = ActnCopyComma->isChecked() ? ", " : "\r\n";
    std::string text;
    // Reserving about 24 bytes per name keeps the string from being reallocated again and again
    // while a large selection is appended.
    text.reserve(rows.size() * 24);
    for (int row : rows) {
        text += copyName(model_->ListRow(row));
        text += separator;
    }
    QApplication::clipboard()->setText(fromStd(text));
}

// --- Row commands ---

void TFrmMain::OpenDomainCard() {
    // Only the first selected view row opens a card. The row is refreshed only when
    // ExecuteDomainCard returns true. IsBusy is handed over so the card knows a scan or file work
    // is running.
    const std::vector<int> rows = selectedViewRows();
    if (rows.empty()) return;
    const int row = model_->ListRow(rows.front());
    if (DomainCard::ExecuteDomainCard(*list_, *manager_, row, IsBusy(), this))
        model_->RefreshRow(row);
}

void TFrmMain::addDomainsWithDialog() {
    if (IsBusy()) return;
    // The dialog is made once and then reused. Its name generator works in keyword mode and uses
    // the mask keys file kept beside the settings file.
    if (!inputDialog_) {
        inputDialog_ = new InputNamesDialog(this);
        inputDialog_->setNameGenerator([this](QWidget* parent) {
            return RunNameGenerator(parent, MaskKeysPathBeside(startup_.settingsPath),
                                    NameGeneratorMode::keywords);
        });
    }
    std::vector<std::string> lines;
    // The names are asked for first and the scan question second, so cancelling the input dialog
    // never stops a running scan.
    if (!inputDialog_->InputDomainsList(lines)) return;
    if (!StopScanBeforeChangingList()) return;
    // The views point into lines, which stays alive until AddDomainsFromLines has returned.
    const std::vector<std::string_view> views(lines.begin(), lines.end());
    AddDomains(AddDomainsFromLines(views));
}

void TFrmMain::DeleteDuplicates() {
    if (IsBusy()) return;
    // DuplicateRowsToDelete picks the rows and DeleteRows removes them. The wait cursor covers
    // both steps and is always restored, because nothing between the two calls returns early.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    list_->DeleteRows(list_->DuplicateRowsToDelete());
    QApplication::restoreOverrideCursor();
}

void TFrmMain::SelectByState(int state) {
    // The state is read from the first source's state field. With no sources there is nothing to
    // compare, so the selection is left as it is.
    if (list_->SourceCount() == 0) return;
    const int field = list_->SourceStateField(0);
    const int count = model_->rowCount();
    std::vector<char> chosen(size_t(count), 0);
    // chosen starts as the report view's current selection. Each range is inclusive, so for rows 2
    // to 4 the fill covers three entries. Rows that are already chosen are never read again.
    for (const QItemSelectionRange& range : LstVwReport->selectionModel()->selection())
        std::fill(chosen.begin() + range.top(), chosen.begin() + range.bottom() + 1, 1);
    bool added = false;
    for (int view = 0; view < count; ++view) {
        if (chosen[size_t(view)]) continue;
        const int64_t value = list_->GetValue(model_->ListRow(view), field).toInt();
        // Both values are cut to 8 bits before the comparison. The request codes in the state menu
        // arrive as -1 to -7, and this match works even when the stored field holds them as
        // unsigned bytes.
        if (int8_t(value) == int8_t(state)) chosen[size_t(view)] = added = true;
    }
    // If no new row matched, the selection is left untouched.
    if (added) selectViewRows(chosen);
}

// Qt compares an old and a new selection range by range, which takes quadratic time
// when both hold many ranges: the selection is cleared first and then set as the runs
// of chosen rows.
void TFrmMain::selectViewRows(const std::vector<char>& chosen) {
    const int count = int(chosen.size());
    const int lastColumn = model_->columnCount() - 1;
    QItemSelection selection;
    // Each run of consecutive chosen rows becomes one range over all columns. For example, chosen
    // {1,1,0,1} gives the ranges rows 0 to 1 and row 3. Setting first to last, then the loop's
    // increment, moves the scan past the run.
    for (int first = 0; first < count; ++first) {
        if (!chosen[size_t(first)]) continue;
        int last = first;
        while (last + 1 < count && chosen[size_t(last + 1)])
            ++last;
        selection.append(QItemSelectionRange(model_->index(first, 0), model_->index(last, lastColumn)));
        first = last;
    }
    QItemSelectionModel* selectionModel = LstVwReport->selectionModel();
    selectionModel->clearSelection();
    selectionModel->select(selection, QItemSelectionModel::Select);
}

void TFrmMain::SetGroupOfSelection(int group) {
    // SelectedRows gives list rows. The group is stored as its index into the group names, as a
    // 32-bit value, and each changed row is repainted.
    for (int row : SelectedRows()) {
        list_->SetValue(row, TDomainItems::kGroupField, TValue(int32_t(group)));
        model_->RefreshRow(row);
    }
}

void TFrmMain::GotoSource(int source) {
    const std::vector<int> rows = selectedViewRows();
    // A source index beyond the manager's sources does nothing. The address uses the first
    // selected row only.
    if (rows.empty() || source >= manager_->SourceCount()) return;
    QString url = fromStd(manager_->Source(source).GetWebLookupUrl());
    // The name is a value inside the address: "&", "#" or "?" in it must not become syntax.
    const QByteArray name =
        QUrl::toPercentEncoding(fromStd(list_->FullNameAce(model_->ListRow(rows.front()))));
    // Every "%DN%" in the source's lookup address is replaced. The encoded name is pure ASCII, so
    // fromLatin1 copies it exactly. For example, "a&b" becomes "a%26b".
    url.replace(QStringLiteral("%DN%"), QString::fromLatin1(name));
    openUrl(url);
}

// --- Sub-menus ---

void TFrmMain::BuildStateMenus() {
    // Both menus are cleared and refilled the same way. Each entry's lambda captures its own state
    // value.
    for (QMenu* menu : {miEditSelectByState, mipppSelecteByState}) {
        menu->clear();
        for (int state = 0; state < kDomainStateCount; ++state)
            menu->addAction(StateIcon(StateImageOf(state)), fromStd(DomainStateText(state)), this,
                            [this, state] { SelectByState(state); });
        menu->addSeparator();
        for (int code = 1; code <= kRequestCodeCount; ++code) {
            // The seven request-code texts are read as consecutive Str values starting at
            // mircnotavail. Code 1 uses mircnotavail itself and code 7 uses mircnotavail+6. The
            // entry then selects by -code.
            const auto text = Str(int(Str::mircnotavail) + code - 1);
            menu->addAction(StateIcon(siNoState), fromStd(Text(text)), this,
                            [this, code] { SelectByState(-code); });
        }
    }
}

namespace {

// A menu entry's text for a name from a document: "&" stays a letter, direction controls
// are shown, and a long name is cut so that one entry cannot fill the screen.
QString groupEntryText(const std::string& name) {
    constexpr qsizetype kLongest = 80;
    QString text = QString::fromStdString(VisibleBidiControls(name));
    // The name is cut before "&" is doubled, so the limit counts visible characters. A
    // 100-character name keeps 79 characters plus the ellipsis, which makes 80.
    if (text.size() > kLongest) text = text.left(kLongest - 1) + QChar(0x2026);
    // A single "&" would mark a menu mnemonic. Doubling it makes the menu show a plain "&".
    return text.replace(QLatin1Char('&'), QStringLiteral("&&"));
}

} // namespace

void TFrmMain::BuildGroupMenus() {
    // clear only takes the entries out of the menus. The old QActions are destroyed by deleting
    // their shared parent on the next line.
    miEditGroup->clear();
    mipppDmnGroup->clear();
    // Deleting the last build's entries takes them out of both menus.
    delete groupEntries_;
    // The new parent belongs to the window, so this build's entries live until the next rebuild or
    // until the window is destroyed.
    groupEntries_ = new QObject(this);
    // A document may hold a million groups; a menu that long is built for seconds and
    // cannot be used. The rest are chosen in the domain card.
    const size_t shown = std::min(groupNames_.size(), kGroupMenuEntries);
    QList<QAction*> entries;
    // The two extra slots are for the separator and the note about the hidden groups.
    entries.reserve(qsizetype(shown) + 2);
    for (size_t group = 0; group < shown; ++group) {
        auto* entry = new QAction(groupEntryText(groupNames_[group]), groupEntries_);
        // The captured group is the position in groupNames_, which SetGroupOfSelection then stores
        // in the group field.
        connect(entry, &QAction::triggered, this, [this, group] { SetGroupOfSelection(int(group)); });
        entries << entry;
    }
    // With 1000 groups, the menus show 300 entries, then a separator, then a disabled note saying
    // "700 more groups".
    if (shown < groupNames_.size()) {
        auto* separator = new QAction(groupEntries_);
        separator->setSeparator(true);
        auto* more = new QAction(tr("%1 more groups: choose them in the domain card")
                                     .arg(groupNames_.size() - shown),
                                 groupEntries_);
        more->setEnabled(false);
        entries << separator << more;
    }
    // Both menus show the same entries.
    miEditGroup->addActions(entries);
    mipppDmnGroup->addActions(entries);
}

void TFrmMain::BuildGotoMenus() {
    // One entry per source the manager has now. optionsCommand rebuilds these menus after the
    // options are accepted, because the set of sources may have changed.
    for (QMenu* menu : {miToolsGoto, pppGoto}) {
        menu->clear();
        for (int source = 0; source < manager_->SourceCount(); ++source)
            menu->addAction(fromStd(manager_->Source(source).Name), this,
                            [this, source] { GotoSource(source); });
    }
}

// --- Ban list ---

void TFrmMain::ResetBanList() {
    const QString title = QString::fromLatin1(kApplicationTitle);
    // When there are no bans, the user is told so and nothing is asked. Otherwise the question
    // names the banned sources, and only Ok clears them.
    if (!manager_->HasBans()) {
        QMessageBox::information(this, title, tr("Ban list is empty"));
        return;
    }
    const QString question = tr("Clear ban list") + QStringLiteral(" (") +
                             fromStd(manager_->BannedSourceNames()) + QStringLiteral(")?");
    if (QMessageBox::question(this, title, question, QMessageBox::Ok | QMessageBox::Cancel,
                              QMessageBox::Ok) == QMessageBox::Ok)
        manager_->ClearBans();
}

// --- Export ---

void TFrmMain::exportWithDialog() {
    std::string error;
    TSaveDomainListOptions options;
    // The saved export settings are read before any dialog appears. If they cannot be read,
    // nothing is shown and nothing is written.
    if (!ReadSaveDomainListOptions(startup_.settingsPath, options, error)) {
        showError(fromStd(error));
        return;
    }
    // The column captions are taken from the list when the dialog is first created.
    if (!exportDialog_) {
        QStringList captions;
        for (const auto& column : list_->ColumnTable())
            captions << fromStd(ShownCaption(column));
        exportDialog_ = new ExportOptionsDialog(captions, this);
    }
    // SelectedRows is in ascending order, which the binary search in isSelected depends on.
    const std::vector<int> selected = SelectedRows();
    if (!exportDialog_->EditSaveDomainListOptions(options, !selected.empty())) return;
    // When there is nothing to export, no file dialog opens. The choices made in the options
    // dialog are still saved.
    if ((options.OnlySelected ? selected.size() : size_t(model_->rowCount())) == 0) {
        QMessageBox::information(this, QString::fromLatin1(kApplicationTitle),
                                 tr("There are no domains to export; no file was written."));
        if (!WriteSaveDomainListOptions(startup_.settingsPath, options, error))
            showError(fromStd(error));
        return;
    }

    const QString textFilter = tr("Plain text files (*.txt)");
    const QString csvFilter = tr("Delimited text files (*.csv)");
    QFileDialog dialog(this, tr("Save file as"), LastDialogFolder(),
                       textFilter + QStringLiteral(";;") + csvFilter);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix(QStringLiteral("txt"));
    // Picking the delimited filter changes the default suffix to "csv", and picking the text
    // filter changes it back to "txt". The suffix is added when the typed name has none.
    connect(&dialog, &QFileDialog::filterSelected, &dialog, [&dialog, csvFilter](const QString& f) {
        dialog.setDefaultSuffix(f == csvFilter ? QStringLiteral("csv") : QStringLiteral("txt"));
    });
    if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty()) {
        RememberDialogFolder(dialog.selectedFiles().first());
        // Every view row is passed in view order, so the file follows the shown sort. isSelected
        // lets the export keep only the selected rows when that option is set.
        std::vector<int> rows;
        for (int view = 0; view < model_->rowCount(); ++view)
            rows.push_back(model_->ListRow(view));
        const auto isSelected = [&selected](int row) {
            return std::binary_search(selected.begin(), selected.end(), row);
        };
        QApplication::setOverrideCursor(Qt::WaitCursor);
        const bool written = ExportDomainList(*list_, options, rows, isSelected,
                                              dialog.selectedFiles().first().toStdString(), error);
        QApplication::restoreOverrideCursor();
        if (!written) {
            // A failed export keeps the settings the file was not written with.
            showError(fromStd(error));
            return;
        }
    }
    // The options are also saved when the file dialog was cancelled. Only a failed write returns
    // before this point.
    if (!WriteSaveDomainListOptions(startup_.settingsPath, options, error))
        showError(fromStd(error));
}

// --- Options and columns ---

void TFrmMain::optionsCommand() {
    // The dialog's own layout is loaded before it runs and saved afterwards, even when the user
    // cancels it.
    OptionsDialog dialog(this);
    dialog.setGroupFilePath(GroupFilePath(startup_.settingsPath));
    dialog.LoadFormState(openSettings());
    const bool accepted = dialog.ExecuteOptions(*list_, options_, *manager_, IsBusy());
    {
        IniFile ini = openSettings();
        dialog.SaveFormState(ini);
        ini.save();
    }
    if (!accepted) return;
    // Saving first and then reloading the recent list and options makes the window use what the
    // dialog wrote into the settings.
    SaveRecentFilesAndOptions();
    LoadRecentFiles();
    ReadOptions(openSettings(), options_, *manager_);
    // Accepted options may change the group names and the sources. The group and "Go to..." menus
    // are rebuilt from them, and every row is repainted.
    groupNames_ = list_->GroupNames();
    BuildGotoMenus();
    BuildGroupMenus();
    model_->RefreshAllRows();
}

void TFrmMain::editColumns() {
    ColumnsDialog dialog(this);
    // The columns are rebuilt only when the dialog was accepted.
    if (dialog.ExecuteColumns(list_->ColumnTable())) buildColumns();
}

void TFrmMain::saveColumnsAsDefault() {
    if (ask(tr("Save columns settings are default for all new projects?"),
            QMessageBox::Ok | QMessageBox::Cancel, QMessageBox::Ok) != QMessageBox::Ok)
        return;
    // The current view widths are written together with the column table. The file is saved at
    // once, and a failure is shown from the IniFile's error text.
    IniFile ini = openSettings();
    const std::vector<int> widths = currentColumnWidths();
    SaveColumnSettings(ini, list_->ColumnTable(), widths);
    if (!ini.save()) showError(fromStd(ini.error()));
}

} // namespace korv
