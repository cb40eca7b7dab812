// Scanning from the main window: the commands, the pass timer, the tray icon and the
// window's visibility.

#include <QMenu>
#include <QStatusBar>
#include <QSystemTrayIcon>

#include "engine/scan_control.h"
#include "engine/scan_manager.h"
#include "list/state_images.h"
#include "shell/product_info.h"
#include "window/main_window.h"
#include "window/scan_start.h"

namespace korv {

// Busy only while a scan control exists and reports a running scan; a null control_ counts as
// idle.
bool TFrmMain::IsBusy() const {
    return control_ && control_->IsBusy();
}

void TFrmMain::StartScan(bool onlySelected, bool onlyUnknown) {
    // A start while a scan runs is ignored, not queued.
    if (IsBusy()) return;
    std::vector<int> selected;
    if (onlySelected) {
        selected = SelectedRows();
        // Asking for selected rows with none selected starts nothing, so StartScanInSlices never
        // gets an empty selection.
        if (selected.empty()) return;
    }
    // The rows move into the slicing; UpdateActions then turns the start commands off and Pause
    // and Stop on.
    StartScanInSlices(this, *control_, onlySelected, onlyUnknown, std::move(selected));
    UpdateActions();
}

void TFrmMain::StopScan() {
    control_->StopScan();
    UpdateActions();
}

void TFrmMain::SetPaused(bool paused) {
    control_->SetPaused(paused);
    // The check mark is read back from the control, so it shows the state the control took rather
    // than the argument.
    ActnDmnPaused->setChecked(control_->Paused());
    UpdateActions();
}

void TFrmMain::onPassTimer() {
    // Each timer pass first lets the control advance the scan, then refreshes the commands and the
    // status bar from its new state.
    control_->Tick();
    UpdateActions();
}

void TFrmMain::ShowScanOverNotice() {
    const QString text = tr("Scanning over!");
    // Without a tray icon the notice goes to the status bar for the same ten seconds; the signal
    // is emitted in both cases.
    if (TryIcn)
        TryIcn->showMessage(QString::fromLatin1(kApplicationTitle), text,
                            QSystemTrayIcon::Information, 10000);
    else
        statusBar()->showMessage(text, 10000);
    emit scanOverNoticeShown();
}

void TFrmMain::createTray() {
    PppMnTray = new QMenu(this);
    PppMnTray->addAction(ActnVwShow);
    PppMnTray->addAction(ActnVwHide);
    PppMnTray->addSeparator();
    PppMnTray->addAction(ActnFlExit);
    // The menu is built even without a tray, so PppMnTray, which the mnemonic pass lists, exists
    // either way; only the icon needs trayAvailable_.
    if (!trayAvailable_) return;
    TryIcn = new QSystemTrayIcon(ProgramIcon(), this);
    TryIcn->setToolTip(QString::fromLatin1(kApplicationTitle));
    TryIcn->setContextMenu(PppMnTray);
    connect(TryIcn, &QSystemTrayIcon::activated, this,
            [this](QSystemTrayIcon::ActivationReason reason) {
                // Only a double click toggles the window; the right-click menu comes from
                // setContextMenu.
                if (reason == QSystemTrayIcon::DoubleClick) ToggleWindowFromTray();
            });
    TryIcn->show();
}

void TFrmMain::HideWindow() {
    // Without a tray a hidden window could not be reached again.
    if (trayAvailable_)
        hide();
    else
        showMinimized();
}

void TFrmMain::ShowWindow() {
    // Both flags are cleared so a minimized or maximized window comes back at its normal size.
    setWindowState(windowState() & ~(Qt::WindowMinimized | Qt::WindowMaximized));
    show();
    raise();
    activateWindow();
}

void TFrmMain::ToggleWindowFromTray() {
    if (isVisible()) {
        hide();
        return;
    }
    show();
    raise();
    activateWindow();
}

void TFrmMain::Activate() {
    // Only the minimized flag is cleared, so a maximized window stays maximized.
    setWindowState(windowState() & ~Qt::WindowMinimized);
    show();
    raise();
    activateWindow();
}

} // namespace korv
