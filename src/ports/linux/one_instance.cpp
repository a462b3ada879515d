// The instance lock. QLockFile records the holder's process id, host and name, so a lock
// whose holder is gone counts as stale and is taken over.
#include "ports/linux/one_instance.h"

#include <QStandardPaths>

#include "ports/linux/trace.h"

namespace orv::lnx {

QString OneInstance::DefaultLockPath() {
    // Qt's runtime folder is $XDG_RUNTIME_DIR, else a folder of the user's own (mode 0700)
    // under the temporary folder, which Qt creates and checks.
    return QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation) +
           QStringLiteral("/orvane.lock");
}

OneInstance::OneInstance() : OneInstance(DefaultLockPath()) {}

OneInstance::OneInstance(const QString& lockPath) : lock_(lockPath) {
    // The holder may run for months: only a holder that is gone makes the lock stale.
    lock_.setStaleLockTime(0);
    if (lock_.tryLock(0)) return;
    another_ = lock_.error() == QLockFile::LockFailedError;
    Trace(another_ ? "another instance runs" : "no instance lock: " + lockPath.toStdString());
}

}  // namespace orv::lnx
