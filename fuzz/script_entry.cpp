// Reads the script measurement entry (item block and value block) from a stored block; what was read must write and read back.
#include "core/records/ScriptEntry.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::read_write_read<k2200::ScriptEntry>(data, size);
    return 0;
}
