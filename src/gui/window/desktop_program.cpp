#include "window/desktop_program.h"

#include <QApplication>
#include <QMessageBox>
#include <QSessionManager>
#include <QTimer>

#include <cstdio>

#include "settings/settings_paths.h"
#include "shell/command_line.h"
#include "shell/single_instance.h"
#include "shell/termination_signals.h"
#include "shell/translations.h"
#include "whois/whois_server_file.h"
#include "window/main_window.h"

namespace korv {
namespace {

void warn(const QString& text) {
    std::fprintf(stderr, "korv: %s\n", qPrintable(text));
}

// Logout, a signal, or the session manager's quit: whatever ends the session saves
// first. The exit command has saved already (the window is shut down then).
void endSessionsSafely(QApplication& app, TFrmMain& window, TerminationSignals& terminations) {
    QObject::connect(&terminations, &TerminationSignals::terminationRequested, &window,
                     [&window](int) { window.EndSession(); });
    const auto save = [&window](QSessionManager&) { window.SaveSessionState(); };
    QObject::connect(&app, &QGuiApplication::commitDataRequest, &window, save,
                     Qt::DirectConnection);
    QObject::connect(&app, &QGuiApplication::saveStateRequest, &window, save,
                     Qt::DirectConnection);
    QObject::connect(&app, &QCoreApplication::aboutToQuit, &window,
                     [&window] { window.EndSession(); });
}

// Read once, before any scanner exists; a bad record is shown and the rest is used.
QStringList installWhoisServerTable(const std::string& settingsPath) {
    QStringList errors;
    for (const WhoisServerFileError& e : InstallWhoisServerTableFromFiles(settingsPath))
        errors << QString::fromStdString(e.Text());
    return errors;
}

void showServerTableErrors(QWidget* parent, const QStringList& errors) {
    QMessageBox::warning(
        parent, QCoreApplication::translate("DesktopProgram", "Whois servers"),
        QCoreApplication::translate("DesktopProgram",
                                    "Some whois server records could not be read; the others "
                                    "are used:") +
            QStringLiteral("\n\n") + errors.join(QLatin1Char('\n')));
}

} // namespace

int RunDesktopProgram(QApplication& app, const std::function<void(TFrmMain&)>& onShown) {
    QApplication::setApplicationName(QStringLiteral("korv"));
    QApplication::setQuitOnLastWindowClosed(false);

    const CommandLine line = ParseCommandLine(QApplication::arguments());
    if (!line.error.isEmpty()) {
        warn(line.error);
        return 2;
    }

    // A second start hands its files to the running copy, which comes to the front.
    SingleInstance instance;
    switch (instance.TryClaim(ExistingFilesAsAbsolute(line.documents))) {
    case SingleInstance::Claim::HandedOver:
        return 0;
    case SingleInstance::Claim::Unguarded:
        warn(instance.Problem() + QStringLiteral("; running without the single-copy guard"));
        break;
    case SingleInstance::Claim::Claimed:
        if (!instance.Problem().isEmpty()) warn(instance.Problem());
        break;
    }

    InstallTranslations(ChooseLanguage(line.language));

    StartupOptions options;
    options.settingsPath = line.settingsPath.isEmpty()
                               ? DefaultSettingsPath(ProgramFolder() + "/korv")
                               : line.settingsPath.toStdString();
    options.documents = line.documents;
    const QStringList serverTableErrors = installWhoisServerTable(options.settingsPath);

    // Held from here on: a signal while the window is built is answered once the loop runs.
    TerminationSignals terminations;
    TFrmMain window(options);
    QObject::connect(&instance, &SingleInstance::activationRequested, &window,
                     &TFrmMain::OpenHandedOverFiles, Qt::QueuedConnection);
    QObject::connect(&window, &TFrmMain::exitConfirmed, &app, &QApplication::quit,
                     Qt::QueuedConnection);
    endSessionsSafely(app, window, terminations);
    window.show();
    if (!serverTableErrors.isEmpty())
        QTimer::singleShot(0, &window,
                           [&window, serverTableErrors] { showServerTableErrors(&window, serverTableErrors); });
    if (onShown) QTimer::singleShot(0, &window, [&window, &onShown] { onShown(window); });
    return QApplication::exec();
}

} // namespace korv
