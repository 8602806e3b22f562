/*
 * Remounts and ejects cards through blocking calls to udisks2. Both operations start with
 * unmount(), which resolves the device to a block object and unmounts its file system; remount()
 * then mounts that object again, while eject() goes on to its drive. Requests to udisks2 go
 * through call(), which turns the D-Bus answer into a CardServiceReply. Where a helper returns an
 * optional block object, the reply passed by reference tells why it is empty.
 */
#include "platform/udisksservice.h"

#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusVariant>

namespace {

const QString kService = QStringLiteral("org.freedesktop.UDisks2");
const QString kManager = QStringLiteral("/org/freedesktop/UDisks2/Manager");
const QString kManagerInterface = QStringLiteral("org.freedesktop.UDisks2.Manager");
const QString kFilesystem = QStringLiteral("org.freedesktop.UDisks2.Filesystem");
const QString kBlock = QStringLiteral("org.freedesktop.UDisks2.Block");
const QString kDrive = QStringLiteral("org.freedesktop.UDisks2.Drive");
const QString kProperties = QStringLiteral("org.freedesktop.DBus.Properties");

// Long enough for a person to answer the desktop's password question.
constexpr int kCallTimeoutMs = 120000;

QString FromStd(const std::string& text)
{
    return QString::fromStdString(text);
}

}  // namespace

UdisksService::UdisksService(QDBusConnection bus) : m_bus(std::move(bus)) {}

bool UdisksService::available()
{
    if (!m_bus.isConnected())
        return false;
    const QDBusConnectionInterface* bus = m_bus.interface();
    // The service need not be running yet: D-Bus starts an activatable one when it is first
    // called.
    return bus && (bus->isServiceRegistered(kService).value() ||
                   bus->activatableServiceNames().value().contains(kService));
}

CardServiceReply UdisksService::remount(const std::string& device, const std::string& options)
{
    CardServiceReply reply;
    const std::optional<QString> block = unmount(device, reply);
    if (!block)
        return reply;
    QDBusMessage mounted;
    const QVariantMap withOptions{{QStringLiteral("options"), FromStd(options)}};
    reply = call(*block, kFilesystem, QStringLiteral("Mount"), {withOptions}, &mounted);
    if (reply.result == CardServiceResult::Done) {
        reply.mountPoint = mounted.arguments().value(0).toString().toStdString();
        return reply;
    }
    // A card that does not mount with the options is mounted as it was.
    QDBusMessage plain;
    // Only the mount point is taken from this second try. The result stays that of the failed
    // first mount, so the caller learns both that the options were not accepted and where the card
    // is mounted now.
    if (call(*block, kFilesystem, QStringLiteral("Mount"), {QVariantMap()}, &plain).result ==
        CardServiceResult::Done)
        reply.mountPoint = plain.arguments().value(0).toString().toStdString();
    return reply;
}

// Once unmounted the card may be pulled out; the drive is powered off too
// where it can be, and a drive that cannot (a card reader built in) changes
// nothing about that.
CardServiceReply UdisksService::eject(const std::string& device)
{
    CardServiceReply reply;
    const std::optional<QString> block = unmount(device, reply);
    if (!block)
        return reply;
    const std::optional<QVariant> drive = property(*block, kBlock, QStringLiteral("Drive"));
    const QString drivePath = drive ? drive->value<QDBusObjectPath>().path() : QString();
    // A D-Bus object path cannot be empty, so "/" stands for no drive. The reply still says Done
    // from the unmount.
    if (drivePath.isEmpty() || drivePath == QStringLiteral("/"))
        return reply;
    const std::optional<QVariant> canPowerOff =
        property(drivePath, kDrive, QStringLiteral("CanPowerOff"));
    // The answer to PowerOff is dropped on purpose: the card is already unmounted, and that is the
    // result reported.
    if (canPowerOff && canPowerOff->toBool())
        call(drivePath, kDrive, QStringLiteral("PowerOff"), {QVariantMap()});
    return reply;
}

// Unmounts the file system on device: its block object once it is
// unmounted, else nothing (with the reason in reply).
std::optional<QString> UdisksService::unmount(const std::string& device, CardServiceReply& reply)
{
    std::optional<QString> block = blockObject(device, reply);
    if (!block)
        return std::nullopt;
    // No force option is passed, so a file system still in use stays mounted and the reason goes
    // back in reply.
    reply = call(*block, kFilesystem, QStringLiteral("Unmount"), {QVariantMap()});
    if (reply.result != CardServiceResult::Done)
        return std::nullopt;
    return block;
}

// The service's object for the block device, or nothing (with the reason in
// failure) when it does not manage the device.
std::optional<QString> UdisksService::blockObject(const std::string& device,
                                                  CardServiceReply& failure)
{
    QDBusMessage resolved;
    const QVariantMap byPath{{QStringLiteral("path"), FromStd(device)}};
    failure = call(kManager, kManagerInterface, QStringLiteral("ResolveDevice"),
                   {byPath, QVariantMap()}, &resolved);
    if (failure.result != CardServiceResult::Done)
        return std::nullopt;
    // An array of object paths arrives as a still-packed QDBusArgument, which qdbus_cast unpacks.
    const QList<QDBusObjectPath> objects =
        qdbus_cast<QList<QDBusObjectPath>>(resolved.arguments().value(0));
    if (objects.isEmpty()) {
        // The call itself succeeded, so failure holds Done here and must be overwritten, or the
        // caller would see success without a block object.
        failure = {CardServiceResult::NotAvailable, device + " is not managed by udisks", {}};
        return std::nullopt;
    }
    return objects.first().path();
}

CardServiceReply UdisksService::call(const QString& object, const QString& interface,
                                     const QString& method, const QVariantList& arguments,
                                     QDBusMessage* reply)
{
    QDBusMessage message = QDBusMessage::createMethodCall(kService, object, interface, method);
    message.setArguments(arguments);
    // Lets the service have the user asked for a password; without it an action that needs
    // authorisation is refused outright.
    message.setInteractiveAuthorizationAllowed(true);
    // BlockWithGui keeps delivering events during the wait, so other slots can run before this
    // returns, and callers must allow for that.
    const QDBusMessage answer = m_bus.call(message, QDBus::BlockWithGui, kCallTimeoutMs);
    if (reply)
        *reply = answer;
    // A time-out or a lost connection also arrives as an error message, so whatever is not a reply
    // is mapped from its error name.
    if (answer.type() == QDBusMessage::ReplyMessage)
        return {CardServiceResult::Done, {}, {}};
    return {UdisksErrorResult(answer.errorName().toStdString()),
            answer.errorMessage().toStdString(),
            {}};
}

std::optional<QVariant> UdisksService::property(const QString& object, const QString& interface,
                                                const QString& name)
{
    QDBusMessage reply;
    if (call(object, kProperties, QStringLiteral("Get"), {interface, name}, &reply).result !=
        CardServiceResult::Done)
        return std::nullopt;
    // Get wraps the value in a D-Bus variant, which is taken off here so that callers can convert
    // the value directly.
    return qvariant_cast<QDBusVariant>(reply.arguments().value(0)).variant();
}
