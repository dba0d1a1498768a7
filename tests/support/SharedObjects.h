#pragma once
// The shared-memory objects that tests and fuzz targets make. They outlive the
// process until they are unlinked, so whatever a run makes it removes: a
// machine that runs the suites again and again would collect them otherwise.
// Header only: the fuzz targets use it without the test library.
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "platform/SharedMemory.h"

namespace testsupport {

// Where the system keeps the objects, one file per object name.
inline constexpr const char* kSharedObjectFolder = "/dev/shm";

// The names (without the leading "/") of the objects whose name holds text,
// sorted.
inline std::vector<std::string> SharedObjectsContaining(const std::string& text) {
    std::vector<std::string> names;
    std::error_code error;
    for (std::filesystem::directory_iterator it(kSharedObjectFolder, error), end; !error && it != end;
         it.increment(error)) {
        std::string name = it->path().filename().string();
        if (name.find(text) != std::string::npos) names.push_back(std::move(name));
    }
    std::sort(names.begin(), names.end());
    return names;
}

// Unlinks every object whose name begins with prefix; returns how many went.
inline int RemoveSharedObjectsUnder(const std::string& prefix) {
    int removed = 0;
    if (prefix.empty()) return removed;  // would be every object of the machine
    for (const std::string& name : SharedObjectsContaining(prefix))
        if (name.compare(0, prefix.size(), prefix) == 0 && ::shm_unlink(("/" + name).c_str()) == 0) ++removed;
    return removed;
}

// The name "base<pid>-more" of this process: it keeps parallel runs apart, and
// the program's final check (tests/support/main.cpp) finds objects left under it.
inline std::string ProcessPrefix(const std::string& base, const std::string& more = "") {
    return base + std::to_string(::getpid()) + "-" + more;
}

// Gives every shared object the process makes while it lives the name prefix
// ProcessPrefix(base, more), and at its end removes every object under that
// prefix (also those a child made that was handed it) and restores the prefix
// it found.
class SharedPrefixScope {
public:
    explicit SharedPrefixScope(const std::string& base, const std::string& more = "")
        : prefix_(ProcessPrefix(base, more)), saved_(plat::shared_memory_settings().namePrefix) {
        plat::shared_memory_settings().namePrefix = prefix_;
    }
    ~SharedPrefixScope() {
        RemoveSharedObjectsUnder(prefix_);
        plat::shared_memory_settings().namePrefix = saved_;
    }
    SharedPrefixScope(const SharedPrefixScope&) = delete;
    SharedPrefixScope& operator=(const SharedPrefixScope&) = delete;

    const std::string& Prefix() const { return prefix_; }

private:
    std::string prefix_;
    std::string saved_;
};

} // namespace testsupport
