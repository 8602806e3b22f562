#pragma once

// The desktop's mount service, udisks2, spoken to over D-Bus: what the
// wizard uses to mount a card again and to take it out. While a call waits
// (the desktop may ask for a password), the interface keeps painting.

#include <QDBusConnection>
#include <QString>
#include <optional>

#include "platform/cardservice.h"

class QDBusMessage;

class UdisksService : public CardService {
public:
    // bus: where the service is; the system bus unless a test gives its own.
    explicit UdisksService(QDBusConnection bus = QDBusConnection::systemBus());

    bool available() override;
    CardServiceReply remount(const std::string& device, const std::string& options) override;
    CardServiceReply eject(const std::string& device) override;

private:
    std::optional<QString> unmount(const std::string& device, CardServiceReply& reply);
    std::optional<QString> blockObject(const std::string& device, CardServiceReply& failure);
    CardServiceReply call(const QString& object, const QString& interface, const QString& method,
                          const QVariantList& arguments, QDBusMessage* reply = nullptr);
    std::optional<QVariant> property(const QString& object, const QString& interface,
                                     const QString& name);

    QDBusConnection m_bus;
};
