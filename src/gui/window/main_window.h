#pragma once
// The main window: the domain list, the documents, the scan commands, the pass timer
// and the tray icon. It collects input, shows state and calls the core; scanning,
// files and settings live in the core.

#include <QMainWindow>
#include <QMessageBox>
#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/options.h"
#include "settings/recent_files.h"
#include "shell/qt_dispatcher.h"

class QAction;
class QIcon;
class QActionGroup;
class QLabel;
class QListView;
class QMenu;
class QStackedWidget;
class QSystemTrayIcon;
class QTimer;

namespace korv {

class InputNamesDialog;
class ExportOptionsDialog;

class DomainListModel;
class InfoBar;
class DomainReportView;
class IniFile;
class ScanControl;
class TDomainItems;
class TScanManager;
struct DocumentCutTexts;
struct ReadControl;
struct TDomainName;
using TDomainArray = std::vector<TDomainName>;

struct StartupOptions {
    std::string settingsPath;
    QStringList documents; // positional arguments; the last one is opened
    // Whether the desktop has a tray; unset: ask Qt.
    std::optional<bool> trayAvailable;
    // Fetch the information panels on the first showing.
    bool fetchInfo = true;
};

class TFrmMain : public QMainWindow {
    Q_OBJECT
public:
    explicit TFrmMain(StartupOptions options, QWidget* parent = nullptr);
    ~TFrmMain() override;

    // --- Documents ---
    void ResetDocument();
    // False when the file could not be loaded (the message was shown).
    bool OpenDocument(const QString& fileName);
    void OpenDocumentAsking(const QString& fileName);
    bool SaveDocument(const QString& fileName);
    void SetCurrentFileName(const QString& fileName);
    QString DefaultSaveName() const;
    const QString& CurrentFileName() const { return currentFileName_; }
    // The list changed since it was last opened, saved or emptied.
    bool DocumentChanged() const { return documentChanged_; }
    // The current document was opened only in part (damaged, or texts cut).
    bool OpenedInPart() const { return openedInPart_; }
    // A document is being opened or a list imported (off the window's thread).
    bool FileWorkRunning() const { return fileWorkRunning_; }

    void LoadRecentFiles();
    void SaveRecentFilesAndOptions();
    void OpenMostRecent();
    const TRecentFiles& RecentFiles() const { return recentFiles_; }

    // A file dropped on the window or handed over otherwise: ".krv" opens (asking),
    // anything else is imported as a name list.
    void HandleDroppedFile(const QString& fileName);
    void ImportDomainList(const QString& fileName);
    void AddDomains(const TDomainArray& names);
    void PasteDomains(const QString& text);

    // --- Scanning ---
    bool IsBusy() const;
    void StartScan(bool onlySelected, bool onlyUnknown);
    void StopScan();
    void SetPaused(bool paused);
    void ShowScanOverNotice();

    // --- List commands ---
    void OpenDomainCard();
    void DeleteDuplicates();
    // Adds the rows whose state field equals `state` (as 8-bit values) to the selection.
    void SelectByState(int state);
    void SetGroupOfSelection(int group);
    void GotoSource(int source);
    void ResetBanList();
    void BuildStateMenus();
    // The group menus list the first kGroupMenuEntries groups; a note counts the others.
    static constexpr size_t kGroupMenuEntries = 300;
    void BuildGroupMenus();
    void BuildGotoMenus();
    QMenu* StateMenu() const { return miEditSelectByState; }
    QMenu* GroupMenu() const { return miEditGroup; }
    QMenu* PopupGroupMenu() const { return mipppDmnGroup; }
    QMenu* GotoMenu() const { return miToolsGoto; }

    // --- Window ---
    void HideWindow();
    void ShowWindow();
    void ToggleWindowFromTray();
    void SetListStyle(bool list);
    bool ListStyle() const;
    void RequestExit();
    void ShutDown();
    // Brings the window to the front (a second start asked for it).
    void Activate();
    // Files a second start handed over: the window comes to the front and each file is
    // taken as a dropped one, once no dialog is open.
    void OpenHandedOverFiles(const QStringList& files);

