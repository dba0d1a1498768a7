/*
 * Checks which parameters BuildParamList offers for a cell, in which order, and which field each
 * of them edits. A table gives the expected rows of a default cell for each listed type; the
 * fixture builds the real list, and both sides are turned into "Class field key" strings and
 * compared. The tests for combined or changed cells cut their expectation out of that table by
 * position and join it with rows of their own, so the order of the table and of its rows matters.
 * Settings of the instrument are changed through the fixture's conditions, and they take effect at
 * the next build of a list.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/params/catalogue/ParamDstChannels.h"
#include "core/params/catalogue/ParamDstCounts.h"
#include "core/params/catalogue/ParamDstFrequencies.h"
#include "core/params/catalogue/ParamDstReals.h"
#include "core/params/catalogue/ParamDstSwitches.h"
#include "tests/core/cells/CellParamListSupport.h"

namespace k2200 {
namespace {

using celltest::Row;

// Bound to the record itself and not to its member struct, so it works for cells without
// parameters too. The macro expands to a whole Row and can stand anywhere in a braced list.
#define TYPE_ROW RECORD_ROW(ParamDstDataType, type, "Type")
// The same parameter class as the type row; the bound field and the key "Subtype" tell the two
// apart.
#define SOURCE_TYPE_ROW RECORD_ROW(ParamDstDataType, sourcetype, "Subtype")
// Bound to the switch in the conditions. A list with two of these rows therefore has two
// parameters for one address, and both are reported under the same field name.
#define ALL ALL_CHANNELS_ROW

// Keys of the frequency parameters in Hz.
const char* const kFmin = "Band fmin [Hz]";
// Upper edge of a band that has its own low-pass. Cells that set a spectrum range use kRange for
// their fmax instead.
const char* const kFmax = "Band fmax [Hz]";
// Also the key of the TOLM demodulation cells: TolmTimeParams::fmin is listed as "Band fmin [Hz]"
// for TolmTime and under this key for TolmDemodTime, with another parameter class as well.
const char* const kDemodFmin = "DEMOD fmin [Hz]";
// Used by the plain demodulation cells; the TOLM ones list a lower edge alone.
const char* const kDemodFmax = "DEMOD fmax [Hz]";
// Goes with ParamDstLowpassOrdSpec throughout the table, the fmax of the order and phase
// measurements.
const char* const kOrdFmax = "Fmax [Hz]";
// Keys are compared to the character, so the missing space before the bracket counts.
// ParamDstRange and ParamDstRangeTolerateUser share this key; a mix-up of the two shows in the
// class name of the row.
const char* const kRange = "range[Hz]";
// Shared by ParamDstFs and the recorder's ParamDstFsRecord, which again differ by class.
const char* const kFs = "Sampling Freq [Hz]";
// Goes with ParamDstFsTolm, which is bound to tolmfs and not to an fs field.
const char* const kTolmFs = "TOLM Sampling [Hz]";

// A cell type and the complete list expected for a default cell of it, in the order in which the
// parameters are offered.
struct ListCase {
    DataType type;
    // Every row counts: a missing, extra or moved parameter fails the comparison, not just a wrong
    // one.
    std::vector<Row> rows;
};

// Rows of a time signal (Time, and the Wideband rows between them).
#define TIME_ROWS(M)                                                                                         \
    CELL_ROW(ParamDstUnit, M, unit, "unit"), CELL_ROW(ParamDstHighpass, M, fmin, kFmin),                      \
        CELL_ROW(ParamDstLowpass, M, fmax, kFmax), CELL_ROW(ParamDstFs, M, fs, kFs),                          \
        CELL_ROW(ParamDstTrigControl, M, trigcontrol, "Trigger Control"),                                     \
        CELL_ROW(ParamDstNumSamples, M, samples, "Samples")

// The table of default cells. Other tests pick entries by position, Wideband at 0 and Spec at 3,
// so a new type must not be put in before Spec without adjusting wideband_rows and
// spectrum_rows_from. The table is built anew at each call, so a caller may change or cut its copy
// freely.
std::vector<ListCase> list_cases() {
    // Three shapes recur below. Most cells have the type, the all-channels switch and their own
    // rows; Spec2 and Tolm2 stop after the switch; IrTemperature, Ultrasound, IRCamera, Image and
    // Mcsa have the type alone. The recorder lists its inputs one by one and has no all-channels
    // row. Types that share a member struct, such as TolmSpec and TolmDemodSpec, still need
    // separate entries, because the class and key of their lower band edge differ.
    return {
        {DataType::Wideband,
         {TYPE_ROW, ALL, CELL_ROW(ParamDstChannel, WidebandParams, channel, "channel"),
          CELL_ROW(ParamDstUnit, WidebandParams, unit, "unit"),
          CELL_ROW(ParamDstDetectType, WidebandParams, detect, "Detect Type"),
          CELL_ROW(ParamDstHighpass, WidebandParams, fmin, kFmin), CELL_ROW(ParamDstLowpass, WidebandParams, fmax, kFmax),
          CELL_ROW(ParamDstFs, WidebandParams, fs, kFs),
          CELL_ROW(ParamDstTrigControl, WidebandParams, trigcontrol, "Trigger Control"),
          CELL_ROW(ParamDstNumSamples, WidebandParams, samples, "Samples"),
          CELL_ROW(ParamDstStatAvg, WidebandParams, avgtype, "Averaging"),
          CELL_ROW(ParamDstNumAvg, WidebandParams, avgnum, "Avg")}},
        {DataType::Time,
         {TYPE_ROW, ALL, CELL_ROW(ParamDstChannel, TimeParams, channel, "channel"), TIME_ROWS(TimeParams),
          CELL_ROW(ParamDstNumAvg, TimeParams, avgnum, "Avg")}},
        {DataType::Orbit,
         {TYPE_ROW, ALL, CELL_ROW(ParamDstChannel, OrbitParams, channel, "channel_1"),
          CELL_ROW(ParamDstChannel, OrbitParams, channel2, "channel_2"), TIME_ROWS(OrbitParams),
          CELL_ROW(ParamDstNumAvg, OrbitParams, avgnum, "Avg")}},
        {DataType::Spec,
         {TYPE_ROW, ALL, CELL_ROW(ParamDstChannel, SpecParams, channel, "channel"),
          CELL_ROW(ParamDstWindow, SpecParams, window.kind, "Window"), CELL_ROW(ParamDstUnit, SpecParams, unit, "unit"),
          CELL_ROW(ParamDstZoomSpectrum, SpecParams, truezoom, "Zoom Spectrum"),
          CELL_ROW(ParamDstHighpass, SpecParams, fmin, kFmin),
          CELL_ROW(ParamDstRangeTolerateUser, SpecParams, fmax, kRange),
          CELL_ROW(ParamDstLines, SpecParams, lines, "Lines"),
          CELL_ROW(ParamDstSpecAvgEx, SpecParams, avgtype, "Averaging"),
          CELL_ROW(ParamDstNumAvg, SpecParams, avgnum, "Avg"), CELL_ROW(ParamDstOverlap, SpecParams, overlap, "Overlap"),
          CELL_ROW(ParamDstFullSpectrum, SpecParams, full, "Full Spectrum")}},
        {DataType::Spec2, {TYPE_ROW, ALL}},
        {DataType::Speed,
         {TYPE_ROW, ALL, CELL_ROW(ParamDstChannel, SpeedParams, channel, "channel"),
          CELL_ROW(ParamDstUnit, SpeedParams, unit, "unit"), CELL_ROW(ParamDstStatAvg, SpeedParams, avgtype, "Averaging"),
          CELL_ROW(ParamDstNumAvg, SpeedParams, avgnum, "Avg")}},
        {DataType::TolmTime,
         {TYPE_ROW, ALL, CELL_ROW(ParamDstChannel, TolmTimeParams, channel, "channel"),
          CELL_ROW(ParamDstUnit, TolmTimeParams, unit, "unit"), CELL_ROW(ParamDstHighpassTolm, TolmTimeParams, fmin, kFmin),
          CELL_ROW(ParamDstFsTolm, TolmTimeParams, tolmfs, kTolmFs),
          CELL_ROW(ParamDstNumSamples, TolmTimeParams, samples, "Samples")}},
        {DataType::Tolm2, {TYPE_ROW, ALL}},
        {DataType::Orders,
         {TYPE_ROW, ALL, CELL_ROW(ParamDstChannel, OrdersCellParams, channel, "channel"),
          CELL_ROW(ParamDstUnit, OrdersCellParams, unit, "unit"),
          CELL_ROW(ParamDstLowpassOrdSpec, OrdersCellParams, fmax, kOrdFmax),
          CELL_ROW(ParamDstOrders, OrdersCellParams, orders, "Orders"),
          CELL_ROW(ParamDstSpecAvg, OrdersCellParams, avgtype, "Averaging"),
          CELL_ROW(ParamDstNumAvg, OrdersCellParams, avgnum, "Avg"),
          CELL_ROW(ParamDstResolutionOrders, OrdersCellParams, resolution, "Resolution")}},
        {DataType::Aps,
         {TYPE_ROW, ALL, CELL_ROW(ParamDstChannel, ApsParams, channel, "channel"),
          CELL_ROW(ParamDstUnit, ApsParams, unit, "unit"), CELL_ROW(ParamDstLowpassOrdSpec, ApsParams, fmax, kOrdFmax),
          CELL_ROW(ParamDstSpecAvg, ApsParams, avgtype, "Averaging"), CELL_ROW(ParamDstNumAvg, ApsParams, avgnum, "Avg"),
          CELL_ROW(ParamDstFrequency, ApsParams, frequency, "Frequency"),
          CELL_ROW(ParamDstOrder, ApsParams, order, "Order"),
          CELL_ROW(ParamDstResolutionAps, ApsParams, resolution, "Resolution")}},
        {DataType::Fresp,
         {TYPE_ROW, ALL, CELL_ROW(ParamDstChannel, FrespParams, channel, "channel_1"),
          CELL_ROW(ParamDstWindow, FrespParams, window.kind, "Window"),
          CELL_ROW(ParamDstChannel, FrespParams, channel2, "channel_2"),
          CELL_ROW(ParamDstWindow, FrespParams, window2.kind, "Window"),
          CELL_ROW(ParamDstFrespResult, FrespParams, result, "Result Type"),
          CELL_ROW(ParamDstRange, FrespParams, fmax, kRange), CELL_ROW(ParamDstLines, FrespParams, lines, "Lines"),
          CELL_ROW(ParamDstNumAvg, FrespParams, avgnum, "Avg"), CELL_ROW(ParamDstOverlap, FrespParams, overlap, "Overlap")}},
        {DataType::DemodWideband,
         {TYPE_ROW, ALL, CELL_ROW(ParamDstChannel, DemodWidebandParams, channel, "channel"),
          CELL_ROW(ParamDstUnit, DemodWidebandParams, unit, "unit"),
          CELL_ROW(ParamDstDetectType, DemodWidebandParams, detect, "Detect Type"),
          CELL_ROW(ParamDstComponent, DemodWidebandParams, component, "component"),
          CELL_ROW(ParamDstHighpassEnv, DemodWidebandParams, demodfmin, kDemodFmin),
          CELL_ROW(ParamDstLowpassEnv, DemodWidebandParams, demodfmax, kDemodFmax),
          CELL_ROW(ParamDstNumSamples, DemodWidebandParams, samples, "Samples"),
          CELL_ROW(ParamDstStatAvg, DemodWidebandParams, avgtype, "Averaging"),
          CELL_ROW(ParamDstNumAvg, DemodWidebandParams, avgnum, "Avg")}},
        {DataType::DemodSpec,
         {TYPE_ROW, ALL, CELL_ROW(ParamDstChannel, DemodSpecParams, channel, "channel"),
          CELL_ROW(ParamDstWindow, DemodSpecParams, window.kind, "Window"),
          CELL_ROW(ParamDstUnit, DemodSpecParams, unit, "unit"),
          CELL_ROW(ParamDstHighpassEnv, DemodSpecParams, demodfmin, kDemodFmin),
          CELL_ROW(ParamDstLowpassEnv, DemodSpecParams, demodfmax, kDemodFmax),
          CELL_ROW(ParamDstRangeEnv, DemodSpecParams, fmax, "Range [Hz]"),
          CELL_ROW(ParamDstLines, DemodSpecParams, lines, "Lines"),
          CELL_ROW(ParamDstSpecAvg, DemodSpecParams, avgtype, "Averaging"),
          CELL_ROW(ParamDstNumAvg, DemodSpecParams, avgnum, "Avg"),
          CELL_ROW(ParamDstOverlap, DemodSpecParams, overlap, "Overlap")}},
        {DataType::DemodTime,
         {TYPE_ROW, ALL, CELL_ROW(ParamDstChannel, DemodTimeParams, channel, "channel"),
          CELL_ROW(ParamDstUnit, DemodTimeParams, unit, "unit"),
          CELL_ROW(ParamDstHighpassEnv, DemodTimeParams, demodfmin, kDemodFmin),
          CELL_ROW(ParamDstLowpassEnv, DemodTimeParams, demodfmax, kDemodFmax),
          CELL_ROW(ParamDstNumSamples, DemodTimeParams, samples, "Samples")}},
        {DataType::Dc,
         {TYPE_ROW, ALL, RECORD_ROW(ParamDstManualEntry, subtype, "Manual Entry"),
          CELL_ROW(ParamDstChannel, DcParams, channel, "channel"), CELL_ROW(ParamDstUnit, DcParams, unit, "unit"),
          CELL_ROW(ParamDstStatAvg, DcParams, avgtype, "Averaging"), CELL_ROW(ParamDstNumAvg, DcParams, avgnum, "Avg")}},
        {DataType::CenterLine,
         {TYPE_ROW, ALL, CELL_ROW(ParamDstChannel, CenterLineParams, channel, "channel_1"),
          CELL_ROW(ParamDstChannel, CenterLineParams, channel2, "channel_2"),
          CELL_ROW(ParamDstUnit, CenterLineParams, unit, "unit"),
          CELL_ROW(ParamDstNumAvg, CenterLineParams, avgnum, "Avg")}},
        {DataType::Smax,
         {TYPE_ROW, ALL, CELL_ROW(ParamDstChannel, SmaxParams, channel, "channel_1"),
          CELL_ROW(ParamDstChannel, SmaxParams, channel2, "channel_2"), TIME_ROWS(SmaxParams),
          CELL_ROW(ParamDstStatAvg, SmaxParams, avgtype, "Averaging"), CELL_ROW(ParamDstNumAvg, SmaxParams, avgnum, "Avg")}},
        {DataType::BinaryInput, {TYPE_ROW, ALL, CELL_ROW(ParamDstChannel, BinaryInputParams, channel, "channel")}},
        {DataType::OctaveSpectrum,
         {TYPE_ROW, ALL, CELL_ROW(ParamDstChannel, OctaveParams, channel, "channel"),
          CELL_ROW(ParamDstUnit, OctaveParams, unit, "unit"),
          CELL_ROW(ParamDstOctResolution, OctaveParams, octresolution, "Resolution"),
          CELL_ROW(ParamDstOctRange, OctaveParams, octrange, "Frequency Range [Hz]"),
          CELL_ROW(ParamDstOctWeighting, OctaveParams, weighting, "Frequency Weighting"),
          CELL_ROW(ParamDstSpecAvg, OctaveParams, avgtype, "Averaging"),
          CELL_ROW(ParamDstNumAvg, OctaveParams, avgnum, "Avg")}},
        {DataType::SoundLevel,
         {TYPE_ROW, ALL, CELL_ROW(ParamDstChannel, SoundLevelParams, channel, "channel"),
          CELL_ROW(ParamDstUnit, SoundLevelParams, unit, "unit"),
          CELL_ROW(ParamDstOctWeighting, SoundLevelParams, weighting, "Frequency Weighting"),
          CELL_ROW(ParamDstSpecAvg, SoundLevelParams, avgtype, "Averaging"),
          CELL_ROW(ParamDstNumAvg, SoundLevelParams, avgnum, "Avg")}},
        {DataType::EqSoundLevel,
         {TYPE_ROW, ALL, CELL_ROW(ParamDstChannel, EqSoundLevelParams, channel, "channel"),
          CELL_ROW(ParamDstUnit, EqSoundLevelParams, unit, "unit"),
          CELL_ROW(ParamDstTime, EqSoundLevelParams, time, "Time [seconds]"),
          CELL_ROW(ParamDstOctWeighting, EqSoundLevelParams, weighting, "Frequency Weighting"),
          CELL_ROW(ParamDstSpecAvg, EqSoundLevelParams, avgtype, "Averaging"),
          CELL_ROW(ParamDstNumAvg, EqSoundLevelParams, avgnum, "Avg")}},
        {DataType::Cepstrum,
         {TYPE_ROW, ALL, CELL_ROW(ParamDstChannel, CepstrumParams, channel, "channel"),
          CELL_ROW(ParamDstWindow, CepstrumParams, window.kind, "Window"),
          CELL_ROW(ParamDstUnit, CepstrumParams, unit, "unit"), CELL_ROW(ParamDstHighpass, CepstrumParams, fmin, kFmin),
          CELL_ROW(ParamDstRange, CepstrumParams, fmax, kRange), CELL_ROW(ParamDstLines, CepstrumParams, lines, "Lines"),
          CELL_ROW(ParamDstNumAvg, CepstrumParams, avgnum, "Avg"),
          CELL_ROW(ParamDstOverlap, CepstrumParams, overlap, "Overlap")}},
        {DataType::Korim,
         {TYPE_ROW, ALL, CELL_ROW(ParamDstChannel, KorimParams, channel, "channel"),
          CELL_ROW(ParamDstVelFmin, KorimParams, velfmin, "Vel fmin [Hz]"),
          CELL_ROW(ParamDstVelLimitsMultiplier, KorimParams, vellimitsmultiplier, "Vel Limits Multiplier"),
          CELL_ROW(ParamDstAccFmin, KorimParams, accfmin, "Acc fmin [Hz]"),
          CELL_ROW(ParamDstAccLimitsMultiplier, KorimParams, acclimitsmultiplier, "Acc Limits Multiplier")}},
        {DataType::PhaseShift,
         {TYPE_ROW, ALL, CELL_ROW(ParamDstChannel, PhaseShiftParams, channel, "channel_1"),
          CELL_ROW(ParamDstChannel, PhaseShiftParams, channel2, "channel_2"),
          CELL_ROW(ParamDstLowpassOrdSpec, PhaseShiftParams, fmax, kOrdFmax),
          CELL_ROW(ParamDstNumAvg, PhaseShiftParams, avgnum, "Avg"),
          CELL_ROW(ParamDstFrequency, PhaseShiftParams, frequency, "Frequency"),
          CELL_ROW(ParamDstOrder, PhaseShiftParams, order, "Order"),
          CELL_ROW(ParamDstResolutionAps, PhaseShiftParams, resolution, "Resolution")}},
        {DataType::Record,
         {TYPE_ROW, CELL_ROW(ParamDstFsRecord, RecordParams, source.fs, kFs),
          CELL_ROW(ParamDstGroup, RecordParams, source.group, "Group"),
          CELL_ROW(ParamDstRecordChannel, RecordParams, source.acEnabled[0], "AC A1"),
          CELL_ROW(ParamDstRecordChannel, RecordParams, source.acEnabled[1], "AC A2"),
          CELL_ROW(ParamDstRecordChannel, RecordParams, source.acEnabled[2], "AC A3"),
          CELL_ROW(ParamDstRecordChannel, RecordParams, source.acEnabled[3], "AC A4"),
          CELL_ROW(ParamDstRecordChannel, RecordParams, source.dcEnabled[0], "DC A1"),
          CELL_ROW(ParamDstRecordChannel, RecordParams, source.dcEnabled[1], "DC A2"),
          CELL_ROW(ParamDstRecordChannel, RecordParams, source.dcEnabled[2], "DC A3"),
          CELL_ROW(ParamDstRecordChannel, RecordParams, source.dcEnabled[3], "DC A4"),
          CELL_ROW(ParamDstRecordChannel, RecordParams, source.tachoEnabled, "Speed A"),
          CELL_ROW(ParamDstRecordLength, RecordParams, recording.length, "Length"),
          CELL_ROW(ParamDstStartOfRec, RecordParams, recording.triggerMode, "Start of Rec"),
          CELL_ROW(ParamDstPretrig, RecordParams, recording.pretrigger, "Pretrig [minutes]")}},
        {DataType::IrTemperature, {TYPE_ROW}},
        {DataType::Ultrasound, {TYPE_ROW}},
        {DataType::FilteredOrbit,
         {TYPE_ROW, ALL, CELL_ROW(ParamDstChannel, FilteredOrbitParams, channel, "channel_1"),
          CELL_ROW(ParamDstChannel, FilteredOrbitParams, channel2, "channel_2"),
          CELL_ROW(ParamDstUnit, FilteredOrbitParams, unit, "unit"),
          CELL_ROW(ParamDstLowpassOrdSpec, FilteredOrbitParams, fmax, kOrdFmax),
          CELL_ROW(ParamDstOrders, FilteredOrbitParams, orders, "Orders"),
          CELL_ROW(ParamDstSpecAvg, FilteredOrbitParams, avgtype, "Averaging"),
          CELL_ROW(ParamDstNumAvg, FilteredOrbitParams, avgnum, "Avg"),
          CELL_ROW(ParamDstResolutionOrders, FilteredOrbitParams, resolution, "Resolution")}},
        {DataType::OrderSpectrum,
         {TYPE_ROW, ALL, CELL_ROW(ParamDstChannel, OrderSpectrumParams, channel, "channel"),
          CELL_ROW(ParamDstWindow, OrderSpectrumParams, window.kind, "Window"),
          CELL_ROW(ParamDstUnit, OrderSpectrumParams, unit, "unit"),
          CELL_ROW(ParamDstLowpassOrdSpec, OrderSpectrumParams, fmax, kOrdFmax),
          CELL_ROW(ParamDstLinesOrdSpec, OrderSpectrumParams, lines, "Lines"),
          CELL_ROW(ParamDstNumOrders, OrderSpectrumParams, maxorder, "Orders"),
          CELL_ROW(ParamDstSpecAvg, OrderSpectrumParams, avgtype, "Averaging"),
          CELL_ROW(ParamDstNumAvg, OrderSpectrumParams, avgnum, "Avg"),
          CELL_ROW(ParamDstFullSpectrum, OrderSpectrumParams, full, "Full Spectrum")}},
        {DataType::IRCamera, {TYPE_ROW}},
        {DataType::Image, {TYPE_ROW}},
        {DataType::Mcsa, {TYPE_ROW}},
        {DataType::ComplexSmax,
         {TYPE_ROW, ALL, CELL_ROW(ParamDstChannel, ComplexSmaxParams, channel, "channel_1"),
          CELL_ROW(ParamDstChannel, ComplexSmaxParams, channel2, "channel_2"), TIME_ROWS(ComplexSmaxParams),
          CELL_ROW(ParamDstSpecAvg, ComplexSmaxParams, avgtype, "Averaging"),
          CELL_ROW(ParamDstNumAvg, ComplexSmaxParams, avgnum, "Avg")}},
        {DataType::TolmDemodTime,
         {TYPE_ROW, ALL, CELL_ROW(ParamDstChannel, TolmTimeParams, channel, "channel"),
          CELL_ROW(ParamDstUnit, TolmTimeParams, unit, "unit"),
          CELL_ROW(ParamDstHighpassEnv, TolmTimeParams, fmin, kDemodFmin),
          CELL_ROW(ParamDstFsTolm, TolmTimeParams, tolmfs, kTolmFs),
          CELL_ROW(ParamDstNumSamples, TolmTimeParams, samples, "Samples")}},
        {DataType::TolmSpec,
         {TYPE_ROW, ALL, CELL_ROW(ParamDstChannel, TolmSpecParams, channel, "channel"),
          CELL_ROW(ParamDstWindow, TolmSpecParams, window.kind, "Window"),
          CELL_ROW(ParamDstUnit, TolmSpecParams, unit, "unit"), CELL_ROW(ParamDstHighpassTolm, TolmSpecParams, fmin, kFmin),
          CELL_ROW(ParamDstFsTolm, TolmSpecParams, tolmfs, kTolmFs),
          CELL_ROW(ParamDstLines, TolmSpecParams, lines, "Lines"),
          CELL_ROW(ParamDstSpecAvg, TolmSpecParams, avgtype, "Averaging"),
          CELL_ROW(ParamDstNumAvg, TolmSpecParams, avgnum, "Avg"),
          CELL_ROW(ParamDstOverlap, TolmSpecParams, overlap, "Overlap")}},
        {DataType::TolmDemodSpec,
         {TYPE_ROW, ALL, CELL_ROW(ParamDstChannel, TolmSpecParams, channel, "channel"),
          CELL_ROW(ParamDstWindow, TolmSpecParams, window.kind, "Window"),
          CELL_ROW(ParamDstUnit, TolmSpecParams, unit, "unit"),
          CELL_ROW(ParamDstHighpassEnv, TolmSpecParams, fmin, kDemodFmin),
          CELL_ROW(ParamDstFsTolm, TolmSpecParams, tolmfs, kTolmFs),
          CELL_ROW(ParamDstLines, TolmSpecParams, lines, "Lines"),
          CELL_ROW(ParamDstSpecAvg, TolmSpecParams, avgtype, "Averaging"),
          CELL_ROW(ParamDstNumAvg, TolmSpecParams, avgnum, "Avg"),
          CELL_ROW(ParamDstOverlap, TolmSpecParams, overlap, "Overlap")}},
        {DataType::TolmOverall,
         {TYPE_ROW, ALL, CELL_ROW(ParamDstChannel, TolmOverallParams, channel, "channel"),
          CELL_ROW(ParamDstUnit, TolmOverallParams, unit, "unit"),
          CELL_ROW(ParamDstDetectType, TolmOverallParams, detect, "Detect Type"),
          CELL_ROW(ParamDstHighpassTolm, TolmOverallParams, fmin, kFmin),
          CELL_ROW(ParamDstFsTolm, TolmOverallParams, tolmfs, kTolmFs),
          CELL_ROW(ParamDstNumSamples, TolmOverallParams, samples, "Samples"),
          CELL_ROW(ParamDstStatAvg, TolmOverallParams, avgtype, "Averaging"),
          CELL_ROW(ParamDstNumAvg, TolmOverallParams, avgnum, "Avg")}},
        {DataType::TolmDemodOverall,
         {TYPE_ROW, ALL, CELL_ROW(ParamDstChannel, TolmOverallParams, channel, "channel"),
          CELL_ROW(ParamDstUnit, TolmOverallParams, unit, "unit"),
          CELL_ROW(ParamDstDetectType, TolmOverallParams, detect, "Detect Type"),
          CELL_ROW(ParamDstHighpassEnv, TolmOverallParams, fmin, kDemodFmin),
          CELL_ROW(ParamDstFsTolm, TolmOverallParams, tolmfs, kTolmFs),
          CELL_ROW(ParamDstNumSamples, TolmOverallParams, samples, "Samples"),
          CELL_ROW(ParamDstStatAvg, TolmOverallParams, avgtype, "Averaging"),
          CELL_ROW(ParamDstNumAvg, TolmOverallParams, avgnum, "Avg")}},
        {DataType::VexelPoint,
         {TYPE_ROW, ALL, CELL_ROW(ParamDstMachineId, VexelPointParams, machine_id, "Machine Id"),
          CELL_ROW(ParamDstMachinePartId, VexelPointParams, machine_part_id, "Machine Part Id"),
          CELL_ROW(ParamDstChannel, VexelPointParams, channel, "channel"),
          CELL_ROW(ParamDstPointDirection, VexelPointParams, direction, "point direction"),
          CELL_ROW(ParamDstHighpass, VexelPointParams, vel_spec.fmin, kFmin),
          CELL_ROW(ParamDstRangeTolerateUser, VexelPointParams, vel_spec.fmax, kRange),
          CELL_ROW(ParamDstWarning, VexelPointParams, machine_severity.warning, "Warning"),
          CELL_ROW(ParamDstDanger, VexelPointParams, machine_severity.danger, "Danger"),
          CELL_ROW(ParamDstRef100, VexelPointParams, machine_severity.ref100, "Ref100"),
          CELL_ROW(ParamDstSeverityType, VexelPointParams, bearing_severity.severitytype, "severity_type"),
          CELL_ROW(ParamDstWarning, VexelPointParams, bearing_severity.warning, "Warning"),
          CELL_ROW(ParamDstDanger, VexelPointParams, bearing_severity.danger, "Danger"),
          CELL_ROW(ParamDstRef100, VexelPointParams, bearing_severity.ref100, "Ref100"),
          CELL_ROW(ParamDstTreshold, VexelPointParams, vel_th, "Threshold [mm/s]")}},
        {DataType::VfdBearing,
         {TYPE_ROW, ALL, CELL_ROW(ParamDstChannel, VfdBearingParams, channel, "channel"),
          CELL_ROW(ParamDstUnit, VfdBearingParams, unit, "unit"),
          CELL_ROW(ParamDstHighpassVfdBearing, VfdBearingParams, fmin, kFmin),
          CELL_ROW(ParamDstLowpassVfdBearing, VfdBearingParams, fmax, kFmax),
          CELL_ROW(ParamDstStatAvg, VfdBearingParams, avgtype, "Averaging"),
          CELL_ROW(ParamDstNumAvg, VfdBearingParams, avgnum, "Avg")}},
        {DataType::VfdBearingSpec,
         {TYPE_ROW, ALL, CELL_ROW(ParamDstChannel, SpecParams, channel, "channel"),
          CELL_ROW(ParamDstWindow, SpecParams, window.kind, "Window"), CELL_ROW(ParamDstUnit, SpecParams, unit, "unit"),
          CELL_ROW(ParamDstZoomSpectrum, SpecParams, truezoom, "Zoom Spectrum"),
          CELL_ROW(ParamDstHighpassVfdBearing, SpecParams, fmin, kFmin),
          CELL_ROW(ParamDstLowpassVfdBearing, SpecParams, fmax, kFmax), CELL_ROW(ParamDstFs, SpecParams, fs, kFs),
          CELL_ROW(ParamDstLines, SpecParams, lines, "Lines"),
          CELL_ROW(ParamDstSpecAvgEx, SpecParams, avgtype, "Averaging"),
          CELL_ROW(ParamDstNumAvg, SpecParams, avgnum, "Avg"), CELL_ROW(ParamDstOverlap, SpecParams, overlap, "Overlap")}},
        {DataType::OrderTime,
         {TYPE_ROW, ALL, CELL_ROW(ParamDstChannel, OrderTimeParams, channel, "channel"),
          CELL_ROW(ParamDstUnit, OrderTimeParams, unit, "unit"),
          CELL_ROW(ParamDstLowpassOrdSpec, OrderTimeParams, fmax, kOrdFmax),
          CELL_ROW(ParamDstFrequency, OrderTimeParams, frequency, "Frequency"),
          CELL_ROW(ParamDstResolutionAps, OrderTimeParams, resolution, "Resolution")}},
        {DataType::OrderAnalyzer,
         {TYPE_ROW, ALL, CELL_ROW(ParamDstChannel, OrderAnalyzerParams, channel, "channel"),
          CELL_ROW(ParamDstLowpassOrdSpec, OrderAnalyzerParams, fmax, kOrdFmax),
          CELL_ROW(ParamDstFrequency, OrderAnalyzerParams, frequency, "Frequency"),
          CELL_ROW(ParamDstResolutionAps, OrderAnalyzerParams, resolution, "Resolution")}},
    };
}

// GoogleTest creates a new fixture for each test, so a test may change the conditions or the
// switch without putting them back for the next one.
struct CellParamList : ::testing::Test {
    // Must be declared before the reference below, since members are initialised in the order of
    // their declaration and the reference is taken from this object.
    celltest::ListConditions instrument;
    // The same object that the shared pointer passes to BuildParamList, so a setting changed
    // through this reference is seen by the next list built.
    ParamsConditions& conditions = *instrument.conditions;

    // The list of a record compared with the rows.
    void ExpectList(DataCellTypeParam& cell, const std::vector<Row>& rows, bool mainType = true) {
        // With mainType false, the part for the source type is built alone. The parameters point
        // at fields of the cell, so the cell is taken by reference and has to outlive the list; a
        // copy would have other addresses and no row would match.
        const ParamList list = cell.BuildParamList(instrument.conditions, mainType);
        // Both sides become strings, so a failure prints readable lists. The channel row of a
        // wideband cell, for example, reads "ParamDstChannel channel channel". The field name on
        // the actual side is found by address among the expected rows; a parameter bound to a
        // field that no row names shows up as "?".
        EXPECT_EQ(celltest::actual_rows(list, rows, cell, conditions),
                  celltest::expected_rows(rows));
    }
};

// Runs through the whole table with default cells; the variants that depend on settings have tests
// of their own further down.
TEST_F(CellParamList, EveryTypeListsItsParametersInOrder) {
    // The loop keeps the returned table alive until it ends, so the reference to an entry stays
    // valid.
    for (ListCase& c : list_cases()) {
        // Adds the type number to a failure message, as the comparison itself doesn't tell which
        // entry it belongs to.
        SCOPED_TRACE(int(c.type));
        // Created without a source, so a type that wraps another measurement doesn't belong in
        // this table; density and min/max cells are tested separately.
        DataCellTypeParam cell = celltest::cell_of_type(int(c.type));
        ExpectList(cell, c.rows);
    }
}


// The rows of a Wideband cell after its data-type and all-channels rows.
std::vector<Row> wideband_rows() {
    // Relies on Wideband being the first entry of the table.
    std::vector<Row> rows = list_cases()[0].rows;
    // Skips the type row and the all-channels row. Of the 12 rows 10 remain, from the channel to
    // the number of averages.
    return std::vector<Row>(rows.begin() + 2, rows.end());
}

// The rows of a Spectrum cell from the `first` of its table's rows on.
std::vector<Row> spectrum_rows_from(size_t first) {
    // Relies on Spec being the fourth entry, after Wideband, Time and Orbit.
    std::vector<Row> rows = list_cases()[3].rows;
    // The rows count from 0: type, all channels, channel, window, unit, zoom, high-pass, range,
    // lines, averaging, averages, overlap, full spectrum. So 2 starts at the channel, 3 at the
    // window and 6 at the high-pass. The value must not exceed the 13 rows, or the start would lie
    // behind the end. The cast gives the signed offset that iterators take.
    return std::vector<Row>(rows.begin() + static_cast<std::ptrdiff_t>(first), rows.end());
}

// The first list is taken by value, so a braced list of rows can be passed directly and extended
// in place, without touching anything of the caller's.
std::vector<Row> concat(std::vector<Row> a, const std::vector<Row>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// A cell that wraps another measurement lists its own settings first, then a second type row for
// the source, then what the source would list by itself.
TEST_F(CellParamList, DensityAndMinMaxListTheirSourceAfterTheirOwnRows) {
    // Type 34 is the density cell and 1 its wideband source, so the member struct behind it is
    // WidebandParams.
    DataCellTypeParam density = celltest::cell_of_type(34, 1);
    // Seven rows of the density cell's own, then the ten of the wideband cell: 17 in all. The
    // all-channels row comes twice, once behind each type row, which is why wideband_rows leaves
    // it out.
    ExpectList(density, concat({TYPE_ROW, ALL, RECORD_ROW(ParamDstDurationSeconds, duration, "Duration [hh:mm]"),
                                RECORD_ROW(ParamDstDensityInterval, interval, "Interval"),
                                RECORD_ROW(ParamDstBandsPerInterval, bandsperinterval, "Bands per Octave"),
                                SOURCE_TYPE_ROW, ALL},
                               wideband_rows()));

    // Min/max over a spectrum. It has a duration like the density cell, but neither interval nor
    // bands.
    DataCellTypeParam minMax = celltest::cell_of_type(35, 4);
    // The spectrum rows start at 2, the channel, because the source's type row and its
    // all-channels row are already written out here.
    ExpectList(minMax, concat({TYPE_ROW, ALL, RECORD_ROW(ParamDstDurationSeconds, duration, "Duration [hh:mm]"),
                               SOURCE_TYPE_ROW, ALL},
                              spectrum_rows_from(2)));

    // The source part alone.
    ExpectList(density, concat({SOURCE_TYPE_ROW, ALL}, wideband_rows()), false);

    // Both all-channels rows edit the one switch.
    const ParamList list = density.BuildParamList(instrument.conditions);
    // Row 1 is the first all-channels row. Setting it writes through to the switch in the
    // instrument, as the conditions hold a pointer to that bool and not a copy.
    list[1]->Set(VariableTemplate<bool>(true));
    EXPECT_TRUE(instrument.allChannels);
    // Counted from 0: type, all channels, duration, interval, bands, source type, all channels,
    // channel. With all channels selected, a single channel can't be chosen any more, and the
    // parameter notices this although the list was built before the switch was set.
    EXPECT_FALSE(list[7]->IsEditable());  // the source's channel
}

// The list of a source is built much like that of a main cell, so a source that is itself a
// density cell has to end the list after the source type row.
TEST_F(CellParamList, ASourceTypeThatIsItselfADensityListsNothingMore) {
    // A damaged record: it must not recurse without end.
    DataCellTypeParam cell = celltest::cell_of_type(34, 1);
    // Written straight into the record, past SetType, to get a combination as it could come from
    // damaged data.
    cell.sourcetype = DataType::Density;
    // The member is emptied as well, so the list can't take any rows from wideband parameters left
    // over from the former source.
    cell.params = NoParams{};
    // Neither all-channels row is there, unlike for a valid density cell, while the density
    // settings and the source type stay editable, so the record can still be given another source.
    ExpectList(cell, {TYPE_ROW, RECORD_ROW(ParamDstDurationSeconds, duration, "Duration [hh:mm]"),
                      RECORD_ROW(ParamDstDensityInterval, interval, "Interval"),
                      RECORD_ROW(ParamDstBandsPerInterval, bandsperinterval, "Bands per Octave"), SOURCE_TYPE_ROW});
}

// Covers the two settings that take choices away from the user: the first hides the type row, the
// second the rows for choosing channels. They are tested one after the other, not together.
TEST_F(CellParamList, FixedTypeAndFixedChannels) {
    conditions.fixedType = true;
    DataCellTypeParam wideband = celltest::cell_of_type(1);
    // Just the type row is gone; the all-channels switch and the ten wideband rows stay in their
    // order.
    ExpectList(wideband, concat({ALL}, wideband_rows()));
    // The source type of a density cell is still offered.
    DataCellTypeParam density = celltest::cell_of_type(34, 1);
    // The type row of the density cell goes, but the one for its source stays. The setting thus
    // fixes what kind of cell it is and not what it collects.
    ExpectList(density, concat({ALL, RECORD_ROW(ParamDstDurationSeconds, duration, "Duration [hh:mm]"),
                                RECORD_ROW(ParamDstDensityInterval, interval, "Interval"),
                                RECORD_ROW(ParamDstBandsPerInterval, bandsperinterval, "Bands per Octave"),
                                SOURCE_TYPE_ROW, ALL},
                               wideband_rows()));

    // Put back first, so that what is missing from the lists below comes from the fixed channels
    // alone.
    conditions.fixedType = false;
    conditions.fixedChannels = true;
    // The frequency response has two channels, each with its window.
    DataCellTypeParam fresp = celltest::cell_of_type(11);
    // Both channels and the all-channels row are gone, and here the two windows go with them; the
    // list continues with the result type.
    ExpectList(fresp, {TYPE_ROW, CELL_ROW(ParamDstFrespResult, FrespParams, result, "Result Type"),
                       CELL_ROW(ParamDstRange, FrespParams, fmax, kRange),
                       CELL_ROW(ParamDstLines, FrespParams, lines, "Lines"),
                       CELL_ROW(ParamDstNumAvg, FrespParams, avgnum, "Avg"),
                       CELL_ROW(ParamDstOverlap, FrespParams, overlap, "Overlap")});
    // A plain spectrum behaves differently from the frequency response: its window stays when the
    // channel goes.
    DataCellTypeParam spec = celltest::cell_of_type(4);
    // Without the channel rows: from the window on.
    ExpectList(spec, concat({TYPE_ROW}, spectrum_rows_from(3)));
    DataCellTypeParam order = celltest::cell_of_type(29);
    // The order spectrum is checked at one position and not row by row: the window follows the
    // type directly, so neither the all-channels row nor the channel is left in front of it.
    const ParamList orderList = order.BuildParamList(instrument.conditions);
    // Stops the test if the list is too short, since the next line reads element 1 without a
    // bounds check.
    ASSERT_GE(orderList.size(), 2u);
    EXPECT_EQ(celltest::class_name(typeid(*orderList[1])), "ParamDstWindow");
    // A binary input offers nothing apart from its channel, so with fixed channels the type is the
    // one row left.
    DataCellTypeParam binary = celltest::cell_of_type(18);
    ExpectList(binary, {TYPE_ROW});
}

// A value typed in by hand is not measured, so channel, band and averaging have no place in the
// list; the type, the manual entry row and the unit of the value remain.
TEST_F(CellParamList, ManualEntry) {
    DataCellTypeParam wideband = celltest::cell_of_type(1);
    // The member struct stays WidebandParams; the subtype alone turns the cell into a manual
    // entry.
    wideband.subtype = QR7_Subtype::ManualEntry;
    // For a wideband cell the manual entry row appears with this subtype alone; the table entry of
    // a default wideband cell doesn't have it.
    ExpectList(wideband, {TYPE_ROW, RECORD_ROW(ParamDstManualEntry, subtype, "Manual Entry"),
                          CELL_ROW(ParamDstUnit, WidebandParams, unit, "unit")});
    // Kind 0: every unit of the instrument's unit system, the speed first.
    const ParamList list = wideband.BuildParamList(instrument.conditions);
    // Row 2 is the unit, behind the type and the manual entry row.
    const ChoiceList choices = list[2]->GetChoices();
    // Proves that the choice is wide, and also that there is a first element for the next check to
    // read.
    ASSERT_GT(choices.size(), 20u);
    // A choice is a bare value; the parameter that offered it turns it into the text shown to the
    // user.
    EXPECT_EQ(list[2]->FormatVariable(*choices[0]), "RPM");

    // A DC cell has the manual entry row even while it is measured, as the table shows, so here
    // the change lies in the rows that disappear: all channels, channel, averaging and the number
    // of averages.
    DataCellTypeParam dc = celltest::cell_of_type(15);
    dc.subtype = QR7_Subtype::ManualEntry;
    ExpectList(dc, {TYPE_ROW, RECORD_ROW(ParamDstManualEntry, subtype, "Manual Entry"),
                    CELL_ROW(ParamDstUnit, DcParams, unit, "unit")});
}

// The spectrum cell has the most variants: two channels, zoom around a centre frequency and a
// sampling frequency of its own each change its rows.
TEST_F(CellParamList, DualAndZoomSpectra) {
    // With full set the second channel and window come into play. The keys change from "channel"
    // to "channel_1" and "channel_2", and the zoom row is dropped, which is why the table rows are
    // taken from 6 and not from 5.
    DataCellTypeParam dual = celltest::cell_with<SpecParams>(4, [](SpecParams& m) { m.full = true; });
    // Each channel with its window, then the rows from the high-pass on.
    ExpectList(dual, concat({TYPE_ROW, ALL, CELL_ROW(ParamDstChannel, SpecParams, channel, "channel_1"),
                             CELL_ROW(ParamDstWindow, SpecParams, window.kind, "Window"),
                             CELL_ROW(ParamDstChannel, SpecParams, channel2, "channel_2"),
                             CELL_ROW(ParamDstWindow, SpecParams, window2.kind, "Window"),
                             CELL_ROW(ParamDstUnit, SpecParams, unit, "unit")},
                            spectrum_rows_from(6)));

    // Zoom is the opposite case: one channel, and a band described by its centre and range.
    DataCellTypeParam zoom = celltest::cell_with<SpecParams>(4, [](SpecParams& m) { m.truezoom = true; });
    // Compared with the table the centre frequency takes the place of the high-pass, and the range
    // is a ParamDstRange where the plain spectrum has ParamDstRangeTolerateUser. The key is the
    // same in both cases, so the class name alone shows the second change. All other rows keep
    // their place.
    ExpectList(zoom, {TYPE_ROW, ALL, CELL_ROW(ParamDstChannel, SpecParams, channel, "channel"),
                      CELL_ROW(ParamDstWindow, SpecParams, window.kind, "Window"),
                      CELL_ROW(ParamDstUnit, SpecParams, unit, "unit"),
                      CELL_ROW(ParamDstZoomSpectrum, SpecParams, truezoom, "Zoom Spectrum"),
                      CELL_ROW(ParamDstCenterFreq, SpecParams, fcenter, "Center Freq [Hz]"),
                      CELL_ROW(ParamDstRange, SpecParams, fmax, kRange),
                      CELL_ROW(ParamDstLines, SpecParams, lines, "Lines"),
                      CELL_ROW(ParamDstSpecAvgEx, SpecParams, avgtype, "Averaging"),
                      CELL_ROW(ParamDstNumAvg, SpecParams, avgnum, "Avg"),
                      CELL_ROW(ParamDstOverlap, SpecParams, overlap, "Overlap"),
                      CELL_ROW(ParamDstFullSpectrum, SpecParams, full, "Full Spectrum")});

    // An explicit sampling frequency is listed behind the range.
    DataCellTypeParam fixedFs = celltest::cell_with<SpecParams>(4, [](SpecParams& m) { m.fs = 8192.0f; });
    // The default spectrum in the table has no sampling frequency row, so a value set explicitly
    // adds one.
    const ParamList list = fixedFs.BuildParamList(instrument.conditions);
    // At least nine rows are needed, because the checks below read up to index 8.
    ASSERT_GE(list.size(), 9u);
    EXPECT_EQ(celltest::class_name(typeid(*list[7])), "ParamDstRangeTolerateUser");
    // In the default list index 8 holds the lines; here the sampling frequency is inserted in
    // front of them.
    EXPECT_EQ(celltest::class_name(typeid(*list[8])), "ParamDstFs");
}

// Some rows depend on values in the record at the moment the list is built. A list built earlier
// doesn't gain or lose rows when such a value changes, so it has to be built again.
TEST_F(CellParamList, RowsThatFollowTheSettingsWhenBuilt) {
    // The order of a phase measurement only while the speed is the reference.
    DataCellTypeParam aps = celltest::cell_with<ApsParams>(10, [](ApsParams& m) { m.frequency = 50.0; });
    // At a fixed frequency of 50 the order row is missing between frequency and resolution, and
    // the frequency key gains its unit: "Frequency [Hz]" in place of the plain "Frequency" of the
    // default cell.
    ExpectList(aps, {TYPE_ROW, ALL, CELL_ROW(ParamDstChannel, ApsParams, channel, "channel"),
                     CELL_ROW(ParamDstUnit, ApsParams, unit, "unit"),
                     CELL_ROW(ParamDstLowpassOrdSpec, ApsParams, fmax, kOrdFmax),
                     CELL_ROW(ParamDstSpecAvg, ApsParams, avgtype, "Averaging"),
                     CELL_ROW(ParamDstNumAvg, ApsParams, avgnum, "Avg"),
                     CELL_ROW(ParamDstFrequency, ApsParams, frequency, "Frequency [Hz]"),
                     CELL_ROW(ParamDstResolutionAps, ApsParams, resolution, "Resolution")});

    // The weighting only over the full octave range.
    DataCellTypeParam octave =
        celltest::cell_with<OctaveParams>(19, [](OctaveParams& m) { m.octrange = OctRanges::F1To1000; });
    // The range F1To1000 is set for this cell; the default octave cell in the table does list the
    // weighting.
    const ParamList octaveList = octave.BuildParamList(instrument.conditions);
    // Tests that something is absent, so a misspelled name would pass unnoticed: the text has to
    // follow the class if that is ever renamed. It is written without the namespace, which
    // class_name strips.
    for (const ParamPtr& p : octaveList) EXPECT_NE(celltest::class_name(typeid(*p)), "ParamDstOctWeighting");

    // A condition point rated by speed, diagnosed by acceleration.
    DataCellTypeParam point = celltest::cell_with<VexelPointParams>(52, [](VexelPointParams& m) {
        // Changed on the bearing severity, the one whose severity type is offered in the list; the
        // machine severity keeps its three rows.
        m.bearing_severity.severitytype = SeverityType::BySpeed;
        // Selects which of the two thresholds is listed last: with 1 it is the acceleration, in g,
        // where the default cell shows the velocity threshold in mm/s.
        m.diagnostic_type = 1;
    });
    const ParamList pointList = point.BuildParamList(instrument.conditions);
    // The default cell has 16 rows. Rating by speed replaces the bearing's warning, danger and
    // ref100 with one multiplier: 16 - 3 + 1 = 14. The exact count also covers the two indexed
    // checks that follow.
    ASSERT_EQ(pointList.size(), 14u);
    // Index 11 is the severity type, so the multiplier stands right behind the choice that brought
    // it in.
    EXPECT_EQ(celltest::class_name(typeid(*pointList[12])), "ParamDstMultiplier64");
    // The caption is compared because it carries the unit, which tells the two thresholds apart.
    EXPECT_EQ(pointList[13]->GetCaption(), "Threshold [g]");
}

// For a speed cell the channels are the tacho inputs, so it is their number that decides whether a
// choice of all channels makes sense. The fixture starts with two, and the table expects the row
// in that case.
TEST_F(CellParamList, SpeedOffersAllChannelsOnlyWithSeveralTachoInputs) {
    DataCellTypeParam speed = celltest::cell_of_type(6);
    // Cuts the instrument down to its first tacho input.
    conditions.tachoInputs.resize(1);
    const ParamList one = speed.BuildParamList(instrument.conditions);
    // The channel follows the type directly: with one input there is nothing to select together.
    EXPECT_EQ(celltest::class_name(typeid(*one[1])), "ParamDstChannel");
    // Growing the list again adds entries with default values; their number is what counts here,
    // not their names.
    conditions.tachoInputs.resize(3);
    // A new list is needed, as the one built before was laid out for a single input.
    const ParamList three = speed.BuildParamList(instrument.conditions);
    // The switch is back at index 1 and moves the channel to index 2, where the last check reads
    // its choices.
    EXPECT_EQ(celltest::class_name(typeid(*three[1])), "ParamDstAllChannels");
    // The channel offers the tacho inputs.
    EXPECT_EQ(three[2]->GetChoices().size(), 3u);
}

} // namespace
} // namespace k2200
