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

// kill's default, Ctrl-C, the terminal gone (the session's terminal closed), Ctrl-\.
constexpr int kEndingSignals[] = {SIGTERM, SIGINT, SIGHUP, SIGQUIT};

extern "C" void OnSignal(int number) {
    const int saved = errno;
    const char byte = static_cast<char>(number);
    if (g_pipe[1] >= 0) {
        [[maybe_unused]] const ssize_t ignored = ::write(g_pipe[1], &byte, 1);
    }
    errno = saved;
}

}  // namespace

SessionEnd::SessionEnd(std::function<void()> shutdown)
    : shutdown_([end = std::move(shutdown)] {
          Trace("shutdown begins");  // whatever asked for it: the tests look for this line
          end();
      }) {
    if (::pipe2(g_pipe, O_CLOEXEC | O_NONBLOCK) == 0) {
        notifier_ = std::make_unique<QSocketNotifier>(g_pipe[0], QSocketNotifier::Read);
        connect(notifier_.get(), &QSocketNotifier::activated, this, [this] { onSignalPipe(); });
        struct sigaction action {};
        action.sa_handler = OnSignal;
        sigemptyset(&action.sa_mask);
        action.sa_flags = SA_RESTART;
        for (int number : kEndingSignals) ::sigaction(number, &action, nullptr);
    }
    // A save request comes for "Save session", for checkpoints, and before a logout the
    // user may still cancel: the session goes on, so the program does too. It has nothing
    // to save. The session's real end quits the application, which comes to aboutToQuit.
    auto* gui = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
    if (gui != nullptr) {
        connect(gui, &QGuiApplication::commitDataRequest, this,
                [](QSessionManager&) { Trace("session save"); });
    }
    connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, this, [this] {
        Trace("session end");
        shutdown_();
    });
}

SessionEnd::~SessionEnd() {
    for (int number : kEndingSignals) signal(number, SIG_DFL);
}

void SessionEnd::onSignalPipe() {
    char bytes[16];
    const ssize_t got = ::read(g_pipe[0], bytes, sizeof bytes);
    if (got <= 0) return;
    Trace("signal " + std::to_string(static_cast<int>(bytes[0])));
    shutdown_();
}

}  // namespace orv::lnx
