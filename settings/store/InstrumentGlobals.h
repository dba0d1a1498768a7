#pragma once
// The instrument's global settings: the user's choices that hold for the whole
// program (language, units, precisions, graph and cursor defaults, route
// behaviour, recording and export options, screen and power options, the
// spectrum-evaluation coefficients, the shortcut table and the balancer
// defaults). One process-wide instance, filled from and written to the
// settings sections "globals", "SPEC EVALUATION", "SHORTCUTS" and "BALANCER".
// A plain copyable value apart from its interface.
#include <array>
#include <cstdint>
#include <string>

#include "core/balancer/BalancerSettings.h"
#include "core/cells/GraphSettings.h"
#include "core/params/GraphPropertiesGlobals.h"
#include "core/units/Unit.h"

class InstrumentGlobals : public k2200::GraphPropertiesGlobals {
public:
    static constexpr size_t kShortcutCount = 9;
    // The deflection-shape module in the shell's module numbering.
    static constexpr uint32_t kDeflectionShapeModule = 12;

    // The process-wide instance.
    static InstrumentGlobals& Global();

    // Defaults as listed below; anglesCounting follows the brand known now.
    InstrumentGlobals();

    // ---- the graph code's view ----
    bool IsPhaseRange360() const override { return phaseRange == 1; }
    // valueType of the spectrum graph defaults.
    int32_t GetDefaultDetectType() const override;
    k2200::Unit GetForceUnit() const override { return k2200::kNewton; }
    k2200::Unit GetAccelerationUnit() const override { return k2200::kG; }
    // ips or mm/s by the units type.
    k2200::Unit GetVelocityUnit() const override;
    // mil or µm by the units type.
    k2200::Unit GetDisplacementUnit() const override;

    // anglesCounting, but false while the deflection-shape module is open.
    bool GetAnglesCounting() const;
    bool IsDeviceModelKnown() const { return GetAnglesCounting(); }
    void SetAnglesCounting(bool flag) { anglesCounting = flag; }
    // Phase range 1 (0..360): a negative angle plus 360; otherwise an angle
    // above 180 minus 360. One step only.
    double NormalizePhase(double angle) const;
    bool GetSaveIcpValues() const { return saveIcpValues; }
    bool GetSaveOverloadValues() const { return false; }
    bool IsFullScreen() const { return !virtualUseWindow; }
    bool GetVirtualPowerOff() const { return virtualPowerOff; }
    // fpm or m/min by the units type.
    k2200::Unit GetLinearSpeedUnit() const;
    // A different scheme; for two user schemes (2) also a different name.
    bool IsColorSchemeChanged(int32_t scheme, const std::string& name) const;
    // A copy of the balancer defaults: units of the units type when its
    // amplitude unit is not set, the angle counting of this object.
    k2200::BalancerSettings GetBalancerSettings() const;
    // The six units of the given settings into the balancer defaults.
    void SetBalancerUnits(const k2200::BalancerSettings& settings);
    // For a project run without the main window.
    void PrepareForProjectRun();
    // The graph settings of a new measurement: the default record with the
    // spectrum graph defaults applied (no Y scale for a trend of single
    // readings) and no order axis chosen.
    k2200::GraphSettings DefaultGraphSettings(bool staticType) const;

