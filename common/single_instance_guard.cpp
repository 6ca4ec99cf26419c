#include "common/single_instance_guard.h"

#include <QDir>

using namespace Qt::StringLiterals;

namespace cl {

SingleInstanceGuard::SingleInstanceGuard(const QString& lockDir, const QString& applicationTitle)
    : lock_(std::make_unique<QLockFile>(QDir(lockDir).filePath(applicationTitle + u".lock"_s)))
{
    // Never treat a live owner's lock as stale, however long the program runs.
    lock_->setStaleLockTime(0);
}

bool SingleInstanceGuard::tryAcquire()
{
    return lock_->isLocked() || lock_->tryLock(0);
}

} // namespace cl
