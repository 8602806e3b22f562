/*
 * Asks the save's two questions with modal dialogs that live only for the call, so the answer is
 * read from the dialog after exec and before it is destroyed.
 */
#include "app/dialogquestions.h"

#include "app/cql_renamedlg.h"
#include "app/cql_renameinputdlg.h"

DialogQuestions::DialogQuestions(const SettingsFile& settings, MessageSink& sink, QWidget* parent)
    : m_settings(settings), m_sink(sink), m_parent(parent)
{
}

std::optional<RenameAnswer> DialogQuestions::askNewName(const RenameRequest& request)
{
    CQL_ReNameInputDlg dialog(request, m_settings, m_sink, m_parent);
    // However the dialog is left other than by accepting it, the caller gets no answer instead of
    // a half-typed name.
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.answer();
}

OverwriteAnswer DialogQuestions::askOverwrite(const std::string& message, const std::string&,
                                              const RenameRequest& saveAs)
{
    CQL_ReNameDlg dialog(message, saveAs, m_settings, m_sink, m_parent);
    // The dialog turns its own exec result into the answer, so closing it also yields an
    // OverwriteAnswer.
    return dialog.answer(dialog.exec());
}
