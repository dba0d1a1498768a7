#pragma once
// One running instance per computer: an exclusive flock on a lock file, held
// until the object goes (or the process ends, so a killed holder never blocks
// the next start). The file lives in /run/lock, or in $K2200_LOCK_DIR when set
// (tests); it is opened with O_NOFOLLOW and created owner/group-only.
#include <sys/types.h>

#include <optional>
#include <string>

namespace utils {

class SingleInstance {
public:
    // The lock file's folder: $K2200_LOCK_DIR, else /run/lock.
    static std::string LockDir();

    SingleInstance() = default;
    ~SingleInstance();
    SingleInstance(const SingleInstance&) = delete;
    SingleInstance& operator=(const SingleInstance&) = delete;

    // Takes the lock of name + ".lock" in the folder and writes our process id
    // into the file; false when another process holds it or the file cannot be
    // opened (both logged).
    bool Acquire(const std::string& name, const std::string& folder = LockDir());
    void Release();
    // The process id written in the lock file while another process holds the
    // lock; none when the lock is free, the file is missing or holds no id.
    static std::optional<pid_t> Holder(const std::string& name, const std::string& folder = LockDir());
    // Whether the lock is held now, whether or not its file names the holder
    // yet (a missing file: not held).
    static bool IsHeld(const std::string& name, const std::string& folder = LockDir());
    bool Held() const { return fd_ >= 0; }
    // True when the last failed Acquire met a lock held by another process.
    bool HeldElsewhere() const { return heldElsewhere_; }
    // The lock file of the last Acquire, and the errno with which it could
    // not be opened or locked (0 when it was, or when another holds it).
    const std::string& Path() const { return path_; }
    int Error() const { return error_; }

private:
    int fd_ = -1;
    bool heldElsewhere_ = false;
    std::string path_;
    int error_ = 0;
};

} // namespace utils
