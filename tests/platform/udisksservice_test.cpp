// The wizard's client of the mount service against a fake udisks2 on a
// private D-Bus: the same messages, types and error names as the real one.
#include "platform/udisksservice.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QDBusVirtualObject>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>

namespace {

// The expected call lists hold just the last part of these paths, "sdb1" and "Card_Reader_0001",
// because describe cuts a path down to it. Renaming an object here means changing those strings
// too.
const QString kService = QStringLiteral("org.freedesktop.UDisks2");
const QString kBlockPath = QStringLiteral("/org/freedesktop/UDisks2/block_devices/sdb1");
const QString kDrivePath = QStringLiteral("/org/freedesktop/UDisks2/drives/Card_Reader_0001");

// The objects of udisks2 a card needs: the manager resolving a device, the
// card's block device with its file system, and its drive. Each call is
// kept as "member (arguments)"; a method named in failWith answers with the
// error given there.
class FakeUdisks : public QDBusVirtualObject {
public:
    // The call is recorded before the answer is chosen, so a refused call shows up in calls as
    // well. Returning true tells Qt that the message is dealt with; on false Qt would send an
    // error reply of its own.
    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override
    {
        calls.append(describe(message));
        const QString member = message.member();
        // With "Mount" in failWith and failOnlyWithOptions set, Mount({options=codepage=932}) gets
        // the error while Mount({}) falls through to answer. The member is compared first, so
        // optionsOf runs just for Mount, whose first argument is the options map.
        if (failWith.contains(member) && !(member == QStringLiteral("Mount") &&
                                           optionsOf(message).isEmpty() && failOnlyWithOptions)) {
            connection.send(message.createErrorReply(failWith.value(member),
                                                     QStringLiteral("as the fake was told")));
            return true;
        }
        connection.send(answer(message));
        return true;
    }

    QString introspect(const QString&) const override { return {}; }

    // In order of arrival; a test that makes two calls to the service finds the messages of both
    // here.
    QStringList calls;
    // Member name to D-Bus error name. Path and interface are not looked at, so an entry for "Get"
    // would refuse the drive's property as well as the block device's.
    QHash<QString, QString> failWith;
    bool failOnlyWithOptions = false;  // Mount without options succeeds
    // Sent as the value of whatever property is asked for other than "Drive".
    bool canPowerOff = true;
    QString mountedAt = QStringLiteral("/media/taro/NAVI CARD");
    // ResolveDevice compares the wanted path with this text exactly; another device gets an empty
    // list, not an error.
    QString knownDevice = QStringLiteral("/dev/sdb1");

private:
    // A map arrives as a QDBusArgument still to be unpacked, hence the qdbus_cast. A map without
    // the "options" key gives an empty string, which handleMessage takes as a mount without
    // options.
    static QString optionsOf(const QDBusMessage& message)
    {
        const QVariantMap options =
            qdbus_cast<QVariantMap>(message.arguments().value(0).value<QDBusArgument>());
        return options.value(QStringLiteral("options")).toString();
    }

    // Turns a message into one comparable line: Mount on the block device with a codepage becomes
    // "sdb1 Mount({options=codepage=932})". QVariantMap iterates in key order, so the text does
    // not depend on the order in which the client filled the map.
    QString describe(const QDBusMessage& message) const
    {
        QStringList arguments;
        for (const QVariant& argument : message.arguments()) {
            if (argument.canConvert<QDBusArgument>()) {
                const QVariantMap map = qdbus_cast<QVariantMap>(argument.value<QDBusArgument>());
                QStringList pairs;
                for (auto it = map.begin(); it != map.end(); ++it)
                    pairs.append(it.key() + QLatin1Char('=') + it.value().toString());
                arguments.append(QLatin1Char('{') + pairs.join(QLatin1Char(',')) +
                                 QLatin1Char('}'));
            } else {
                arguments.append(argument.toString());
            }
        }
        return message.path().section(QLatin1Char('/'), -1) + QLatin1Char(' ') + message.member() +
               QLatin1Char('(') + arguments.join(QStringLiteral(", ")) + QLatin1Char(')');
    }

    // Members without a branch of their own, such as Unmount and PowerOff, get an empty reply,
    // which the client sees as success.
    QDBusMessage answer(const QDBusMessage& message) const
    {
        const QString member = message.member();
        if (member == QStringLiteral("ResolveDevice")) {
            const QVariantMap wanted =
                qdbus_cast<QVariantMap>(message.arguments().value(0).value<QDBusArgument>());
            QList<QDBusObjectPath> found;
            if (wanted.value(QStringLiteral("path")).toString() == knownDevice)
                found.append(QDBusObjectPath(kBlockPath));
            return message.createReply(QVariant::fromValue(found));
        }
        if (member == QStringLiteral("Mount"))
            return message.createReply(mountedAt);
        if (member == QStringLiteral("Get")) {
            // Properties.Get takes the interface first and the property second, so the name is
            // argument 1.
            const QString property = message.arguments().value(1).toString();
            const QVariant value = property == QStringLiteral("Drive")
                                       ? QVariant::fromValue(QDBusObjectPath(kDrivePath))
                                       : QVariant(canPowerOff);
            // The standard Get returns a D-Bus variant. Without the QDBusVariant wrapper the reply
            // would carry a bare object path or boolean, a different signature from the one a
            // client expects.
            return message.createReply(QVariant::fromValue(QDBusVariant(value)));
        }
        return message.createReply();
    }
};

}  // namespace

