#pragma once
// Keyboard mnemonics (Alt+F, then a letter) for menus in any language: an entry whose
// text names none gets the first free letter of its text, word starts first, so that the
// letters stay unique within every menu the entry is in, whatever the translation says.

#include <QList>

class QWidget;

namespace korv {

// `menus` are menus and menu bars; an entry shared by several of them gets a letter free in
// each. Texts that hold a mnemonic already keep it. Call after the texts are final.
void AssignMnemonics(const QList<QWidget*>& menus);

// The mnemonic letter of a text ("&Open" gives 'o'), lower case; a null QChar when none.
QChar MnemonicOf(const QString& text);

} // namespace korv
