#pragma once

// The rename dialog: asks for a new name for a picture whose name the
// navigation unit cannot read (longer than 8 Shift-JIS bytes, or holding a
// character it cannot show). It shows the picture's preview, the former
// name, the proposed stem in an edit box with its extension, a live count
// of the stem's bytes against the limit of 8 with the characters the unit
// cannot show marked, and the choice to rename every later picture
// automatically. OK checks the name and keeps the dialog open, with the
// rule's message, until the name is one the unit reads.

#include <QDialog>

#include "app/savequestions.h"

class MessageSink;
class QCheckBox;
class QLabel;
class QLineEdit;
class SettingsFile;

class CQL_ReNameInputDlg : public QDialog {
    Q_OBJECT

public:
    // settings: where the preview of the picture being saved is found.
    // Messages go to sink.
    CQL_ReNameInputDlg(const RenameRequest& request, const SettingsFile& settings,
                       MessageSink& sink, QWidget* parent = nullptr);

    // The answer after OK.
    RenameAnswer answer() const;

    QLineEdit* nameEdit() const { return m_edit1074; }
    QCheckBox* autoRenameBox() const { return m_check1076; }
    const QLabel* formerName() const { return m_former1077; }
    const QLabel* byteCount() const { return m_count; }
    const QLabel* unreadableMarks() const { return m_marks; }
    const QLabel* preview() const { return m_picture1069; }

public slots:
    void accept() override;

private:
    void LoadPreview(const SettingsFile& settings);
    void ShowFormerName(const std::string& name);
    void OnNameEdited(const QString& text);

    MessageSink& m_sink;
    NameCharset m_charset;
    QLabel* m_picture1069;
    QLabel* m_message1070;
    QLabel* m_former1077;
    QLineEdit* m_edit1074;
    QLabel* m_extension1075;
    QLabel* m_count;
    QLabel* m_marks;
    QCheckBox* m_check1076;
};
