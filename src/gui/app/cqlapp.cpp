/*
 * Sets up the application and carries one run from single-instance lock to exit status. The lock
 * comes first: a failure is reported, and a second start only signals the running one through the
 * channel. The owner then fixes the settings path, builds engine, wizard, jobs and pages on the
 * stack, and stays in the event loop until the wizard finishes.
 */
#include "app/cqlapp.h"

#include <cstdio>

#include "app/cqldlg.h"
#include "app/dialogjobs.h"
#include "app/settingsfile.h"
#include "controls/skins.h"
#include "imaging/cbqeffect.h"
#include "pages/cql_choosedlg.h"
#include "pages/cql_completedlg.h"
#include "pages/cql_methoddlg.h"
#include "pages/cql_savedlg.h"
#include "pages/cql_scenerydlg.h"
#include "pages/pictureeditors.h"
#include "platform/applocations.h"
#include "platform/contextmenukey.h"
#include "platform/instancechannel.h"
#include "platform/instancelock.h"
#include "platform/qtmessagesink.h"
#include "platform/qttranslation.h"
#include "platform/udisksservice.h"
#include "select/cql_selectdlg.h"
#include "util/pathutil.h"

namespace {

// Names both the lock and the socket, so a later start finds the first one's channel.
const std::string kInstanceName = "Vid-AvidUV";

}  // namespace

CQLApp::CQLApp(int& argc, char** argv) : QApplication(argc, argv)
{
    setApplicationName(QStringLiteral("Quillane"));
    setApplicationVersion(QStringLiteral(QUILLANE_VERSION_STRING));
    setDesktopFileName(QStringLiteral("quillane"));
    setFont(Skins::font());
    QtTranslation::install();
    ContextMenuKey::install();
}

// A later start brings the running wizard to the front and ends with 0.
int CQLApp::run()
{
    const AppLocations locations = AppLocations::forExecutable(AppLocations::currentExecutable());
    // A local of run(), so it lives until the event loop has ended.
    const InstanceLock lock(kInstanceName, locations.configFolder);
    const QString channelPath = InstanceChannel::socketPath(lock.folder(), kInstanceName);
    // Tested before ownership, so a failed lock is reported with 1 and not taken for a second
    // start.
    if (lock.error() != 0)
        return tellLockFailure(lock.failureMessage());
    if (!lock.isOwner()) {
        InstanceChannel::askToRaise(channelPath);
        return 0;
    }

    // Must precede the first SettingsFile::program() below; the wizard's constructor calls it too.
    SettingsFile::setProgramPath(JoinPath(locations.configFolder, "Quillane.ini"));
    // The one effect engine, kept until the program ends.
    CBQEffect engine;
    PictureEditors editors(engine, SettingsFile::program());
    CQLDlg wizard(locations);
    DialogJobs jobs(engine, SettingsFile::program(), &wizard, wizard.flow().messageSink());
    UdisksService cards;
    jobs.setCardService(&cards);
    wizard.setJobs(&jobs);
    // Page 0 has its own setter, since setPage() ignores index 0.
    wizard.setSelectionPage(
        new CQL_SelectDlg(engine, SelectionLocations(locations), SettingsFile::program()));
    wizard.setPage(1, new CQL_MethodDlg(engine, SettingsFile::program(),
                                        wizard.flow().messageSink(), editors));
    wizard.setPage(2, new CQL_ChooseDlg(SettingsFile::program()));
    // The count is read through the wizard when asked for, as no conversion has run yet.
    wizard.setPage(3, new CQL_SceneryDlg(engine, SettingsFile::program(),
                                         [&wizard] { return wizard.convertedCount(); }));
    wizard.setPage(4, new CQL_SaveDlg(SettingsFile::program(), MountedVolumes,
                                      AppLocations::currentExecutable()));
    wizard.setPage(5, new CQL_CompleteDlg([&jobs] { return jobs.lastSave(); }, &cards));
    InstanceChannel channel;
    channel.listen(channelPath);
    channel.raiseOnRequest(&wizard);
    // The wizard's closeEvent() calls done(0), which emits finished and so ends exec().
    connect(&wizard, &QDialog::finished, this, &QCoreApplication::quit);
    wizard.show();
    exec();
    // SIGTERM, signal 15, gives 143.
    return wizard.endSignal() == 0 ? 0 : 128 + wizard.endSignal();
}

// Said on the terminal too, for a start from one or from a script.
int CQLApp::tellLockFailure(const Message& message)
{
    std::fprintf(stderr, "quillane: %s\n", message.text.c_str());
    QtMessageSink().show(message);
    return 1;
}
