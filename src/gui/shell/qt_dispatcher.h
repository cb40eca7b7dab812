#pragma once
// The core's way to the user-interface thread, on Qt's event loop.

#include <QObject>

#include "engine/dispatcher.h"

namespace korv {

class QtDispatcher : public Dispatcher {
public:
    // Tasks run on the thread of `receiver` (the application object).
    explicit QtDispatcher(QObject* receiver);

    void post(std::function<void()> task) override;

private:
    QObject* receiver_;
};

} // namespace korv
