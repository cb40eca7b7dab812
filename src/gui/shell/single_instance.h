#pragma once
// One running copy per user: two copies would spend the registries' request limits
// from the same address twice as fast. A lock file in a folder private to the user
// says who runs; a local socket beside it lets a second start hand its files to the
// first and bring it to the front.
//
// Only a first copy that answers on its socket makes a second start end. A lock that
// cannot be taken for any other reason (a full disk, an unusable folder, a copy that
// holds the lock but does not answer) lets the program run without the guard, and
// Problem() says why.

#include <QLockFile>
#include <QObject>
#include <QString>
#include <QStringList>

#include <memory>

class QLocalServer;
class QLocalSocket;

namespace korv {

class SingleInstance : public QObject {
    Q_OBJECT
public:
    enum class Claim { Claimed, HandedOver, Unguarded };

    // `folder`: where the lock and the socket live; empty for the user's private
    // runtime folder.
    explicit SingleInstance(const QString& folder = {}, QObject* parent = nullptr);
    ~SingleInstance() override;

    // Claimed: no other copy runs; this one holds the lock and listens. HandedOver: a
    // running copy took `files` (absolute paths) and comes to the front. Unguarded: no
    // copy answered and the lock could not be taken (see Problem()).
    Claim TryClaim(const QStringList& files = {});

    // Why the guard is missing or incomplete; empty when all is well.
    const QString& Problem() const { return problem_; }

    const QString& LockPath() const { return lockPath_; }
    const QString& SocketPath() const { return socketPath_; }

signals:
    // A second start handed over `files` (possibly none) and wants this copy's window shown.
    void activationRequested(const QStringList& files);

private:
    void listen();
    void receive(QLocalSocket* socket);
    bool handOver(const QStringList& files) const;

    QString lockPath_;
    QString socketPath_;
    QString problem_;
    std::unique_ptr<QLockFile> lock_;
    QLocalServer* server_ = nullptr;
};

// The arguments that name existing files, as absolute paths, in order: what a second
// start hands over.
QStringList ExistingFilesAsAbsolute(const QStringList& arguments);

} // namespace korv
