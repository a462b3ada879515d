// The category filter switches the tray category's debug lines on (remembering whether the
// user had them on already); the message handler takes the lines that are a position and
// passes every other message on to the handler that was there before.
#include "ports/linux/tray/host_click_position.h"

#include <QGuiApplication>
#include <QLoggingCategory>
#include <QRegularExpression>
#include <cstring>

namespace orv::lnx {

namespace {

// Compared with strcmp against each category name, so only the category with exactly this name is
// changed and only its lines are caught.
constexpr const char* kTrayCategory = "qt.qpa.tray";

QLoggingCategory::CategoryFilter previousFilter = nullptr;
QtMessageHandler previousHandler = nullptr;
bool userWantsTrayLines = false;
// The newest parsed position; each later position line overwrites it, and only
// TakeHostClickPosition clears it.
std::optional<QPoint> latest;

void Filter(QLoggingCategory* category) {
    // The earlier filter runs first so that its settings are in place when the tray category's own
    // state is read below.
    if (previousFilter != nullptr) previousFilter(category);
    if (std::strcmp(category->categoryName(), kTrayCategory) == 0) {
        // Read before the next line forces debug on, so it records the user's setting; reading it
        // afterwards would always give true and let every tray line through.
        userWantsTrayLines = category->isDebugEnabled();
        category->setEnabled(QtDebugMsg, true);
    }
}

void Handler(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    // context.category may be null, so it is checked before strcmp.
    const bool tray = type == QtDebugMsg && context.category != nullptr &&
                      std::strcmp(context.category, kTrayCategory) == 0;
    if (tray) {
        // A tray line that is not a position leaves the stored position as it was.
        if (std::optional<QPoint> at = ParseHostClickPosition(message)) latest = at;
        if (!userWantsTrayLines) return;
    }
    if (previousHandler != nullptr) previousHandler(type, context, message);
}

}  // namespace

std::optional<QPoint> ParseHostClickPosition(const QString& line) {
    // At most 9 digits per number keeps toInt inside int range; the anchors reject extra text, so
    // "11 14" gives (11, 14) but "11 14 " gives nothing.
    static const QRegularExpression position(QStringLiteral("^(-?\\d{1,9}) (-?\\d{1,9})$"));
    const QRegularExpressionMatch match = position.match(line);
    if (!match.hasMatch()) return std::nullopt;
    return QPoint(match.captured(1).toInt(), match.captured(2).toInt());
}

std::optional<QPoint> ScreenPositionFromHost(std::optional<QPoint> host, bool underXwayland,
                                             const QList<QRect>& screens) {
    // Under Xwayland the position is dropped even when it falls inside a screen.
    if (!host || underXwayland) return std::nullopt;
    for (const QRect& screen : screens) {
        // With a host position of (11, 14) and a screen QRect(0, 0, 1920, 1080), the position
        // comes back; with an empty `screens` list, nothing does.
        if (screen.contains(*host)) return host;
    }
    return std::nullopt;
}

bool UnderXwayland() {
    return QGuiApplication::platformName() == QLatin1String("xcb") &&
           !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
}

void CatchHostClickPositions() {
    static bool installed = false;
    // Without this guard a second call would store Handler as its own predecessor and call itself
    // on every message.
    if (installed) return;
    installed = true;
    // The handler is installed before the filter, so tray lines enabled by the filter already pass
    // through Handler.
    previousHandler = qInstallMessageHandler(Handler);
    previousFilter = QLoggingCategory::installFilter(Filter);
}

std::optional<QPoint> TakeHostClickPosition() {
    std::optional<QPoint> at = latest;
    // Cleared so that a later click that logged no position does not reuse this one.
    latest.reset();
    return at;
}

}  // namespace orv::lnx
