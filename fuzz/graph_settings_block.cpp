// Reads a graph settings block; what was read must write and read back, equal
// to the record read first.
#include "core/cells/GraphSettings.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::read_write_read<k2200::GraphSettings>(data, size);
    return 0;
}
