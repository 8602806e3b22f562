#pragma once

// Opens documents and addresses with the desktop's default application and
// starts the desktop's system-information program. One instance serves the
// program; tests put a recording one in its place.

#include <QString>
#include <QUrl>
#include <optional>

class DesktopOpener {
public:
    virtual ~DesktopOpener() = default;

    // False when the desktop could not hand the file to an application.
    virtual bool openFile(const QString& path);
    virtual bool openUrl(const QUrl& url);
    // Opens a PDF file; false when the desktop has no program for PDF files
    // (the desktop's opener itself reports success as soon as it starts).
    virtual bool openPdf(const QString& path);
    // The first of the desktops' system-information programs found on the
    // search path; empty when none is installed.
    virtual QString systemInformationProgram();
    // Starts that program; false when none is installed or it does not start.
    virtual bool startSystemInformation();

    // The desktop file of the program the desktop opens files of mimeType
    // with, as xdg-mime names it: empty when there is none, nothing when
    // xdg-mime cannot be asked.
    static std::optional<QString> defaultApplication(const QString& mimeType);

    static DesktopOpener& instance();
    // Replaces the instance (nullptr restores the desktop's); the caller
    // keeps ownership.
    static void setInstance(DesktopOpener* opener);
};
