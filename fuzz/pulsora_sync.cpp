// Windows of the Pulsora's byte stream searched for a frame head: the answer
// lies inside the window and points at the sign (or its start at the end).
#include <cstdint>

#include "engine/sources/PulsoraSync.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const k2200::PulsoraHeadMatch m = k2200::FindPulsoraHead(data, size);
    if (m.position > size) fuzz::fail("position beyond the window");
    if (m.position == size) return 0;
    static constexpr uint8_t kSign[3] = {'Q', 'R', '7'};
    for (size_t i = 0; i < 3 && m.position + i < size; ++i)
        if (data[m.position + i] != kSign[i]) fuzz::fail("the position holds no sign");
    for (size_t s = 0; s < m.position; ++s)
        if (data[s] == 'Q' && (s + 1 >= size || data[s + 1] == 'R') && (s + 2 >= size || data[s + 2] == '7'))
            fuzz::fail("an earlier sign was missed");
    return 0;
}
