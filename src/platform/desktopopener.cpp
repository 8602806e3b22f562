/*
 * Passes files, addresses and the system-information request on to Qt's desktop services and
 * processes. Callers go through instance(), which prefers the object given to setInstance.
 */
#include "platform/desktopopener.h"

#include <QDesktopServices>
#include <QProcess>
#include <QStandardPaths>

namespace {

// Not owned: whoever sets it must reset it before destroying the object.
DesktopOpener* g_replacement = nullptr;

}  // namespace

bool DesktopOpener::openFile(const QString& path)
{
    return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

bool DesktopOpener::openUrl(const QUrl& url)
{
    return QDesktopServices::openUrl(url);
}

// The programs the common desktops install to show the system's hardware
// and software, best first. They are started without arguments.
bool DesktopOpener::startSystemInformation()
{
    const char* const programs[] = {"gnome-system-monitor", "hardinfo2",         "hardinfo",
                                    "kinfocenter",          "xfce4-taskmanager", "lxtask"};
    for (const char* program : programs) {
        const QString path = QStandardPaths::findExecutable(QString::fromLatin1(program));
        // The first program found settles the answer; if it fails to start, the later ones are not
        // tried.
        if (!path.isEmpty())
            return QProcess::startDetached(path, {});
    }
    return false;
}

DesktopOpener& DesktopOpener::instance()
{
    static DesktopOpener desktop;
    return g_replacement ? *g_replacement : desktop;
}

void DesktopOpener::setInstance(DesktopOpener* opener)
{
    g_replacement = opener;
}
