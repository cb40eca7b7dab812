#include <QApplication>

#include <cstdio>

#include "settings/settings_paths.h"
#include "shell/command_line.h"
#include "shell/single_instance.h"
#include "shell/translations.h"
#include "window/main_window.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("korv"));
    QApplication::setQuitOnLastWindowClosed(false);

    const korv::CommandLine line = korv::ParseCommandLine(QApplication::arguments());
    if (!line.error.isEmpty()) {
        std::fprintf(stderr, "korv: %s\n", qPrintable(line.error));
        return 2;
    }

    // A second copy ends at once and silently; the first comes to the front.
    korv::SingleInstance instance;
    if (!instance.Claim()) return 0;

    const QString language = korv::ChooseLanguage(line.language);
    korv::InstallTranslations(language);

    korv::StartupOptions options;
    options.settingsPath = line.settingsPath.isEmpty()
                               ? korv::DefaultSettingsPath(korv::ProgramFolder() + "/korv")
                               : line.settingsPath.toStdString();
    options.documents = line.documents;

    korv::TFrmMain window(options);
    QObject::connect(&instance, &korv::SingleInstance::activationRequested, &window,
                     &korv::TFrmMain::Activate);
    QObject::connect(&window, &korv::TFrmMain::exitConfirmed, &app, &QApplication::quit,
                     Qt::QueuedConnection);
    window.show();
    return QApplication::exec();
}
