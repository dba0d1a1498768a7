#pragma once
// The description of one measurement of a measuring point: its data type, a
// subtype and the analysis parameters of that type (CellMembers.h). A plain
// value: copied whole, held by data cells, presets and data buffers, and
// stored as one framed block in front of measured records and in projects.
//
// Effective type: a Density (34) or MinMax (35) cell analyses like its source
// type; every reader and query works on `sourcetype` for them and on `type`
// otherwise, unless it says "raw".
//
// Field queries come in three shapes: GetX() gives a pointer to the field of
// the effective type's member, or null when that type has no such field; its
// const twin; and GetX(out), which copies the field and answers whether there
// was one.
//
// Stored values are never trusted as divisors: a derived value whose divisor
// (fmax, lines, resolution, tolmfs, Fs ...) is 0 gives 0. The values read stay
// as stored; Validate repairs them.
#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "core/cells/CellMembers.h"
#include "core/cells/TriggerParam.h"
#include "core/params/ParamEnums.h"
#include "core/units/Unit.h"

namespace k2200 {

class Param;
class Stream;
struct ParamsConditions;
struct ParamCheckContext;
struct RecordParamsConditions;

#define K2200_CELL_QUERY(T, Name)                                                           \
    T* Name();                                                                              \
    const T* Name() const { return const_cast<DataCellTypeParam*>(this)->Name(); }          \
    bool Name(T& out) const {                                                               \
        const T* field = Name();                                                            \
        if (field) out = *field;                                                            \
        return field != nullptr;                                                            \
    }

class DataCellTypeParam {
public:
    using ParamsConditions = k2200::ParamsConditions;

    static constexpr uint32_t kRecordSize = 408;
    static constexpr int32_t kManualEntrySubtype = 1000;

    uint32_t size = kRecordSize;  // in memory only
    DataType type = DataType::Wideband;
    QR7_Subtype subtype = QR7_Subtype::Measured;
    CellMember params = WidebandParams{};
    DataType sourcetype = DataType::Wideband;
    uint32_t duration = 0;  // seconds; density and min/max
    DensityInterval interval = DensityInterval::Octave;
    uint32_t bandsperinterval = 5;

    // The record every new or reset record is a copy of.
    static const DataCellTypeParam& Default();

    // ---- stored form ----
    // Replaces the record by the one stored in the block at the stream's
    // position and leaves the stream at the block's end. Fields that an older
    // block lacks keep their defaults, and the stored fields of older versions
    // are carried over; what a newer block adds is skipped. False with the
    // stream's code: 7 for a type no record knows, 20 for a block that ends
    // inside a field or is read past its end, 25 for a damaged reserved block
    // or an unknown position.
    bool Read(Stream& stream);
    // Writes the block: type, subtype, the source type of a density or
    // min/max cell, the member's nested block and the density or min/max
    // block. The member's legacy fields are first recomputed in the record
    // (RefreshLegacyFields); afterwards the record holds what reading the
    // block back gives. False with the stream's code: 7 for a type without
    // a layout or a member that is not its type's (after type, subtype and
    // source type were written), else the write's code.
    bool Write(Stream& stream);
    // The block length Write announces.
    uint32_t GetSerializedSize() const;
    // The fields kept for readers of older layouts, from their newer fields:
    // the averages byte (at most 255), the old upper band edge (the band edge
    // when Fs is 0 or the standard Fs of it, else 0), the old resolution
    // exponent, the above-3200-Hz flag; obsolete blocks as empty ones.
    void RefreshLegacyFields();
    // RefreshLegacyFields, then the fields as reading them back gives them: a
    // record in this form compares equal to its own stored copy.
    void SettleLegacyFields();

    // ---- comparisons ----
    // The same measurement: equal heads and equal analysis fields.
    bool IsEqual(const DataCellTypeParam& other) const;
    // As IsEqual, but an Fs of 0 equals the table Fs of the same fmax.
    bool IsEqualEx(const DataCellTypeParam& other) const;
    // Equal, or the data of the two records have the same shape and scale.
    bool IsCompatible(const DataCellTypeParam& other) const;

