#include "settings/store/ModuleSettings.h"

ModuleSettings& ModuleSettings::Global() {
    static ModuleSettings records;
    return records;
}

uint64_t RunupGlobals::GetMaxMemoryBytes() const {
    const int32_t mib = maxMemorySize == 0 ? 1 : (maxMemorySize < 0 || maxMemorySize > 10000) ? 10000 : maxMemorySize;
    return static_cast<uint64_t>(mib) * 1048576u;
}

int64_t RunupGlobals::GetMaxDuration() const {
    const int64_t unit = timeUnit == 1 ? kTicksPerHour : timeUnit == 2 ? kTicksPerMinute : kTicksPerDay;
    return static_cast<int64_t>(length) * unit;
}

bool RunupGlobals::IsReadingLimitReached(int32_t count, uint32_t currentModule) const {
    return maxReadings > 0 && currentModule == kAnalyserModule && count > maxReadings;
}

void RunupGlobals::ResetLimits() {
    maxMemorySize = 1000;
    timeUnit = 0;
    length = 0;
    trendAxe = 0;
    onlineTrendMinutes = 0;
}

UltrasoundSettings::UltrasoundSettings() : sensor(DefaultSensor()) {}

k2200::Sensor UltrasoundSettings::DefaultSensor() {
    k2200::Sensor sensor;
    sensor.icp = false;
    sensor.sensitivity = 200.0f;
    sensor.unit = k2200::kPa;
    return sensor;
}
