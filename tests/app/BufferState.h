#pragma once
// Whether the engine has stored a reading into a buffer, read under the
// buffer's lock as the engine's thread writes it.
#include <mutex>

#include "core/buffers/DataBuffer.h"

namespace apptest {

inline bool HasData(const k2200::DataBuffer* buffer) {
    std::lock_guard lock(buffer->Mutex());
    return buffer->hasData;
}

} // namespace apptest
