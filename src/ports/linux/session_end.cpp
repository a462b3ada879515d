// Signals reach the event loop through a self-pipe: the handler only writes one byte, and
// a socket notifier on the other end runs the shutdown as an ordinary event.
#include "ports/linux/session_end.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <QGuiApplication>
#include <QSessionManager>
#include <cerrno>
#include <string>

#include "ports/linux/trace.h"

namespace orv::lnx {

namespace {

int g_pipe[2] = {-1, -1};

extern "C" void OnSignal(int number) {
    const int saved = errno;
    const char byte = static_cast<char>(number);
    if (g_pipe[1] >= 0) {
        [[maybe_unused]] const ssize_t ignored = ::write(g_pipe[1], &byte, 1);
    }
    errno = saved;
}

}  // namespace

SessionEnd::SessionEnd(std::function<void()> shutdown) : shutdown_(std::move(shutdown)) {
    if (::pipe2(g_pipe, O_CLOEXEC | O_NONBLOCK) == 0) {
        notifier_ = std::make_unique<QSocketNotifier>(g_pipe[0], QSocketNotifier::Read);
        connect(notifier_.get(), &QSocketNotifier::activated, this, [this] { onSignalPipe(); });
        struct sigaction action {};
        action.sa_handler = OnSignal;
        sigemptyset(&action.sa_mask);
        action.sa_flags = SA_RESTART;
        ::sigaction(SIGTERM, &action, nullptr);
        ::sigaction(SIGINT, &action, nullptr);
    }
    // The session manager asks every client to save before the session ends; this program
    // has nothing to save but runs its exit there, as at log-off, without cancelling.
    auto* gui = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
    if (gui != nullptr) {
        connect(gui, &QGuiApplication::commitDataRequest, this, [this](QSessionManager&) {
            Trace("session end");
            shutdown_();
        });
    }
    connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, this,
            [this] { shutdown_(); });
}

SessionEnd::~SessionEnd() {
    signal(SIGTERM, SIG_DFL);
    signal(SIGINT, SIG_DFL);
}

void SessionEnd::onSignalPipe() {
    char bytes[16];
    const ssize_t got = ::read(g_pipe[0], bytes, sizeof bytes);
    if (got <= 0) return;
    Trace("signal " + std::to_string(static_cast<int>(bytes[0])));
    shutdown_();
}

}  // namespace orv::lnx
