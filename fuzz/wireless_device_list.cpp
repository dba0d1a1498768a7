// The wireless device list "wendle.json" (the known device serial numbers),
// read from a sensors folder as the program reads it. A list that was read
// must read back equal once written.
#include <cstdint>
#include <vector>

#include "core/sensors/SensorDescription.h"
#include "fuzz/FuzzSupport.h"
#include "system/utils/UtilsError.h"
#include "system/utils/WirelessDeviceFiles.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::quiet_log();
    fuzz::write_input(data, size, utils::kWendleConfigFile);
    std::vector<uint32_t> serials;
    try {
        utils::ReadWendleCommonParams(fuzz::work_dir(), serials);
    } catch (const utils::UtilsError&) {
        return 0;
    }
    Json::Value root(Json::objectValue);
    k2200::json_set_uint_list(root, "sns", serials);
    std::vector<uint32_t> back;
    if (!k2200::json_get_uint_list(root, "sns", back, 0)) fuzz::fail("a written device list does not read back");
    if (back != serials) fuzz::fail("a written device list reads back different");
    return 0;
}
