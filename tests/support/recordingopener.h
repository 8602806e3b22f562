#pragma once

// A DesktopOpener for tests: records what it was asked to open and answers
// with a set result. It replaces the current opener while it lives.

#include <QStringList>

#include "platform/desktopopener.h"

class RecordingOpener : public DesktopOpener {
public:
    explicit RecordingOpener(bool succeeds = true)
        : m_succeeds(succeeds), m_previous(&DesktopOpener::instance())
    {
        DesktopOpener::setInstance(this);
    }
    ~RecordingOpener() override { DesktopOpener::setInstance(m_previous); }
    RecordingOpener(const RecordingOpener&) = delete;
    RecordingOpener& operator=(const RecordingOpener&) = delete;

    bool openFile(const QString& path) override
    {
        opened.append(path);
        return m_succeeds;
    }
    bool openUrl(const QUrl& url) override
    {
        opened.append(url.toString());
        return m_succeeds;
    }
    bool openPdf(const QString& path) override { return openFile(path); }
    QString systemInformationProgram() override
    {
        return QStringLiteral("/usr/bin/system-information");
    }
    bool startSystemInformation() override
    {
        opened.append(QStringLiteral("system information"));
        return m_succeeds;
    }

    QStringList opened;

private:
    bool m_succeeds;
    DesktopOpener* m_previous;
};
