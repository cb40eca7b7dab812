/*
 * The main window owns the scan manager, the domain list created from it, the scan control, and
 * one model shown by two views that share a selection: a column report and a wrapping list,
 * stacked so one shows at a time. The constructor builds the manager and list first because
 * createViews puts the model on that list. It then starts the pass timer and restores the saved
 * view state. Opening and importing run through runFileWork on a worker with progress while
 * commands are disabled, and any change to the list first stops a running scan. Exit goes through
 * ConfirmExit and ShutDown, which stop the workers, save the session settings and free the model,
 * control, list and manager; the destructor does the same teardown when ShutDown never ran.
 */
#include "window/main_window.h"

#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QHeaderView>
#include <QListView>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>
#include <QStackedWidget>
#include <QSystemTrayIcon>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>

#include <algorithm>
#include <atomic>

#include "app/column_settings.h"
#include "app/group_file.h"
#include "app/sources.h"
#include "base/file_names.h"
#include "base/text_file.h"
#include "base/text_utils.h"
#include "engine/document_sources.h"
#include "engine/scan_control.h"
#include "engine/scan_manager.h"
#include "generators/generation_runner.h"
#include "list/add_in_slices.h"
#include "list/domain_list_model.h"
#include "list/domain_report_view.h"
#include "list/view_fitting.h"
#include "list/state_images.h"
#include "model/document_file.h"
#include "model/domain_items.h"
#include "model/domain_name.h"
#include "model/list_import.h"
#include "settings/ini_file.h"
#include "shell/product_info.h"
#include "shell/view_state.h"
#include "text/program_version.h"
#include "text/strings.h"
#include "window/about_box.h"
#include "window/info_bar.h"
#include "shell/dialog_folder.h"

