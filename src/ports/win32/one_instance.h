// One program per user session: a named mutex in the session's own namespace. Usage:
// `OneInstance instance; if (instance.another()) return 0;` early in WinMain, before the
// window exists, so a second copy never shows an icon.
#pragma once

#include <windows.h>

namespace orv::w32 {

class OneInstance {
public:
    OneInstance();
    ~OneInstance();
    OneInstance(const OneInstance&) = delete;
    OneInstance& operator=(const OneInstance&) = delete;

    // True when another copy in this session holds the mutex. A mutex that cannot be made
    // at all lets this copy go on, since a program that never starts is worse than two.
    bool another() const { return another_; }

private:
    HANDLE mutex_ = nullptr;
    bool another_ = false;
};

}  // namespace orv::w32
