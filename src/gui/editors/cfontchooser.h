#pragma once

// The compose dialog's font chooser: lists of faces, their styles and the
// sizes 8 to 28 points, a sample of the choice, "ＯＫ" and "キャンセル".
// Faces are the desktop's own; there is no choice of script.

#include <QDialog>
#include <QFont>

class QLabel;
class QListWidget;

class CFontChooser : public QDialog {
    Q_OBJECT

public:
    static constexpr int MinPoints = 8;
    static constexpr int MaxPoints = 28;

    // Starts from the face, the style name and the size in points (kept
    // within 8 to 28).
    CFontChooser(const QString& face, const QString& style, int points, QWidget* parent = nullptr);

    QString face() const;
    QString style() const;
    int points() const;
    // The chosen font at its size in points.
    QFont chosenFont() const;

    QListWidget* faceList() const { return m_faces; }
    QListWidget* styleList() const { return m_styles; }
    QListWidget* sizeList() const { return m_sizes; }

private:
    void fillStyles(const QString& style);
    void showSample();

    QListWidget* m_faces;
    QListWidget* m_styles;
    QListWidget* m_sizes;
    QLabel* m_sample;
};
