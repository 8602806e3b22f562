#pragma once

// Watches the progress dialogs of one kind (Dialog: CQL_PreviewDlg for the
// conversion, CQL_SaveCopyDlg for the save) from the outside, as a user
// sees them: the caption, each file name its label shows in turn, and each
// value its bar takes, handed to onStep with the dialog.

#include <QApplication>
#include <QEvent>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>

#include <functional>
#include <vector>

template <typename Dialog>
class ProgressDialogWatch : public QObject {
public:
    using Step = std::function<void(Dialog* dialog, int value)>;

    explicit ProgressDialogWatch(Step onStep = {}) : m_onStep(std::move(onStep))
    {
        qApp->installEventFilter(this);
    }
    ~ProgressDialogWatch() override { qApp->removeEventFilter(this); }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // The label itself is watched: its events go on while the dialog
        // is destroyed.
        if (event->type() == QEvent::Paint && watched == m_fileName)
            noteName(static_cast<const QLabel*>(watched)->text());
        auto* dialog = qobject_cast<Dialog*>(watched);
        if (dialog && event->type() == QEvent::Show && dialog != m_dialog) {
            m_dialog = dialog;
            m_fileName = dialog->fileName();
            caption = dialog->windowTitle();
            connect(dialog->progressBar(), &QProgressBar::valueChanged, this, [this](int value) {
                positions.push_back(value);
                if (m_onStep && m_dialog)
                    m_onStep(m_dialog, value);
            });
        }
        return false;
    }

    QString caption;
    std::vector<QString> names;
    std::vector<int> positions;

private:
    void noteName(const QString& name)
    {
        if (!name.isEmpty() && (names.empty() || names.back() != name))
            names.push_back(name);
    }

    Step m_onStep;
    QPointer<Dialog> m_dialog;
    QPointer<const QObject> m_fileName;
};
