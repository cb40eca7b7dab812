#pragma once
// SIGTERM, SIGINT and SIGHUP (a logout, `systemctl --user stop`, a shutdown, Ctrl+C in
// a terminal) turned into a Qt signal on the main thread, so that the program can save
// what it holds before it ends. The handler itself only writes the signal's number to
// a pipe; everything else happens in the event loop.

#include <QObject>

class QSocketNotifier;

namespace korv {

class TerminationSignals : public QObject {
    Q_OBJECT
public:
    // Installs the handlers; one object per process.
    explicit TerminationSignals(QObject* parent = nullptr);
    // Restores the default actions.
    ~TerminationSignals() override;

    // From now on these signals end the process at once again: a second Ctrl+C or
    // SIGTERM while the program is ending is not held up.
    static void RestoreDefaultActions();

signals:
    void terminationRequested(int signalNumber);

private:
    void readPipe();

    QSocketNotifier* notifier_ = nullptr;
};

} // namespace korv
