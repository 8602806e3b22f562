#include "app/cqlapp.h"

#include "app/cqldlg.h"
#include "app/dialogjobs.h"
#include "app/settingsfile.h"
#include "controls/skins.h"
#include "imaging/cbqeffect.h"
#include "pages/cql_choosedlg.h"
#include "platform/applocations.h"
#include "platform/instancelock.h"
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
    CBQEffect engine;
    CQLDlg wizard(locations);
    DialogJobs jobs(engine, SettingsFile::program(), &wizard);
    wizard.setJobs(&jobs);
    wizard.setPage(2, new CQL_ChooseDlg(SettingsFile::program()));
    wizard.exec();
    return 0;
}
