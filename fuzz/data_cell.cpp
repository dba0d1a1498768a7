// Reads a data-cell block (cell parameters, graph settings, readings, options,
// speed source); what was read must write and read back.
#include "core/records/DataCell.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::read_write_read<k2200::DataCell>(data, size);
    return 0;
}
