#pragma once
// The core's way to the user-interface thread, on Qt's event loop.

#include <QObject>

#include "engine/dispatcher.h"

namespace korv {

class QtDispatcher : public Dispatcher {
public:
    // Tasks run on the thread of `receiver` (the application object).
    explicit QtDispatcher(QObject* receiver);

    void invoke(std::function<void()> task) override;
    void post(std::function<void()> task) override;
    bool onMainThread() const override;
    void processEvents(int maxWaitMs) override;

private:
    QObject* receiver_;
};

} // namespace korv
