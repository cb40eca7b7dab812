/*
 * Chooses the interface language and installs Qt's own translation and the program's translation
 * for it. The core's texts are routed through the same translators.
 */
#include "shell/translations.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include "shell/core_texts.h"

namespace korv {
namespace {

QStringList languageFolders() {
    const QString programFolder = QCoreApplication::applicationDirPath();
    return {QDir(programFolder).filePath(QStringLiteral("languages")),
            QDir(programFolder).filePath(QStringLiteral("../share/korv/languages"))};
}

bool installTranslator(const QString& fileName, const QStringList& folders) {
    for (const QString& folder : folders) {
        auto* translator = new QTranslator(QCoreApplication::instance());
        if (translator->load(fileName, folder)) {
            QCoreApplication::installTranslator(translator);
            return true;
        }
        delete translator;
    }
    return false;
}

} // namespace

QString ChooseLanguage(const QString& requested) {
    QString code = requested.isEmpty() ? QLocale::system().name() : requested;
    // "ru_RU" and "pt-BR" give "ru" and "pt"; the POSIX locale "C" becomes "c" and is then
    // replaced by "en".
    code = code.section(QLatin1Char('_'), 0, 0).section(QLatin1Char('-'), 0, 0).toLower();
    return code.isEmpty() || code == QLatin1String("c") ? QStringLiteral("en") : code;
}

bool InstallTranslations(const QString& language) {
    InstallCoreTranslator();
    // The core translator is installed even for English, where Qt returns the source texts.
    if (language == QLatin1String("en")) return true;
    installTranslator(QStringLiteral("qtbase_") + language,
                      {QLibraryInfo::path(QLibraryInfo::TranslationsPath)});
    // Qt's own translation is optional; only finding korv_<language> in a language folder decides
    // the result.
    return installTranslator(QStringLiteral("korv_") + language, languageFolders());
}

} // namespace korv
