#pragma once
// The free space of a recording: bytes, and the recording time they give.
#include <cstdint>

namespace k2200 {

struct RecordSpace {
    int64_t freeBytes = 0;
    int64_t time = 0;  // 100-ns ticks
};

} // namespace k2200
