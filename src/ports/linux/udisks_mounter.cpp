// UDisks2 calls: the block device object of a device path (Manager.ResolveDevice), then
// Filesystem.Unmount or Filesystem.Mount on it. No bus, no service or a refusal all fall
// back to the plain mounter, which then fails or succeeds on its own terms.
#include "ports/linux/udisks_mounter.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QList>
#include <QVariantMap>

namespace orv::lnx {

namespace {

const QString kService = QStringLiteral("org.freedesktop.UDisks2");
const QString kFilesystem = QStringLiteral("org.freedesktop.UDisks2.Filesystem");
// Mounting a disc spins it up, which can take a while; a service that hangs must not
// freeze the tray for longer than this.
constexpr int kTimeoutMs = 20000;

std::optional<QDBusMessage> Call(const QString& path, const QString& interface,
                                 const QString& method, const QVariantList& arguments) {
    QDBusConnection bus = QDBusConnection::systemBus();
    if (!bus.isConnected()) return std::nullopt;
    QDBusMessage message = QDBusMessage::createMethodCall(kService, path, interface, method);
    message.setArguments(arguments);
    QDBusMessage reply = bus.call(message, QDBus::Block, kTimeoutMs);
    if (reply.type() != QDBusMessage::ReplyMessage) return std::nullopt;
    return reply;
}

std::optional<QString> BlockObject(const std::string& device) {
    QVariantMap byPath;
    byPath.insert(QStringLiteral("path"), QString::fromStdString(device));
    const std::optional<QDBusMessage> reply =
        Call(QStringLiteral("/org/freedesktop/UDisks2/Manager"),
             QStringLiteral("org.freedesktop.UDisks2.Manager"), QStringLiteral("ResolveDevice"),
             {byPath, QVariantMap()});
    if (!reply || reply->arguments().isEmpty()) return std::nullopt;
    const auto objects =
        qdbus_cast<QList<QDBusObjectPath>>(reply->arguments().first().value<QDBusArgument>());
    if (objects.isEmpty()) return std::nullopt;
    return objects.first().path();
}

}  // namespace

UDisksMounter::UDisksMounter(std::shared_ptr<Mounter> fallback) : fallback_(std::move(fallback)) {}

bool UDisksMounter::unmount(const std::string& device) {
    if (const std::optional<QString> object = BlockObject(device)) {
        if (Call(*object, kFilesystem, QStringLiteral("Unmount"), {QVariantMap()})) return true;
    }
    return fallback_ && fallback_->unmount(device);
}

std::optional<std::string> UDisksMounter::mount(const std::string& device) {
    if (const std::optional<QString> object = BlockObject(device)) {
        const std::optional<QDBusMessage> reply =
            Call(*object, kFilesystem, QStringLiteral("Mount"), {QVariantMap()});
        if (reply && !reply->arguments().isEmpty()) {
            const QString point = reply->arguments().first().toString();
            if (!point.isEmpty()) return point.toStdString();
        }
    }
    return fallback_ ? fallback_->mount(device) : std::nullopt;
}

}  // namespace orv::lnx
