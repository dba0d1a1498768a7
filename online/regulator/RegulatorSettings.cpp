#include "online/regulator/RegulatorSettings.h"

#include <bit>
#include <cstdlib>
#include <fstream>
#include <map>

#include "core/buffers/DataBuffer.h"
#include "core/files/Paths.h"
#include "core/text/Format.h"
#include "core/units/Unit.h"
#include "core/units/UnitConversion.h"
#include "platform/ByteOrder.h"
#include "system/config/IniValues.h"

namespace k2200 {

double LeadingNumber(const std::string& text) {
    double value = 0.0;
    Tools::ParseLeadingReal(text, value);
    return value;
}

namespace {

constexpr int64_t kTicksPerSecond = 10'000'000;
constexpr uint32_t kPlain = kNoPrefix;
constexpr uint32_t kMilli = 5, kMicro = 6;

// The units a threshold text is searched for when it lacks the cell's own unit.
constexpr Unit kCandidates[] = {
    {kUnitRpm, kPlain},   {kUnitHertz, kPlain},     {kUnitCpm, kPlain},       {kUnitCps, kPlain},
    {kUnitG, kPlain},     {kUnitMeterPerSecond2, kPlain}, {kUnitMeterPerSecond, kMilli}, {kUnitMeterPerSecond, kPlain},
    {kUnitIps, kPlain},   {kUnitMeter, kMicro},     {kUnitMeter, kMilli},     {kUnitMil, kPlain},
    {kUnitCelsius, kPlain}, {kUnitFahrenheit, kPlain}, {kUnitKelvin, kPlain}, {kUnitNewton, kPlain},
    {kUnitPascal, kPlain}, {kUnitWatt, kPlain},     {kUnitTesla, kPlain},     {kUnitPercent, kPlain},
    {kUnitAmpere, kMilli}, {kUnitAmpere, kPlain},   {kUnitVolt, kMilli},      {kUnitVolt, kPlain},
};
static_assert(std::size(kCandidates) == 24);

std::map<std::string, double> parse_thresholds(const std::string& text) {
    std::map<std::string, double> out;
    size_t pos = 0;
    while (pos <= text.size()) {
        const size_t end = std::min(text.find(';', pos), text.size());
        const std::string pair = text.substr(pos, end - pos);
        const size_t comma = pair.find(',');
        if (pair.empty() || comma == std::string::npos || comma == 0 || comma + 1 == pair.size()) break;
        out[pair.substr(0, comma)] = LeadingNumber(pair.substr(comma + 1));
        pos = end + 1;
    }
    return out;
}

bool is_statics_interval_type(const DataCellTypeParam& p) {
    if (p.IsStaticType() || p.type == DataType::Korim || p.IsBinaryInput()) return true;
    const DataType inner = p.GetEffectiveType();
    return inner == DataType::BinaryInput;
}

// The relative threshold of a cell's override file, when it has one.
bool read_override(const std::string& dataFolder, uint32_t key, double& rel) {
    if (dataFolder.empty()) return false;
    std::ifstream file(path_join(path_join(dataFolder, "regulator"), format("%05u", key)), std::ios::binary);
    uint8_t bytes[8];
    if (!file.read(reinterpret_cast<char*>(bytes), sizeof bytes)) return false;
    rel = std::bit_cast<double>(plat::load_le<uint64_t>(bytes));
    return true;
}

} // namespace

double ThresholdForUnit(const Unit& unit, const std::string& text) {
    const auto map = parse_thresholds(text);
    if (const auto it = map.find(unit.ToText()); it != map.end()) return it->second;
    for (const Unit& candidate : kCandidates) {
        double factor = 0.0, offset = 0.0;
        if (!get_conversion(candidate, unit, factor, offset)) continue;
        const auto it = map.find(candidate.ToText());
        if (it != map.end()) return it->second * factor;
    }
    return 0.0;
}

RegulatorSettings MakeRegulatorSettings(const DataBuffer& buffer, const RegulatorParams& params,
                                        const std::string& dataFolder) {
    RegulatorSettings s;
    const DataCellTypeParam& type = buffer.CellParams();
    const DataCell& cell = buffer.Item().Cell();
    const size_t values =
        std::max<size_t>({buffer.complexValues.size(), type.GetStaticValueCount(), size_t{1}});
    auto unit_of = [&](size_t i) {
        const Unit* u = buffer.GetUnit(static_cast<int>(i));
        return u ? *u : Unit();
    };
    const double rel = LeadingNumber(params.rel);
    s.everyReading = type.GetDensityDuration100ns() != 0;
    if (cell.hasOptions) {
        const CellOptions& o = cell.options;
        s.fromScript = true;
        s.everyReading = s.everyReading || o.allReadings;
        s.checkChanges = o.checkChanges;
        s.saveInterval = int64_t{o.saveInterval} * kTicksPerSecond;
        s.minInterval = int64_t{o.minInterval} * kTicksPerSecond;
        s.summaryInterval = int64_t{o.summaryInterval} * kTicksPerSecond;
        s.saveFirstAfterCondition = o.saveFirstAfterCondition;
        s.intervalBelowMin = o.optD;
        s.ignoreBelow10Hz = o.optE;
        s.scriptAbs = o.absLimits;
        s.scriptRel = o.relLimits;
        s.scriptMin = o.minLimits;
        s.relative = o.relLimits;
        s.absolute = o.absLimits;
        s.minimum = o.minLimits;
        for (size_t i = s.relative.size(); i < values; ++i) s.relative.push_back(rel);
        for (size_t i = s.absolute.size(); i < values; ++i) s.absolute.push_back(ThresholdForUnit(unit_of(i), params.abs));
        for (size_t i = s.minimum.size(); i < values; ++i) s.minimum.push_back(ThresholdForUnit(unit_of(i), params.min));
    } else {
        s.everyReading = s.everyReading || params.allReadings;
        s.checkChanges = params.adaptive;
        s.saveFirstAfterCondition = params.alwaysSaveFirstAfterCondition;
        s.summaryInterval = int64_t{params.summaryIntervalSec} * kTicksPerSecond;
        s.minInterval = params.minIntervalSec * kTicksPerSecond;
        int64_t interval = params.staticsIntervalSave;
        if (!is_statics_interval_type(type))
            interval = type.GetDataLength() > params.shortDynamicMaxSamples ? params.longDynamicsIntervalSave
                                                                              : params.shortDynamicsIntervalSave;
        s.saveInterval = interval * kTicksPerSecond;
        double cellRel = rel;
        const uint32_t key = buffer.Item().cellId != 0 ? buffer.Item().cellId : buffer.ItemId();
        read_override(dataFolder, key, cellRel);
        for (size_t i = 0; i < values; ++i) {
            s.relative.push_back(cellRel);
            s.absolute.push_back(ThresholdForUnit(unit_of(i), params.abs));
            s.minimum.push_back(ThresholdForUnit(unit_of(i), params.min));
        }
    }
    s.delayAfterMin = int64_t{cell.hasDelayAfterMin ? static_cast<int64_t>(cell.delayAfterMin) : params.delayAfterMinSec} *
                      kTicksPerSecond;
    return s;
}

std::vector<std::string> RegulatorSettings::Describe() const {
    std::vector<std::string> lines;
    lines.push_back(fromScript ? "params from script" : "params from cfg");
    if (fromScript) {
        for (size_t i = 0; i < scriptRel.size(); ++i) lines.push_back(format("script rel%zu: %g", i, scriptRel[i]));
        for (size_t i = 0; i < scriptAbs.size(); ++i) lines.push_back(format("script abs%zu: %g", i, scriptAbs[i]));
        for (size_t i = 0; i < scriptMin.size(); ++i) lines.push_back(format("script min%zu: %g", i, scriptMin[i]));
    }
    lines.push_back(format("all readings: %d", everyReading ? 1 : 0));
    lines.push_back(format("check changes: %d", checkChanges ? 1 : 0));
    lines.push_back(format("check interval: %d", checkInterval ? 1 : 0));
    lines.push_back(format("save interval: %lld", static_cast<long long>(saveInterval / kTicksPerSecond)));
    lines.push_back(format("delay after min: %lld", static_cast<long long>(delayAfterMin / kTicksPerSecond)));
    for (size_t i = 0; i < relative.size(); ++i) {
        lines.push_back(format("rel%zu: %g", i, relative[i]));
        lines.push_back(format("abs%zu: %g", i, absolute[i]));
        lines.push_back(format("min%zu: %g", i, minimum[i]));
    }
    return lines;
}

} // namespace k2200
