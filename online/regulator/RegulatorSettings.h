#pragma once
// The working settings one cell's regulator derives from its configuration
// record (RegulatorParams) or from its measurement's own options, and the
// per-unit threshold texts.
#include <cstdint>
#include <string>
#include <vector>

#include "online/queue/RegulatorParams.h"

namespace k2200 {

class DataBuffer;
class Unit;

// The value the threshold text (pairs "unit,value" joined by ";") gives a
// unit: its own entry, else the first of a fixed list of units that converts
// into it and has an entry, times the conversion factor; else 0.
double ThresholdForUnit(const Unit& unit, const std::string& text);
// The leading number of a list text such as "0.05,0.1"; 0 without one or
// when it is not finite.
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
