#pragma once

// The progress dialog of the conversion run: an animation of a photo
// turning into a preview, the name of the picture at work, a progress bar
// and Cancel. It is modeless; the run lets pending input through once per
// picture (isCancelled), which is where Cancel or closing the dialog is seen.

#include <QDialog>

#include "app/progresssink.h"

class CAnimationLabel;
class QLabel;
class QProgressBar;
class QPushButton;

class CQL_PreviewDlg : public QDialog, public ProgressSink {
    Q_OBJECT

public:
    // programFolder: where the animation file lies.
    explicit CQL_PreviewDlg(const std::string& programFolder, QWidget* parent = nullptr);
    ~CQL_PreviewDlg() override;

    void setRange(int maximum) override;
    void setPosition(int position) override;
    void setFileName(const std::string& name) override;
    bool isCancelled() override;

    // Centres the dialog on its parent, shows it and starts the animation.
    void start();

    const CAnimationLabel* animation() const { return m_animation; }
    const QLabel* fileName() const { return m_fileName; }
    const QProgressBar* progressBar() const { return m_progress; }
    QPushButton* cancelButton() const { return m_cancel; }

public slots:
    // Cancel and the close box: the run stops after the current picture.
    void reject() override;

private:
    std::string m_animationPath;
    CAnimationLabel* m_animation;
    QLabel* m_fileName;
    QProgressBar* m_progress;
    QPushButton* m_cancel;
    bool m_cancelled = false;
};
