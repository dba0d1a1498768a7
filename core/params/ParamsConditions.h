#pragma once
// The limits and allowed-value lists that the analysis settings of a data cell
// are checked against. Each check either corrects a bad value (when the
// context asks for it) or appends a ParamIssue; no check ever throws. Every
// check takes a pointer to the value (null passes), the context and a pointer
// to the correction value (null: the value cannot be corrected and the issue
// is recorded instead), and answers true when the value passes or was
// corrected.
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "core/numeric/FftWindowSettings.h"
#include "core/params/LimitValue.h"
#include "core/params/NumberFormat.h"
#include "core/params/RecordSpace.h"
#include "core/sensors/Sensor.h"
#include "core/units/Unit.h"

namespace k2200 {

class DataCellTypeParam;
struct AveragesMode;
struct ChannelConditions;
struct LinesMode;
struct RecordSettings;
struct SamplesMode;
struct SignalSourceSettings;
struct SpeedUnit;
struct TriggerParam;
struct UnitConditions;
struct UnitScaling;

// The cell parameter identifiers named by issues (shared with the cell's
// parameter list).
enum CellParamId : uint32_t {
    kCellParamNone = 0,
    kCellParamType = 1,
    kCellParamSourceType = 2,
    kCellParamDuration = 3,
    kCellParamDetect = 5,
    kCellParamChannel1 = 7,
    kCellParamChannel2 = 8,
    kCellParamChannel3 = 9,
    kCellParamFmin = 11,
    kCellParamTolmFmin = 12,
    kCellParamDemodFmin = 13,
    kCellParamDemodLow = 14,
    kCellParamFmax = 15,
    kCellParamDemodFmax = 16,
    kCellParamRange = 17,
    kCellParamCenterFreq = 19,
    kCellParamTolmSampling = 20,
    kCellParamSamples = 21,
    kCellParamLines = 22,
    kCellParamOverlap = 27,
    kCellParamUnit = 28,
    kCellParamOrders = 30,
    kCellParamOrder = 31,
    kCellParamResolution = 32,
    kCellParamFrespResult = 33,
    kCellParamWin = 34,
    kCellParamWinShift = 35,
    kCellParamWinLength = 36,
    kCellParamWin2 = 37,
    kCellParamWinShift2 = 38,
    kCellParamWinLength2 = 39,
    kCellParamFrequency = 47,
    kCellParamPoles = 51,
    kCellParamRotorBars = 52,
    kCellParamLineFreq = 53,
    kCellParamSpeedFreq = 54,
    kCellParamVelFmin = 56,
    kCellParamAccFmin = 57,
    kCellParamVelLimitsMultiplier = 58,
    kCellParamAccLimitsMultiplier = 59,
    kCellParamBandsPerInterval = 61,
    kCellParamSamplingFreq = 62,
    // Signal-source and record settings of the record type.
    kCellParamSourceFs = 106,
    kCellParamRecordLength = 112,
    kCellParamRecordTrigger = 113,
    kCellParamTriggerLevel = 114,
    kCellParamTriggerChannel = 115,
    kCellParamPretrigger = 116,
};

enum ParamIssueKind : uint32_t {
    kIssueInvalidValue = 1,
    kIssueMustBeGreater = 2,
    kIssueMustBeLess = 3,
    kIssueMustBeLessOrEq = 4,
    kIssueMustBeGreaterOrEq = 5,
    kIssueMustBeLessThanOther = 6,      // paramId < otherParamId
    kIssueSameChannel = 7,
    kIssueMustBePositive = 8,
    kIssueMustBeNonNegative = 9,
    kIssueMustNotBeZero = 10,
    kIssueMustBeGreaterOrEqOther = 11,  // paramId >= otherParamId
    kIssueAtLeastFourTimesOther = 12,   // paramId >= 4 x otherParamId
    kIssueNoConditions = 13,            // checked without the instrument's conditions
};

// Tags of the limit objects attached to issues.
enum ParamLimitTag : int32_t {
    kLimitTagCount = 1,
    kLimitTagOrder = 2,
    kLimitTagFrequency = 3,
    kLimitTagPretrigger = 2,  // minutes; shares its code with the order tag
};

struct ParamIssue {
    uint32_t kind = 0;
    uint32_t paramId = 0;
    uint32_t otherParamId = 0;
    std::shared_ptr<const LimitValue> limit;  // may be empty
};

struct ParamCheckContext {
    ParamCheckContext(std::vector<ParamIssue>* issues_, bool autoCorrect_, int32_t unitSystem_,
                      std::vector<const Unit*> sensorUnits_, bool dcCurrent_)
        : issues(issues_), autoCorrect(autoCorrect_), unitSystem(unitSystem_),
          sensorUnits(std::move(sensorUnits_)), dcCurrent(dcCurrent_) {}

