// What a StatusNotifierItem host reads of the icon, answered where Qt answers it wrongly. Qt
// exports the item (/StatusNotifierItem) and its menu (/MenuBar) itself; a front takes each
// of those paths, moves Qt's object behind it, passes every call and signal through, and
// answers two things of its own: the item's ItemIsMenu, which Qt always reports false, and
// the menu's GetProperty, to which Qt sends no reply at all.
#pragma once

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVirtualObject>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

namespace orv::lnx {

class ExportFront : public QDBusVirtualObject {
    Q_OBJECT
public:
    // A call the front answers itself (the reply to send), or nothing to pass it on. `pass`
    // sends a call to Qt's object and returns its reply.
    using Answer = std::function<std::optional<QDBusMessage>(
        const QDBusMessage& call, const std::function<QDBusMessage(const QDBusMessage&)>& pass)>;

    // Puts a front at `path` of `connection`, before the object Qt registered there, relaying
    // the signals `relayed` of `interface`. Null when no object is there.
    static std::unique_ptr<ExportFront> Install(QDBusConnection connection, const QString& path,
                                                const QString& interface,
                                                const QStringList& relayed, Answer answer);
    ~ExportFront() override;

    QString introspect(const QString& path) const override;
    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override;

    // Sends a signal of the front's interface from its path.
    void emitSignal(const QString& name, const QVariantList& arguments = {});

private slots:
    void relay(const QDBusMessage& signal);

private:
    ExportFront(QDBusConnection connection, QString path, QString interface, Answer answer);
    QDBusMessage pass(const QDBusMessage& call) const;

    QDBusConnection connection_;
    QString path_, hidden_, interface_;
    Answer answer_;
    QObject* qtObject_ = nullptr;
};

// The connection on which Qt exports the tray icon of this process, once it is shown.
std::optional<QDBusConnection> TrayIconConnection();

// The answer of the item's front: ItemIsMenu as `itemIsMenu` says, in Get and GetAll.
ExportFront::Answer ItemIsMenuAnswer(std::function<bool()> itemIsMenu);
// The answer of the menu's front: GetProperty, read through GetGroupProperties.
ExportFront::Answer MenuPropertyAnswer();

}  // namespace orv::lnx
