// Long-term average state files: the bytes read as the averager reads its
// state; a state that reads whole writes back to the same size and reads back
// equal.
#include <cstdint>
#include <vector>

#include "core/records/VexelPointValues.h"
#include "core/streams/StreamMem.h"
#include "fuzz/FuzzSupport.h"
#include "processing/averaging/LongTermAverager.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::quiet_log();
    if (size == 0 || size > 1 << 20) return 0;
    constexpr int64_t kHour = 36'000'000'000;
    k2200::VexelPointValues values;
    LongTermAverager a(&values, kHour, 23 * kHour, 144 * kHour, 504 * kHour);
    k2200::StreamMem in;
    in.OpenReadOnly(data, static_cast<uint32_t>(size));
    if (!a.Read(in)) return 0;
    std::vector<uint8_t> bytes;
    k2200::StreamMem out;
    out.OpenVector(&bytes);
    if (!a.Write(out) || bytes.size() != a.BlockSize()) fuzz::fail("a state read whole does not write back");
    k2200::VexelPointValues other;
    LongTermAverager b(&other, kHour, 23 * kHour, 144 * kHour, 504 * kHour);
    k2200::StreamMem again;
    again.OpenReadOnly(bytes.data(), static_cast<uint32_t>(bytes.size()));
    if (!b.Read(again) || !(a == b)) fuzz::fail("the written state reads back different");
    // A few samples over the read state.
    for (int i = 0; i < 8; ++i) {
        const plat::FileTime t = 133'000'000'000'000'000 + i * kHour / 2;
        a.AddSample({t, t, double(i), 0, true});
    }
    return 0;
}