    // ---- type ----
    DataType GetEffectiveType() const;
    // Sets type (setType) or the source type to the new type; nothing when the
    // field already holds it. The member becomes the new effective type's
    // defaults, and the settings the old and new type share are carried over:
    // the upper band edge raised to the standard list where the new type has
    // lines, lines made from samples and samples from lines, averaging types
    // mapped between spectra and the basic set, the unit of displacement types
    // chosen for the unit system (1 imperial). A new density or min/max cell
    // takes the old cell as its source where it may serve as one, else a
    // Wideband or spectrum source made from it; a density or min/max cell
    // keeps its duration (and bands).
    void SetType(DataType newType, int32_t unitSystem, bool setType);

    // ---- setters ----
    // Each stores *value into its setting and answers true when the effective
    // type has the setting and a value is given; otherwise nothing changes and
    // the answer is false.
    bool SetChannel1(const uint8_t* value);
    bool SetChannel2(const uint8_t* value);
    bool SetChannel3(const uint8_t* value);  // motor current
    bool SetUnit(const Unit* value);
    bool SetAvgNum(const uint32_t* value);
    bool SetSpecAvgType(const SpecAveragingTypes* value);
    bool SetSpecAvgTypeEx(const SpecAveragingTypesEx* value);
    bool SetStatAvgType(const StatAveragingTypes* value);
    bool SetDetectType(const DetectTypes* value);
    bool SetHighpass(const float* value);
    // Stored raised to the standard list of upper band edges.
    bool SetLowpass(const float* value);
    bool SetTolmFs(const float* value);
    bool SetTolmHighpass(const float* value);
    bool SetLines(const int32_t* value);
    bool SetSamples(const int32_t* value);
    bool SetTrigControl(const bool* value);
    bool SetOverlap(const uint8_t* value);
    bool SetResolution(const uint32_t* value);
    bool SetFrequency(const double* value);
    bool SetOrders(const OrdersParam* value);
    // The envelope band of types 12-14.
    bool SetDemodHighpass(const float* value);
    bool SetDemodLowpass(const float* value);
    // Types 4 and 54, only while not a full spectrum.
    bool SetTrueZoom(const bool* value);
    // Types 4 and 29.
    bool SetTwoChannel(const bool* value);
    bool SetWindow(const SpecWindowSettings* value);
    // Types 4 and 54 with the full spectrum, and 11.
    bool SetSecondWindow(const SpecWindowSettings* value);
    // The envelope spectrum's own band of type 13 (its lowest frequency and
    // its range), apart from the envelope filter's band.
    bool SetEnvFmin(const float* value);
    bool SetEnvRange(const float* value);
    // The integration time of type 21, in seconds.
    bool SetEqTime(const int32_t* value);
    // The evaluation bands and limit multipliers of type 23.
    bool SetVelFmin(const float* value);
    bool SetVelLimitsMultiplier(const float* value);
    bool SetAccFmin(const float* value);
    bool SetAccLimitsMultiplier(const float* value);
    // The scaling of a finished record of type 7 (1 by peak, else by RMS).
    bool SetTolmSpare(const uint32_t* value);
    // The settings of a condition point, type 52.
    bool SetMachineId(const uint32_t* value);
    bool SetMachinePartId(const uint32_t* value);
    bool SetPointDirection(const PointDirection* value);
    bool SetBearingType(const uint32_t* value);
    bool SetMachineType(const uint32_t* value);
    bool SetMachineSeverity(const VexelSeverity* value);
    bool SetBearingSeverity(const VexelSeverity* value);
    bool SetVelSpec(const SpecParams* value);
    bool SetAccSpec(const SpecParams* value);
    bool SetDiagnosticType(const uint32_t* value);
    bool SetVelThreshold(const float* value);
    bool SetAccThreshold(const float* value);
    bool SetDensityInterval(const DensityInterval* value);  // type 34
    bool SetBandsPerInterval(const uint32_t* value);         // type 34
    bool SetDuration(const uint32_t* value);                 // types 34, 35