// Qt Test runs init and cleanup around each test function, so a test starts with a new fake whose
// calls and failWith are empty. The bus daemon is started once and shared by them.
class UdisksServiceTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void takingTheCardOutUnmountsThenPowersTheDriveOff();
    void aBusyCardStaysMountedAndNothingIsForced();
    void aDriveThatCannotPowerOffIsOnlyUnmounted();
    void mountingAgainAddsTheOptionAndTellsWhereTheCardIsNow();
    void aRefusedOptionMountsTheCardAgainAsItWas();
    void aDeviceTheServiceDoesNotManageIsNotAvailable();
    void withoutTheServiceNothingIsAvailable();

private:
    QProcess m_daemon;
    QString m_address;
    // Made by init and deleted by cleanup, so it is valid only while a test function runs.
    FakeUdisks* m_fake = nullptr;
};

// A bus of the test's own, as the session bus is configured.
void UdisksServiceTest::initTestCase()
{
    const QString daemon = QStandardPaths::findExecutable(QStringLiteral("dbus-daemon"));
    if (daemon.isEmpty())
        QSKIP("dbus-daemon is not installed (tools/setup.sh installs it)");
    // --nofork keeps the daemon as the direct child of m_daemon, so that kill in cleanupTestCase
    // reaches it. --print-address writes the address to standard output, where it is read back as
    // one line.
    m_daemon.start(daemon, {QStringLiteral("--session"), QStringLiteral("--nofork"),
                            QStringLiteral("--nopidfile"), QStringLiteral("--print-address")});
    QVERIFY(m_daemon.waitForStarted());
    // readLine does not wait for output, so the address is read once a whole line has come in.
    QTRY_VERIFY_WITH_TIMEOUT(m_daemon.canReadLine(), 10000);
    m_address = QString::fromUtf8(m_daemon.readLine()).trimmed();
    QVERIFY(!m_address.isEmpty());
}

void UdisksServiceTest::cleanupTestCase()
{
    m_daemon.kill();
    m_daemon.waitForFinished();
}

void UdisksServiceTest::init()
{
    QDBusConnection peer = QDBusConnection::connectToBus(m_address, QStringLiteral("fake-udisks"));
    QVERIFY(peer.isConnected());
    m_fake = new FakeUdisks;
    // SubPath makes this one object answer for the paths below as well, so calls to the manager,
    // the block device and the drive all reach the same handleMessage.
    QVERIFY(peer.registerVirtualObject(QStringLiteral("/org/freedesktop/UDisks2"), m_fake,
                                       QDBusConnection::SubPath));
    // The name is taken last, so a client that sees the service finds its objects already in
    // place.
    QVERIFY(peer.registerService(kService));
}

void UdisksServiceTest::cleanup()
{
    // This opens nothing; it is a handle to the connection init made under that name. The object
    // leaves the bus before the fake is deleted, so no later message can reach a dead pointer, and
    // disconnecting frees the name for the next init.
    QDBusConnection peer(QStringLiteral("fake-udisks"));
    peer.unregisterService(kService);
    peer.unregisterObject(QStringLiteral("/org/freedesktop/UDisks2"),
                          QDBusConnection::UnregisterTree);
    QDBusConnection::disconnectFromBus(QStringLiteral("fake-udisks"));
    delete m_fake;
    m_fake = nullptr;
}

namespace {

// connectToBus hands back a connection already open under the same name, so several services made
// here can share the "wizard" connection.
UdisksService ServiceOn(const QString& address)
{
    return UdisksService(QDBusConnection::connectToBus(address, QStringLiteral("wizard")));
}

}  // namespace

void UdisksServiceTest::takingTheCardOutUnmountsThenPowersTheDriveOff()
{
    UdisksService service = ServiceOn(m_address);
    QVERIFY(service.available());
    const CardServiceReply reply = service.eject("/dev/sdb1");
    QCOMPARE(reply.result, CardServiceResult::Done);
    // Comparing the whole list fixes the order: the file system is unmounted before the drive is
    // looked up and powered off. The empty {} after Unmount shows that no force option is sent.
    QCOMPARE(m_fake->calls,
             QStringList({QStringLiteral("Manager ResolveDevice({path=/dev/sdb1}, {})"),
                          QStringLiteral("sdb1 Unmount({})"),
                          QStringLiteral("sdb1 Get(org.freedesktop.UDisks2.Block, Drive)"),
                          QStringLiteral("Card_Reader_0001 Get(org.freedesktop.UDisks2.Drive, "
                                         "CanPowerOff)"),
                          QStringLiteral("Card_Reader_0001 PowerOff({})")}));
}

