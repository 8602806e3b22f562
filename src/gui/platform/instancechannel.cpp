/*
 * Speaks a one-line protocol over a local socket: a later start sends "raise", and the running
 * instance emits raiseRequested, answers "done" and hangs up. On the listening side accept()
 * checks who connects, and readRequest() runs on arriving bytes until a line is whole.
 * askToRaise() is the blocking client side, with one deadline shared by all its waits.
 */
#include "platform/instancechannel.h"

#include <sys/socket.h>
#include <unistd.h>

#include <QDeadlineTimer>
#include <QLocalServer>
#include <QLocalSocket>
#include <QThread>
#include <QWidget>

#include "util/pathutil.h"

namespace {

const QByteArray kRaise = "raise\n";
const QByteArray kDone = "done\n";
// Longer than any request: a peer that sends more is not one of ours.
constexpr qint64 kLongestRequest = 64;

// Whether the process at the other end of socket runs as this user.
bool peerIsThisUser(const QLocalSocket& socket)
{
    // The kernel supplies these credentials, not the peer itself. A failed query counts as another
    // user.
    ucred peer{};
    socklen_t length = sizeof peer;
    const auto descriptor = static_cast<int>(socket.socketDescriptor());
    return getsockopt(descriptor, SOL_SOCKET, SO_PEERCRED, &peer, &length) == 0 &&
           peer.uid == getuid();
}

}  // namespace

InstanceChannel::InstanceChannel(QObject* parent)
    : QObject(parent), m_server(new QLocalServer(this))
{
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    connect(m_server, &QLocalServer::newConnection, this, &InstanceChannel::accept);
}

QString InstanceChannel::socketPath(const std::string& folder, const std::string& name)
{
    return QString::fromStdString(JoinPath(folder, name + ".socket"));
}

bool InstanceChannel::listen(const QString& path)
{
    // A socket file outlives a process that crashed, and listening on an existing path fails.
    QLocalServer::removeServer(path);
    return m_server->listen(path);
}

void InstanceChannel::raiseOnRequest(QWidget* window)
{
    m_window = window;
    connect(this, &InstanceChannel::raiseRequested, this, [this] {
        if (!m_window)
            return;
        // Clearing only the minimised flag lets a maximised window come back maximised.
        m_window->setWindowState(m_window->windowState() & ~Qt::WindowMinimized);
        m_window->show();
        m_window->raise();
        m_window->activateWindow();
    });
}

void InstanceChannel::accept()
{
    while (QLocalSocket* socket = m_server->nextPendingConnection()) {
        // Connected before the peer check, so that a refused socket is deleted too.
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        if (!peerIsThisUser(*socket)) {
            socket->abort();
            continue;
        }
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] { readRequest(socket); });
        // The request may have arrived before readyRead was connected, and no signal would then
        // announce it.
        readRequest(socket);
    }
}

void InstanceChannel::readRequest(QLocalSocket* socket)
{
    if (socket->bytesAvailable() > kLongestRequest) {
        socket->abort();
        return;
    }
    // An incomplete line stays buffered: after "rai" this returns, and the next call finds
    // "raise\n" once the rest is there.
    if (!socket->canReadLine())
        return;
    if (socket->readLine(kLongestRequest + 1) == kRaise) {
        emit raiseRequested();
        socket->write(kDone);
        socket->flush();
    }
    socket->disconnectFromServer();
}

bool InstanceChannel::askToRaise(const QString& path, int timeoutMs)
{
    const QDeadlineTimer deadline(timeoutMs);
    QLocalSocket socket;
    for (;;) {
        socket.connectToServer(path);
        if (socket.waitForConnected(static_cast<int>(deadline.remainingTime())))
            break;
        if (deadline.hasExpired())
            return false;
        // A refused connection fails at once, so the pause keeps the loop from spinning; the
        // default 3000 ms allow about 60 tries.
        QThread::msleep(50);
    }
    socket.write(kRaise);
    if (!socket.waitForBytesWritten(static_cast<int>(deadline.remainingTime())))
        return false;
    while (!socket.canReadLine()) {
        if (!socket.waitForReadyRead(static_cast<int>(deadline.remainingTime())))
            return false;
    }
    return socket.readLine() == kDone;
}