    std::vector<ParamIssue>* issues;  // may be null
    bool autoCorrect;
    int32_t unitSystem;               // 1 selects imperial default units
    std::vector<const Unit*> sensorUnits;
    bool dcCurrent;                   // DC inputs measure current
};

// ---- data type classes ----
bool data_type_uses_ac_channels(int32_t type);
bool data_type_is_binary_input(int32_t type);
bool data_type_is_dc(int32_t type);
bool data_type_feeds_density(int32_t type);
bool data_type_feeds_min_max(int32_t type);
bool data_type_allows_derived_quantities(int32_t type);
bool data_type_is_order_related(int32_t type);
bool data_type_is_spectrum_or_order(int32_t type);
bool data_type_has_fmax_range(int32_t type);
bool data_type_is_speed(int32_t type);
bool data_type_is_ir_temperature(int32_t type);
bool value_differs_from_one(double value);
bool value_not_negative(double value);

// One physical input of the instrument: its name and its sensor, and the unit
// the input delivers (the sensor's own, or the one its signal source fixes),
// which unit parameters point at.
struct InputDescription {
    InputDescription() = default;
    InputDescription(std::string name_, const Sensor& sensor_)
        : name(std::move(name_)), sensor(sensor_), unit(sensor_.GetUnit()) {}

    std::string name;
    Sensor sensor;
    Unit unit;
};

// A unit in which frequencies are shown: the factor from Hz and its text.
struct FreqUnit {
    double factor = 1.0;
    std::string text;
};

// Reports the free recording space for given recorder settings.
using RecordLengthCheck = std::function<RecordSpace(const SignalSourceSettings&, const RecordSettings&)>;

// What the fmax parameter of an order measurement gets: the key of its list
// and the lowest speed that the current settings can analyse (may be empty).
struct LowpassOrdSpecConditions {
    int32_t listKey = 1;
    std::function<double()> lowSpeed;
};

// The limits of the analysis settings and the instrument's possibilities
// (inputs, units, number formats, options) that the cell's parameter list
// hands to its parameters. The parameters keep pointers into it (texts, input
// units): it is shared by std::shared_ptr and outlives every list built from
// it.
struct ParamsConditions {
    using FloatList = std::span<const float>;
    using IntList = std::span<const int32_t>;

    ParamsConditions();

    // ---- the instrument's possibilities ----
    bool fixedType = false;      // the data type is not offered
    bool fixedChannels = false;  // no channel is offered
    int32_t typeChoice = 0;      // data-type selector of the data-type parameter (the instrument sets 3 or 4)
    std::string typeChoiceText;
    bool typeChoiceFlag = false;  // short data-type texts
    int32_t unitSystem = 0;       // 1 selects inch-based units
    // Every input of every group, group by group.
    std::vector<InputDescription> acInputs;
    std::vector<InputDescription> dcInputs;
    std::vector<InputDescription> tachoInputs;
    uint8_t acPerGroup = 4;
    uint8_t dcPerGroup = 4;
    uint8_t tachoPerGroup = 1;
    NumberFormat numberFormat{3, true, false, true};
    FreqUnit frequencyUnit;
    FreqUnit speedUnit;
    bool zeroIsNumber = false;
    bool lowpassFreeEntry = true;
    float vfdLimit = 500.0f;
    const TriggerParam* averagingLimits = nullptr;  // not owned; may be null
    uint32_t maxSamples = 4194304;
    uint32_t groupCount = 1;  // input groups
    Unit speedUnitRecord = Unit(kUnitHertz, 4);
    Unit accelerationUnit = Unit(kUnitG, 4);
    Unit velocityUnit = Unit(kUnitMeterPerSecond, 5);
    RecordLengthCheck recordLengthCheck;  // may be empty
    bool* allChannels = nullptr;          // the "all channels" switch; not owned, may be null
    bool multiBoard = false;
    std::vector<int32_t> boardFs;  // sampling frequency of each board
    int32_t defaultFs = 65536;
    uint32_t orderDivisor = 1;     // order sampling: the board's Fs divided by this

