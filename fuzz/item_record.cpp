// Reads a project item block (item, body and extra blocks); what was read
// must write and read back.
#include "core/records/ProjectItem.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::read_write_read<k2200::k2200_item>(data, size);
    return 0;
}
