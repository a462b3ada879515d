// One program per user session: a named mutex in the session's own namespace, named for the
// user and owned by the user. Usage:
// `OneInstance instance; if (instance.another()) return 0;` early in WinMain, before the
// window exists, so a second copy never shows an icon.
#pragma once

#include <windows.h>

#include <string>

namespace orv::w32 {

class OneInstance {
public:
    OneInstance();
    // Tests take a name of their own.
    explicit OneInstance(const std::string& name);
    ~OneInstance();
    OneInstance(const OneInstance&) = delete;
    OneInstance& operator=(const OneInstance&) = delete;

    // True when another copy in this session holds the mutex. A mutex that cannot be made
    // or opened, or one that another user owns, lets this copy go on, since a program that
    // never starts is worse than two.
    bool another() const { return another_; }
    // "Local\Orvane.TrayProgram." and the user's SID ("S-1-5-21-..."), or without the SID
    // when it cannot be read.
    static std::string MutexName();

private:
    HANDLE mutex_ = nullptr;
    bool another_ = false;
};

}  // namespace orv::w32
