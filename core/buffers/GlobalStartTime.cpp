#include "core/buffers/GlobalStartTime.h"

#include <mutex>

namespace k2200 {
namespace {

struct Record {
    std::mutex lock;
    bool set = false;
    plat::FileTime time = 0;
};

Record& record() {
    static Record r;
    return r;
}

} // namespace

void GlobalStartTime::Reset() {
    Record& r = record();
    std::lock_guard guard(r.lock);
    r.set = false;
    r.time = 0;
}

bool GlobalStartTime::SetOnce(plat::FileTime time) {
    Record& r = record();
    std::lock_guard guard(r.lock);
    if (r.set) return false;
    r.set = true;
    r.time = time;
    return true;
}

bool GlobalStartTime::Get(plat::FileTime& time) {
    Record& r = record();
    std::lock_guard guard(r.lock);
    if (r.set) time = r.time;
    return r.set;
}

} // namespace k2200
