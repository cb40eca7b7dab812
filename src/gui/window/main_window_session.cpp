// The main window when the session ends without the exit command (a signal, a
// logout), the list kept from such an end, and files handed over by a second start.

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QTimer>

#include <cstdio>

#include "app/recovery_document.h"
#include "engine/document_sources.h"
#include "engine/korv_scanner.h"
#include "engine/scan_control.h"
#include "engine/scan_manager.h"
#include "model/document_file.h"
#include "model/domain_items.h"
#include "list/domain_list_model.h"
#include "settings/ini_file.h"
#include "shell/termination_signals.h"
#include "window/main_window.h"

namespace korv {
namespace {

// While a dialog is open a handed-over file waits: it may ask questions of its own.
constexpr int kHandOverRetryMs = 250;

QString qText(const std::string& text) {
    return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

void reportQuietly(const std::string& what, const std::string& error) {
    std::fprintf(stderr, "korv: %s: %s\n", what.c_str(), error.c_str());
}

} // namespace

void TFrmMain::SaveSessionState() {
    if (shutDown_) return;
    if (IsBusy()) control_->StopScan();
    // Joined workers hand back their request histories, which the settings then keep.
    for (int source = 0; source < manager_->SourceCount(); ++source)
        manager_->Source(source).StopAndWaitAll();
    const std::string recoveryError = writeRecoveryDocument();
    if (!recoveryError.empty()) reportQuietly("the unsaved list could not be kept", recoveryError);

    IniFile ini = openSettings();
    writeSessionSettings(ini);
    if (recoveryError.empty() && documentChanged_ && model_->rowCount() > 0)
        WriteRecoveredFrom(ini, currentFileName_.toUtf8().toStdString());
    if (!ini.save()) reportQuietly("the settings could not be saved", ini.error());
    UpdateActions();
}

void TFrmMain::EndSession() {
    if (sessionEnded_) return;
    sessionEnded_ = true;
    SaveSessionState();
    // Everything is on disk: a further signal may end the process at once.
    TerminationSignals::RestoreDefaultActions();
    QCoreApplication::exit(0);
}

std::string TFrmMain::writeRecoveryDocument() {
    if (!documentChanged_ || model_->rowCount() == 0) return {};
    storeColumnWidths();
    std::string error;
    korv::SaveDocument(*list_, *manager_, RecoveryDocumentPath(startup_.settingsPath), error);
    return error;
}

bool TFrmMain::OfferRecoveryDocument() {
    const QString path = qText(RecoveryDocumentPath(startup_.settingsPath));
    if (!QFileInfo::exists(path)) return false;
    IniFile ini = openSettings();
    const QString origin = qText(ReadRecoveredFrom(ini));
    const QString question =
        tr("When the program last ended, the list of domains had changes that were not "
           "saved. The list was kept. Open it?\n\n\"No\" deletes the kept list.");
    const int answer = ask(question, QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes);
    bool reopened = false;
    if (answer == QMessageBox::Yes) {
        // Opened under the name it came from, still unsaved, and not as a recent file.
        const TRecentFiles recent = recentFiles_;
        reopened = OpenDocument(path);
        recentFiles_ = recent;
        rebuildRecentMenu();
        if (!reopened) {
            // A kept list that does not open stays on disk for the user to rescue, and
            // is never the current document that Save would write over.
            ResetDocument();
            return false;
        }
        SetCurrentFileName(origin);
        documentChanged_ = true;
    }
    QFile::remove(path);
    ForgetRecoveredFrom(ini);
    if (!ini.save()) showError(qText(ini.error()));
    return reopened;
}

void TFrmMain::OpenHandedOverFiles(const QStringList& files) {
    Activate();
    if (files.isEmpty()) return;
    if (QApplication::activeModalWidget()) {
        QTimer::singleShot(kHandOverRetryMs, this, [this, files] { OpenHandedOverFiles(files); });
        return;
    }
    for (const QString& file : files) HandleDroppedFile(file);
}

} // namespace korv