    // --- Ending without the exit command (a signal, a logout) ---
    // Stops the scan and saves the settings, the recent list, the window state, the
    // request histories and bans, and a changed list as the recovery document. Asks
    // nothing; what cannot be written is reported on stderr.
    void SaveSessionState();
    // SaveSessionState, then the event loops end (open dialogs return as cancelled).
    void EndSession();
    // At start: offers the list a previous run kept; true when it was reopened.
    bool OfferRecoveryDocument();

    // --- For the status bar and the tests ---
    void UpdateActions();
    // Panels 0 (activity), 1 (performed), 2 (domains) and 3 (rows done, failing and
    // retried, left of panel 1).
    QString StatusPanelText(int panel) const;
    QLabel* StatusPanel(int panel) const;
    std::vector<int> SelectedRows() const; // list rows, ascending
    TDomainItems& List() const { return *list_; }
    TScanManager& Manager() const { return *manager_; }
    ScanControl& Control() const { return *control_; }
    DomainListModel& Model() const { return *model_; }
    DomainReportView* ReportView() const { return LstVwReport; }
    QListView* SimpleListView() const { return LstVwList; }
    InfoBar* InfoPanels() const { return SttsBrInfo; }
    QMenu* RecentMenu() const { return miFileOpenRecent; }
    QMenu* ListPopupMenu() const { return PppMnDmnLst; }
    bool TrayAvailable() const { return trayAvailable_; }
    QSystemTrayIcon* TrayIcon() const { return TryIcn; }
    const TOptionsRec& Options() const { return options_; }

    QAction* ActnFileNew = nullptr;
    QAction* ActnFlOpen = nullptr;
    QAction* ActnFlSave = nullptr;
    QAction* ActnFlSaveAs = nullptr;
    QAction* ActnFlImport = nullptr;
    QAction* ActnFlExit = nullptr;
    QAction* ActnEditCopy = nullptr;
    QAction* ActnEditPaste = nullptr;
    QAction* ActnEditDelete = nullptr;
    QAction* ActnEditSelectAll = nullptr;
    QAction* ActnDmnRequestSelected = nullptr;
    QAction* ActnDmnRequestUnknown = nullptr;
    QAction* ActnDmnRequestAll = nullptr;
    QAction* ActnDmnPaused = nullptr;
    QAction* ActnDmnStop = nullptr;
    QAction* ActnVwDomainList = nullptr;
    QAction* ActnVwDomainReport = nullptr;
    QAction* ActnVwHide = nullptr;
    QAction* ActnVwShow = nullptr;
    QAction* ActnNameGenerator = nullptr;
    QAction* ActnDmnGenByMask = nullptr;
    QAction* ActnHlpHelp = nullptr;
    QAction* ActnHlpAbout = nullptr;
    QAction* ActnFlExport = nullptr;
    QAction* ActnEditCard = nullptr;
    QAction* ActnEditGroup = nullptr;
    QAction* ActnEditAdd = nullptr;
    QAction* ActnEditDeleteDublicates = nullptr;
    QAction* ActnCopyComma = nullptr;
    QAction* ActnCopyPunycode = nullptr;
    QAction* ActnResetBannedSlots = nullptr;
    QAction* ActnUpdateRdapBootstrap = nullptr;
    QAction* ActnOptnsOptions = nullptr;
    QAction* ActnVwEditColumns = nullptr;
    QAction* ActnSaveColumnsAsDefault = nullptr;

signals:
    void scanOverNoticeShown();
    // The user confirmed the exit and everything is shut down: the program may end.
    void exitConfirmed();
    void documentOpened(const QString& fileName);
    // A document began to be read, or a list to be imported, off the window's thread.
    void fileWorkStarted();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    // Creation, in order.
    void createScanManager();
    void createViews();
    void fitViewsToNames();
    void widenColumnsToCaptions();
    void createActions();
    void createMenus();
    void assignMenuMnemonics();
    void createToolBar();
    void createStatusBars();
    void createTray();
    void readSettings();

    // Commands.
    void newDocument();
    void openWithDialog();
    void saveCommand();
    void saveAsCommand();
    void importWithDialog();
    void copySelection();
    void pasteFromClipboard();
    void deleteSelection();
    void selectAll();
    void runNameGenerator(bool byMask);
    void openUrl(const QString& url);
    void showAbout();
    void createCommandActions();
    void createSubMenus();
    void updateCommandActions(bool busy, bool hasRows, int selected);
    void addDomainsWithDialog();
    void exportWithDialog();
    void optionsCommand();
    void editColumns();
    void saveColumnsAsDefault();
    std::string copyName(int listRow) const;

