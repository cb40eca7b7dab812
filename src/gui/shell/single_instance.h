#pragma once
// One running copy per user: two copies would spend the registries' request limits
// from the same address twice as fast. A lock file in the user's runtime folder says
// who runs; a local socket beside it lets a second start bring the first to the
// front. Nothing else is handed over.

#include <QLockFile>
#include <QObject>
#include <QString>

#include <memory>

class QLocalServer;

namespace korv {

class SingleInstance : public QObject {
    Q_OBJECT
public:
    // `folder`: where the lock and the socket live; empty for the user's runtime folder.
    explicit SingleInstance(const QString& folder = {}, QObject* parent = nullptr);
    ~SingleInstance() override;

    // True when no other copy runs: this one now holds the lock and listens.
    // False when another copy runs; it has been asked to come to the front.
    bool Claim();

signals:
    // Another start was refused and wants this copy's window shown.
    void activationRequested();

private:
    void listen();
    void askRunningCopyToShow() const;

    QString lockPath_;
    QString socketPath_;
    std::unique_ptr<QLockFile> lock_;
    QLocalServer* server_ = nullptr;
};

} // namespace korv