    // ---- what the cell's parameters get (implemented with the cells) ----
    // lastIndex from the AC inputs, groupSize acPerGroup.
    ChannelConditions GetChannelConditions(int32_t role) const;
    // Kind 1 with the sensor unit of AC input channel; the default {ips} or
    // {mm/s} with a trigger.
    UnitConditions GetUnitConditions(uint8_t channel, bool withTrigger, bool tachoType) const;
    // The same for two inputs; the default {mil} or {µm}.
    UnitConditions GetPairUnitConditions(uint8_t channel, uint8_t channel2, bool withTrigger, bool tachoType) const;
    UnitConditions GetEnvelopeUnitConditions(uint8_t channel) const;
    UnitConditions GetSoundUnitConditions(uint8_t channel) const;
    // The functions and modes below are bound to the cell, which outlives them.
    std::function<int()> GetFsProvider(const DataCellTypeParam& cell) const;
    std::function<double()> GetWindowConditions(const DataCellTypeParam& cell) const;
    LinesMode GetLinesConditions(const DataCellTypeParam& cell) const;
    SamplesMode GetSamplesConditions(const DataCellTypeParam& cell) const;
    AveragesMode GetAveragesConditions(const DataCellTypeParam& cell) const;
    bool GetOverlapEditable(const DataCellTypeParam& cell) const;
    bool GetTrigControlAllowed() const { return typeChoice != 0; }
    bool GetFullSpectrumAllowed() const { return typeChoice != 0; }
    std::function<double()> GetOrderConditions(const DataCellTypeParam& cell) const;
    LowpassOrdSpecConditions GetLowpassOrdSpecConditions(const DataCellTypeParam& cell) const;
    // The display scalings; their texts point into this record.
    UnitScaling GetFrequencyScaling() const;
    SpeedUnit GetSpeedScaling() const;

    uint8_t maxAcChannels = 4;
    uint8_t maxDcChannels = 4;
    uint8_t boardCount = 1;
    uint8_t maxBinaryInputs = 8;
    uint8_t maxOverlapPercent = 100;
    uint8_t auxByteLimit = 10;
    uint32_t countMin = 1;
    uint32_t countMax = 16;
    uint32_t countDefault = 4;
    float fminMin = 1.0f;
    float fminMax = 12800.0f;
    float velFminMin = 1.0f;
    float velFminMax = 10.0f;
    float vfdFminMin = 500.0f;
    float vfdFminMax = 25600.0f;
    float fmaxMin = 25.0f;
    float fmaxMax = 90000.0f;
    float tolmFminMin = 0.0f;
    float demodFminMin = 5.0f;
    float demodFminMax = 12800.0f;
    float demodFmaxMin = 25.0f;
    float demodFmaxMax = 90000.0f;
    float demodLowMin = 0.0f;
    float demodLowMax = 0.0f;
    double frequencyMin = 0.1;
    double frequencyMax = 2000.0;
    float integratedFminMin1 = 1.0f;
    float integratedFminMin2 = 1.0f;
    float integratedFminMax = 12800.0f;
    float centerFreqMin = 0.0f;
    float centerFreqMax = 90000.0f;
    float maxTriggerLevel = 10.0f;   // V, the tacho inputs' largest trigger level
    int32_t pretrigMin = -100;       // percent of the record
    int32_t pretrigMax = 100;
    float runupSpeedStepMin = 0.01f; // Hz
    float runupTimeStepMin = 0.1f;   // s
    double auxReal4 = 0.5;
    float windowLengthMin = 0.0f;
    uint16_t polesMin = 1;
    uint16_t polesMax = 100;
    uint16_t rotorBarsMin = 0;
    uint16_t rotorBarsMax = 500;
    float lineFreqMax = 1000.0f;
    float speedFreqMax = 1000.0f;
    float orderMin = 0.0f;
    float orderMax = 6400.0f;
    uint32_t resolutionMin = 4;
    uint32_t resolutionMax = 100000;
    uint32_t bandsPerIntervalMin = 1;
    uint32_t bandsPerIntervalMax = 10000;
    uint32_t durationMin = 1;
    uint32_t durationMax = 3600000;
    FloatList fsList;
    FloatList fsListWithByFmax;
    FloatList fmaxList25600;
    FloatList fmaxList90000Orders;
    FloatList fmaxList90000;
    FloatList fmaxList12800;
    IntList samplesList;
    IntList linesList;
    IntList linesListOrders;
    FloatList ordersList;
    FloatList tolmFsList;
    FloatList demodRangeList;
    FloatList fminSpecialList;
    IntList demodQuantities;
    IntList soundQuantities;

