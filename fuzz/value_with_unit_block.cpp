// Reads a value with its unit from a stored block; what was read must write and read back.
#include "core/units/ValueWithUnit.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::read_write_read<k2200::ValueWithUnit>(data, size);
    return 0;
}
