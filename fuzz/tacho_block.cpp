// Reads the tacho settings block from a stored block; what was read must write and read back.
#include "core/sensors/TachoSettings.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::read_write_read<k2200::TachoSettings>(data, size);
    return 0;
}
