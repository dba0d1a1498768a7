// Reads the unit block (36 and 48 bytes) from a stored block; what was read must write and read back.
#include "core/units/Unit.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::read_write_read<k2200::Unit>(data, size);
    return 0;
}