    // ---- generic checks ----
    static bool CheckPositive(uint32_t id, float* value, ParamCheckContext& ctx, const float* correction);
    // T: uint16_t, int32_t, uint32_t, float, double.
    template <class T>
    static bool CheckRange(uint32_t id, T* value, const T* min, const T* max, int32_t tag,
                           ParamCheckContext& ctx, const T* correction);
    static bool CheckInList(uint32_t id, float* value, FloatList list, ParamCheckContext& ctx,
                            const float* correction);
    // list may be null (none).
    static bool CheckRangeOrList(uint32_t id, float* value, const float* min, const float* max,
                                 const FloatList* list, int32_t tag, ParamCheckContext& ctx,
                                 const float* correction);

    // ---- checks of single settings ----
    bool CheckAccFmin(float* value, ParamCheckContext& ctx, const float* correction) const;
    bool CheckAccLimitsMultiplier(float* value, ParamCheckContext& ctx, const float* correction) const;
    bool CheckVelFmin(float* value, ParamCheckContext& ctx, const float* correction) const;
    bool CheckVelLimitsMultiplier(float* value, ParamCheckContext& ctx, const float* correction) const;
    bool CheckFmin(int32_t type, float* value, ParamCheckContext& ctx, const float* correction) const;
    bool CheckTolmFmin(int32_t type, float* value, ParamCheckContext& ctx, const float* correction) const;
    bool CheckDemodFmin(int32_t type, float* value, ParamCheckContext& ctx, const float* correction) const;
    bool CheckDemodLow(int32_t type, float* value, ParamCheckContext& ctx, const float* correction) const;
    bool CheckDemodFmax(int32_t type, float* value, ParamCheckContext& ctx, const float* correction) const;
    // companion: the sampling frequency of the same cell, may be null.
    bool CheckFmax(int32_t type, float* value, ParamCheckContext& ctx, const float* correction,
                   bool highFmaxAllowed, const float* companion) const;
    bool CheckFmaxInList12800(float* value, ParamCheckContext& ctx, const float* correction) const;
    bool CheckTolmSampling(int32_t type, float* value, ParamCheckContext& ctx, const float* correction) const;
    // companion: the fmax of the same cell, may be null.
    bool CheckSamplingFreq(int32_t mode, float* value, const float* companion, ParamCheckContext& ctx,
                           const float* correction) const;
    bool CheckSamples(int32_t type, int32_t* value, bool countMode, ParamCheckContext& ctx,
                      const int32_t* correction) const;
    bool CheckLines(int32_t type, int32_t* value, ParamCheckContext& ctx, const int32_t* correction) const;
    bool CheckOverlap(int32_t type, uint8_t* value, ParamCheckContext& ctx, const uint8_t* correction) const;
    bool CheckDemodRange(int32_t type, float* value, ParamCheckContext& ctx, const float* correction) const;
    bool CheckCenterFreq(float* value, ParamCheckContext& ctx, const float* correction) const;
    bool CheckFrequency(double* value, ParamCheckContext& ctx, const double* correction) const;
    bool CheckOrder(float* value, ParamCheckContext& ctx, const float* correction) const;
    bool CheckOrders(float* value, ParamCheckContext& ctx, const float* correction) const;
    bool CheckResolution(uint32_t* value, ParamCheckContext& ctx, const uint32_t* correction) const;
    bool CheckBandsPerInterval(uint32_t* value, ParamCheckContext& ctx, const uint32_t* correction) const;
    bool CheckDuration(uint32_t id, uint32_t* value, ParamCheckContext& ctx, const uint32_t* correction) const;
    bool CheckPoles(uint16_t* value, ParamCheckContext& ctx, const uint16_t* correction) const;
    bool CheckRotorBars(uint16_t* value, ParamCheckContext& ctx, const uint16_t* correction) const;
    bool CheckLineFreq(float* value, ParamCheckContext& ctx, const float* correction) const;
    bool CheckSpeedFreq(float* value, ParamCheckContext& ctx, const float* correction) const;
    bool CheckDetectType(uint32_t* value, ParamCheckContext& ctx, const uint32_t* correction) const;
    bool CheckFrespResult(uint32_t* value, ParamCheckContext& ctx, const uint32_t* correction) const;

