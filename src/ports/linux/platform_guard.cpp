// Qt's messages are held back while the guard lives: when no plugin starts, our line says it
// all; when one does, the held messages go on to the handler that was there before, but for
// the platform category's (a plugin that failed before another started is no news).
#include "ports/linux/platform_guard.h"

#include <QString>
#include <QtGlobal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace orv::lnx {

namespace {

QtMessageHandler previous = nullptr;

struct Held {
    QtMsgType type;
    QByteArray category;
    QString message;
};
std::vector<Held> held;

void Handler(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (type == QtFatalMsg) {
        std::fprintf(stderr, "%s\n", NoPlatformLine());
        std::fflush(stderr);
        // Nothing of the program has started yet (no drive is locked): no clean-up to run.
        std::_Exit(EXIT_FAILURE);
    }
    const bool platformLine =
        context.category != nullptr && std::strncmp(context.category, "qt.qpa.", 7) == 0;
    if (!platformLine) held.push_back({type, QByteArray(context.category), message});
}

}  // namespace

const char* NoPlatformLine() {
    return "orvane: cannot reach the desktop: no display platform could be started (on a "
           "Wayland session, install Qt's wayland platform: package qt6-wayland)";
}

PlatformGuard::PlatformGuard() {
    previous = qInstallMessageHandler(Handler);
}

void PlatformGuard::end() {
    if (!active_) return;
    active_ = false;
    qInstallMessageHandler(previous);
    previous = nullptr;
    std::vector<Held> messages;
    messages.swap(held);
    for (const Held& one : messages) {
        const QMessageLogContext context(nullptr, 0, nullptr, one.category.constData());
        qt_message_output(one.type, context, one.message);
    }
}

}  // namespace orv::lnx
