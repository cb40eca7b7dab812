/*
 * Turns the program's arguments into a CommandLine with Qt's parser: the settings file, the
 * interface language and the documents to open, or the parser's error text when the arguments
 * cannot be used.
 */
#include "shell/command_line.h"

#include <QCommandLineParser>
#include <QCoreApplication>

namespace korv {

CommandLine ParseCommandLine(const QStringList& arguments) {
    QCommandLineParser parser;
    const QCommandLineOption settings(
        QStringLiteral("settings"),
        QCoreApplication::translate("CommandLine", "Use FILE as the settings file."),
        QStringLiteral("FILE"));
    const QCommandLineOption language(
        {QStringLiteral("l"), QStringLiteral("lang")},
        QCoreApplication::translate("CommandLine", "Show the program in language CODE (en, ru)."),
        QStringLiteral("CODE"));
    parser.addOption(settings);
    parser.addOption(language);
    parser.addPositionalArgument(QStringLiteral("FILE"),
                                 QCoreApplication::translate("CommandLine", "A document to open."));

    CommandLine line;
    // parse() only reports failure, so an unknown option or an option without its value ends here
    // with the error set and every other field left empty.
    if (!parser.parse(arguments)) {
        line.error = parser.errorText();
        return line;
    }
    // value() is empty for an option not given, which the CommandLine fields read as the defaults.
    line.settingsPath = parser.value(settings);
    line.language = parser.value(language);
    line.documents = parser.positionalArguments();
    return line;
}

} // namespace korv
