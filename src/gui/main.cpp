/*
 * Starts the Qt application and returns the desktop program's exit code.
 */
#include <QApplication>

#include "window/desktop_program.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    return korv::RunDesktopProgram(app);
}
