// Reads a measuring-place block with its sensors, channels, bearings, speed
// source, chained records and bump-test record; what was read must write and
// read back, equal to the record read first.
#include "core/records/MeasPlaceSettings.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::read_write_read<k2200::MeasPlaceSettings>(data, size);
    return 0;
}
