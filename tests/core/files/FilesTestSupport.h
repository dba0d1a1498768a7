#pragma once
// Small helpers shared by the file-function tests.
#include <sys/stat.h>

#include <functional>
#include <string>

#include "core/files/LongProcessListener.h"

namespace filestest {

// Counts notifications; an optional hook runs on each (e.g. to cancel midway).
class RecordingListener : public k2200::ILongProcessListener {
public:
    void OnProgress() override {
        ++calls;
        if (hook)
            hook(*this);
    }
    int calls = 0;
    std::function<void(RecordingListener&)> hook;
};

inline bool IsLink(const std::string& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
}

} // namespace filestest
