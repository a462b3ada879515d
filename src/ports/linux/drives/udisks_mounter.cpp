// UDisks2 calls: the block device object of a device path (Manager.ResolveDevice), then
// Filesystem.Unmount or Filesystem.Mount on it. No bus, no service, a service that does not
// know the device or does not answer in time all fall back to the plain mounter. A refusal
// by the service itself (not authorized, busy) is the answer: its message is the reason.
#include "ports/linux/drives/udisks_mounter.h"

#include <QDBusArgument>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QList>
#include <QTimer>
#include <QVariantMap>

namespace orv::lnx {

namespace {

const QString kService = QStringLiteral("org.freedesktop.UDisks2");
const QString kFilesystem = QStringLiteral("org.freedesktop.UDisks2.Filesystem");
const QString kServiceErrors = QStringLiteral("org.freedesktop.UDisks2.Error.");
// Long enough for a user to answer a password prompt; nothing waits on it meanwhile.
constexpr int kTimeoutMs = 120000;

bool IsRefusal(const QDBusMessage& reply) {
    return reply.type() == QDBusMessage::ErrorMessage &&
           reply.errorName().startsWith(kServiceErrors);
}

// A block object without a file system: an empty drive, a blank or an audio disc.
bool HasNoFilesystem(const QDBusMessage& reply) {
    return reply.errorName() == QStringLiteral("org.freedesktop.DBus.Error.UnknownMethod") ||
           reply.errorName() == QStringLiteral("org.freedesktop.DBus.Error.UnknownInterface");
}

}  // namespace

UDisksMounter::UDisksMounter(std::shared_ptr<Mounter> fallback,
                             std::function<QDBusConnection()> bus)
    : fallback_(std::move(fallback)), bus_(std::move(bus)) {
    if (!bus_) bus_ = [] { return QDBusConnection::systemBus(); };
}

void UDisksMounter::call(const QString& path, const QString& interface, const QString& method,
                         const QVariantList& arguments, Reply reply) {
    QDBusConnection bus = bus_();
    if (!bus.isConnected()) {
        reply(QDBusMessage::createError(QStringLiteral("org.freedesktop.DBus.Error.Disconnected"),
                                        QStringLiteral("No system bus")));
        return;
    }
    QDBusMessage message = QDBusMessage::createMethodCall(kService, path, interface, method);
    message.setArguments(arguments);
    // Polkit may ask the user for a password before the service answers.
    message.setInteractiveAuthorizationAllowed(true);
    auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(message, kTimeoutMs));
    ++*outstanding_;
    QObject::connect(
        watcher, &QDBusPendingCallWatcher::finished,
        [reply = std::move(reply), outstanding = outstanding_](QDBusPendingCallWatcher* finished) {
            finished->deleteLater();
            --*outstanding;
            reply(finished->reply());
        });
}

void UDisksMounter::resolve(const std::string& device,
                            std::function<void(std::optional<QString>)> found) {
    QVariantMap byPath;
    byPath.insert(QStringLiteral("path"), QString::fromStdString(device));
    call(QStringLiteral("/org/freedesktop/UDisks2/Manager"),
         QStringLiteral("org.freedesktop.UDisks2.Manager"), QStringLiteral("ResolveDevice"),
         {byPath, QVariantMap()}, [found = std::move(found)](const QDBusMessage& reply) {
             if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) {
                 found(std::nullopt);
                 return;
             }
             const auto objects = qdbus_cast<QList<QDBusObjectPath>>(
                 reply.arguments().first().value<QDBusArgument>());
             if (objects.isEmpty()) {
                 found(std::nullopt);
             } else {
                 found(objects.first().path());
             }
         });
}

void UDisksMounter::unmount(const std::string& device, UnmountDone done) {
    resolve(device, [this, device, done](std::optional<QString> object) {
        if (!object) {
            fallback_->unmount(device, done);
            return;
        }
        call(*object, kFilesystem, QStringLiteral("Unmount"), {QVariantMap()},
             [this, device, done](const QDBusMessage& reply) {
                 if (reply.type() == QDBusMessage::ReplyMessage ||
                     reply.errorName() == kServiceErrors + QStringLiteral("NotMounted")) {
                     done(true, {});
                 } else if (IsRefusal(reply)) {
                     // Busy or not allowed: the message says which program or rule holds it.
                     done(false, reply.errorMessage().toStdString());
                 } else {
                     fallback_->unmount(device, done);
                 }
             });
    });
}

void UDisksMounter::mount(const std::string& device, MountDone done) {
    resolve(device, [this, device, done](std::optional<QString> object) {
        if (!object) {
            fallback_->mount(device, done);
            return;
        }
        call(
            *object, kFilesystem, QStringLiteral("Mount"), {QVariantMap()},
            [this, device, done](const QDBusMessage& reply) {
                const QString point =
                    reply.arguments().isEmpty() ? QString() : reply.arguments().first().toString();
                if (reply.type() == QDBusMessage::ReplyMessage && !point.isEmpty()) {
                    done(point.toStdString(), {});
                } else if (HasNoFilesystem(reply)) {
                    done(std::nullopt, "No disc with files in " + device);
                } else if (IsRefusal(reply) &&
                           reply.errorName() != kServiceErrors + QStringLiteral("AlreadyMounted")) {
                    done(std::nullopt, reply.errorMessage().toStdString());
                } else {
                    // Not there, too slow, or mounted meanwhile: the plain mounter finds a
                    // mount that exists or tries one of its own.
                    fallback_->mount(device, done);
                }
            });
    });
}

void UDisksMounter::settle(int limitMs) {
    if (*outstanding_ == 0) return;
    QElapsedTimer clock;
    clock.start();
    QEventLoop loop;
    QTimer check;
    QObject::connect(&check, &QTimer::timeout, [&] {
        if (*outstanding_ == 0 || clock.elapsed() >= limitMs) loop.quit();
    });
    check.start(20);
    loop.exec();
}

}  // namespace orv::lnx
