#pragma once
// The small process-wide settings records that the settings store fills from
// its module sections and that the program reads where it needs them: the log
// switches, the run-up limits, the Korim and lubrication modules, the speed
// check, the WAV export, the ultrasound module with its sensor, the IR camera,
// the stethoscope, the MCA module, the long-term average, the DC inputs, the
// multiplexer and the battery levels. Plain values; they change only while no
// measurement runs.
#include <cstdint>
#include <string>
#include <vector>

#include "core/cells/CellMembers.h"
#include "core/records/SpeedCheckSettings.h"
#include "core/sensors/Sensor.h"
#include "core/units/Unit.h"

// Section "LOG"; the level lives in the application log.
struct LogSettings {
    bool useSendingLogs = false;
    bool logDataHeads = false;   // the frame-head check also logs the heads that pass
    bool logData = false;        // sources record their raw blocks
    bool logOpcSaves = false;
    bool logDensity = false;     // dependent processors log more
    bool logLoops = false;       // the engine keeps its loop log
    int32_t logLoopsFiles = 2;
    int32_t logLoopsLines = 1000000;
    bool logAlive = true;        // the online supervisor starts its alive companion
    bool logSulve = false;       // each wireless source keeps a device log
};

// Section "RUNUP GLOBALS".
struct RunupGlobals {
    static constexpr int64_t kTicksPerDay = 864000000000LL;
    static constexpr int64_t kTicksPerHour = 36000000000LL;
    static constexpr int64_t kTicksPerMinute = 600000000LL;
    // The analyser module in the shell's numbering, which counts readings.
    static constexpr uint32_t kAnalyserModule = 3;

    int32_t maxMemorySize = 1000;  // MiB
    int32_t timeUnit = 0;          // 0 days, 1 hours, 2 minutes
    int32_t length = 0;            // in timeUnit
    int32_t trendAxe = 0;
    int32_t onlineTrendMinutes = 0;
    int32_t maxReadings = -1;      // kept when the rest is reset

    // maxMemorySize MiB in bytes: 0 gives 1 MiB; above 10000, and a negative
    // size (a wrapped value, never a wish for less), count as 10000.
    uint64_t GetMaxMemoryBytes() const;
    // length in 100-ns ticks by timeUnit.
    int64_t GetMaxDuration() const;
    // maxReadings above 0, the analyser module open and count above it.
    bool IsReadingLimitReached(int32_t count, uint32_t currentModule) const;
    // 1000 and four zeros; maxReadings untouched.
    void ResetLimits();
};

// Section "LUBRI".
struct LubriSettings {
    uint8_t channel = 0;
};

// Section "Wav Export".
struct WavExportSettings {
    std::vector<double> ac = {1.0, 1.0, 1.0, 1.0};  // per-channel values
    int32_t rangeType = 1;
    double rangeValue = 1.5;
    bool mixer = false;
    bool tacho = false;
};

// Sections "ULTRASOUND" and "Ultrasound Sensor".
struct UltrasoundSettings {
    UltrasoundSettings();
    // The default sensor with ICP off, 200 mV/Pa.
    static k2200::Sensor DefaultSensor();

    int32_t dbMin = 0;
    int32_t dbMax = 120;
    k2200::Sensor sensor;
};

// Section "IR CAMERA".
struct IrCameraSettings {
    k2200::Unit unit = k2200::kDegC;  // only the id is stored
    float emissivity = 0.95f;
    int32_t colorSpectrum = 0;
    bool isUserScale = false;
    double scaleMinimum = 273.15;
    double scaleMaximum = 373.15;
};

// Section "STETHOSCOPE": only the channel flag is stored.
struct StethoscopeSettings {
    double playbackSpeed = 1.0;
    bool stereo = false;
};

// Section "LONG TERM AVG", read only.
struct LongTermAvgSettings {
    int32_t report = 0;
    bool createTrend = false;
    uint32_t interval1 = 3600;     // seconds
    uint32_t interval2 = 82800;
    uint32_t interval3 = 518400;
    uint32_t interval4 = 1814400;
};

// Section "INSTRUMENT".
struct InstrumentDcSettings {
    bool dcInputInMilliamps = false;
    double dcInputResistor = 250.0;  // ohm
};

// Section "MULTIPLEXER".
struct MultiplexerSettings {
    int32_t port = -1;               // COM port of the multiplexer; negative: none
    int32_t baud = 115200;
    bool setIcp = true;
    bool dcAndTachoMultiplexed = true;  // DC and tacho totals follow the slots
};

// Section "BATTERY LEVELS": texts the battery monitor converts itself.
struct BatteryLevels {
    std::string critical;
    std::string shutdown;
};

struct ModuleSettings {
    // The process-wide records.
    static ModuleSettings& Global();

    LogSettings log;
    RunupGlobals runup;
    k2200::KorimParams korim;
    LubriSettings lubri;
    k2200::SpeedCheckSettings speedCheck;
    WavExportSettings wavExport;
    UltrasoundSettings ultrasound;
    IrCameraSettings irCamera;
    StethoscopeSettings stethoscope;
    k2200::McsaParams mca;
    LongTermAvgSettings longTermAvg;
    InstrumentDcSettings instrument;
    MultiplexerSettings multiplexer;
    BatteryLevels battery;
};
