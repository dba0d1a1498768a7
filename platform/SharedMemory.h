#pragma once
// Named shared memory between processes: POSIX shared-memory objects ("/name")
// mapped into each process, and a named, process-shared, robust and recursive
// mutex that lives in an object of its own. Objects persist until they are
// unlinked or the machine restarts. They are created owner/group-only (0660),
// never followed through a link, and optionally handed to a shared group; when
// the group cannot be set the object is removed rather than left wider open.
#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace plat {

// Settings every shared object of the process is made with.
struct SharedMemorySettings {
    // Put in front of every object name; empty in the programs, a per-run text
    // in tests so parallel runs never meet.
    std::string namePrefix;
    // Group that gets read/write access besides the owner; -1 keeps the
    // creating process's group.
    gid_t group = static_cast<gid_t>(-1);
};
SharedMemorySettings& shared_memory_settings();

// "/" + prefix + name; empty when the name holds a "/", a control character or
// the result does not fit a shared-memory name.
std::string shared_object_name(const std::string& name);

// A mapping of part of an object; unmapped by its destructor.
class SharedMapping {
public:
    SharedMapping() = default;
    ~SharedMapping() { Unmap(); }
    SharedMapping(const SharedMapping&) = delete;
    SharedMapping& operator=(const SharedMapping&) = delete;
    SharedMapping(SharedMapping&& other) noexcept { *this = std::move(other); }
    SharedMapping& operator=(SharedMapping&& other) noexcept;

    void Unmap();
    uint8_t* Data() const { return data_; }
    size_t Size() const { return size_; }
    bool Writable() const { return writable_; }
    explicit operator bool() const { return data_ != nullptr; }

private:
    friend class SharedObject;
    uint8_t* data_ = nullptr;
    size_t size_ = 0;
    bool writable_ = false;
};

// A shared-memory object by name (as shared_object_name gives it).
class SharedObject {
public:
    SharedObject() = default;
    ~SharedObject() { Close(); }
    SharedObject(const SharedObject&) = delete;
    SharedObject& operator=(const SharedObject&) = delete;

    // Creates a new object of size bytes (zero-filled); false with errno
    // EEXIST when it exists already.
    bool CreateNew(const std::string& name, size_t size);
    // Opens an existing object for reading, or reading and writing.
    bool Open(const std::string& name, bool write);
    void Close();
    bool IsOpen() const { return fd_ >= 0; }
    // The object's size in bytes; -1 when it cannot be told.
    int64_t Size() const;
    // Maps length bytes from the start; an empty mapping on failure or when
    // the object is shorter than length.
    SharedMapping Map(size_t length, bool write) const;

    static bool Exists(const std::string& name);
    static bool Unlink(const std::string& name);
    // The names (as shared_object_name gives them) of the objects whose name
    // after the process's prefix starts with start (or is start).
    static std::vector<std::string> Named(const std::string& start);

private:
    int fd_ = -1;
    bool write_ = false;
};

// A named mutex shared between processes. Recursive for its owner thread.
// When the owner dies while holding it, the next Lock takes it over and makes
// it consistent, so a killed process never stalls the other side.
class NamedMutex {
public:
    // Creates or joins the mutex; IsUsable() tells whether that worked.
    explicit NamedMutex(const std::string& name);
    ~NamedMutex();
    NamedMutex(const NamedMutex&) = delete;
    NamedMutex& operator=(const NamedMutex&) = delete;

    bool IsUsable() const { return mapping_.Data() != nullptr; }
    // Waits without a time-out; false when the mutex is unusable.
    bool Lock();
    bool Unlock();
    // How many times a dead owner's lock was taken over by this object.
    int TakeOvers() const { return takeOvers_; }

private:
    SharedObject object_;
    SharedMapping mapping_;
    int takeOvers_ = 0;
};

} // namespace plat
