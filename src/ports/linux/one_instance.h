// One program per user session: a lock file in $XDG_RUNTIME_DIR (Qt's private fallback
// folder when it is unset, the user's cache folder when Qt has none). Usage: `OneInstance instance;
// if (instance.another()) return 0;` early in main, before anything touches the drives or the
// settings.
#pragma once

#include <QLockFile>
#include <QString>

namespace orv::lnx {

class OneInstance {
public:
    OneInstance();
    explicit OneInstance(const QString& lockPath);

    // True when another run of the program holds the lock. A lock left by a run that
    // crashed is taken over; a lock that cannot be made at all lets this run go on, since a
    // program that never starts is worse than two that do.
    bool another() const { return another_; }

    // Where the lock lives; empty when the user has no folder for it at all.
    static QString DefaultLockPath();

private:
    QLockFile lock_;
    bool another_ = false;
};

}  // namespace orv::lnx
