#pragma once
// The settings of the online regulator: the record read from the "Regulator"
// section of the online configuration (and from each id section), the
// per-unit threshold texts, and the working settings one cell's regulator
// derives from the record or from its measurement's own options.
#include <cstdint>
#include <string>
#include <vector>

namespace k2200 {

class DataBuffer;
class Unit;

struct RegulatorParams {
    bool allReadings = false;                 // "all readings"
    bool checkHeads = true;                   // "check heads" (kept only)
    int32_t shortDynamicMaxSamples = 4096;    // "short dynamic max samples"
    int64_t staticsIntervalSave = 21600;      // "statics interval save", s
    int64_t shortDynamicsIntervalSave = 21600;  // "short dynamics interval save", s
    int64_t longDynamicsIntervalSave = 21600;   // "long dynamics interval save", s
    bool adaptive = true;                     // "adaptive"
    int64_t intervalCheckChanges = 21600;     // kept only
    int64_t intervalCheckRunups = 86400;      // kept only
    std::string min = "\xC2\xB5m,5;mm/s,0.5;g,0.3;mV,5;Hz,0.01";
    std::string rel = "0.05,0.1,0.2,0.5";
    std::string abs = "\xC2\xB5m,10;mm/s,0.3;g,0.5;mV,5;Hz,0.5";
    int32_t nMaxAbs = 50;                     // kept only
    double nMaxRel = 0.15;                    // kept only
    double nMinRel = 0.3;                     // kept only
    double signsRel = 0.2;                    // kept only
    int32_t runupsMax = 5;                    // kept only
    int32_t runupsMin = 2;                    // kept only
    uint32_t log = 0;                         // cell log level (0: no logs)
    uint32_t logLines = 5000;                 // "log lines"
    uint32_t param = 1;                       // kept only
    uint32_t summaryInterval = 86400;         // "summary interval [sec]"
    int32_t delayAfterMin = 0;                // "delay after min [sec]"
    bool alwaysSaveFirstAfterCondition = false;  // "always save first after condtion"
    int64_t minInterval = 0;                  // "min interval [sec]"
};

// The value the threshold text (pairs "unit,value" joined by ";") gives a
// unit: its own entry, else the first of a fixed list of units that converts
// into it and has an entry, times the conversion factor; else 0.
double ThresholdForUnit(const Unit& unit, const std::string& text);
// The leading number of a list text such as "0.05,0.1"; 0 without one.
double LeadingNumber(const std::string& text);

// What one cell's regulator works with (intervals in 100-ns ticks).
struct RegulatorSettings {
    bool everyReading = false;
    bool checkChanges = false;
    bool checkInterval = true;
    bool saveFirstAfterCondition = false;
    bool intervalBelowMin = false;
    bool ignoreBelow10Hz = false;
    int64_t saveInterval = 0;
    int64_t delayAfterMin = 0;
    int64_t minInterval = 0;
    int64_t summaryInterval = 0;
    std::vector<double> absolute, relative, minimum;  // one per value
    bool fromScript = false;
    std::vector<double> scriptAbs, scriptRel, scriptMin;  // the script's own lists

    // The parameter block of the cell log, one line per item.
    std::vector<std::string> Describe() const;
};

// The settings of the cell over buffer: from its measurement's options when
// it has them, else from params; dataFolder holds the "regulator" folder of
// relative-threshold override files (one per cell key, a little-endian double).
RegulatorSettings MakeRegulatorSettings(const DataBuffer& buffer, const RegulatorParams& params,
                                        const std::string& dataFolder);

} // namespace k2200
