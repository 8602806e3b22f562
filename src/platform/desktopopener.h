#pragma once

// Opens documents and addresses with the desktop's default application and
// starts the desktop's system-information program. One instance serves the
// program; tests put a recording one in its place.

#include <QString>
#include <QUrl>

class DesktopOpener {
public:
    virtual ~DesktopOpener() = default;

    // False when the desktop could not hand the file to an application.
    virtual bool openFile(const QString& path);
    virtual bool openUrl(const QUrl& url);
    // Starts the first system-information program found on the search path;
    // false when none is installed or it does not start.
    virtual bool startSystemInformation();

    static DesktopOpener& instance();
    // Replaces the instance (nullptr restores the desktop's); the caller
    // keeps ownership.
    static void setInstance(DesktopOpener* opener);
};
