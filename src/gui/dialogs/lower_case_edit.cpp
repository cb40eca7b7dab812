/*
 * Keeps a QPlainTextEdit's text lower case by lowering typed key text and inserted clipboard or
 * drop text before the base class sees it.
 */
#include "dialogs/lower_case_edit.h"

#include <QKeyEvent>
#include <QMimeData>

namespace korv {

LowerCaseEdit::LowerCaseEdit(QWidget* parent) : QPlainTextEdit(parent) {}

void LowerCaseEdit::setLowerText(const QString& text) {
    setPlainText(text.toLower());
}

void LowerCaseEdit::keyPressEvent(QKeyEvent* event) {
    const QString lowered = event->text().toLower();
    if (lowered == event->text()) {
        QPlainTextEdit::keyPressEvent(event);
        return;
    }
    // A copy that carries the lowered text but keeps the original key, modifiers, auto-repeat flag
    // and count.
    QKeyEvent lowerEvent(event->type(), event->key(), event->modifiers(), lowered,
                         event->isAutoRepeat(), ushort(event->count()));
    QPlainTextEdit::keyPressEvent(&lowerEvent);
}

void LowerCaseEdit::insertFromMimeData(const QMimeData* source) {
    if (!source->hasText()) return;
    insertPlainText(source->text().toLower());
}

} // namespace korv
