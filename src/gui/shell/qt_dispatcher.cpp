/*
 * Queues each core task on the receiver's thread, where the event loop runs it later.
 */
#include "shell/qt_dispatcher.h"

namespace korv {

QtDispatcher::QtDispatcher(QObject* receiver) : receiver_(receiver) {}

void QtDispatcher::post(std::function<void()> task) {
    QMetaObject::invokeMethod(receiver_, std::move(task), Qt::QueuedConnection);
}

} // namespace korv
