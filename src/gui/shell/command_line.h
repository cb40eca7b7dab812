#pragma once
// The desktop program's command line: [--settings FILE] [--lang CODE | -l CODE] [FILE...].

#include <QString>
#include <QStringList>

namespace korv {

struct CommandLine {
    QString settingsPath;  // empty: the default settings file
    QString language;      // empty: from the environment
    QStringList documents; // the last one is opened at start
    QString error;         // set when the line cannot be used
};

CommandLine ParseCommandLine(const QStringList& arguments);

} // namespace korv
