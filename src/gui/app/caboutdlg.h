#pragma once

// The About box: the program's icon, description, version and copyright as
// compiled into the program, the name of the user logged on, and a button
// that starts the desktop's system-information program where there is one.

#include <QDialog>

class QLabel;
class QPushButton;
class MessageSink;

class CAboutDlg : public QDialog {
    Q_OBJECT

public:
    // Failures are told through sink.
    CAboutDlg(MessageSink& sink, QWidget* parent = nullptr);

    // The version value of a name ("FileDescription", "FileVersion",
    // "LegalCopyright", "CompanyName"); empty for any other.
    static QString versionValue(const QString& name);
    // The login name of the user running the program, at most 255 bytes.
    static QString userName();

    QLabel* text(int id) const;
    QPushButton* systemInfoButton() const { return m_systemInfo; }

private:
    void fillVersionTexts();
    void startSystemInformation();

    MessageSink& m_sink;
    QPushButton* m_systemInfo;
};
