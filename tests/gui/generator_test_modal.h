#pragma once
// Modal windows block in exec(), so the generator tests act on them from a timer: the action
// runs once a visible top-level window of the wanted type shows with no other modal window
// above it.

#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <QWidget>

#include <memory>
#include <utility>

namespace korv::testing {

template <class Window, class Action>
void WhenShown(Action action, int timeoutMs = 20000) {
    auto* timer = new QTimer(qApp);
    auto clock = std::make_shared<QElapsedTimer>();
    clock->start();
    timer->setInterval(5);
    QObject::connect(timer, &QTimer::timeout, qApp, [timer, clock, action = std::move(action),
                                                     timeoutMs]() mutable {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            auto* window = qobject_cast<Window*>(widget);
            const QWidget* modal = QApplication::activeModalWidget();
            if (window && window->isVisible() && (!modal || modal == window)) {
                timer->stop();
                timer->deleteLater();
                action(window);
                return;
            }
        }
        if (clock->elapsed() > timeoutMs) {
            timer->stop();
            timer->deleteLater();
            qWarning("WhenShown: the expected window never showed");
        }
    });
    timer->start();
}

} // namespace korv::testing
