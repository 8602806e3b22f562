#pragma once

// The line from a later start of the program to the instance that runs: the
// running instance listens on a local socket beside its instance lock (in
// $XDG_RUNTIME_DIR, which only the user can reach, and it answers only
// processes of its own user); a later start asks it to come to the front,
// then ends.

#include <QObject>
#include <QPointer>
#include <QString>
#include <string>

class QLocalServer;
class QLocalSocket;
class QWidget;

class InstanceChannel : public QObject {
    Q_OBJECT

public:
    explicit InstanceChannel(QObject* parent = nullptr);

    // The socket of the instance whose lock is name in folder.
    static QString socketPath(const std::string& folder, const std::string& name);

    // Listens at path. The caller holds the instance lock, so a socket left
    // there by an instance that ended is replaced. False when it cannot.
    bool listen(const QString& path);
    // Brings window to the front, restored when minimised, on each request.
    void raiseOnRequest(QWidget* window);

    // Asks the instance listening at path to come to the front, trying for
    // up to timeoutMs while it may still be starting; true once it answered.
    static bool askToRaise(const QString& path, int timeoutMs = 3000);

signals:
    void raiseRequested();

private:
    void accept();
    void readRequest(QLocalSocket* socket);

    QLocalServer* m_server;
    QPointer<QWidget> m_window;
};