    bool flag1 = false;
    bool analyserFlag = false;
    std::string record;               // "record": a recording or "live"
    std::string commandLineRecord;    // the command-line switch "record:"
    double minimalCoherence = 0.0;
    bool routeGraphVisibility = true;
    bool smallNumVisible = false;
    bool routeSave = true;
    bool routeForward = false;
    bool checkRouteSettings = true;
    bool checkOffRouteSettings = false;
    int32_t unitsType = 0;            // 1: imperial
    bool stopIfIcpError = false;
    int32_t cascadeSpectra = 32;
    std::string language = "ENG";
    int32_t dateFormat = 0;
    int32_t dcHibernateTimeout = 0;   // minutes
    int32_t speedUnit = k2200::kUnitHertz;
    int32_t frequencyUnit = k2200::kUnitHertz;
    double utilityFreq = 0.0;
    int32_t phaseRange = 0;           // 0: -180..180, 1: 0..360
    bool showCursorValues = false;
    bool alignGraphs = false;
    bool graphGrid = true;
    int32_t colorScheme = 0;
    uint32_t buttonTextColor = 0x00FFFFFFu;
    std::string colorSchemeName;
    int32_t cursorType = 0;
    int32_t recPlaySpeed = 1;
    int32_t recPlayStart = 0;
    int32_t wavEncoding = 0;
    int32_t turnOffDisplayAfter = 5;  // minutes
    bool anglesCounting = false;
    int32_t isoFilteringOrder = 1;
    bool dummy = true;
    uint8_t modulOffset = 0;
    bool askSaveData = true;
    int32_t bandLines = 3;
    double bandHz = 2.0;
    bool alwaysAllChannels = false;
    bool exitButton = true;
    int32_t precisionGraph = 3;
    int32_t precisionStatus = 3;
    int32_t precisionParams = 3;
    double phaseStabilityCoef = 0.866;
    int32_t minimumStaticHeight = 0;
    int32_t minimumDynamicHeight = 0;
    bool showCursor = false;
    std::string updatePath;
    int32_t obsoleteProjectSpace = 50;
    int32_t obsoleteProjectDays = 30;
    int32_t maxUpdateFiles = 10;
    bool useFlash = true;
    // "ONLINE", "always disable wd": the engine switches the reset board's
    // watchdog off when it ends (loaded and saved only by the engine).
    bool alwaysDisableWd = false;
    bool tryExternalFlash = false;
    bool exportQuestion = false;
    int32_t minimalMeasCountDownGraph = 4;
    int32_t minimalMeasCountDownGlobal = 4;
    double minimalSensorAnglesDifference = 0.5;
    // Converts the milliampere readings of DC inputs; 0 or less counts as 1.
    double dcInputResistor = 250.0;
    int32_t zeroEnvLines = 3;
    bool remeasuring = true;
    bool virtualUseWindow = true;
    bool virtualPowerOff = false;
    // The user may log the session off from the program (the log-off item);
    // off until the settings turn it on, so no log-off happens unasked.
    bool logOffOption = false;
    bool virtualUseStandardBmp = false;
    std::string virtualTitle;
    bool fastMultipleChannels = false;
    bool enableSpeedCheck = false;
    bool enableChangeSpeed = false;
    bool txtExport = false;
    bool flag2 = true;
    bool floatingAvg = false;
    bool temperatureFrames = false;
    std::string open;
    // The home screen's modules as module numbers ("1, 2, 6"), in their order;
    // empty: the instrument's own list. Read only, like "update path".
    std::string homeModules;
    bool enableTouchscreen = true;
    // Lasts while the program runs; not in the settings file.
    bool keyboardBacklight = false;
    bool flag3 = false;
    int32_t extUsbDefSetup = 2;
    std::string csvExtension = "csv";
    bool csvTrendFiles = false;
    bool csvInViewUnit = true;
    std::string dbRefs;
    std::array<int32_t, kShortcutCount> shortcuts = {26, 0, 0, 0, 0, 0, 0, 16, 0};
    int32_t screenshotOnBattery = 0;
    bool menuFlag = false;
    std::array<int32_t, 4> channelMasks = {-1, -1, -1, -1};
    int32_t numHwBoards = -1;
    bool currentTimeInRecords = false;
    int32_t peakSchema = 3;
    int32_t numHarms = 5;
    int32_t speedDetectionTolerancePercent = 5;
    double speedDetectionToleranceHz = 2.0;
    double faultMinSpeedHarmToTotalCoef = 0.0;
    double unbalMaxHarmToSpeedCoef = 0.2;
    double misalParalelMinSpeed2ToSpeedCoef = 1.1;
    double bearMedianMaskHalfSizeHz = 500.0;
    bool disableWatchdog = false;
    bool aboutFlag = false;
    bool batteryShowStatus = false;
    bool enableSoundCard = false;
    bool enablePulsora = false;
    bool viewTrendInsteadQr = false;
    bool logExtif = false;
    k2200::BalancerSettings balancer;
    bool saveIcpValues = false;
};

// The program's version text: "0.0.0.0" until LoadProgramVersionText.
const std::string& ProgramVersionText();
// The project version as "%02d%02d" of major and minor, then the third part as
// "%02d" when the third or fourth is not 0, then the fourth when it is not 0
// (1.2.3.0 gives "010203").
void LoadProgramVersionText();
std::string FormatProgramVersion(int major, int minor, int patch, int tweak);

// The configured 0 dB references from the "dB refs" text ("unit:value;...")
// into the table that k2200::db_reference consults; the table is emptied
// first, and parsing stops at the first entry whose name or value is empty.
void ParseDbReferences(const std::string& text);
