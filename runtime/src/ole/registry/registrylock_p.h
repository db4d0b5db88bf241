#pragma once
// An exclusive lock on a registry file for the time of one read, edit and
// write, so that two programs registering at once both keep their change.
// The registry is replaced by a rename on every write, so the lock cannot be
// the registry's own descriptor: it is a lock file beside it, taken with
// flock and removed again when released.

#include <QString>

namespace formsrt::ole {

class RegistryLock {
public:
    // Waits until no other program holds the lock of the registry at path.
    // Takes none where no lock file can be made (a folder that cannot be
    // written to, a path that is no regular file): nothing can be written
    // there either, and reading alone needs no lock. Raises "Path/File access
    // error" (75) naming the lock file when it cannot be locked.
    explicit RegistryLock(const QString& path);
    RegistryLock(const RegistryLock&) = delete;
    RegistryLock& operator=(const RegistryLock&) = delete;
    ~RegistryLock();

    // The lock file of the registry at path.
    static QString lockPath(const QString& path);

private:
    QString lockFile_;
    int fd_ = -1;
};

}  // namespace formsrt::ole
