#include "ui/text/CaptionTexts.h"

#include <initializer_list>
#include <string_view>

#include "core/params/ParamEnums.h"
#include "core/records/MeasHeader.h"
#include "core/text/UnitCaption.h"
#include "core/texts/BalancerBasicDlgSection.h"
#include "core/texts/BearingSettingsDlgSection.h"
#include "core/texts/GlobalDlgSection.h"
#include "core/texts/GraphPropertiesDlgSection.h"
#include "core/texts/IsoSettingsDlgSection.h"
#include "core/texts/MeasDlgSection.h"
#include "core/texts/RecordDlgSection.h"
#include "core/texts/SensorDlgSection.h"
#include "core/texts/TachoSensorDlgSection.h"
#include "core/texts/TrigDlgSection.h"
#include "core/units/Unit.h"
#include "settings/instrument/Instrument.h"
#include "settings/instrument/InstrumentGlobalGraphProperties.h"
#include "ui/text/CheckedFormat.h"
#include "ui/text/EnumTable.h"
#include "ui/text/NumberFormat.h"
#include "ui/text/StatusTexts.h"
#include "ui/text/TextUtils.h"
#include "ui/text/UnitTexts.h"

namespace ui {

namespace {

using k2200::texts::BalancerBasicDlg;
using k2200::texts::BearingSettingsDlg;
using k2200::texts::GlobalDlg;
using k2200::texts::GraphPropertiesDlg;
using k2200::texts::IsoSettingsDlg;
using k2200::texts::MeasDlg;
using k2200::texts::RecordDlg;
using k2200::texts::SensorDlg;
using k2200::texts::TachoSensorDlg;
using k2200::texts::TrigDlg;

// Fixed texts that no language changes.
const std::string& fixed_word(std::string_view text) {
    static const std::string texts[] = {"1/1", "1/3", "1/12", "1/24", "A", "B", "C", "D",
                                        "-180\u00B0;180\u00B0", "0\u00B0;360\u00B0", "synchronized",
                                        "1", "2", "3", "4"};
    for (const std::string& t : texts)
        if (t == text) return t;
    static const std::string none;
    return none;
}


} // namespace

// ---- two-state and small enumerations ----

void FormatGraphLines(std::string& out, const int32_t* value) {
    FormatFromTable(out, value, {&GraphPropertiesDlg.GraphLinesContinuous, &GraphPropertiesDlg.GraphLinesDiscrete});
}
std::string GraphLinesToText(const int32_t* value) { return NewText(FormatGraphLines, value); }

void FormatGraphLinesEx(std::string& out, const int32_t* value) {
    FormatFromTable(out, value,
              {&GraphPropertiesDlg.GraphLinesContinuous, &GraphPropertiesDlg.GraphLinesDiscrete,
               &GraphPropertiesDlg.GraphLinesBoth});
}
std::string GraphLinesExToText(const int32_t* value) { return NewText(FormatGraphLinesEx, value); }

void FormatScaleAuto(std::string& out, const uint8_t* value) {
    if (!value)
        out = NoValueText;
    else
        out = *value ? GraphPropertiesDlg.ScaleFix : GraphPropertiesDlg.ScaleAuto;
}
std::string ScaleAutoToText(const uint8_t* value) { return NewText(FormatScaleAuto, value); }

void FormatScaleMode(std::string& out, const int32_t* value) {
    FormatFromTable(out, value, {&GraphPropertiesDlg.ScaleMax, &GraphPropertiesDlg.ScaleAuto, &GraphPropertiesDlg.ScaleFix});
}
std::string ScaleModeToText(const int32_t* value) { return NewText(FormatScaleMode, value); }

void FormatAxisScale(std::string& out, const int32_t* value) {
    FormatFromTable(out, value,
              {&GraphPropertiesDlg.AxisLinear, &GraphPropertiesDlg.AxisLogaritmic, &GraphPropertiesDlg.AxisDb});
}
std::string AxisScaleToText(const int32_t* value) { return NewText(FormatAxisScale, value); }

std::string IsoFilteringOrderToText(const int32_t* value) {
    std::string out;
    FormatFromTable(out, value, {&GlobalDlg.IsoFilteringOrderStandard, &GlobalDlg.IsoFilteringOrderHigh},
              UnknownValueText);
    return out;
}

void FormatFoundation(std::string& out, const uint8_t* value) {
    FormatFromTable(out, value, {&IsoSettingsDlg.FoundationRigid, &IsoSettingsDlg.FoundationFlexible});
}
std::string FoundationToText(const uint8_t* value) { return NewText(FormatFoundation, value); }

void FormatMachineGroup(std::string& out, const uint8_t* value) {
    FormatFromTable(out, value, {&IsoSettingsDlg.GroupUndef, &fixed_word("1"), &fixed_word("2"), &fixed_word("3"), &fixed_word("4")});
}
std::string MachineGroupToText(const uint8_t* value) { return NewText(FormatMachineGroup, value); }

void FormatOctaveResolution(std::string& out, const k2200::OctResolutions* value) {
    FormatFromTable(out, value, {&fixed_word("1/1"), &fixed_word("1/3"), &fixed_word("1/12"), &fixed_word("1/24")});
}
std::string OctaveResolutionToText(const k2200::OctResolutions* value) {
    return NewText(FormatOctaveResolution, value);
}

void FormatOctWeighting(std::string& out, const k2200::OctWeightings* value) {
    FormatFromTable(out, value, {&MeasDlg.OctFrequencyWeightingNone, &fixed_word("A"), &fixed_word("B"), &fixed_word("C"), &fixed_word("D")});
}
std::string OctWeightingToText(const k2200::OctWeightings* value) { return NewText(FormatOctWeighting, value); }

void FormatPhaseRange(std::string& out, const int32_t* value) {
    FormatFromTable(out, value, {&fixed_word("-180\u00B0;180\u00B0"), &fixed_word("0\u00B0;360\u00B0")});
}
std::string PhaseRangeToText(const int32_t* value) { return NewText(FormatPhaseRange, value); }

void FormatRecPlaySpeed(std::string& out, const int32_t* value) {
    FormatFromTable(out, value, {&GlobalDlg.RecPlaySpeedFast, &GlobalDlg.RecPlaySpeedRealTime});
}
std::string RecPlaySpeedToText(const int32_t* value) { return NewText(FormatRecPlaySpeed, value); }

void FormatRecAnalysisStart(std::string& out, const int32_t* value) {
    FormatFromTable(out, value,
              {&GlobalDlg.RecAnalysisStartContinue, &GlobalDlg.RecAnalysisStartBegin,
               &GlobalDlg.RecAnalysisStartAgain, &GlobalDlg.RecAnalysisStartAsk});
}
std::string RecAnalysisStartToText(const int32_t* value) { return NewText(FormatRecAnalysisStart, value); }

void FormatRecTrigger(std::string& out, const k2200::QR7_RecorderTrigger* value) {
    FormatFromTable(out, value,
              {&RecordDlg.RecTriggerFreerun, &RecordDlg.RecTriggerExternal, &RecordDlg.RecTriggerAmplitude});
}
std::string RecTriggerToText(const k2200::QR7_RecorderTrigger* value) { return NewText(FormatRecTrigger, value); }

void FormatRouteStartButton(std::string& out, const int32_t* value) {
    FormatFromTable(out, value, {&GlobalDlg.RouteSTARTButtonStart, &GlobalDlg.RouteSTARTButtonStartNext});
}
std::string RouteStartButtonToText(const int32_t* value) { return NewText(FormatRouteStartButton, value); }

void FormatUnitsSystem(std::string& out, const int32_t* value) {
    FormatFromTable(out, value, {&GlobalDlg.UnitsMetric, &GlobalDlg.UnitsImperial, &GlobalDlg.UnitsBoth});
}
std::string UnitsSystemToText(const int32_t* value) { return NewText(FormatUnitsSystem, value); }

std::string TwoStateMeasText(const k2200::Sampling* value) {
    std::string out;
    FormatFromTable(out, value, {&MeasDlg.SamplingStandard, &MeasDlg.SamplingFast}, UnknownValueText);
    return out;
}

std::string WiredValueToText(int32_t value) { return TextFromTable(value, {&SensorDlg.wired, &SensorDlg.wireless}); }
// no program calls this: the sensor dialog passes the value itself (WiredValueToText)
std::string WiredToText(const int32_t* value) {
    return value ? WiredValueToText(*value) : std::string(UnknownValueText);
}

// no program calls this: no graph dialog offers the phase axis unit
std::string PhaseAxisUnitToText(const int32_t* value) {
    std::string out;
    FormatFromTable(out, value, {&GraphPropertiesDlg.timeunit, &GraphPropertiesDlg.degrees}, UnknownValueText);
    return out;
}

std::string BalanceCorrectionToText(const int32_t* value) {
    std::string out;
    FormatFromTable(out, value, {&BalancerBasicDlg.add, &BalancerBasicDlg.remove, &BalancerBasicDlg.slidingBlocks},
              UnknownValueText);
    return out;
}

std::string RaceToText(int32_t value) {
    return value == 1 ? BearingSettingsDlg.RotationRaceOut : BearingSettingsDlg.RotationRaceIn;
}

void FormatDisplayMode(std::string& out, const int32_t* value) {
    FormatFromTable(out, value, {&GraphPropertiesDlg.DisplayValue, &GraphPropertiesDlg.DisplayTrend});
}
std::string DisplayModeToText(const int32_t* value) { return NewText(FormatDisplayMode, value); }

void FormatTimeView(std::string& out, const int32_t* value) {
    FormatFromTable(out, value, {&GraphPropertiesDlg.TimeViewLinear, &GraphPropertiesDlg.TimeViewCircular});
}
std::string TimeViewToText(const int32_t* value) { return NewText(FormatTimeView, value); }

void FormatPhaseShiftView(std::string& out, const int32_t* value) {
    FormatFromTable(out, value, {&GraphPropertiesDlg.PhaseShiftViewLinear, &GraphPropertiesDlg.PhaseShiftViewPolar});
}
std::string PhaseShiftViewToText(const int32_t* value) { return NewText(FormatPhaseShiftView, value); }

void FormatOrbitView(std::string& out, const int32_t* value) {
    FormatFromTable(out, value, {&GraphPropertiesDlg.OrbitViewOrbit, &MeasDlg.DataTypeOrders});
}
std::string OrbitViewToText(const int32_t* value) { return NewText(FormatOrbitView, value); }

// ---- measurement enumerations ----

void FormatSpecWindow(std::string& out, const int32_t* kind) {
    FormatFromTable(out, kind,
              {&MeasDlg.WinHanning, &MeasDlg.WinRectangular, &MeasDlg.WinTransient, &MeasDlg.WinExponential,
               &MeasDlg.WinFlatTop});
}
std::string SpecWindowToText(const int32_t* kind) { return NewText(FormatSpecWindow, kind); }

void FormatAvgType(std::string& out, const k2200::SpecAveragingTypes* value) {
    FormatFromTable(out, value, {&MeasDlg.AvgTypeLinear, &MeasDlg.AvgTypePeakHold, &MeasDlg.AvgTypeExponential});
}
std::string AvgTypeToText(const k2200::SpecAveragingTypes* value) { return NewText(FormatAvgType, value); }

void FormatAvgTypeEx(std::string& out, int32_t value, bool extended) {
    if (extended)
        out = TextFromTable(value, {&MeasDlg.AvgTypeLinear, &MeasDlg.AvgTypePeakHold, &MeasDlg.AvgTypeExponential,
                           &MeasDlg.AvgTypeTimeSynchro});
    else
        out = TextFromTable(k2200::to_basic_avg_type(value), {&MeasDlg.AvgTypeLinear, &MeasDlg.AvgTypePeakHold, &MeasDlg.AvgTypeExponential});
}
std::string AvgTypeExToText(int32_t value, bool extended) { return NewText(FormatAvgTypeEx, value, extended); }

void FormatStatAvgType(std::string& out, const k2200::StatAveragingTypes* value) {
    FormatFromTable(out, value,
              {&MeasDlg.AvgTypeLinear, &MeasDlg.AvgTypeMaximum, &MeasDlg.AvgTypeMinimum, &MeasDlg.AvgTypeMedian});
}
std::string StatAvgTypeToText(const k2200::StatAveragingTypes* value) { return NewText(FormatStatAvgType, value); }

void FormatDetectKind(std::string& out, const int32_t* kind) {
    if (!kind) {
        out = NoValueText;
        return;
    }
    int32_t k = *kind;
    if (k == 0) k = int32_t(InstrumentGlobalGraphProperties::Global().valueType);
    out = k >= 1 && k <= 3 ? TextFromTable(k - 1, {&MeasDlg.Detect0P, &MeasDlg.DetectPP, &MeasDlg.DetectRMS})
                           : std::string(UnknownValueText);
}
std::string DetectKindToText(const int32_t* kind) { return NewText(FormatDetectKind, kind); }
std::string DetectKindToText(int32_t kind) { return DetectKindToText(&kind); }

// ---- trigger and run-up enumerations ----

void FormatTrigMode(std::string& out, const int32_t* value) {
    FormatFromTable(out, value,
              {&TrigDlg.TrigmodeSingle, &TrigDlg.TrigmodeRetrig, &TrigDlg.RunupModeAsap, &TrigDlg.RunupModeTime,
               &TrigDlg.RunupModeSpeed, &TrigDlg.RunupModeManual, &fixed_word("synchronized"),
               &TrigDlg.RunupModeTimeOrSpeed});
}
std::string TrigModeToText(const int32_t* value) { return NewText(FormatTrigMode, value); }

void FormatTrigModeShort(std::string& out, const int32_t* value) {
    FormatFromTable(out, value, {&TrigDlg.TrigmodeSingle, &TrigDlg.TrigmodeRetrig});
}
std::string TrigModeShortToText(const int32_t* value) { return NewText(FormatTrigModeShort, value); }

void FormatRunupMode(std::string& out, const int32_t* value) {
    FormatFromTable(out, value,
              {&TrigDlg.RunupModeAsap, &TrigDlg.RunupModeManual, &TrigDlg.RunupModeSpeed, &TrigDlg.RunupModeTime,
               &TrigDlg.RunupModeTimeOrSpeed, &TrigDlg.RunupModeAsapAll});
}
std::string RunupModeToText(const int32_t* value) { return NewText(FormatRunupMode, value); }

void FormatTriggerSource(std::string& out, const int32_t* value) {
    FormatFromTable(out, value,
              {&TrigDlg.TriggerFreerun, &TrigDlg.TriggerExternal, &TrigDlg.TriggerManual, &TrigDlg.TriggerAmplitude,
               &TrigDlg.TriggerTacho, &TrigDlg.TriggerManualSequential});
}
std::string TriggerSourceToText(const int32_t* value) { return NewText(FormatTriggerSource, value); }

void FormatTriggerSummary(std::string& out, const int32_t* source, int32_t mode) {
    out = FormatChecked("%s, %s", "%s, %s", TriggerSourceToText(source), TrigModeToText(&mode));
}
std::string TriggerSummaryToText(const int32_t* source, int32_t mode) {
    return NewText(FormatTriggerSummary, source, mode);
}

// ---- graph-property enumerations ----

void FormatCursorKind(std::string& out, const int32_t* value) {
    FormatFromTable(out, value,
              {&GraphPropertiesDlg.CursorTypeSingle, &GraphPropertiesDlg.CursorTypeHarm,
               &GraphPropertiesDlg.CursorTypeSideband, &GraphPropertiesDlg.CursorTypeDelta});
}
std::string CursorKindToText(const int32_t* value) { return NewText(FormatCursorKind, value); }

void FormatCursorKindEx(std::string& out, const int32_t* value) {
    FormatFromTable(out, value,
              {&GraphPropertiesDlg.CursorTypeSingle, &GraphPropertiesDlg.CursorTypePeriodic,
               &GraphPropertiesDlg.CursorTypeDelta});
}
std::string CursorKindExToText(const int32_t* value) { return NewText(FormatCursorKindEx, value); }

void FormatCursorValueKind(std::string& out, int32_t view, uint8_t kind) {
    const auto& g = GraphPropertiesDlg;
    if (kind == 2)
        out = g.PrimaryCursorCoh;
    else if (view == 1)
        out = kind == 1 ? g.PrimaryCursorImag : g.PrimaryCursorReal;
    else
        out = kind == 1 ? g.PrimaryCursorPhase : g.PrimaryCursorAmpl;
}
std::string CursorValueKindToText(int32_t view, uint8_t kind) { return NewText(FormatCursorValueKind, view, kind); }

void FormatCursorLetter(std::string& out, int32_t view, uint8_t kind) {
    const auto& g = GraphPropertiesDlg;
    if (view == 1)
        out = kind == 1 ? g.PrimaryCursorB : g.PrimaryCursorA;
    else
        out = kind == 1 ? g.PrimaryCursorY : g.PrimaryCursorX;
}
std::string CursorLetterToText(int32_t view, uint8_t kind) { return NewText(FormatCursorLetter, view, kind); }

void FormatApsView(std::string& out, const int32_t* value) {
    const auto& g = GraphPropertiesDlg;
    FormatFromTable(out, value,
              {&g.ApsViewSingle, &g.ApsViewAps_t, &g.ApsViewAp_s, &g.ApsViewAd_s, &g.ApsViewPolar, &g.ApsView3D});
}
std::string ApsViewToText(const int32_t* value) { return NewText(FormatApsView, value); }

void FormatFrespView(std::string& out, const int32_t* value) {
    const auto& g = GraphPropertiesDlg;
    FormatFromTable(out, value,
              {&g.FrespViewAmplPhase, &g.FrespViewRealImag, &g.FrespViewNyquist, &g.FrespViewAmpl,
               &g.FrespViewPhase, &g.FrespViewCoh, &g.FrespViewTime, &g.FrespViewAmplitudes});
}
std::string FrespViewToText(const int32_t* value) { return NewText(FormatFrespView, value); }

void FormatOrbitDisplay(std::string& out, int32_t dataType, const int32_t* view) {
    const auto& g = GraphPropertiesDlg;
    const std::string& first = dataType == int32_t(k2200::DataType::CenterLine) ? g.CenterLineViewCenterline
                                                                                 : g.OrbitViewOrbit;
    FormatFromTable(out, view, {&first, &g.OrbitViewAB, &g.OrbitViewXY});
}
// no program calls this: the graph properties dialog keeps its own orbit view texts
std::string OrbitDisplayToText(int32_t dataType, const int32_t* view) {
    return NewText(FormatOrbitDisplay, dataType, view);
}

void FormatSpecView(std::string& out, const int32_t* value) {
    const auto& g = GraphPropertiesDlg;
    FormatFromTable(out, value, {&g.SpecViewAmplitude, &g.SpecViewWaterfall, &g.SpecViewFlat, &g.SpecViewPhase});
}
std::string SpecViewToText(const int32_t* value) { return NewText(FormatSpecView, value); }

void FormatSpecViewEx(std::string& out, const int32_t* value) {
    const auto& g = GraphPropertiesDlg;
    FormatFromTable(out, value, {&g.SpecViewAmplitude, &g.SpecViewTime, &g.SpecViewPhase});
}
std::string SpecViewExToText(const int32_t* value) { return NewText(FormatSpecViewEx, value); }

void FormatIsoClass(std::string& out, const uint8_t* value) {
    if (!value) {
        out = NoValueText;
        return;
    }
    uint8_t group = *value & 0x3F;
    if (group >= 5) group = 0;
    if (group == 0) {
        out = IsoSettingsDlg.NotUsed;
        return;
    }
    const uint8_t foundation = (*value >> 6) & 1;
    std::string foundationText = FoundationToText(&foundation);
    MakeUpperLeft(foundationText, 1);
    out = FormatChecked("%s%s, %s", "%s%s, %s", IsoSettingsDlg.Group, MachineGroupToText(&group), foundationText);
}
std::string IsoClassToText(const uint8_t* value) { return NewText(FormatIsoClass, value); }

// ---- fixed captions ----

#define K2200_CAPTION(Name, member)                              \
    void Format##Name(std::string& out) { out = member; }        \
    std::string Name##ToText() { return member; }

K2200_CAPTION(IcpCaption, SensorDlg.Icp)
K2200_CAPTION(FoundationCaption, IsoSettingsDlg.Foundation)
K2200_CAPTION(GroupCaption, IsoSettingsDlg.Group)
K2200_CAPTION(PulsesPerRotationCaption, TachoSensorDlg.TachoPulsesPerRotation)
K2200_CAPTION(PretrigCaption, TrigDlg.Pretrig)
K2200_CAPTION(RunupTriggerModeCaption, TrigDlg.RunupTriggerMode)
K2200_CAPTION(RunupTimeCaption, TrigDlg.RunupTime)
K2200_CAPTION(TriggerChannelCaption, TrigDlg.TresholdChannel)
K2200_CAPTION(TachoTrigLevelCaption, TachoSensorDlg.TrigLevel)
K2200_CAPTION(AnalyzerTriggerModeCaption, TrigDlg.AnalyzerTriggerMode)
K2200_CAPTION(TriggerSourceCaption, TrigDlg.Trigger)
K2200_CAPTION(SensorUnitCaption, SensorDlg.Unit)

#undef K2200_CAPTION

void FormatRunupSpeedCaption(std::string& out) { out = FormatText(TrigDlg, TrigDlg.RunupSpeed, GetSpeedUnitName()); }
std::string RunupSpeedCaptionToText() { return NewText(FormatRunupSpeedCaption); }

void FormatOffsetCaption(std::string& out) {
    const char* format = Instrument::Global().IsDcInputInMilliamps() ? "%s [mA]" : "%s [mV]";
    out = FormatChecked(format, format, SensorDlg.Offset);
}
std::string OffsetCaptionToText() { return NewText(FormatOffsetCaption); }

std::string PowerFrequencyCaptionToText(const std::string& text) {
    return FormatChecked("%s[%s]", "%s[%s]", GlobalDlg.PowerFrequency, text);
}
std::string PowerFrequencyCaptionToText() { return PowerFrequencyCaptionToText(GetFrequencyUnitName()); }

void FormatTriggerLevelCaption(std::string& out, const std::string* unitText) {
    out = FormatChecked("%s [%s]", "%s [%s]", TrigDlg.TresholdLevel,
                        unitText && !unitText->empty() ? *unitText : std::string(InvalidValueText));
}
// no program calls this: the measurement dialog builds its trigger level caption itself
std::string TriggerLevelCaptionToText(const std::string* unitText) {
    return NewText<const std::string*>(FormatTriggerLevelCaption, unitText);
}
void FormatTriggerLevelCaption(std::string& out, const k2200::Unit* unit) {
    const std::string text = unit ? UnitToText(unit) : std::string();
    FormatTriggerLevelCaption(out, &text);
}
// no program calls this: the measurement dialog builds its trigger level caption itself
std::string TriggerLevelCaptionToText(const k2200::Unit* unit) {
    return NewText<const k2200::Unit*>(FormatTriggerLevelCaption, unit);
}

// no program calls this: no dialog shows a label with its unit through it
void LabelWithUnit(std::string& out, const std::string& label, const k2200::Unit* unit) {
    out = FormatChecked("%s [%s]", "%s [%s]", label, unit ? UnitToText(unit) : std::string(InvalidValueText));
}

} // namespace ui
