#pragma once

// The progress dialog of a long run (the conversion, the save): an
// animation, the name of the picture at work, optionally a line of what
// the run does as a whole, a progress bar and Cancel. It is modeless; the
// run lets pending input through once per picture (isCancelled), which is
// where Cancel or closing the dialog is seen.

#include <QDialog>

#include "app/progresssink.h"

class CAnimationLabel;
class QLabel;
class QProgressBar;
class QPushButton;

class CQLProgressDlg : public QDialog, public ProgressSink {
    Q_OBJECT

public:
    // What tells one run's dialog from another's: its name, caption and
    // animation file, and the numbers of its controls (descriptionId 0:
    // the dialog has no description line).
    struct Look {
        int dialogId;
        const char* caption;
        const char* animationFile;
        int animationId;
        int fileNameId;
        int descriptionId;
        int progressId;
    };

    ~CQLProgressDlg() override;

    void setRange(int maximum) override;
    void setPosition(int position) override;
    void setFileName(const std::string& name) override;
    void setDescription(const std::string& text) override;
    bool isCancelled() override;

    // Centres the dialog on its parent, shows it and starts the animation.
    void start();

    const CAnimationLabel* animation() const { return m_animation; }
    const QLabel* fileName() const { return m_fileName; }
    const QLabel* description() const { return m_description; }
    const QProgressBar* progressBar() const { return m_progress; }
    QPushButton* cancelButton() const { return m_cancel; }

public slots:
    // Cancel and the close box: the run stops after the current picture.
    void reject() override;

protected:
    // programFolder: where the animation file lies.
    CQLProgressDlg(const Look& look, const std::string& programFolder, QWidget* parent);

private:
    std::string m_animationPath;
    CAnimationLabel* m_animation;
    QLabel* m_fileName;
    QLabel* m_description = nullptr;
    QProgressBar* m_progress;
    QPushButton* m_cancel;
    bool m_cancelled = false;
};
