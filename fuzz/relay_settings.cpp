// Reads a relay-settings block, and the same bytes as an item's extra record;
// what was read must write and read back.
#include "core/records/ItemExtra.h"
#include "core/records/RelaySettings.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::read_write_read<k2200::RelaySettings>(data, size);
    fuzz::read_write_read<k2200::ItemExtra>(data, size);
    return 0;
}
