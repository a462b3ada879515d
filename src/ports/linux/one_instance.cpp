// The instance lock. QLockFile records the holder's process id, host and name, so a lock
// whose holder is gone counts as stale and is taken over.
#include "ports/linux/one_instance.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>

#include "ports/linux/trace.h"

namespace orv::lnx {

QString OneInstance::DefaultLockPath() {
    // Qt's runtime folder is $XDG_RUNTIME_DIR, else a folder of the user's own (mode 0700)
    // under the temporary folder, which Qt creates and checks.
    QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (folder.isEmpty()) {
        // Qt gives none when that variable is unset and another account made the folder
        // under /tmp first. The user's own cache folder stands in: a lock anywhere else
        // could be taken, or kept away, by someone else.
        const QString cache =
            QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
        if (cache.isEmpty()) return {};
        folder = cache + QStringLiteral("/orvane");
        if (!QDir().mkpath(folder)) return {};
        QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    return folder + QStringLiteral("/orvane.lock");
}

OneInstance::OneInstance() : OneInstance(DefaultLockPath()) {}

OneInstance::OneInstance(const QString& lockPath) : lock_(lockPath) {
    if (lockPath.isEmpty()) {
        Trace("no folder for the instance lock");
        return;
    }
    // The holder may run for months: only a holder that is gone makes the lock stale.
    lock_.setStaleLockTime(0);
    if (lock_.tryLock(0)) return;
    another_ = lock_.error() == QLockFile::LockFailedError;
    Trace(another_ ? "another instance runs" : "no instance lock: " + lockPath.toStdString());
}

}  // namespace orv::lnx
