// Reads the sensor block (name, sensitivity, calibration and type fields) from a stored block; what was read must write and read back.
#include "core/sensors/Sensor.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::read_write_read<k2200::Sensor>(data, size);
    return 0;
}
