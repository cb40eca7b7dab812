#include "shell/qt_dispatcher.h"

#include <QCoreApplication>
#include <QThread>

namespace korv {

QtDispatcher::QtDispatcher(QObject* receiver) : receiver_(receiver) {}

void QtDispatcher::invoke(std::function<void()> task) {
    if (onMainThread()) {
        task();
        return;
    }
    QMetaObject::invokeMethod(receiver_, std::move(task), Qt::BlockingQueuedConnection);
}

void QtDispatcher::post(std::function<void()> task) {
    QMetaObject::invokeMethod(receiver_, std::move(task), Qt::QueuedConnection);
}

bool QtDispatcher::onMainThread() const {
    return QThread::currentThread() == receiver_->thread();
}

void QtDispatcher::processEvents(int maxWaitMs) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, maxWaitMs);
}

} // namespace korv
