#pragma once
// Modal windows block in exec(), so the generator tests act on them from a timer: the action
// runs once the first visible top-level window of the wanted type shows.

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
            if (window && window->isVisible()) {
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