void UdisksServiceTest::aBusyCardStaysMountedAndNothingIsForced()
{
    m_fake->failWith.insert(QStringLiteral("Unmount"),
                            QStringLiteral("org.freedesktop.UDisks2.Error.DeviceBusy"));
    const CardServiceReply reply = ServiceOn(m_address).eject("/dev/sdb1");
    QCOMPARE(reply.result, CardServiceResult::Busy);
    QCOMPARE(reply.detail, std::string("as the fake was told"));
    // ResolveDevice and the refused Unmount are the two calls; a second attempt or a PowerOff
    // would make it three.
    QCOMPARE(m_fake->calls.size(), 2);
    QCOMPARE(m_fake->calls.last(), QStringLiteral("sdb1 Unmount({})"));

    // insert replaces the earlier error for the same key, so the second eject meets the dismissed
    // password prompt instead of the busy card.
    m_fake->failWith.insert(QStringLiteral("Unmount"),
                            QStringLiteral("org.freedesktop.UDisks2.Error.NotAuthorizedDismissed"));
    QCOMPARE(ServiceOn(m_address).eject("/dev/sdb1").result, CardServiceResult::NotAuthorized);
}

void UdisksServiceTest::aDriveThatCannotPowerOffIsOnlyUnmounted()
{
    m_fake->canPowerOff = false;
    QCOMPARE(ServiceOn(m_address).eject("/dev/sdb1").result, CardServiceResult::Done);
    // The question about CanPowerOff is the last message, so no PowerOff followed the answer
    // false, and the result is still Done.
    QCOMPARE(m_fake->calls.last(),
             QStringLiteral("Card_Reader_0001 Get(org.freedesktop.UDisks2.Drive, CanPowerOff)"));
}

void UdisksServiceTest::mountingAgainAddsTheOptionAndTellsWhereTheCardIsNow()
{
    // The new name differs from the fake's default, so the reported mount point must come from the
    // answer to Mount.
    m_fake->mountedAt = QStringLiteral("/media/taro/NAVI CARD1");
    const CardServiceReply reply = ServiceOn(m_address).remount("/dev/sdb1", "codepage=932");
    QCOMPARE(reply.result, CardServiceResult::Done);
    QCOMPARE(reply.mountPoint, std::string("/media/taro/NAVI CARD1"));
    QCOMPARE(m_fake->calls,
             QStringList({QStringLiteral("Manager ResolveDevice({path=/dev/sdb1}, {})"),
                          QStringLiteral("sdb1 Unmount({})"),
                          QStringLiteral("sdb1 Mount({options=codepage=932})")}));
}

void UdisksServiceTest::aRefusedOptionMountsTheCardAgainAsItWas()
{
    m_fake->failWith.insert(QStringLiteral("Mount"),
                            QStringLiteral("org.freedesktop.UDisks2.Error.OptionNotPermitted"));
    m_fake->failOnlyWithOptions = true;
    const CardServiceReply reply = ServiceOn(m_address).remount("/dev/sdb1", "codepage=932");
    QCOMPARE(reply.result, CardServiceResult::OptionRefused);
    QCOMPARE(reply.mountPoint, std::string("/media/taro/NAVI CARD"));
    // mid(2) skips ResolveDevice and Unmount, leaving the refused mount and the plain one after
    // it. The result still tells of the refusal, although the card is mounted again.
    QCOMPARE(m_fake->calls.mid(2),
             QStringList({QStringLiteral("sdb1 Mount({options=codepage=932})"),
                          QStringLiteral("sdb1 Mount({})")}));
}

void UdisksServiceTest::aDeviceTheServiceDoesNotManageIsNotAvailable()
{
    const CardServiceReply reply = ServiceOn(m_address).eject("/dev/loop0");
    QCOMPARE(reply.result, CardServiceResult::NotAvailable);
    // The single call is ResolveDevice; with an empty list in reply, nothing may be unmounted.
    QCOMPARE(m_fake->calls.size(), 1);
}

void UdisksServiceTest::withoutTheServiceNothingIsAvailable()
{
    // Just the name goes away while the fake stays registered, so the empty call list shows that
    // eject sent it nothing.
    QDBusConnection(QStringLiteral("fake-udisks")).unregisterService(kService);
    UdisksService service = ServiceOn(m_address);
    QVERIFY(!service.available());
    QCOMPARE(service.eject("/dev/sdb1").result, CardServiceResult::NotAvailable);
    QVERIFY(m_fake->calls.isEmpty());

    // No connection was opened under this name, so the handle is not connected, and available must
    // answer false for that as well.
    QVERIFY(!UdisksService(QDBusConnection(QStringLiteral("no bus"))).available());
}

QTEST_MAIN(UdisksServiceTest)
#include "udisksservice_test.moc"
