#pragma once
// Everything the desktop program does from its command line to the end of its event
// loop, so that tests can run the program as it starts, with a hook that works the
// window once it is shown.

#include <functional>

class QApplication;

namespace korv {

class TFrmMain;

// The exit code: 0 after a normal end (or a hand-over to the running copy), 2 for a
// command line it cannot use.
int RunDesktopProgram(QApplication& app, const std::function<void(TFrmMain&)>& onShown = {});

} // namespace korv