    // The lines of other, or lines made from its samples (the type's lines
    // stay beyond the table); false when this type has no lines or other
    // neither.
    bool SetLinesFrom(const DataCellTypeParam& other);
    // The samples of other, or samples made from its lines.
    bool SetSamplesFrom(const DataCellTypeParam& other);
    // The averaging type of other, mapped between spectra and the basic set.
    bool CarryAvgType(const DataCellTypeParam& other);
    // The unit chosen for this type in the unit system.
    bool SetUnitFromList(int32_t unitSystem);
    // A condition point's severity blocks updated for the speed window.
    bool SetSeverityLevels(double minimum, double maximum);

    // Calls f with the member as held.
    template <class F>
    void Visit(F f) const {
        std::visit(f, params);
    }

    // The member of the effective type, when the record holds it.
    template <class M>
    M* Member() {
        return std::get_if<M>(&params);
    }
    template <class M>
    const M* Member() const {
        return std::get_if<M>(&params);
    }

    // ---- field queries ----
    K2200_CELL_QUERY(uint8_t, GetChannel1)
    K2200_CELL_QUERY(uint8_t, GetChannel)
    K2200_CELL_QUERY(uint8_t, GetChannel2)
    K2200_CELL_QUERY(uint8_t, GetSecondChannel)
    K2200_CELL_QUERY(uint8_t, GetChannel3)
    uint8_t* GetChannelByIndex(int index);
    const uint8_t* GetChannelByIndex(int index) const {
        return const_cast<DataCellTypeParam*>(this)->GetChannelByIndex(index);
    }
    K2200_CELL_QUERY(int32_t, GetNumSamples)
    // The samples, or the samples that the lines need; false when neither.
    bool GetRecordSamples(int32_t& out) const;
    K2200_CELL_QUERY(int32_t, GetLines)
    K2200_CELL_QUERY(float, GetFmax)
    K2200_CELL_QUERY(float, GetOrderFmax)
    K2200_CELL_QUERY(float, GetFmin)
    K2200_CELL_QUERY(float, GetFsField)
    K2200_CELL_QUERY(float, GetTolmFs)
    K2200_CELL_QUERY(float, GetTolmFmin)
    K2200_CELL_QUERY(float, GetDemodFmin)
    K2200_CELL_QUERY(float, GetDemodFmax)
    K2200_CELL_QUERY(float, GetVfdFmin)
    K2200_CELL_QUERY(float, GetVfdFmax)
    K2200_CELL_QUERY(DetectTypes, GetDetectType)
    K2200_CELL_QUERY(Component, GetComponent)
    K2200_CELL_QUERY(uint32_t, GetAvgNum)
    K2200_CELL_QUERY(StatAveragingTypes, GetStatAvgType)
    K2200_CELL_QUERY(SpecAveragingTypes, GetSpecAvgType)
    K2200_CELL_QUERY(SpecAveragingTypesEx, GetSpecAvgTypeEx)
    K2200_CELL_QUERY(uint8_t, GetOverlap)
    K2200_CELL_QUERY(Unit, GetUnit)
    K2200_CELL_QUERY(SpecWindowSettings, GetWindow)
    K2200_CELL_QUERY(SpecWindowSettings, GetSecondWindow)
    K2200_CELL_QUERY(bool, GetTrigControl)
    K2200_CELL_QUERY(OrdersParam, GetOrdersParam)
    K2200_CELL_QUERY(uint32_t, GetResolution)
    K2200_CELL_QUERY(double, GetFrequency)
    K2200_CELL_QUERY(float, GetOrder)
    K2200_CELL_QUERY(float, GetFcenter)
    K2200_CELL_QUERY(bool, GetTrueZoom)
    K2200_CELL_QUERY(bool, GetFull)
    K2200_CELL_QUERY(FrespResult, GetFrespResult)
    K2200_CELL_QUERY(OctResolutions, GetOctResolution)
    K2200_CELL_QUERY(OctRanges, GetOctRange)
    K2200_CELL_QUERY(OctWeightings, GetWeighting)
    K2200_CELL_QUERY(int32_t, GetEqTime)
    K2200_CELL_QUERY(float, GetVelFmin)
    K2200_CELL_QUERY(float, GetVelLimitsMultiplier)
    K2200_CELL_QUERY(float, GetAccFmin)
    K2200_CELL_QUERY(float, GetAccLimitsMultiplier)
    K2200_CELL_QUERY(McsaParams, GetMcsaParams)
    K2200_CELL_QUERY(uint16_t, GetMcsaPoles)
    K2200_CELL_QUERY(uint16_t, GetMcsaRotorBars)
    K2200_CELL_QUERY(float, GetMcsaLineFreq)
    K2200_CELL_QUERY(float, GetMcsaSpeedFreq)
    K2200_CELL_QUERY(VexelPointParams, GetVexelPointParams)
    K2200_CELL_QUERY(uint32_t, GetTolmSpare)
    // Raw type 34 or 35.
    K2200_CELL_QUERY(uint32_t, GetDensityDuration)
    // Raw type 34.
    K2200_CELL_QUERY(DensityInterval, GetDensityInterval)
    K2200_CELL_QUERY(uint32_t, GetBandsPerInterval)
    // The shift and length of a window, only for the kinds that use them.
    K2200_CELL_QUERY(float, GetWindowShift)
    K2200_CELL_QUERY(float, GetWindowLength)
    K2200_CELL_QUERY(float, GetSecondWindowShift)
    K2200_CELL_QUERY(float, GetSecondWindowLength)

