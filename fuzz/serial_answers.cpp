// Answers of the small serial boards as their clients take them: the error
// code of "ERR:<hex>;" and the temperature board's "<hex>,<temperature>;",
// each from the 15-character answer buffer; the same text as a "file path"
// setting of the temperature board and as a DC channel list.
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "engine/boards/TemperatureBoard.h"
#include "fuzz/FuzzSupport.h"
#include "system/serial/SerialDevice.h"
#include "system/text/TextHelpers.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::quiet_log();
    const std::string text(fuzz::as_text(data, size));
    char answer[utils::SerialDevice::kMaxAnswer + 1] = {};
    std::memcpy(answer, data, size < utils::SerialDevice::kMaxAnswer ? size : utils::SerialDevice::kMaxAnswer);
    (void)utils::SerialDevice::ParseErrorCode(answer);
    float temperature = 0.0f;
    if (ParseTemperatureAnswer(answer, temperature) == TemperatureAnswer::kOk &&
        (!std::isfinite(temperature) || temperature >= DcValueProvider::kNoValue))
        fuzz::fail("a temperature that reads as no value was accepted");

    const std::string folder = "/var/k2200/log";
    const std::string path = TemperatureLogPath(text, folder);
    if (!path.empty() && (path.compare(0, folder.size() + 1, folder + "/") != 0 || path.find("/../") != std::string::npos))
        fuzz::fail("a data log path outside the log folder was accepted");

    std::vector<int> list;
    const bool good = utils::ParseIntList(list, text, ",");
    if (good && list != utils::ParseIntList(text, ",")) fuzz::fail("the two channel list parsers differ");
    return 0;
}
