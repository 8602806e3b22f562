/*
 * Runs the modal edit and compose dialogs on the shared engine and settings; only OK gives true.
 */
#include "pages/pictureeditors.h"

#include "app/settingsfile.h"
#include "editors/cql_editframe.h"
#include "editors/cql_editimage.h"

// The dialog edits the file SelectFileName names.
bool PictureEditors::edit(QWidget* parent, const std::string& selectFileName)
{
    // Both pointers stay null after the protected default constructor, and the dialogs cannot be
    // built without them.
    if (!m_engine || !m_settings)
        return false;
    m_settings->writeString(Setting::SelectFileName, selectFileName);
    CQL_EditImage dialog(*m_engine, *m_settings, nullptr, parent);
    return dialog.exec() == QDialog::Accepted;
}

bool PictureEditors::compose(QWidget* parent, const std::string&)
{
    if (!m_engine || !m_settings)
        return false;
    CQL_EditFrame dialog(*m_engine, *m_settings, parent);
    return dialog.exec() == QDialog::Accepted;
}
