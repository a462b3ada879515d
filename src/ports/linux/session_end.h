// The ways the desktop ends the program other than "Exit Orvane": SIGTERM and SIGINT, and
// the session manager's end of session. Each runs the core's shutdown, so the drives are
// unlocked and the icon leaves the tray before the process goes.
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