    // ---- pairs ----
    // first < second unless second is 0; kind 6.
    bool CheckLessThan(uint32_t firstId, uint32_t secondId, float* first, float* second,
                       ParamCheckContext& ctx, const float* firstCorrection,
                       const float* secondCorrection) const;
    // first >= 4 x second; kind 12.
    bool CheckAtLeastFourTimes(uint32_t firstId, uint32_t secondId, int32_t* first, float* second,
                               ParamCheckContext& ctx, const int32_t* firstCorrection,
                               const float* secondCorrection) const;
    // 0-based channels; a null channel is absent. Only the last problem found
    // is recorded.
    bool CheckChannels2(int32_t type, uint8_t* first, uint8_t* second, ParamCheckContext& ctx,
                        const uint8_t* correction1, const uint8_t* correction2) const;
    bool CheckChannels3(int32_t type, uint8_t* first, uint8_t* second, uint8_t* third,
                        ParamCheckContext& ctx) const;
    // Corrects to the type's default unit.
    bool CheckUnit(int32_t type, Unit* unit, ParamCheckContext& ctx) const;
    // samples / fs give the record duration that a corrected length derives from.
    bool CheckWindow(ParamCheckContext& ctx, SpecWindowSettings* window, uint32_t samples, float fs) const;
    bool CheckWindow2(ParamCheckContext& ctx, SpecWindowSettings* window, uint32_t samples, float fs) const;
    static bool CheckNothing() { return true; }

    // ---- which limit applies to a type (null: none) ----
    const uint8_t* GetMaxChannels(int32_t type) const;
    const float* GetFminMin(int32_t type) const;
    const float* GetFminMax(int32_t type) const;
    const float* GetFmaxMin(int32_t type) const;
    const float* GetFmaxMax(int32_t type) const;
    const FloatList* GetFmaxList(int32_t type) const;
    const FloatList* GetFminSpecialList(int32_t type) const;
    const IntList* GetLinesList(int32_t type) const;
    const uint8_t* GetOverlapMax(int32_t type) const;
    const float* GetTolmFminMin(int32_t type) const;
    const float* GetTolmFminMax(int32_t type) const;
    const FloatList* GetTolmSamplingList(int32_t type) const;
    const float* GetDemodFminMin(int32_t type) const;
    const float* GetDemodFminMax(int32_t type) const;
    const float* GetDemodFmaxMin(int32_t type) const;
    const float* GetDemodFmaxMax(int32_t type) const;
    const float* GetDemodLowMin(int32_t type) const;
    const float* GetDemodLowMax(int32_t type) const;
    const IntList* GetSamplesList(int32_t type) const;
    const FloatList* GetDemodRangeList(int32_t type) const;
    const IntList* GetQuantityClasses(int32_t type) const;

    // ---- other operations ----
    // The test of CheckUnit without correction.
    bool IsUnitAllowed(int32_t type, bool dcCurrent, const std::vector<const Unit*>& sensorUnits,
                       const Unit& unit) const;
    // Keeps the fmin of an integrated quantity inside the integrator's range.
    void ClampIntegratedFmin(int32_t type, float& fmin, const Unit& cellUnit,
                             const std::vector<const Unit*>& sensorUnits) const;

private:
    bool WindowLengthCheck(ParamCheckContext& ctx, SpecWindowSettings& window, uint32_t samples, float fs,
                           uint32_t shiftId, uint32_t lengthId) const;
    bool UnitPasses(int32_t type, bool dcCurrent, const std::vector<const Unit*>& sensorUnits,
                    const Unit& unit, bool allowCurrent) const;
};

// The global conditions record, built with the defaults.
ParamsConditions& params_conditions();

} // namespace k2200