    QAction* newAction(const QString& caption, const QString& hint, const QIcon& icon = {});
    // The desktop theme's icon, else the style's standard pixmap `fallback`.
    static QIcon themedIcon(const char* name, int fallback);
    QString askSaveName();
    std::vector<int> selectedViewRows() const;
    void selectViewRows(const std::vector<char>& chosen);
    int selectedRowCountUpToTwo() const;
    void rebuildRecentMenu();
    void updateCaption();
    void showLoadFailure(int result, const std::string& error);
    void showCutTexts(const DocumentCutTexts& cut);
    // Runs `work` (reading a file) off the window's thread with progress and Cancel, a busy
    // cursor and the list's commands disabled.
    void runFileWork(const QString& label, uint64_t bytes,
                     const std::function<void(const ReadControl&)>& work);
    // Save on a document opened in part (or with texts cut): true to write over the file
    // anyway; otherwise the user was offered a new name (or cancelled).
    bool confirmSaveOverPartialDocument();
    void addRecentFile(const QString& fileName);
    void buildColumns();
    void applyColumnWidthsAndVisibility();
    std::vector<int> currentColumnWidths() const;
    // A scan that runs would write into rows that opening, importing or pasting
    // replaces or renumbers: asks to stop it first. False when the user declines.
    bool StopScanBeforeChangingList();
    // The exit question, then the save question for a changed list.
    bool ConfirmExit();
    void updateStatusBar();
    void showActivity(const QString& activity);
    void onPassTimer();
    void markChanged() { documentChanged_ = true; }

    IniFile openSettings() const;
    void saveSettings(IniFile& ini);
    // The recent list, the options, the sources' state and the window state.
    void writeSessionSettings(IniFile& ini);
    void storeColumnWidths();
    // "" when the list was kept (or there was nothing unsaved to keep).
    std::string writeRecoveryDocument();
    void showError(const QString& text);
    int ask(const QString& text, QMessageBox::StandardButtons buttons,
            QMessageBox::StandardButton defaultButton);

    StartupOptions startup_;
    QtDispatcher dispatcher_;
    std::unique_ptr<TScanManager> manager_;
    TDomainItems* list_ = nullptr;
    std::unique_ptr<ScanControl> control_;
    DomainListModel* model_ = nullptr;
    TOptionsRec options_;
    TRecentFiles recentFiles_;
    std::vector<std::string> groupNames_;

    QString currentFileName_;
    bool FirstShow = true;
    bool ExitConfirmed = false;
    bool documentChanged_ = false;
    // The current document was read only in part, or with texts cut: saving over it would
    // lose what was not read, so Save asks first.
    bool openedInPart_ = false;
    // A document is being opened or a list imported.
    bool fileWorkRunning_ = false;
    QTimer* fitTimer_ = nullptr;
    bool listWasEmpty_ = true;
    static constexpr int kMaxFittedColumnWidth = 320;
    bool trayAvailable_ = false;
    bool shutDown_ = false;
    bool sessionEnded_ = false;

    QStackedWidget* viewStack_ = nullptr;
    DomainReportView* LstVwReport = nullptr;
    QListView* LstVwList = nullptr;
    InfoBar* SttsBrInfo = nullptr;
    std::array<QLabel*, 4> SttsBr{};
    QSystemTrayIcon* TryIcn = nullptr;
    QMenu* PppMnTray = nullptr;
    QMenu* PppMnDmnLst = nullptr;
    QMenu* miFileOpenRecent = nullptr;
    QActionGroup* viewStyleGroup_ = nullptr;
    QTimer* IdlTmr = nullptr;
    QMenu* miEditSelectByState = nullptr;
    QMenu* mipppSelecteByState = nullptr;
    QMenu* miEditGroup = nullptr;
    QMenu* mipppDmnGroup = nullptr;
    QObject* groupEntries_ = nullptr; // owns the entries both group menus show
    QMenu* miToolsGoto = nullptr;
    QMenu* pppGoto = nullptr;
    QMenu* miCopyOptions = nullptr;
    InputNamesDialog* inputDialog_ = nullptr;
    ExportOptionsDialog* exportDialog_ = nullptr;
};

} // namespace korv
