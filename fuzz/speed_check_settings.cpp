// Reads the speed-check settings block from a stored block; what was read must write and read back.
#include "core/records/SpeedCheckSettings.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::read_write_read<k2200::SpeedCheckSettings>(
        data, size, [](const k2200::SpeedCheckSettings& a, const k2200::SpeedCheckSettings& b) { return a == b; });
    return 0;
}
