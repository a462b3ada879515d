// What the front before Qt's exported item answers itself: ItemIsMenu, in Get and in GetAll
// (where Qt's other properties stay as Qt gave them), and nothing else.
#include "ports/linux/tray/item_front.h"

#include <gtest/gtest.h>

#include <QDBusVariant>
#include <QVariantMap>

#include "qt_test_app.h"

namespace orv::lnx {
namespace {

// Builds an org.freedesktop.DBus.Properties call to the item's path, with `member` as the method
// name ("Get" or "GetAll") and the interface and property names as its arguments.
QDBusMessage PropertiesCall(const char* member, const QVariantList& arguments) {
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral(":1.5"), QStringLiteral("/StatusNotifierItem"),
        QStringLiteral("org.freedesktop.DBus.Properties"), QString::fromLatin1(member));
    call.setArguments(arguments);
    return call;
}

TEST(ItemFrontTest, ItemIsMenuIsAnsweredAsTheShellSaysAndTheRestPassesOn) {
    const QString sni = QStringLiteral("org.kde.StatusNotifierItem");
    QDBusMessage itemCall = QDBusMessage::createMethodCall(QStringLiteral(":1.5"),
                                                           QStringLiteral("/StatusNotifierItem"),
                                                           sni, QStringLiteral("Activate"));
    // A non-Properties call on the item interface, with two arguments; the front must leave it to
    // Qt whatever the lock state.
    itemCall << 11 << 14;
    const struct {
        const char* name;
        QDBusMessage call;
        bool itemIsMenu;
        bool answered;  // by the front rather than passed on to Qt
    } rows[] = {
        {"Get ItemIsMenu, locked", PropertiesCall("Get", {sni, QStringLiteral("ItemIsMenu")}), true,
         true},
        {"Get ItemIsMenu, unlocked", PropertiesCall("Get", {sni, QStringLiteral("ItemIsMenu")}),
         false, true},
        {"Get another property", PropertiesCall("Get", {sni, QStringLiteral("ToolTip")}), true,
         false},
        {"GetAll, locked", PropertiesCall("GetAll", {sni}), true, true},
        {"GetAll, unlocked", PropertiesCall("GetAll", {sni}), false, true},
        {"a method of the item", itemCall, true, false},
    };
    test::QtApp();
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // Counts how often the front handed the call on to Qt through `pass`.
        int passed = 0;
        // Qt's own answer to GetAll: ItemIsMenu always false, beside its other properties.
        const auto pass = [&](const QDBusMessage& call) {
            ++passed;
            return call.createReply(QVariant::fromValue(QVariantMap{
                {QStringLiteral("ItemIsMenu"), false}, {QStringLiteral("Title"), "Orvane"}}));
        };
        const bool itemIsMenu = row.itemIsMenu;
        // The lock state is copied into the lambda, so the answer reads that row's value on every
        // call.
        const ExportFront::Answer answer = ItemIsMenuAnswer([itemIsMenu] { return itemIsMenu; });
        // An empty optional means the front declined and Qt answers as usual; a value is the reply
        // the front sends instead.
        const std::optional<QDBusMessage> reply = answer(row.call, pass);
        ASSERT_EQ(reply.has_value(), row.answered);
        if (!reply) continue;
        ASSERT_EQ(reply->type(), QDBusMessage::ReplyMessage);
        const QVariant value = reply->arguments().value(0);
        if (row.call.member() == QLatin1String("Get")) {
            // A Get for ItemIsMenu is answered without asking Qt, and its value comes wrapped in a
            // QDBusVariant, as a Properties.Get reply carries it.
            EXPECT_EQ(passed, 0);
            EXPECT_EQ(value.value<QDBusVariant>().variant(), QVariant(row.itemIsMenu));
        } else {
            const QVariantMap all = value.toMap();
            // Qt's map said false; in the locked row this must now read true, so only this entry
            // is rewritten.
            EXPECT_EQ(all.value(QStringLiteral("ItemIsMenu")), QVariant(row.itemIsMenu));
            // Qt's other entries come through unchanged.
            EXPECT_EQ(all.value(QStringLiteral("Title")), QVariant("Orvane"));
        }
    }
}

}  // namespace
}  // namespace orv::lnx
