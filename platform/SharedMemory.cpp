#include "platform/SharedMemory.h"

#include <dirent.h>
#include <fcntl.h>
#include <pthread.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <climits>
#include <new>
#include <thread>

namespace plat {

SharedMemorySettings& shared_memory_settings() {
    static SharedMemorySettings settings;
    return settings;
}

std::string shared_object_name(const std::string& name) {
    std::string full = "/" + shared_memory_settings().namePrefix + name;
    if (full.size() < 2 || full.size() > NAME_MAX) return {};
    for (size_t i = 1; i < full.size(); ++i) {
        const auto c = static_cast<unsigned char>(full[i]);
        if (c == '/' || c < 0x20 || c == 0x7F) return {};
    }
    return full;
}

SharedMapping& SharedMapping::operator=(SharedMapping&& other) noexcept {
    if (this != &other) {
        Unmap();
        data_ = other.data_;
        size_ = other.size_;
        writable_ = other.writable_;
        other.data_ = nullptr;
        other.size_ = 0;
    }
    return *this;
}

void SharedMapping::Unmap() {
    if (data_) ::munmap(data_, size_);
    data_ = nullptr;
    size_ = 0;
    writable_ = false;
}

namespace {

constexpr mode_t kObjectMode = 0660;

// Owner/group-only whatever the umask, handed to the shared group when one is
// set; false (errno kept) when either step fails.
bool restrict_access(int fd) {
    if (::fchmod(fd, kObjectMode) != 0) return false;
    const gid_t group = shared_memory_settings().group;
    if (group != static_cast<gid_t>(-1) && ::fchown(fd, static_cast<uid_t>(-1), group) != 0) return false;
    return true;
}

} // namespace

bool SharedObject::CreateNew(const std::string& name, size_t size) {
    Close();
    if (name.empty()) {
        errno = EINVAL;
        return false;
    }
    const int fd = ::shm_open(name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, kObjectMode);
    if (fd < 0) return false;
    if (!restrict_access(fd) || ::ftruncate(fd, static_cast<off_t>(size)) != 0) {
        const int err = errno;
        ::close(fd);
        ::shm_unlink(name.c_str());
        errno = err;
        return false;
    }
    fd_ = fd;
    write_ = true;
    return true;
}

bool SharedObject::Open(const std::string& name, bool write) {
    Close();
    if (name.empty()) {
        errno = EINVAL;
        return false;
    }
    const int fd = ::shm_open(name.c_str(), (write ? O_RDWR : O_RDONLY) | O_NOFOLLOW | O_CLOEXEC, 0);
    if (fd < 0) return false;
    fd_ = fd;
    write_ = write;
    return true;
}

void SharedObject::Close() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    write_ = false;
}

int64_t SharedObject::Size() const {
    struct stat st {};
    if (fd_ < 0 || ::fstat(fd_, &st) != 0) return -1;
    return static_cast<int64_t>(st.st_size);
}

SharedMapping SharedObject::Map(size_t length, bool write) const {
    SharedMapping mapping;
    if (fd_ < 0 || length == 0 || (write && !write_)) return mapping;
    // Mapping beyond the object's end would fault on first touch.
    const int64_t size = Size();
    if (size < 0 || static_cast<uint64_t>(size) < length) return mapping;
    void* data = ::mmap(nullptr, length, write ? PROT_READ | PROT_WRITE : PROT_READ, MAP_SHARED, fd_, 0);
    if (data == MAP_FAILED) return mapping;
    mapping.data_ = static_cast<uint8_t*>(data);
    mapping.size_ = length;
    mapping.writable_ = write;
    return mapping;
}

bool SharedObject::Exists(const std::string& name) {
    if (name.empty()) return false;
    const int fd = ::shm_open(name.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC, 0);
    if (fd < 0) return false;
    ::close(fd);
    return true;
}

bool SharedObject::Unlink(const std::string& name) {
    return !name.empty() && ::shm_unlink(name.c_str()) == 0;
}

std::vector<std::string> SharedObject::Named(const std::string& start) {
    std::vector<std::string> names;
    const std::string wanted = shared_memory_settings().namePrefix + start;
    // POSIX shared-memory objects are the files of this folder on Linux.
    DIR* folder = ::opendir("/dev/shm");
    if (!folder) return names;
    while (const dirent* entry = ::readdir(folder)) {
        const std::string name = entry->d_name;
        if (name.compare(0, wanted.size(), wanted) == 0) names.push_back("/" + name);
    }
    ::closedir(folder);
    return names;
}

namespace {

// The mutex object: a ready word written last by its creator, then the mutex.
constexpr uint32_t kMutexReady = 0x4B4D5458;
constexpr size_t kMutexOffset = 64;
constexpr size_t kMutexObjectSize = kMutexOffset + sizeof(pthread_mutex_t);

std::atomic<uint32_t>& ready_word(uint8_t* base) {
    static_assert(std::atomic<uint32_t>::is_always_lock_free);
    return *std::launder(reinterpret_cast<std::atomic<uint32_t>*>(base));
}

pthread_mutex_t* mutex_at(uint8_t* base) { return reinterpret_cast<pthread_mutex_t*>(base + kMutexOffset); }

bool init_mutex(uint8_t* base) {
    pthread_mutexattr_t attr;
    if (::pthread_mutexattr_init(&attr) != 0) return false;
    bool ok = ::pthread_mutexattr_setpshared(&attr, PTHREAD_PROCESS_SHARED) == 0 &&
              ::pthread_mutexattr_setrobust(&attr, PTHREAD_MUTEX_ROBUST) == 0 &&
              ::pthread_mutexattr_settype(&attr, PTHREAD_MUTEX_RECURSIVE) == 0 &&
              ::pthread_mutex_init(mutex_at(base), &attr) == 0;
    ::pthread_mutexattr_destroy(&attr);
    if (ok) ready_word(base).store(kMutexReady, std::memory_order_release);
    return ok;
}

} // namespace

NamedMutex::NamedMutex(const std::string& name) {
    // A creator that died between creating the object and readying the mutex
    // leaves a mutex nobody can use: after a wait the object is made afresh.
    for (int attempt = 0; attempt < 2 && !mapping_; ++attempt) {
        if (object_.CreateNew(name, kMutexObjectSize)) {
            mapping_ = object_.Map(kMutexObjectSize, true);
            if (mapping_ && !init_mutex(mapping_.Data())) mapping_.Unmap();
            if (!mapping_) {
                object_.Close();
                SharedObject::Unlink(name);
            }
            continue;
        }
        if (errno != EEXIST || !object_.Open(name, true)) return;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
        while (std::chrono::steady_clock::now() < deadline) {
            if (!mapping_) mapping_ = object_.Map(kMutexObjectSize, true);
            if (mapping_ && ready_word(mapping_.Data()).load(std::memory_order_acquire) == kMutexReady) return;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        mapping_.Unmap();
        object_.Close();
        SharedObject::Unlink(name);
    }
}

NamedMutex::~NamedMutex() = default;

bool NamedMutex::Lock() {
    if (!mapping_) return false;
    const int rc = ::pthread_mutex_lock(mutex_at(mapping_.Data()));
    if (rc == 0) return true;
    if (rc == EOWNERDEAD) {
        // The holder died inside its work; what it guarded is taken as it is
        // (each field is written whole) and the lock is usable again.
        ++takeOvers_;
        return ::pthread_mutex_consistent(mutex_at(mapping_.Data())) == 0;
    }
    return false;
}

bool NamedMutex::Unlock() {
    return mapping_ && ::pthread_mutex_unlock(mutex_at(mapping_.Data())) == 0;
}

} // namespace plat
