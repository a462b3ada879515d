// The ways the desktop ends the program other than "Exit Orvane": SIGTERM, SIGINT, SIGHUP
// and SIGQUIT, and the session's end (the session manager's "die"). Each runs the core's
// shutdown, so the drives are unlocked and the icon leaves the tray before the process
// goes. A session manager's save request is no end: the program runs on.
#pragma once

#include <QObject>
#include <QSocketNotifier>
#include <functional>
#include <memory>

namespace orv::lnx {

class SessionEnd : public QObject {
public:
    // `shutdown` runs on the user-interface thread, never inside a signal handler.
    explicit SessionEnd(std::function<void()> shutdown);
    ~SessionEnd() override;

private:
    void onSignalPipe();

    std::function<void()> shutdown_;
    std::unique_ptr<QSocketNotifier> notifier_;
};

}  // namespace orv::lnx
