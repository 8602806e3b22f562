/*
 * Hands files and addresses to the desktop through QDesktopServices and finds helper programs on
 * the search path. Opening a PDF asks xdg-mime first, since the opener's own success does not
 * prove that a viewer exists. Callers get the object from instance(), which prefers a replacement
 * given to setInstance() over the built-in one.
 */
#include "platform/desktopopener.h"

#include <QDesktopServices>
#include <QProcess>
#include <QStandardPaths>

namespace {

DesktopOpener* g_replacement = nullptr;

// xdg-mime is a small script; a desktop that takes longer is not waited for.
constexpr int kQueryTimeoutMs = 5000;

}  // namespace

bool DesktopOpener::openFile(const QString& path)
{
    return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

bool DesktopOpener::openUrl(const QUrl& url)
{
    return QDesktopServices::openUrl(url);
}

bool DesktopOpener::openPdf(const QString& path)
{
    const std::optional<QString> viewer = defaultApplication(QStringLiteral("application/pdf"));
    // Only a definite empty answer stops here. When xdg-mime gave no answer at all, the file is
    // still handed to the desktop.
    if (viewer && viewer->isEmpty())
        return false;
    return openFile(path);
}

std::optional<QString> DesktopOpener::defaultApplication(const QString& mimeType)
{
    const QString xdgMime = QStandardPaths::findExecutable(QStringLiteral("xdg-mime"));
    if (xdgMime.isEmpty())
        return std::nullopt;
    QProcess query;
    query.setStandardInputFile(QProcess::nullDevice());
    query.start(xdgMime, {QStringLiteral("query"), QStringLiteral("default"), mimeType});
    if (!query.waitForFinished(kQueryTimeoutMs)) {
        // The second wait lets the killed child finish before query is destroyed.
        query.kill();
        query.waitForFinished();
        return std::nullopt;
    }
    if (query.exitStatus() != QProcess::NormalExit)
        return std::nullopt;
    // The output ends in a newline: "viewer.desktop\n" becomes "viewer.desktop", and a bare
    // newline becomes the empty string that openPdf() takes as no viewer.
    return QString::fromLocal8Bit(query.readAllStandardOutput()).trimmed();
}

// The programs the common desktops install to show the system's hardware
// and software, best first.
QString DesktopOpener::systemInformationProgram()
{
    const char* const programs[] = {"gnome-system-monitor", "hardinfo2",         "hardinfo",
                                    "kinfocenter",          "xfce4-taskmanager", "lxtask"};
    for (const char* program : programs) {
        const QString path = QStandardPaths::findExecutable(QString::fromLatin1(program));
        if (!path.isEmpty())
            return path;
    }
    return {};
}

// Started without arguments.
bool DesktopOpener::startSystemInformation()
{
    const QString program = systemInformationProgram();
    return !program.isEmpty() && QProcess::startDetached(program, {});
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
