// A sensor's sensitivities file for the calibration bench: every entry taken
// is a finite number, and a file that parses is never empty.
#include <cmath>

#include "fuzz/FuzzSupport.h"
#include "modules/calibration/SensitivityLookup.h"
#include "settings/store/KpConfig.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::quiet_log();
    if (size > 65536) return 0;
    calibration::SensitivityTable table;
    const std::string error = calibration::ParseSensitivities(fuzz::as_text(data, size), table);
    if (!error.empty()) return 0;
    if (table.empty()) fuzz::fail("a file without entries was taken");
    for (const auto& [frequency, row] : table)
        for (const auto& [amplitude, sensitivity] : row)
            if (!std::isfinite(frequency) || !std::isfinite(amplitude) || !std::isfinite(sensitivity))
                fuzz::fail("a number that is not finite was taken");

    // The lookup over the same file gives a finite coefficient or an error.
    k2200::KpSensorSettings sensor;
    sensor.file = fuzz::write_input(data, size, "sensitivities.txt");
    sensor.unit = "g";
    calibration::SensitivityLookup lookup(sensor, "mm/s", 0, 0);
    if (lookup.errorText.empty() && !std::isfinite(lookup.coefficient)) fuzz::fail("an infinite coefficient");
    return 0;
}