    // The duration in 100-ns ticks; 0 without one.
    uint64_t GetDensityDuration100ns() const;
    // The unit, or a record that stands for no unit.
    const Unit& GetUnitOrNone() const;
    // The unit of the x axis: the measured unit for a density cell (its
    // values are spread over the measured values), none for other types.
    const Unit* GetXUnit() const;
    // The window kind; 5 without a window.
    int32_t GetWindowKind() const;

    // ---- derived values ----
    // Sampling frequency in Hz.
    int32_t GetFs() const;
    std::pair<double, double> GetFsRange() const;
    std::pair<double, double> GetFsRange2() const;
    double GetSamplePeriod() const;
    double GetSamplePeriodMs() const { return GetSamplePeriod() * 1000.0; }
    double GetAbscissaStep() const;
    // Seconds of one record.
    double GetRecordDuration() const;
    double GetAveragedDuration(int32_t mode) const;
    double GetTotalDuration(int32_t mode) const;
    double GetTotalDuration(const TriggerParam& trigger) const;
    uint32_t GetNumChannels() const;
    // Values per record, held to 0 ... 2^31 - 1.
    int32_t GetDataLength() const;
    // Samples of a record taken by revolutions: the revolutions x int(2 Fs),
    // at most 819200; 1 unless sampled by revolutions.
    int64_t GetSamplesForRevolutions() const;
    double GetFrequencyShift() const;
    double GetZoomCentre() const;
    double GetZoomUpper() const;
    double GetLowFrequency() const;
    double GetUpperFrequency() const;
    float GetTableFmax() const;
    int64_t GetTableFs() const;
    int64_t GetTableFs8() const;
    int32_t GetDecimation() const;
    int32_t GetOctaveFs() const;
    uint32_t GetBandsPerOctave() const;
    double GetWindowEnbw() const;
    int32_t GetAvgType() const;
    uint32_t GetLinesPerOrder() const;
    uint32_t GetEffectiveResolution() const;
    double GetOrderStep() const;
    uint32_t GetStaticValueCount() const;
    uint8_t GetEffectiveOverlap(int32_t mode) const;
    double GetRoundedOrder() const;
    double GetOrderMaxFrequency(double x, uint32_t n) const;
    static float DefaultOrderFmax(int32_t kind) { return kind == 1 ? 6400.0f : 3200.0f; }

