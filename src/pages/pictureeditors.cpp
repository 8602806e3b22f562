/*
 * Runs the compose dialog modally on the engine and the program's settings; without an engine,
 * composing fails at once.
 */
#include "pages/pictureeditors.h"

#include "app/settingsfile.h"
#include "editors/cql_editframe.h"

bool PictureEditors::edit(QWidget*, const std::string&)
{
    return true;
}

bool PictureEditors::compose(QWidget* parent, const std::string&)
{
    if (!m_engine)
        return false;
    CQL_EditFrame dialog(*m_engine, SettingsFile::program(), parent);
    return dialog.exec() == QDialog::Accepted;
}