namespace korv {
namespace {

QString qText(const std::string& text) {
    return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

std::string stdText(const QString& text) {
    return text.toUtf8().toStdString();
}

QString programWindowTitle() {
    const std::string_view version = ProgramFileVersion();
    return QString::fromLatin1(kApplicationTitle) + QLatin1Char(' ') +
           QString::fromUtf8(version.data(), qsizetype(version.size()));
}

} // namespace

TFrmMain::TFrmMain(StartupOptions options, QWidget* parent)
    : QMainWindow(parent), startup_(std::move(options)), dispatcher_(this) {
    // An explicit trayAvailable in the startup options overrides what the desktop reports.
    trayAvailable_ = startup_.trayAvailable.value_or(QSystemTrayIcon::isSystemTrayAvailable());
    UseDialogFolderSettings(startup_.settingsPath);
    setWindowIcon(ProgramIcon());
    resize(722, 491);
    setMinimumSize(200, 200);
    setAcceptDrops(true);

    createScanManager();
    createViews();
    createActions();
    createMenus();
    createToolBar();
    createStatusBars();
    createTray();
    assignMenuMnemonics();
    // The pass timer fires every ScanControl::kTickMs and drives onPassTimer until ShutDown or the
    // destructor stops it.
    IdlTmr = new QTimer(this);
    IdlTmr->setInterval(ScanControl::kTickMs);
    connect(IdlTmr, &QTimer::timeout, this, &TFrmMain::onPassTimer);
    IdlTmr->start();

    setWindowTitle(programWindowTitle());
    // Runs after the views exist, since it restores their state and calls SetListStyle.
    // ResetDocument then loads the groups and columns into the empty list.
    readSettings();
    ResetDocument();
}

TFrmMain::~TFrmMain() {
    // After ShutDown the model, list and manager are already gone, so nothing is left to tear
    // down.
    if (shutDown_) return;
    // Closed without the exit command (tests, a session that ends): no worker may
    // outlive the list it writes to.
    IdlTmr->stop();
    manager_->Shutdown();
    // The views drop the model before it is deleted, so neither keeps a pointer to it.
    LstVwReport->setModel(nullptr);
    LstVwList->setModel(nullptr);
    delete model_;
}

void TFrmMain::createScanManager() {
    const IniFile ini = openSettings();
    manager_ = std::make_unique<TScanManager>(dispatcher_, BuiltInSources());
    ReadOptions(ini, options_, *manager_);
    // list_ points into the manager and is valid only while the manager lives; ShutDown clears it
    // before resetting the manager.
    list_ = &manager_->NewList();
    control_ = std::make_unique<ScanControl>(*manager_, *list_);
    control_->OnScanOver = [this] { ShowScanOverNotice(); };
    // This callback dereferences model_, which createViews sets next. ShutDown resets control_
    // right after deleting the model.
    control_->OnRefreshAllRows = [this] { model_->RefreshAllRows(); };
}

void TFrmMain::createViews() {
    model_ = new DomainListModel(*list_, this);
    connect(model_, &QAbstractItemModel::rowsInserted, this, &TFrmMain::markChanged);
    connect(model_, &QAbstractItemModel::rowsRemoved, this, &TFrmMain::markChanged);
    // Deleting rows spread over the list resets the model instead of removing them run
    // by run; opening and emptying a list clear the mark again afterwards.
    connect(model_, &QAbstractItemModel::modelReset, this, &TFrmMain::markChanged);
    connect(model_, &QAbstractItemModel::dataChanged, this, &TFrmMain::markChanged);

    LstVwReport = new DomainReportView(this);
    LstVwReport->setModel(model_);
    LstVwReport->header()->setSectionsClickable(true);
    LstVwReport->header()->setSortIndicatorShown(false);
    LstVwReport->header()->setStretchLastSection(false);
    connect(LstVwReport->header(), &QHeaderView::sectionClicked, model_,
            &DomainListModel::ClickHeader);

    LstVwList = new QListView(this);
    LstVwList->setModel(model_);
    // The list view shares the report's selection model, so a selection made in one style is still
    // there after switching styles.
    LstVwList->setSelectionModel(LstVwReport->selectionModel());
    LstVwList->setViewMode(QListView::ListMode);
    LstVwList->setFlow(QListView::TopToBottom);
    LstVwList->setWrapping(true);
    LstVwList->setResizeMode(QListView::Adjust);
    LstVwList->setUniformItemSizes(true);
    LstVwList->setSelectionMode(QAbstractItemView::ExtendedSelection);
    LstVwList->setEditTriggers(QAbstractItemView::NoEditTriggers);

    for (QAbstractItemView* view : {static_cast<QAbstractItemView*>(LstVwReport),
                                    static_cast<QAbstractItemView*>(LstVwList)}) {
        view->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(view, &QWidget::customContextMenuRequested, this, [this, view](const QPoint& at) {
            // If the domain menu has not been built yet, a right-click shows nothing.
            if (PppMnDmnLst) PppMnDmnLst->popup(view->viewport()->mapToGlobal(at));
        });
    }

    // Fitted once per batch of changes, after the views took them in.
    fitTimer_ = new QTimer(this);
    fitTimer_->setSingleShot(true);
    fitTimer_->setInterval(0);
    connect(fitTimer_, &QTimer::timeout, this, &TFrmMain::fitViewsToNames);
    // Every insert, removal and reset restarts the zero-interval single-shot timer. Restarting an
    // active timer queues no second run, so a burst of signals ends in one fitViewsToNames call.
    for (auto signal : {&QAbstractItemModel::rowsInserted, &QAbstractItemModel::rowsRemoved})
        connect(model_, signal, fitTimer_, qOverload<>(&QTimer::start));
    connect(model_, &QAbstractItemModel::modelReset, fitTimer_, qOverload<>(&QTimer::start));
    connect(model_, &QAbstractItemModel::headerDataChanged, this,
            &TFrmMain::widenColumnsToCaptions);

    viewStack_ = new QStackedWidget(this);
    viewStack_->addWidget(LstVwReport);
    viewStack_->addWidget(LstVwList);
    SttsBrInfo = new InfoBar(this);
    connect(SttsBrInfo, &InfoBar::linkActivated, this, &TFrmMain::openUrl);

    auto* central = new QWidget(this);
    auto* layout = new QVBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(viewStack_, 1);
    layout->addWidget(SttsBrInfo);
    setCentralWidget(central);
}

// The list style always fits its cells to the names; the report's columns are widened when
// an empty list fills (a document opened, the first names added), never while the user works
// on a list whose columns they may have sized themselves.
void TFrmMain::fitViewsToNames() {
    FitListGridToNames(*LstVwList);
    const bool empty = model_->rowCount() == 0;
    // Only the step from empty to filled widens the columns. Adding 10 names to an empty list
    // widens them, but adding 10 more does not. listWasEmpty_ then holds the current state for the
    // next batch.
    if (listWasEmpty_ && !empty) WidenColumnsToContents(*LstVwReport, kMaxFittedColumnWidth);
    listWasEmpty_ = empty;
}

void TFrmMain::readSettings() {
    const ViewState state = ReadViewState(openSettings());
    // An empty blob means nothing was saved, so the window keeps its constructed size and tool-bar
    // layout.
    if (!state.geometry.isEmpty()) restoreGeometry(state.geometry);
    if (!state.windowState.isEmpty()) restoreState(state.windowState);
    SetListStyle(state.listStyle);
}

IniFile TFrmMain::openSettings() const {
    return IniFile(startup_.settingsPath);
}

// --- Documents ---

void TFrmMain::ResetDocument() {
    std::string error;
    // A failed group-file read is shown, and the reset still goes on.
    if (!LoadGroupFile(GroupFilePath(startup_.settingsPath), groupNames_, error))
        showError(qText(error));
    list_->SetGroupNames(groupNames_);
    LoadColumnSettings(openSettings(), list_->ColumnTable());
    list_->Clear();
    // A new or opened document fits its columns to its names when they come in.
    listWasEmpty_ = true;
    SetCurrentFileName({});
    buildColumns();
    // Cleared last, so the model signals raised by Clear and buildColumns do not leave the new
    // document marked as changed.
    documentChanged_ = false;
    BuildGroupMenus();
    BuildGotoMenus();
}

// The file is read into a list of its own on a worker thread while the window keeps
// answering (a progress window with Cancel comes up when it takes a moment); the rows are
// handed over in one batch at the end. Until then the list stays empty and the commands
// that need it are disabled.
bool TFrmMain::OpenDocument(const QString& fileName) {
    // Refused while another file is being read or imported.
    if (fileWorkRunning_) return false;
    ResetDocument();
    // The worker fills this separate list, so the shown list is not written from the worker
    // thread.
    std::unique_ptr<TDomainItems> staging = list_->EmptyCopy();
    DocumentInfo info;
    std::string error;
    DocumentLoadResult result = dlReadError;
    const std::string path = stdText(fileName);
    runFileWork(tr("Opening %1...").arg(QFileInfo(fileName).fileName()),
                uint64_t(std::max<qint64>(0, QFileInfo(fileName).size())),
                [&](const ReadControl& control) {
                    result = LoadDocument(*staging, path, error, &info, &control);
                });
    // A cancelled load returns with the reset, empty document in place.
    if (result == dlCancelled) return false;
    // A file whose header could not be read, or that is no document of a version this
    // program reads, was not opened: it never becomes the current document, so a later
    // Save cannot write over it.
    const bool opened = result == dlSuccess || (result == dlReadError && info.formatVersion != 0);
    if (opened) {
        try {
            list_->TakeRowsFrom(*staging);
        } catch (const std::exception& e) {
            // If taking the rows throws, the error is shown and the open ends before the file name
            // is set.
            showError(qText(e.what()));
            return false;
        }
    }
    // These steps also run for a failed open, so the menus, columns and rows match whatever the
    // list now holds.
    groupNames_ = list_->GroupNames();
    BuildGroupMenus();
    buildColumns();
    model_->RefreshAllRows();
    LstVwReport->setFocus();
    documentChanged_ = false;
    if (!opened) {
        showLoadFailure(result, error);
        return false;
    }
    SetCurrentFileName(fileName);
    // Set after SetCurrentFileName, which would clear it for a new name. updateCaption then adds
    // the "(opened in part)" mark.
    openedInPart_ = result != dlSuccess || info.cut.any();
    updateCaption();
    addRecentFile(fileName);
    emit documentOpened(fileName);
    if (result != dlSuccess)
        showError(qText(error) + QStringLiteral("\n\n") +
                  tr("The document was opened only in part (rows read: %1). "
                     "Save asks before it writes over the file.")
                      .arg(list_->RowCount()));
    else if (info.cut.any())
        showCutTexts(info.cut);
    // True only for a complete read; a partial open returns false even though its rows are shown.
    return result == dlSuccess;
}

void TFrmMain::showLoadFailure(int result, const std::string& error) {
    switch (result) {
    case dlNotRecognized:
        showError(qText(Text(Str::filenotrecogn)));
        break;
    case dlVersionNotSupported:
        showError(qText(Text(Str::versionisnotsupported)));
        break;
    // Read errors and any other result show the reader's own error text.
    default:
        showError(qText(error));
        break;
    }
}

void TFrmMain::showCutTexts(const DocumentCutTexts& cut) {
    QMessageBox::warning(
        this, QString::fromLatin1(kApplicationTitle),
        tr("Some texts of the document were longer than the program keeps and were cut "
           "(names: %1, to %2 bytes; other texts of rows: %3, to %4 bytes; group names: %5, "
           "to %6 bytes). Everything else was read. Save asks before it writes over the file.")
            .arg(cut.names)
            .arg(kDomainFieldBytes)
            .arg(cut.texts)
            .arg(kMaxDocumentTextBytes)
            .arg(cut.groupNames)
            .arg(kMaxGroupNameBytes));
}

void TFrmMain::runFileWork(const QString& label, uint64_t bytes,
                           const std::function<void(const ReadControl&)>& work) {
    // The flag is set before UpdateActions, so the commands are disabled for the whole run. It is
    // cleared before the second UpdateActions enables them again.
    fileWorkRunning_ = true;
    UpdateActions();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    emit fileWorkStarted();
    RunGeneration(this, label, bytes, [&](const GenerationControl& control) {
        // The generation control's cancel flag and produced counter become the reader's control.
        const ReadControl read{control.cancel, control.produced};
        work(read);
    });
    QApplication::restoreOverrideCursor();
    fileWorkRunning_ = false;
    UpdateActions();
}

void TFrmMain::OpenDocumentAsking(const QString& fileName) {
    if (fileWorkRunning_) return;
    if (!StopScanBeforeChangingList()) return;
    // An empty list opens the new file without asking.
    if (list_->RowCount() >= 1) {
        const int answer =
            ask(tr("To save an existing list of domains?"),
                QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, QMessageBox::Yes);
        // Cancel keeps the current list and opens nothing.
        if (answer == QMessageBox::Cancel) return;
        if (answer == QMessageBox::Yes) saveCommand();
    }
    OpenDocument(fileName);
}

bool TFrmMain::SaveDocument(const QString& fileName) {
    storeColumnWidths();
    std::string error;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The korv:: qualifier calls the free function; an unqualified call would find this member of
    // the same name.
    const bool saved = korv::SaveDocument(*list_, *manager_, stdText(fileName), error);
    QApplication::restoreOverrideCursor();
    if (!saved) {
        showError(qText(error));
        return false;
    }
    addRecentFile(fileName);
    documentChanged_ = false;
    // Only a save to the current file, as SameFileName compares the paths, removes the
    // opened-in-part mark.
    if (openedInPart_ && SameFileName(stdText(fileName), stdText(currentFileName_))) {
        openedInPart_ = false; // the file now holds what the list holds
        updateCaption();
    }
    return true;
}

void TFrmMain::SetCurrentFileName(const QString& fileName) {
    if (fileName != currentFileName_) openedInPart_ = false; // another file is written whole
    currentFileName_ = fileName;
    updateCaption();
}

void TFrmMain::updateCaption() {
    // With no file the caption ends in " []".
    QString caption = programWindowTitle() + QStringLiteral(" [") + currentFileName_ + QLatin1Char(']');
    if (openedInPart_) caption += QLatin1Char(' ') + tr("(opened in part)");
    setWindowTitle(caption);
}

QString TFrmMain::DefaultSaveName() const {
    if (!currentFileName_.isEmpty()) return currentFileName_;
    // An unsaved document proposes the translated "New" with the extension .krv.
    return tr("New") + QStringLiteral(".krv");
}

void TFrmMain::LoadRecentFiles() {
    recentFiles_.Load(openSettings());
    rebuildRecentMenu();
}

void TFrmMain::SaveRecentFilesAndOptions() {
    IniFile ini = openSettings();
    writeSessionSettings(ini);
    // Recent files, options and view state go into one IniFile that is saved once. A failed save
    // is shown with the file's own error text.
    if (!ini.save()) showError(qText(ini.error()));
}

void TFrmMain::writeSessionSettings(IniFile& ini) {
    recentFiles_.Save(ini);
    WriteOptions(ini, options_, *manager_);
    WriteViewState(ini, {saveGeometry(), saveState(), ListStyle()});
}

void TFrmMain::OpenMostRecent() {
    if (!recentFiles_.Empty()) OpenDocument(qText(recentFiles_.MostRecent()));
}

void TFrmMain::addRecentFile(const QString& fileName) {
    recentFiles_.Add(stdText(fileName));
    rebuildRecentMenu();
}

void TFrmMain::rebuildRecentMenu() {
    // The menu is rebuilt from scratch each time, and each action captures its file name by value.
    miFileOpenRecent->clear();
    for (const std::string& name : recentFiles_.Items()) {
        const QString fileName = qText(name);
        miFileOpenRecent->addAction(fileName, this,
                                    [this, fileName] { OpenDocumentAsking(fileName); });
    }
    miFileOpenRecent->setEnabled(!recentFiles_.Empty());
}

void TFrmMain::HandleDroppedFile(const QString& fileName) {
    // The suffix is compared without regard to case: "LIST.KRV" opens as a document, while
    // anything else, including a file without a suffix, is imported as names.
    if (QFileInfo(fileName).suffix().compare(QLatin1String("krv"), Qt::CaseInsensitive) == 0)
        OpenDocumentAsking(fileName);
    else
        ImportDomainList(fileName);
}

// Read on a worker thread with progress and Cancel: a file the size of a disk must not
// stop the window. What is not a regular file is refused by the reader.
void TFrmMain::ImportDomainList(const QString& fileName) {
    if (fileWorkRunning_) return;
    if (!StopScanBeforeChangingList()) return;
    TDomainArray names;
    std::string error;
    bool read = false;
    // The worker writes this flag and this thread reads it after runFileWork returns, so it is
    // atomic.
    std::atomic<bool> cancelled{false};
    const std::string path = stdText(fileName);
    runFileWork(tr("Importing %1...").arg(QFileInfo(fileName).fileName()),
                uint64_t(std::max<qint64>(0, QFileInfo(fileName).size())),
                [&](const ReadControl& control) {
                    read = ImportDomainListFile(path, names, error, nullptr, &control);
                    cancelled = control.cancelled();
                });
    if (cancelled || (!read && error.empty())) return; // a failure was shown already
    if (!read) {
        showError(qText(error));
        return;
    }
    AddDomains(names);
}

void TFrmMain::AddDomains(const TDomainArray& names) {
    try {
        AddNamesInSlices(this, *list_, names, -1);
    } catch (const std::exception& e) {
        // An exception from adding names is shown as an error instead of propagating into the
        // event loop.
        showError(qText(e.what()));
    }
}

void TFrmMain::PasteDomains(const QString& text) {
    if (!StopScanBeforeChangingList()) return;
    // The whole text is lowered before it is split into lines and parsed into names.
    const std::string lowered = stdText(text.toLower());
    AddDomains(AddDomainsFromLines(SplitTextLines(lowered)));
}

bool TFrmMain::StopScanBeforeChangingList() {
    // With no scan running, nothing is asked.
    if (!IsBusy()) return true;
    if (ask(tr("A scan is under way. It has to stop before the list changes. Stop the scan?"),
            QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes) != QMessageBox::Yes)
        return false;
    StopScan();
    // The workers end on their own within a quarter of a second; the list may change
    // only once none is left.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Each source's workers are waited for in turn, with the wait cursor up the whole time.
    for (int source = 0; source < manager_->SourceCount(); ++source)
        manager_->Source(source).StopAndWaitAll();
    QApplication::restoreOverrideCursor();
    UpdateActions();
    return true;
}

// --- Closing ---

void TFrmMain::closeEvent(QCloseEvent* event) {
    // Only a close after RequestExit set ExitConfirmed is accepted. Any other close, such as the
    // title bar's, hides the window instead.
    if (ExitConfirmed) {
        event->accept();
        return;
    }
    event->ignore();
    HideWindow();
}

bool TFrmMain::ConfirmExit() {
    if (ask(tr("Are you sure you want to exit the program?"), QMessageBox::Yes | QMessageBox::No,
            QMessageBox::No) != QMessageBox::Yes)
        return false;
    // No second question when nothing changed or the list is empty.
    if (!documentChanged_ || model_->rowCount() == 0) return true;
    const int answer =
        ask(tr("The list of domains has changed since it was last saved. "
               "Save it before exiting?"),
            QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, QMessageBox::Yes);
    if (answer == QMessageBox::Cancel) return false;
    if (answer == QMessageBox::No) return true;
    saveCommand();
    return !documentChanged_; // a cancelled or failed save keeps the program open
}

void TFrmMain::RequestExit() {
    if (!ConfirmExit()) return;
    // Set before close() so that closeEvent accepts. The queued exitConfirmed signal then quits
    // the application once the event loop reaches it.
    ExitConfirmed = true;
    ShutDown();
    close();
    emit exitConfirmed();
}

void TFrmMain::ShutDown() {
    // Runs at most once.
    if (shutDown_) return;
    delete TryIcn;
    // The pointer is set to null after the delete, so nothing later uses a freed tray icon.
    TryIcn = nullptr;
    IdlTmr->stop();
    // Workers hand their request histories back as they end: saved after that.
    manager_->Shutdown();
    SaveRecentFilesAndOptions();
    // The views drop the model, then the model, the scan control, the list pointer and finally the
    // manager the list came from are released, in that order.
    LstVwReport->setModel(nullptr);
    LstVwList->setModel(nullptr);
    delete model_;
    model_ = nullptr;
    control_.reset();
    list_ = nullptr;
    manager_.reset();
    shutDown_ = true;
}

// --- Files from outside ---

void TFrmMain::dragEnterEvent(QDragEnterEvent* event) {
    // Any drag that carries URLs is accepted here; dropEvent then takes only the first URL, and
    // only if it is a local file.
    if (event->mimeData()->hasUrls()) event->acceptProposedAction();
}

void TFrmMain::dropEvent(QDropEvent* event) {
    const QList<QUrl> urls = event->mimeData()->urls();
    if (urls.isEmpty() || !urls.first().isLocalFile()) return;
    event->acceptProposedAction();
    // Only the first of several dropped files is handled.
    HandleDroppedFile(urls.first().toLocalFile());
}

void TFrmMain::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    if (!FirstShow) return;
    // Cleared at once, so the rest of this runs on the first show only.
    FirstShow = false;
    LoadRecentFiles();
    if (startup_.fetchInfo) {
        // The code comes from the translation itself: the source text "en" with disambiguation
        // str_currentlangext, so a loaded translation gives its own code.
        const std::string language = stdText(tr("en", "str_currentlangext"));
        SttsBrInfo->Fetch(InfoFileUrl(openSettings(), language));
    }
    // Opened once the window has been drawn: a large document then loads in a window the
    // user already sees. A list kept from the last run is offered first.
    QTimer::singleShot(0, this, [this] {
        const bool recovered = OfferRecoveryDocument();
        if (!startup_.documents.isEmpty()) {
            // Only the last document named on the command line is opened. A missing one opens
            // nothing, not even the most recent file.
            const QString document = startup_.documents.last();
            if (!QFileInfo::exists(document)) return;
            // After a recovered list the user is asked before it is replaced; otherwise the empty
            // list is simply replaced.
            if (recovered)
                OpenDocumentAsking(document);
            else
                OpenDocument(document);
        } else if (options_.OpenFileOnRun && !recovered) {
            // Without command-line documents, the most recent file opens only when the option asks
            // for it and no list was recovered.
            OpenMostRecent();
        }
    });
}

// --- Helpers ---

void TFrmMain::showError(const QString& text) {
    QMessageBox::critical(this, QString::fromLatin1(kApplicationTitle), text);
}

int TFrmMain::ask(const QString& text, QMessageBox::StandardButtons buttons,
                  QMessageBox::StandardButton defaultButton) {
    QMessageBox box(QMessageBox::Question, QString::fromLatin1(kApplicationTitle), text, buttons,
                    this);
    box.setDefaultButton(defaultButton);
    // Modal; the return value is the StandardButton pressed, which callers compare with
    // QMessageBox::Yes or Cancel.
    return box.exec();
}

void TFrmMain::openUrl(const QString& url) {
    // Only web pages: the desktop would run a file or a mail client as readily.
    if (!IsWebAddress(url.toStdString())) return;
    QDesktopServices::openUrl(QUrl(url));
}

void TFrmMain::showAbout() {
    // A modal dialog on the stack, freed when this function returns.
    TFrmAbout about(this);
    about.exec();
}

} // namespace korv