    // ---- predicates ----
    bool IsManualEntry() const;  // raw
    bool IsOverallType() const;  // raw
    bool IsStaticType() const;   // raw
    bool IsAcType() const;
    bool IsDcType() const;
    bool IsBinaryInput() const;
    bool IsIrTemperature() const;
    bool IsSpeed() const;
    bool IsKorim() const;
    bool IsCepstrum() const;
    bool IsOrderSpectrum() const;
    bool IsOrderType() const;
    bool IsDemod() const;
    bool HasTrigger() const;
    bool IsDualChannel() const;
    bool IsTwoChannel() const;
    bool IsZoom() const;
    bool IsPeakHoldSpectrum() const;
    bool IsTrigControl() const;
    bool HasFixedFrequency() const;
    bool NeedsSpeed() const;
    bool UsesSpeed() const;
    bool IsTimeWaveform() const;  // raw
    bool HasDetectType3or4() const;
    bool IsHighFrequency() const;
    bool IsLowCutZero() const;
    bool IsAveraged() const;
    bool CanAverage() const;
    bool HasFrequencyBand() const;
    bool IsNotFrequencyDomain() const;
    bool IsNotDemodOrSpeed() const;
    bool IsNonVibrationType() const;
    bool HasFmax() const;
    bool LacksWidebandFmax() const;    // raw
    bool IsIsoVelocityOverall() const;  // raw
    bool IsIsoVelocity() const;         // raw
    bool IsAllowedSourceType(DataType t) const;  // raw
    bool UsesFullOctaveRange() const;
    bool IsSpecOrDemodSpec() const;
    bool UsesOverlap(int32_t mode) const;
    bool IsMinMax() const;  // raw
    bool IsTimeOrPeakHold() const;
    // The hardware filter's verdict on the lower band limit, where one counts.
    bool CheckLowCut(const std::function<bool(float)>& checker) const;
    bool McsaCurrentUnset() const;
    bool McsaVoltageUnset() const;
    bool IsOrderSpectrumOrAnalyzer() const;  // raw

    // ---- what a processor may do with its channels ----
    // A sensor's quantity may be integrated into the cell's (acceleration to
    // velocity or displacement): the types whose unit may be a derived quantity.
    bool IsIntegrationAllowed() const;
    // A sensor's quantity may be differentiated into the cell's: the
    // order-related types.
    bool IsDerivationAllowed() const;
    // Integrating `steps` times needs a lower band limit at or above the
    // conditions' bound for that order (below it the integral drifts); a type
    // without a lower limit, the order kinds (they integrate their lines by
    // the speed) and other step counts always pass.
    bool IsFminValidForIntegration(const ParamsConditions& conditions, int32_t steps) const;
    // Averages lined up in the time domain (waveforms, orbits): without a
    // trigger they have nothing to align to.
    bool AveragingNeedsTrigger() const;
    // An external trigger takes over the tacho input, so the types that read
    // speed pulses (speed, tracked orders, sampling by revolutions) cannot run.
    bool IsNotAllowedWithExternalTrigger() const;
    // The tracked-order types take their phase from the tacho pulses of the
    // measured shaft: a speed multiplier would place the orders wrongly.
    bool RequiresSpeedMultiplierOne() const;

    // ---- channels ----
    std::vector<uint8_t> GetAcChannels() const;
    std::vector<uint8_t> GetDcChannels() const;
    std::vector<uint8_t> GetSpeedChannels() const;
    void AddAcChannels(std::set<uint8_t>& channels) const;
    void AddDcChannels(std::set<uint8_t>& channels) const;
    void AddSpeedChannels(std::set<uint8_t>& channels) const;
    // The AC, then the DC, then the speed channels.
    void GetAllChannels(std::vector<uint8_t>& out) const;
    // The board group of a recorder, else the board of the first channel, else
    // the speed channel; -1 without any.
    int16_t GetBoardIndex() const;
    // The AC channels of every cell (null entries skipped).
    static void CollectAcChannels(std::span<const DataCellTypeParam* const> cells, std::set<uint8_t>& channels);
    // Appends each cell's AC channels that the list did not hold before that
    // cell, in order of first appearance.
    static void UnionAcChannels(std::span<const DataCellTypeParam* const> cells, std::vector<uint8_t>& channels);

