#include <QApplication>
#include <QMainWindow>

#include <cstdio>

#include "shell/command_line.h"
#include "shell/single_instance.h"
#include "shell/translations.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("korv"));

    const korv::CommandLine line = korv::ParseCommandLine(QApplication::arguments());
    if (!line.error.isEmpty()) {
        std::fprintf(stderr, "korv: %s\n", qPrintable(line.error));
        return 2;
    }
    // A second copy ends at once and silently; the first comes to the front.
    korv::SingleInstance instance;
    if (!instance.Claim()) return 0;
    korv::InstallTranslations(korv::ChooseLanguage(line.language));

    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Korv " KORV_VERSION));
    QObject::connect(&instance, &korv::SingleInstance::activationRequested, &window, [&window] {
        window.show();
        window.raise();
        window.activateWindow();
    });
    window.show();
    return QApplication::exec();
}
