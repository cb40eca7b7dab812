#include "shell/single_instance.h"

#include <QDataStream>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QThread>

#include "shell/private_runtime_folder.h"

namespace korv {
namespace {

// A first copy still starting may not listen yet, and one busy for a moment answers
// late: a second start keeps trying this long before it gives up on it.
constexpr int kHandOverWaitMs = 5000;
constexpr int kRetryPauseMs = 100;
// A hand-over is a handful of paths; anything bigger is not one of ours.
constexpr qint64 kMaxRequestBytes = 1 << 20;
constexpr quint32 kRequestMagic = 0x4b6f7276; // "Korv"
const QByteArray kAnswer = "ok\n";

QByteArray encodeRequest(const QStringList& files) {
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out.setVersion(QDataStream::Qt_6_4);
    out << kRequestMagic << files;
    return bytes;
}

// False when `bytes` are not a whole request.
bool decodeRequest(const QByteArray& bytes, QStringList& files) {
    QDataStream in(bytes);
    in.setVersion(QDataStream::Qt_6_4);
    quint32 magic = 0;
    in >> magic;
    if (magic != kRequestMagic) return false;
    in >> files;
    return in.status() == QDataStream::Ok;
}

QString lockErrorText(QLockFile::LockError error) {
    switch (error) {
    case QLockFile::LockFailedError:
        return QStringLiteral("another process holds it but does not answer");
    case QLockFile::PermissionError:
        return QStringLiteral("permission denied");
    default:
        return QStringLiteral("it could not be written (is the disk full?)");
    }
}

} // namespace

SingleInstance::SingleInstance(const QString& folder, QObject* parent) : QObject(parent) {
    QString path = folder;
    if (path.isEmpty()) {
        const RuntimeFolder runtime = PrivateRuntimeFolder();
        path = runtime.path;
        problem_ = runtime.error;
    }
    if (path.isEmpty()) return;
    const QDir dir(path);
    lockPath_ = dir.filePath(QStringLiteral("korv.lock"));
    socketPath_ = dir.filePath(QStringLiteral("korv.socket"));
}

SingleInstance::~SingleInstance() = default;

SingleInstance::Claim SingleInstance::TryClaim(const QStringList& files) {
    if (lockPath_.isEmpty()) return Claim::Unguarded; // problem_ says why
    lock_ = std::make_unique<QLockFile>(lockPath_);
    // A lock left by a crashed copy is taken over (QLockFile checks the process).
    lock_->setStaleLockTime(0);
    if (lock_->tryLock(0)) {
        listen();
        return Claim::Claimed;
    }
    const QLockFile::LockError error = lock_->error();
    lock_.reset();
    if (error == QLockFile::LockFailedError && handOver(files)) return Claim::HandedOver;
    problem_ = QStringLiteral("cannot take the lock %1: %2").arg(lockPath_, lockErrorText(error));
    return Claim::Unguarded;
}

void SingleInstance::listen() {
    server_ = new QLocalServer(this);
    QLocalServer::removeServer(socketPath_); // left behind by a crash; we hold the lock
    server_->setSocketOptions(QLocalServer::UserAccessOption);
    if (!server_->listen(socketPath_)) {
        problem_ = QStringLiteral("cannot listen on %1: %2 (a second start will not find this copy)")
                       .arg(socketPath_, server_->errorString());
        return;
    }
    connect(server_, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket* socket = server_->nextPendingConnection()) receive(socket);
    });
}

// The request is whole once its bytes decode; the answer tells the second start that
// this copy took it.
void SingleInstance::receive(QLocalSocket* socket) {
    connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
    connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
        if (socket->bytesAvailable() > kMaxRequestBytes) {
            socket->abort();
            return;
        }
        QStringList files;
        if (!decodeRequest(socket->peek(kMaxRequestBytes), files)) return;
        socket->readAll();
        socket->write(kAnswer);
        socket->disconnectFromServer();
        emit activationRequested(files);
    });
}

bool SingleInstance::handOver(const QStringList& files) const {
    const QByteArray request = encodeRequest(files);
    const QDeadlineTimer deadline(kHandOverWaitMs);
    while (!deadline.hasExpired()) {
        QLocalSocket socket;
        socket.connectToServer(socketPath_);
        if (!socket.waitForConnected(int(deadline.remainingTime()))) {
            QThread::msleep(kRetryPauseMs);
            continue;
        }
        socket.write(request);
        QByteArray answer;
        while (answer.size() < kAnswer.size() &&
               socket.waitForReadyRead(int(deadline.remainingTime())))
            answer += socket.readAll();
        return answer.startsWith(kAnswer);
    }
    return false;
}

QStringList ExistingFilesAsAbsolute(const QStringList& arguments) {
    QStringList files;
    for (const QString& argument : arguments) {
        const QFileInfo info(argument);
        if (info.isFile()) files << info.absoluteFilePath();
    }
    return files;
}

} // namespace korv