    // ---- the parameter list ----
    // The parameters that edit this record under the instrument's conditions,
    // in list order, each bound to a field of this record (for mainType false:
    // those of the source type of a density or min/max cell). No field is
    // changed here. The parameters point into this record and into the
    // conditions: both must outlive the list. A list describes the record as it
    // was built: after a change of the data type, the manual entry or a switch
    // that adds or removes rows, only a list built afterwards matches it.
    //
    // The data-type parameter converts the record through ChangeType, and the
    // manual-entry parameter repairs it through FixParams; both hold this
    // record by pointer, like the bound fields, and the conditions by their
    // shared pointer.
    std::vector<std::shared_ptr<Param>> BuildParamList(std::shared_ptr<ParamsConditions> conditions,
                                                       bool mainType = true);
    // Short descriptions built from the parameter list (CellDescription.h):
    // for file names, for labels, and in full.
    std::string DescribeForFile(const ParamsConditions& conditions) const;
    std::string DescribeShort(const ParamsConditions& conditions) const;
    std::string Describe(const ParamsConditions& conditions) const;
    // The names of the inputs the cell uses (AC, then DC, then speed), from the
    // conditions' input lists; a channel beyond its list has no name.
    std::vector<std::string> GetUsedChannelNames(const ParamsConditions& conditions) const;

    // ---- operations through the parameter list ----
    // Runs every parameter's own check over a list built on a copy: the record
    // is not changed. With an error list every failing parameter adds its
    // text; without one the first failure ends the run.
    bool CheckParams(std::shared_ptr<ParamsConditions> conditions, std::vector<std::string>* errors) const;
    // The same over the record itself.
    bool CheckParamsInPlace(std::shared_ptr<ParamsConditions> conditions, std::vector<std::string>* errors);
    // Repairs every parameter of the record's list (mainType). True.
    bool FixParams(std::shared_ptr<ParamsConditions> conditions);
    // Converts the record to the new type (setType: the type, else the source
    // type), then repairs every parameter of the new list. False, so that the
    // data-type parameter that calls it stores nothing further.
    bool ChangeType(DataType newType, std::shared_ptr<ParamsConditions> conditions, bool setType);
    // Checks a recorder's settings through the recorder's list; the full check
    // also wants one channel in use ("All Channels Off"). On a copy of the member:
    static bool CheckRecorderParams(const RecordParams& member, const RecordParamsConditions& conditions,
                                    std::vector<std::string>* errors, bool full);
    // On the two records as they are:
    static bool CheckRecorderParams(SignalSourceSettings& source, RecordSettings& recording,
                                    const RecordParamsConditions& conditions, std::vector<std::string>* errors,
                                    bool full);
    // The recorder conditions of the instrument's conditions; the frequency
    // unit's text points into `conditions`.
    static RecordParamsConditions MakeRecorderConditions(const ParamsConditions& conditions);

    // ---- against the instrument's conditions ----
    // Checks every field of the effective type: reports each violation, or
    // repairs it when the context asks for it (fields set to their defaults,
    // a source type replaced, the record reset for an unknown type). True when
    // valid or repaired.
    bool Validate(ParamCheckContext* context, ParamsConditions* conditions);
    bool ValidateUnit(ParamCheckContext* context, ParamsConditions* conditions);
    // The sampling override: 0 ("from fmax") when it adds nothing, the default
    // when there is nothing to derive it from.
    void NormalizeFs(int32_t defaultFs);
    // fmax no higher than the table fmax of the first table Fs not below fs.
    void LimitFmaxToFs();
    // After a change of fmax: a set sampling frequency below what the new fmax
    // needs goes back to "by fmax"; an open band (fmax 0) sampled by fmax
    // keeps the rate it had before (previousFs, raised to the listed rate at
    // or above it).
    void ReconcileFsWithFmax(int32_t previousFs);
    // The 196608 Hz mode of the measurement boards.
    bool UsesFastSampling() const;
    bool UsesFastSampling(uint8_t channel, bool anyChannel) const;
};

#undef K2200_CELL_QUERY

// The unit a cell of the type takes when it is given that type: the unit of
// the displacement types in the unit system (1 imperial: mil; else µm), the
// type's default unit otherwise.
Unit choose_unit_for_type(DataType type, int32_t unitSystem);

} // namespace k2200
