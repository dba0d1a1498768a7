#pragma once
// The settings of one regulator group, as the "Regulator" section of the
// online configuration names them: built-in defaults, then what "online.cfg"
// and the ids file give. Intervals are seconds as the files hold them.
#include <cstdint>
#include <string>

namespace k2200 {

struct RegulatorParams {
    bool allReadings = false;                // "all readings"
    bool checkHeads = true;                  // "check heads" (read, never written)
    int32_t shortDynamicMaxSamples = 4096;   // "short dynamic max samples"
    int64_t staticsIntervalSave = 21600;     // "statics interval save"
    int64_t shortDynamicsIntervalSave = 21600;  // "short dynamics interval save"
    int64_t longDynamicsIntervalSave = 21600;   // "long dynamics interval save"
    bool adaptive = true;                    // "adaptive"
    int64_t intervalCheckChanges = 21600;    // "interval check changes"
    int64_t intervalCheckRunups = 86400;     // "interval check runups"
    std::string min = "\xC2\xB5m,5;mm/s,0.5;g,0.3;mV,5;Hz,0.01";  // "min"
    std::string rel = "0.05,0.1,0.2,0.5";    // "rel"
    std::string abs = "\xC2\xB5m,10;mm/s,0.3;g,0.5;mV,5;Hz,0.5";  // "abs"
    int32_t nMaxAbs = 50;                    // "n max abs"
    double nMaxRel = 0.15;                   // "n max rel"
    double nMinRel = 0.3;                    // "n min rel"
    double signsRel = 0.2;                   // "signs rel"
    int32_t runupsMax = 5;                   // "runups max"
    int32_t runupsMin = 2;                   // "runups min"
    uint32_t log = 0;                        // "log": 0 no cell logs
    uint32_t logLines = 5000;                // "log lines"
    uint32_t param = 1;                      // "param"
    uint32_t summaryIntervalSec = 86400;     // "summary interval [sec]"
    int32_t delayAfterMinSec = 0;            // "delay after min [sec]"
    bool alwaysSaveFirstAfterCondition = false;  // "always save first after condtion"
    int64_t minIntervalSec = 0;              // "min interval [sec]"

    bool operator==(const RegulatorParams&) const = default;
};

} // namespace k2200
