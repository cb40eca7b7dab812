#pragma once
// The interface language: English is built in; other languages come from
// "korv_<code>.qm" in a "languages" folder beside the program (or the installed data
// folder), together with Qt's own texts for that language.

#include <QString>

namespace korv {

// `requested` (from --lang) when given, else the environment's language; "en" or a
// two-letter code.
QString ChooseLanguage(const QString& requested);

// Installs the translators for `language` on the application and routes the core's
// texts through them. False when the program's own translation was not found (the
// interface stays English).
bool InstallTranslations(const QString& language);

} // namespace korv
