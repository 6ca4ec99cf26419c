#pragma once

#include <QLockFile>
#include <QString>
#include <memory>

namespace cl {

// Keeps a second copy of a program from starting on the same workstation. The lock
// is released when the process ends, also when it crashes (a dead owner's lock is stale).
class SingleInstanceGuard {
public:
    // `lockDir` is the folder shared by every copy on this computer.
    SingleInstanceGuard(const QString& lockDir, const QString& applicationTitle);

    // True when this process is now the only copy.
    bool tryAcquire();

private:
    std::unique_ptr<QLockFile> lock_;
};

} // namespace cl
