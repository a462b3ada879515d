// Connecting to the display: when no platform plugin can start (no X display, a Wayland
// session without Qt's wayland plugin installed), Qt reports a fatal message and aborts. While
// this guard lives, such a message ends the program with one clear line and a failure status.
#pragma once

namespace orv::lnx {

class PlatformGuard {
public:
    PlatformGuard();
    ~PlatformGuard() { end(); }
    // Qt's messages go back to the handler that was there before.
    void end();
    PlatformGuard(const PlatformGuard&) = delete;
    PlatformGuard& operator=(const PlatformGuard&) = delete;

private:
    bool active_ = true;
};

// The line printed when no display platform could be started.
const char* NoPlatformLine();

}  // namespace orv::lnx
