// A buffer of actual records (the cells' CMD_ACTUAL answers), as the engine's
// consistency check walks it: names, headers, parameter blocks and data of
// any length. The check never reads past the bytes it was given; a buffer it
// accepts still passes after one more whole copy of itself.
#include <cstdint>
#include <vector>

#include "fuzz/FuzzSupport.h"
#include "online/server/OnlineServerFn.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::quiet_log();
    // An exact copy, so a read past the end is one past the allocation.
    const std::vector<uint8_t> bytes(data, data + size);
    if (!k2200::OnlineServerFn::CheckConsistency(bytes.data(), bytes.size())) return 0;
    std::vector<uint8_t> twice = bytes;
    twice.insert(twice.end(), bytes.begin(), bytes.end());
    if (!k2200::OnlineServerFn::CheckConsistency(twice.data(), twice.size()))
        fuzz::fail("a sequence of consistent records is not consistent twice");
    return 0;
}
