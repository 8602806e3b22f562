/*
 * Starts the program in a fixed order: the locations come first, because the lock and the settings
 * file both need the configuration folder, and the settings path is set before the wizard, whose
 * constructor reads SettingsFile::program().
 */
#include "app/cqlapp.h"

#include "app/cqldlg.h"
#include "app/settingsfile.h"
#include "controls/skins.h"
#include "imaging/cbqeffect.h"
#include "platform/applocations.h"
#include "platform/instancelock.h"
#include "select/cql_selectdlg.h"
#include "util/pathutil.h"

CQLApp::CQLApp(int& argc, char** argv) : QApplication(argc, argv)
{
    setApplicationName(QStringLiteral("Quillane"));
    setApplicationVersion(QStringLiteral(QUILLANE_VERSION_STRING));
    setDesktopFileName(QStringLiteral("quillane"));
    setFont(Skins::font());
}

int CQLApp::run()
{
    const AppLocations locations = AppLocations::forExecutable(AppLocations::currentExecutable());
    const InstanceLock lock("Vid-AvidUV", locations.configFolder);
    if (!lock.isOwner())
        return 0;

    SettingsFile::setProgramPath(JoinPath(locations.configFolder, "Quillane.ini"));
    // The one effect engine, kept until the program ends.
    CBQEffect engine;
    // Declared after the engine and so destroyed before it, along with the selection page that
    // holds on to the engine.
    CQLDlg wizard(locations);
    wizard.setSelectionPage(
        new CQL_SelectDlg(engine, SelectionLocations(locations), SettingsFile::program()));
    wizard.exec();
    return 0;
}
