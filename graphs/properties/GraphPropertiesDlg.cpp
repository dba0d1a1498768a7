/*
 * Lists the settings of one graph as dialog rows, words their values and takes picks and typed
 * numbers back into a private copy of the settings. BuildItems chooses the rows by data type and
 * hands each one a pointer into that copy or into the cursor context. The row's id then steers
 * FillSubmenu, ApplyChoice and ApplyText. The scale rows also share the y context and the spectrum
 * axis left by the last BuildItems, so the rows must be listed before a scale number is worded or
 * typed. ContextFromSetup gathers what the rows depend on from the graph's setup, and the runner
 * returns the copy only when the dialog is confirmed.
 */
#include "graphs/properties/GraphPropertiesDlg.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <mutex>

#include "core/buffers/DataBuffer.h"
#include "core/buffers/FrespBuffers.h"
#include "core/records/BearingParams.h"
#include "core/numeric/NumericHelpers.h"
#include "core/scales/Transform.h"
#include "core/texts/BearingSettingsDlgSection.h"
#include "core/texts/CheckedFormat.h"
#include "core/texts/CommonSection.h"
#include "core/texts/GlobalDlgSection.h"
#include "core/texts/GraphPropertiesDlgSection.h"
#include "core/texts/MeasDlgSection.h"
#include "core/units/DbReference.h"
#include "core/units/UnitConversion.h"
#include "core/units/UnitTable.h"
#include "graphs/axes/Axe.h"
#include "graphs/plot/SignalWindow.h"
#include "settings/instrument/Instrument.h"
#include "settings/instrument/InstrumentGlobalGraphProperties.h"
#include "settings/store/InstrumentGlobals.h"
#include "ui/dialogs/MsgDlg.h"
#include "ui/paramdlg/ParamDlgRows.h"
#include "ui/text/NumberFormat.h"
#include "ui/text/StatusTexts.h"
#include "ui/text/UnitTexts.h"

namespace k2200 {

using texts::Common;
using texts::MeasDlg;

namespace {

const texts::GraphPropertiesDlgSection& Txt = texts::GraphPropertiesDlg;

// Kept as a static string because the list functions return references; a temporary made from the
// constant would be gone before the caller reads it.
const std::string& unknown_text() {
    static const std::string text(ui::UnknownValueText);
    return text;
}

// A value of a fixed list by its stored number; "???" outside it.
const std::string& listed(uint32_t v, std::initializer_list<const std::string*> texts) {
    // The list holds pointers, so the reference returned is to the section's own string and
    // outlives the temporary list. With three texts, v = 2 gives the last one and v = 3 already
    // falls through to the unknown text, so a stored number out of range cannot read past the end.
    return v < texts.size() ? *texts.begin()[v] : unknown_text();
}

const std::string& on_off(bool v) { return v ? Common.On : Common.Off; }

// The place in the list is the stored mode: 0 maximum, 1 automatic, 2 fixed. ModeText sends only
// modes other than 2 here while rows are listed, since a fixed scale shows its number instead.
const std::string& mode_text(uint32_t v) {
    return listed(v, {&Txt.ScaleMax, &Txt.ScaleAuto, &Txt.ScaleFix});
}
// Callers pass an AxeMetrics value cast to a number, so this order must stay in step with that
// enumeration.
const std::string& axis_text(uint32_t v) {
    return listed(v, {&Txt.AxisLinear, &Txt.AxisLogaritmic, &Txt.AxisDb});
}
// The rows test these positions as plain numbers: 1 is real/imaginary, 6 the time signal, 7 the
// amplitudes. Moving a text here means changing FrespRows, primary_text and FillSubmenu as well.
const std::string& fresp_view_text(uint32_t v) {
    const auto& t = Txt;
    return listed(v, {&t.FrespViewAmplPhase, &t.FrespViewRealImag, &t.FrespViewNyquist, &t.FrespViewAmpl,
                      &t.FrespViewPhase, &t.FrespViewCoh, &t.FrespViewTime, &t.FrespViewAmplitudes});
}
const std::string& orbit_view_text(uint32_t v, bool centreLine) {
    const auto& t = Txt;
    return listed(v, {centreLine ? &t.CenterLineViewCenterline : &t.OrbitViewOrbit, &t.OrbitViewAB, &t.OrbitViewXY});
}
const std::string& aps_view_text(uint32_t v) {
    const auto& t = Txt;
    return listed(v, {&t.ApsViewSingle, &t.ApsViewAps_t, &t.ApsViewAp_s, &t.ApsViewAd_s, &t.ApsViewPolar,
                      &t.ApsView3D});
}
const std::string& forbit_view_text(uint32_t v) { return listed(v, {&Txt.OrbitViewOrbit, &MeasDlg.DataTypeOrders}); }
const std::string& phase_view_text(uint32_t v) {
    return listed(v, {&Txt.PhaseShiftViewLinear, &Txt.PhaseShiftViewPolar});
}
// These are the numbers of storedSpectrumView, which differ from the live ones below: phase is 3
// here but 2 in live_view_text. SpectrumRows translates between the two.
const std::string& spectrum_view_text(uint32_t v) {
    const auto& t = Txt;
    return listed(v, {&t.SpecViewAmplitude, &t.SpecViewWaterfall, &t.SpecViewFlat, &t.SpecViewPhase});
}
const std::string& live_view_text(uint32_t v) {
    const auto& t = Txt;
    return listed(v, {&t.SpecViewAmplitude, &t.SpecViewTime, &t.SpecViewPhase});
}
const std::string& time_view_text(uint32_t v) {
    return listed(v, {&Txt.TimeViewLinear, &Txt.TimeViewCircular});
}
const std::string& z_axis_text(uint32_t v) {
    const auto& t = Txt;
    return listed(v, {&t.AxisZTime, &t.AxisZSpeed, &t.AxisZRegular});
}
const std::string& order_z_text(uint32_t v) {
    return listed(v, {&Txt.OrderZFirstInFront, &Txt.OrderZLastInFront});
}
// Positions 2 and 3, sideband and delta, are the kinds that need a distance; in time_cursor_text
// it is 1 and 2. The callers of CursorRows test these numbers directly.
const std::string& spectrum_cursor_text(uint32_t v) {
    const auto& t = Txt;
    return listed(v, {&t.CursorTypeSingle, &t.CursorTypeHarm, &t.CursorTypeSideband, &t.CursorTypeDelta});
}
const std::string& time_cursor_text(uint32_t v) {
    const auto& t = Txt;
    return listed(v, {&t.CursorTypeSingle, &t.CursorTypePeriodic, &t.CursorTypeDelta});
}
const std::string& display_text(uint32_t v) {
    return listed(v, {&Txt.DisplayValue, &Txt.DisplayTrend});
}
const std::string& lines_text(uint32_t v) {
    const auto& t = Txt;
    return listed(v, {&t.GraphLinesContinuous, &t.GraphLinesDiscrete, &t.GraphLinesBoth});
}
const std::string& fft_output_text(uint32_t v) {
    const auto& t = Txt;
    return listed(v, {&t.AmplitudeSpectrum, &t.PowerSpectrum, &t.AmplitudeSpectralDensity, &t.PowerSpectralDensity,
                      &t.EnergySpectralDensity});
}
const std::string& time_axis_unit_text(uint32_t v) {
    return listed(v, {&Txt.timeunit, &Txt.degrees});
}
// Numbers start at 1, and 0 has no text of its own: it means that the global choice applies, so
// DetectRow resolves it before asking for the words.
const std::string& detect_text(int32_t v) {
    return v == 1 ? MeasDlg.Detect0P : v == 2 ? MeasDlg.DetectPP : v == 3 ? MeasDlg.DetectRMS : unknown_text();
}
// The meaning of view depends on fresp: it is the frequency response view or the orbit view. Both
// use 1 for the alternative pair of names, real/imaginary in the first case and A/B in the second.
const std::string& primary_text(uint32_t v, bool fresp, uint32_t view) {
    const auto& t = Txt;
    if (fresp) {
        const bool realImag = view == 1;
        return listed(v, {realImag ? &t.PrimaryCursorReal : &t.PrimaryCursorAmpl,
                          realImag ? &t.PrimaryCursorImag : &t.PrimaryCursorPhase, &t.PrimaryCursorCoh});
    }
    const bool ab = view == 1;
    return listed(v, {ab ? &t.PrimaryCursorA : &t.PrimaryCursorX, ab ? &t.PrimaryCursorB : &t.PrimaryCursorY});
}

std::string frf_text(uint32_t v) {
    // Numbers above 6 become -1 before the conversion, which also keeps a huge unsigned value from
    // turning into some arbitrary negative format. FillSubmenu offers exactly 0 to 6.
    const int32_t format = v > 6 ? -1 : int32_t(v);
    return ui::FrfFormatToText(&format);
}

// A unit without an id is worded as "same as measured" and not as an empty unit, which matches the
// first choice of the unit list.
std::string graph_unit_text(const Unit& unit) {
    return unit.id == kUnitNone ? Txt.sameAsMeas : ui::UnitToText(&unit);
}

// The units a spectrum may be shown in, in their order.
const Unit kGraphUnits[] = {kRPM, kHz, kCPM, kCPS, kG, kMPerS2, kMmPerS, kMPerS, kIps, kUm, kMm, kMil, kDegC, kDegF,
                            kKelvin, kNewton, Unit(kUnitPascal, kNoPrefix), Unit(kUnitWatt, kNoPrefix),
                            Unit(kUnitTesla, kNoPrefix), Unit(kUnitPercent, kNoPrefix), Unit(kUnitAmpere, 5),
                            Unit(kUnitAmpere, kNoPrefix), kMV, kVolt};

void on_off_choices(MyListBox& list) {
    AddValueChoice(list, on_off(true), true);
    AddValueChoice(list, on_off(false), false);
}

bool is_static_type(DataType t) {
    switch (t) {
    case DataType::Speed: case DataType::DemodWideband: case DataType::Dc: case DataType::Smax:
    case DataType::IrTemperature: case DataType::Ultrasound: case DataType::TolmOverall:
    case DataType::TolmDemodOverall: return true;
    default: return false;
    }
}

// BuildItems asks this last, after its switch, so a type added both here and to a case that
// returns there would never reach SpectrumRows.
bool is_spectrum_group(DataType t) {
    switch (t) {
    case DataType::Spec: case DataType::DemodSpec: case DataType::OrderSpectrum: case DataType::TolmSpec:
    case DataType::TolmDemodSpec: case DataType::VfdBearingSpec: return true;
    default: return false;
    }
}

bool is_time_type(DataType t) {
    return t == DataType::Time || t == DataType::TolmTime || t == DataType::DemodTime || t == DataType::TolmDemodTime;
}

} // namespace

// ---- the spectrum scale axis over a graph axis ----

namespace {
// Holds its graph axis by value, so it stays usable without the graph. The two conversions run the
// same display chain in opposite directions: what ToShown puts on the row, FromShown turns back
// into the value kept in the settings.
class AxeScaleAxis : public ScaleAxis {
public:
    std::string UnitText() const override { return axe.AxisUnitText(); }
    double ToShown(double value) const override { return axe.DisplayChain().Apply(value); }
    double FromShown(double shown) const override { return axe.DisplayChain().ApplyInverse(shown); }
    std::string ReferenceText() const override { return axe.GetReferenceText(); }
    Axe axe;
};
} // namespace

// Serves as the dialog's default axis factory. The axis is set up from the settings as they are at
// the call and does not follow later changes, which is why SpectrumRows asks for a new one at
// every listing.
std::unique_ptr<ScaleAxis> MakeSpectrumScaleAxis(const DataCellTypeParam& cell, const GraphSettings& settings,
                                                 bool liveTime) {
    auto axis = std::make_unique<AxeScaleAxis>();
    const int detect = InstrumentGlobalGraphProperties::Global().ResolveDetectType(0);
    if (liveTime)
        axis->axe.SetupFromCellPlain(cell, settings, detect);
    else
        axis->axe.SetupFromCellSpectrum(cell, settings, detect);
    return axis;
}

// ---- the dialog ----

GraphPropertiesDlg::GraphPropertiesDlg() : axisFactory_(MakeSpectrumScaleAxis) {}
GraphPropertiesDlg::~GraphPropertiesDlg() = default;

// Everything is copied, so edits stay inside the dialog until the runner reads them back.
void GraphPropertiesDlg::Init(const GraphPropertiesContext& context, const GraphCursorContext& cursor,
                              const GraphSettings& settings) {
    context_ = context;
    cursor_.Init(cursor);
    settings_ = settings;
    const DataCellTypeParam& cell = context_.cell;
    // A density plots the share of readings over the measured value, so the measured unit moves to
    // the x axis and y counts in percent. For other types x gets no unit here.
    if (cell.type == DataType::Density) {
        xUnit_ = cell.GetUnitOrNone();
        yUnit_ = Unit(kUnitPercent, kNoPrefix);
    } else {
        xUnit_ = kNoUnit;
        yUnit_ = cell.GetUnitOrNone();
    }
    // FillSubmenu offers the maximum mode only to dynamic cells. A stored 0 on another cell is
    // therefore turned into automatic at opening, so that the row starts with a mode its list
    // contains.
    if (!context_.dynamicCell && settings_.yScaleMode() == 0) settings_.yScaleMode() = 1;
}

// A min/max cell gets the rows of the data it was made from. Code that needs the cell's own type,
// such as the density tests, reads context_.cell.type instead.
DataType GraphPropertiesDlg::RowType() const {
    const DataCellTypeParam& cell = context_.cell;
    return cell.type == DataType::MinMax ? cell.sourcetype : cell.type;
}

// The row receives the address of the field and its size in bytes, so the field must outlive the
// row and size must be its true width: 1 for a bool, 4 for the numbered settings, 8 for a double.
void GraphPropertiesDlg::AddRow(const std::string& caption, const std::string& value, int id, void* field,
                                unsigned size, bool enabled, const std::string& suffix) {
    AddFieldRow(*this, caption, value, id, field, size, enabled, {}, suffix);
}

void GraphPropertiesDlg::OnOffRow(const std::string& caption, bool& field, int id, bool enabled) {
    AddRow(caption, on_off(field), id, &field, 1, enabled);
}

// ---- scale rows ----

std::string GraphPropertiesDlg::ScaleCaption(int id) const {
    const DataCellTypeParam& cell = context_.cell;
    const bool x = id == kXScaleMin || id == kXScaleMax;
    const std::string& text = id == kXScaleMin   ? Txt.XScaleMinimum
                              : id == kXScaleMax ? Txt.XScaleMaximum
                                                 : Txt.Scale;
    std::string label;
    // Cepstrum is labelled in dB whatever its unit. Types that answer true to HasDetectType3or4
    // leave the label empty, and the caption then goes without brackets.
    if (cell.IsCepstrum()) {
        label = "dB";
    } else if (!cell.HasDetectType3or4()) {
        // The x rows have no axis context in any row list.
        const Unit& unit = x ? xUnit_ : yUnit_;
        // The unit text takes optional pointers, so a missing context is passed as null rather
        // than as 0, which would be a real detection or axis number. The locals only give the
        // pointers something to point at.
        int32_t detect = 0, scale = 0;
        const int32_t* detectPtr = nullptr;
        const int32_t* scalePtr = nullptr;
        if (!x && yContext_.detect) {
            detect = int32_t(*yContext_.detect);
            detectPtr = &detect;
        }
        if (!x && yContext_.axisKind) {
            scale = int32_t(*yContext_.axisKind);
            scalePtr = &scale;
        }
        label = ui::AxisUnitToText(&unit, detectPtr, scalePtr, false, false, false, std::string());
    }
    return label.empty() ? text : text + " [" + label + "]";
}

std::string GraphPropertiesDlg::ScaleValueText(double value) const {
    // The dB test comes first, so a row with both contexts ignores the detection while its axis is
    // in dB. With a reference of 1 a stored 10 is shown as 20 dB; zero and negative values have no
    // logarithm and are shown as 0.
    if (yContext_.axisKind && *yContext_.axisKind == AxeMetrics::Db) {
        // A unit without a positive reference counts against 1, which keeps the division and the
        // logarithm defined. ScaleFromTyped and AxisYRow use the same fallback and must agree with
        // this one.
        const double reference = db_reference(yUnit_) > 0 ? db_reference(yUnit_) : 1.0;
        return DigitsText(value > 0 ? 20.0 * std::log10(value / reference) : 0.0, 3);
    }
    if (yContext_.detect) {
        // Scale values are kept as detection type 3, RMS in detect_text, and converted only for
        // showing. A change of the detection therefore changes the number on the row but not the
        // stored value.
        const int32_t type = InstrumentGlobalGraphProperties::Global().ResolveDetectType(int32_t(*yContext_.detect));
        return ParamsNumberText(value * detect_factor(3, type));
    }
    return ParamsNumberText(value);
}

// The inverse of ScaleValueText, under the same y context. With a reference of 1, typed 20 dB
// gives 10 to the power 1 = 10. Typed 0 dB gives the reference itself, not zero, so ApplyScale
// still takes it as a fixed scale.
double GraphPropertiesDlg::ScaleFromTyped(double typed, bool keepSign) const {
    double value = typed;
    if (yContext_.axisKind && *yContext_.axisKind == AxeMetrics::Db) {
        const double reference = db_reference(yUnit_) > 0 ? db_reference(yUnit_) : 1.0;
        value = std::pow(10.0, typed / 20.0) * reference;
    } else if (yContext_.detect) {
        const int32_t type = InstrumentGlobalGraphProperties::Global().ResolveDetectType(int32_t(*yContext_.detect));
        value = typed * detect_factor(type, 3);
    }
    // The sign is dropped last, after the conversion, so negative dB stay meaningful: -20 dB with
    // a reference of 1 becomes 0.1.
    return keepSign ? value : std::fabs(value);
}

std::string GraphPropertiesDlg::ModeText(uint32_t mode, double value, int id) const {
    // Only the fixed mode has a number to show. The id then decides how it is converted: through
    // the spectrum axis, not at all for x, or by the y context.
    if (mode != 2) return mode_text(mode);
    if (id == kSpectrumScale)
        return spectrumAxis_ ? ParamsNumberText(spectrumAxis_->ToShown(value)) : unknown_text();
    // The x rows have no axis context: their numbers as stored.
    if (id == kXScaleMin || id == kXScaleMax) return ParamsNumberText(value);
    return ScaleValueText(value);
}

void GraphPropertiesDlg::ScaleRows(ScaleContext y) {
    // Must be set before the row is added, because both the caption and the value text read it. It
    // also stays in force for the later edit of this row. Its pointers lead into settings_, so
    // they follow a changed axis or detection.
    yContext_ = y;
    AddRow(ScaleCaption(kScale), ModeText(settings_.yScaleMode(), settings_.yScaleValue(), kScale), kScale,
        &settings_.yScaleMode(), 4);
}

void GraphPropertiesDlg::XScaleRows() {
    // Each end has a mode and a value of its own, so one end can be fixed while the other stays
    // automatic.
    AddRow(ScaleCaption(kXScaleMin), ModeText(settings_.xMinMode(), settings_.xMinValue(), kXScaleMin), kXScaleMin,
        &settings_.xMinMode(), 4);
    AddRow(ScaleCaption(kXScaleMax), ModeText(settings_.xMaxMode(), settings_.xMaxValue(), kXScaleMax), kXScaleMax,
        &settings_.xMaxMode(), 4);
}

// Edits the same y mode and value as ScaleRows but under an id of its own, because the numbers go
// through spectrumAxis_ and not through the y context. The axis has to be made before this is
// called.
void GraphPropertiesDlg::SpectrumScaleRow() {
    AddRow(SpectrumScaleCaption(), ModeText(settings_.yScaleMode(), settings_.yScaleValue(), kSpectrumScale),
        kSpectrumScale, &settings_.yScaleMode(), 4);
}

void GraphPropertiesDlg::ApplyScale(uint32_t& mode, double& field, double value) {
    // A value that is not finite leaves both mode and number as they were; it can arise when a
    // very large dB number overflows in the power.
    if (!std::isfinite(value)) return;
    // Typing 0 returns to the maximum mode and keeps the old number, while 5 stores 5 and switches
    // to fixed. The test is on the converted value, not on the typed one.
    if (value == 0) {
        mode = 0;
        return;
    }
    field = value;
    mode = 2;
}

// ---- row groups ----

void GraphPropertiesDlg::AxisYRow(bool fromSpectrumAxis) {
    std::string suffix;
    // Only a dB axis names its reference. The spectrum asks its own axis for the text; the other
    // types build it from the y unit, with 1 where the unit has no positive reference.
    if (settings_.yAxisKind() == AxeMetrics::Db) {
        if (fromSpectrumAxis && spectrumAxis_) {
            suffix = " " + spectrumAxis_->ReferenceText();
        } else {
            const double reference = db_reference(yUnit_) > 0 ? db_reference(yUnit_) : 1.0;
            suffix = " " + FormatChecked("%s / %s", "%s / %s", ui::UnitToText(&yUnit_), DigitsText(reference, 3));
        }
    }
    AddRow(Txt.AxisY, axis_text(uint32_t(settings_.yAxisKind())), kAxisY, &settings_.yAxisKind(), 4,
        true, suffix);
}

void GraphPropertiesDlg::RangeRow() {
    AddRow(Txt.RangeDb, ParamsNumberText(settings_.rangeDb()), kRangeDb, &settings_.rangeDb(), 8);
}

void GraphPropertiesDlg::DetectRow() {
    // The field may hold 0 for the global choice. The row shows what that resolves to, but the
    // resolved number is not written back, so the setting keeps following the global one until the
    // user picks a type.
    int32_t shown = int32_t(settings_.detectType());
    if (shown == 0) shown = InstrumentGlobalGraphProperties::Global().ResolveDetectType(0);
    AddRow(MeasDlg.Detect, detect_text(shown), kDetect, &settings_.detectType(), 4);
}

// Option 0 is the running speed; the following ones are bearing periods and depend on
// BearingEnabled.
void GraphPropertiesDlg::PeriodRows(bool speedOnly) {
    const auto& t = Txt;
    OnOffRow(t.SpeedPeriod, settings_.periodOption(0), kSpeedPeriod);
    if (speedOnly) return;
    const std::string* captions[] = {&t.FTFPeriod, &t.BSF2Period, &t.BPFOPeriod, &t.BPFIPeriod};
    // Ids are consecutive from kSpeedPeriod, and ApplyChoice subtracts it again to find the
    // option. The captions start at option 1, hence i - 1; a larger kPeriodOptions needs more
    // captions too, or the array is read past its end.
    for (int i = 1; i < GraphSettings::kPeriodOptions; ++i)
        OnOffRow(*captions[i - 1], settings_.periodOption(i), kSpeedPeriod + i,
                 BearingEnabled(settings_.periodOption(i)));
}

void GraphPropertiesDlg::DisplayRows(const std::function<void()>& trendRows) {
    // The callback is run only for display 1, the trend, since a plain value has no scale to set.
    // It is called at once, so the lambdas may capture locals by reference.
    AddRow(Txt.Display, display_text(settings_.display()), kDisplay, &settings_.display(), 4);
    if (settings_.display() == 1) trendRows();
}

void GraphPropertiesDlg::CursorRows(bool usesDistance, bool deltaKind, bool withDelta) {
    // Comes before the texts, because it may lower the cursor and fill in the distance that the
    // rows then show.
    cursor_.Prepare(usesDistance, deltaKind);
    GraphCursorContext& c = cursor_.Context();
    if (cursor_.HasCursorRow())
        AddRow(cursor_.CursorCaption(), cursor_.CursorText(), GraphCursorPositions::kCursorRow, &c.cursorIndex, 4);
    // For a cursor kind without a distance the row is still listed, but as not enabled, so the
    // dialog keeps its layout when the kind changes.
    if (withDelta && cursor_.HasDeltaRow())
        AddRow(cursor_.DeltaCaption(), cursor_.DeltaText(), GraphCursorPositions::kDeltaRow, &c.delta, 4,
            usesDistance);
}

void GraphPropertiesDlg::TableRows() {
    if (!cursor_.HasTableRows()) return;
    std::vector<uint32_t>& positions = settings_.tablePositions();
    // Runs one past the end on purpose: the extra row shows "off" and takes a new position. With
    // two positions the rows are 1000, 1001 and 1002, the last one without a field.
    for (size_t k = 0; k <= positions.size(); ++k) {
        // These addresses point into the vector's storage. Adding a position can move that storage
        // and cutting ends the life of its tail, so the rows must be listed anew after either
        // before a field is used.
        void* field = k < positions.size() ? &positions[k] : nullptr;
        AddRow(cursor_.TableCaption(k), cursor_.TableText(positions, k), GraphCursorPositions::kTableRow + int(k), field,
            field ? 4 : 0);
    }
}

void GraphPropertiesDlg::FrespRows() {
    GraphSettings& s = settings_;
    const auto& t = Txt;
    // In the time view the x axis is time, so the time cursor replaces the frequency cursor; the
    // axis, range and primary cursor rows below are left out for the same reason.
    if (s.freqRespView() == 6) {
        if (cursor_.HasSecondRow())
            AddRow(cursor_.SecondCaption(), cursor_.SecondText(), GraphCursorPositions::kSecondRow,
                &cursor_.Context().secondIndex, 4);
    } else {
        CursorRows(false, false, false);
    }
    ScaleRows({&s.yAxisKind(), nullptr});
    AddRow(t.View, fresp_view_text(s.freqRespView()), kFrespView, &s.freqRespView(), 4);
    if (s.freqRespView() != 6) {
        AddRow(t.AxisX, axis_text(uint32_t(s.xAxisKind())), kAxisX, &s.xAxisKind(), 4);
        AxisYRow(false);
        if (s.yAxisKind() != AxeMetrics::Lin) RangeRow();
        AddRow(t.PrimaryCursor, primary_text(s.cursorChannel(), true, s.freqRespView()), kPrimaryCursor,
            &s.cursorChannel(), 1);
    }
    if (s.freqRespView() == 7) DetectRow();
    if (context_.frfFormatAvailable) AddRow(t.FrfFormat, frf_text(s.frfFormat()), kFrfFormat, &s.frfFormat(), 4);
    // Two different settings share the caption: views 0 and 3 use freqRespLines, which has three
    // styles, while view 7 uses graphLines, for which only two are offered.
    if (s.freqRespView() == 0 || s.freqRespView() == 3)
        AddRow(t.GraphLines, lines_text(s.freqRespLines()), kFrespLines, &s.freqRespLines(), 4);
    else if (s.freqRespView() == 7)
        AddRow(t.GraphLines, lines_text(uint32_t(s.graphLines)), kGraphLines, &s.graphLines, 4);
    TableRows();
}

void GraphPropertiesDlg::SpectrumRows() {
    GraphSettings& s = settings_;
    const auto& t = Txt;
    const DataCellTypeParam& cell = context_.cell;
    const bool stored = context_.storedView;
    // Keeps the stored and the live view setting in step where both have a counterpart: amplitude
    // is 0 in both, phase is stored 3 and live 2. Waterfall, flat and the live time signal have
    // none and leave the other setting alone. This must run before the flags below are taken from
    // the settings.
    if (stored) {
        if (s.storedSpectrumView() == 0) s.spectrumView() = 0;
        if (s.storedSpectrumView() == 3) s.spectrumView() = 2;
    } else {
        if (s.spectrumView() == 0) s.storedSpectrumView() = 0;
        if (s.spectrumView() == 2) s.storedSpectrumView() = 3;
    }
    const bool liveTime = !stored && s.spectrumView() == 1;
    const bool amplitudeShown = stored ? s.storedSpectrumView() != 3 : s.spectrumView() == 0;
    const bool full = cell.IsDualChannel();
    // Made before SpectrumScaleRow and AxisYRow, which read it. An empty factory leaves no axis;
    // the scale then has no unit, a fixed value is shown as unknown and typed scales are dropped.
    spectrumAxis_ = axisFactory_ ? axisFactory_(cell, s, liveTime) : nullptr;

    if (liveTime) {
        if (cursor_.HasSecondRow())
            AddRow(cursor_.SecondCaption(), cursor_.SecondText(), GraphCursorPositions::kSecondRow,
                &cursor_.Context().secondIndex, 4);
    } else {
        // Kinds 2 and 3, sideband and delta, work with a distance; only delta also needs the
        // second line kept inside the data.
        const uint32_t kind = s.spectrumCursorType();
        CursorRows(kind == 2 || kind == 3, kind == 3);
    }
    SpectrumScaleRow();
    if (stored)
        AddRow(t.View, spectrum_view_text(s.storedSpectrumView()), kSpectrumView, &s.storedSpectrumView(), 4);
    else
        AddRow(t.View, live_view_text(s.spectrumView()), kSpectrumLiveView, &s.spectrumView(), 4);
    if (!liveTime) AddRow(t.GraphUnit, graph_unit_text(s.graphUnit()), kGraphUnit, &s.graphUnit(), sizeof(Unit));
    if (amplitudeShown) {
        if (cell.IsOrderSpectrum()) s.NormaliseCode121();
        AddRow(t.FftOutput, fft_output_text(s.fftOutput()), kFftOutput, &s.fftOutput(), 4);
        if (!full) AddRow(t.AxisX, axis_text(uint32_t(s.xAxisKind())), kAxisX, &s.xAxisKind(), 4);
        // The flat view gets the range row in place of the y axis row, whatever the axis kind. The
        // test also holds for live data, because the step above has set the stored view to 0 when
        // the live amplitude is shown.
        if (s.storedSpectrumView() != 2) AxisYRow(true);
        if (s.yAxisKind() != AxeMetrics::Lin || s.storedSpectrumView() == 2) RangeRow();
    }
    if (!liveTime)
        AddRow(t.CursorType, spectrum_cursor_text(s.spectrumCursorType()), kSpectrumCursor, &s.spectrumCursorType(), 4);
    if (stored) {
        if (s.storedSpectrumView() == 1 || s.storedSpectrumView() == 2)
            AddRow(t.AxisZ, z_axis_text(s.zAxisKind()), kAxisZ, &s.zAxisKind(), 4);
        if (s.storedSpectrumView() == 1) AddRow(t.OrderZ, order_z_text(s.orderZ()), kOrderZ, &s.orderZ(), 4);
    }
    if (amplitudeShown) {
        DetectRow();
        OnOffRow(texts::GlobalDlg.PeakList, s.peaksList(), kPeaksList);
        // Dual-channel spectra skip the synchronous table and the bearing faults, as they skip the
        // x axis choice above.
        if (!full) {
            if (!cell.IsDemod() && !cell.GetTolmFs()) OnOffRow(t.SynchTable, s.synchTable(), kSynchTable);
            OnOffRow(texts::BearingSettingsDlg.BearingFaults, s.faultFrequencyMarkers(), kBearingFaults,
                     BearingEnabled(s.faultFrequencyMarkers()));
        }
        AddRow(t.GraphLines, lines_text(uint32_t(s.graphLines)), kGraphLines, &s.graphLines, 4);
    }
}

void GraphPropertiesDlg::BuildItems() {
    GraphSettings& s = settings_;
    const auto& t = Txt;
    const DataCellTypeParam& cell = context_.cell;
    const bool stored = context_.storedView;
    // Cleared first, so that a type whose rows set no y context does not convert its numbers with
    // that of an earlier listing.
    yContext_ = {};
    spectrumAxis_.reset();
    const DataType type = RowType();
    const ScaleContext none{};
    // Holds the address of the axis setting, not its value, so the texts follow when the axis is
    // switched to dB.
    const ScaleContext yAxis{&s.yAxisKind(), nullptr};
    // Only the overall values that keep statistics of their readings.
    const auto statistics = [&] {
        const int32_t n = int32_t(type);
        if (n == 1 || n == 6 || n == 12 || n == 15 || n == 17 || n == 53)
            OnOffRow(t.StatisticsTable, s.statisticsTable(), kStatisticsTable, context_.statisticsAvailable);
    };

    // Asks the cell's own type and returns before RowType matters. The groups below are tried in
    // order and each ends with a return; a type that none of them knows gets no rows.
    if (cell.type == DataType::Density) {
        ScaleRows(none);
        XScaleRows();
        return;
    }
    if (type == DataType::Wideband || type == DataType::VfdBearing) {
        if (stored) {
            ScaleRows(yAxis);
            statistics();
        } else if (context_.trendCapable) {
            // A cell that is neither stored nor able to show a trend gets just the y axis row
            // here, because there is no scale to set.
            DisplayRows([&] { ScaleRows(yAxis); });
        }
        AxisYRow(false);
        if (stored && s.yAxisKind() != AxeMetrics::Lin) RangeRow();
        return;
    }
    if (is_static_type(type)) {
        if (stored) {
            ScaleRows(none);
            statistics();
        } else {
            DisplayRows([&] { ScaleRows(none); });
        }
        return;
    }
    const uint32_t timeKind = s.timeCursorType();
    // Kinds 1 and 2, periodic and delta, need a distance. The time signal, orbit and cepstrum
    // cases all use this flag.
    const bool timeDistance = timeKind == 1 || timeKind == 2;
    if (is_time_type(type)) {
        CursorRows(timeDistance, timeKind == 2);
        ScaleRows(none);
        AddRow(t.CursorType, time_cursor_text(timeKind), kTimeCursor, &s.timeCursorType(), 4);
        AddRow(t.View, time_view_text(s.timeView()), kTimeView, &s.timeView(), 4);
        AddRow(t.TimeAxisUnit, time_axis_unit_text(s.timeAxisUnit()), kTimeAxisUnit, &s.timeAxisUnit(), 4);
        PeriodRows(false);
        return;
    }
    switch (type) {
    case DataType::Orbit:
        CursorRows(timeDistance, timeKind == 2);
        ScaleRows(none);
        AddRow(t.CursorType, time_cursor_text(timeKind), kTimeCursor, &s.timeCursorType(), 4);
        AddRow(t.TimeAxisUnit, time_axis_unit_text(s.timeAxisUnit()), kTimeAxisUnit, &s.timeAxisUnit(), 4);
        AddRow(t.View, orbit_view_text(s.orbitView(), false), kOrbitView, &s.orbitView(), 4);
        AddRow(t.PrimaryCursor, primary_text(s.cursorChannel(), false, s.orbitView()), kPrimaryCursor,
            &s.cursorChannel(), 1);
        PeriodRows(true);
        return;
    case DataType::Cepstrum:
        CursorRows(timeDistance, timeKind == 2);
        ScaleRows(none);
        AddRow(t.CursorType, time_cursor_text(timeKind), kTimeCursor, &s.timeCursorType(), 4);
        PeriodRows(false);
        return;
    case DataType::FilteredOrbit: {
        const bool orders = s.filteredOrbitView() == 1;
        // The orders view shows amplitudes, so its scale follows the detection; the orbit view has
        // neither a detection row nor a converted scale.
        ScaleRows(orders ? ScaleContext{nullptr, &s.detectType()} : none);
        AddRow(t.View, forbit_view_text(s.filteredOrbitView()), kFOrbitView, &s.filteredOrbitView(), 4);
        if (orders) {
            DetectRow();
        } else if (s.filteredOrbitView() == 0) {
            OrdersParam op;
            cell.GetOrdersParam(op);
            if (op.halfOrder) OnOffRow(t.Order + " 1/2", s.orderFlag(0), kOrder);
            // Flag 0 belongs to the half order, so whole orders use flags 1 to kOrderFlags - 1 and
            // the count is limited to that. A maxOrder of 3 gives the rows 1, 2 and 3, as far as
            // there are flags for them. The rows share one id, and only the field tells them
            // apart.
            const int count = std::min<int>(op.maxOrder, GraphSettings::kOrderFlags - 1);
            for (int n = 1; n <= count; ++n) OnOffRow(t.Order + " " + std::to_string(n), s.orderFlag(n), kOrder);
        }
        return;
    }
    case DataType::Orders:
        ScaleRows({nullptr, &s.detectType()});
        if (stored || context_.trendCapable)
            AddRow(t.View, aps_view_text(s.apsView()), kApsView, &s.apsView(), 4);
        DetectRow();
        // The table goes with view 0 in stored data; in any other stored view the row is listed
        // but not enabled.
        OnOffRow(t.OrdaTable, s.ordersTable(), kOrdersTable, !stored || s.apsView() == 0);
        return;
    case DataType::Aps:
    case DataType::ComplexSmax:
        // The single view is not used for these types: 0 is replaced by 1 before the rows are
        // listed. This writes to the settings even if the user picks nothing.
        if (s.apsView() == 0) s.apsView() = 1;
        if (stored) {
            ScaleRows(none);
            AddRow(t.View, aps_view_text(s.apsView()), kApsView, &s.apsView(), 4);
        } else if (context_.trendCapable) {
            DisplayRows([&] {
                ScaleRows(none);
                AddRow(t.View, aps_view_text(s.apsView()), kApsView, &s.apsView(), 4);
            });
        }
        if (type == DataType::Aps) DetectRow();
        return;
    case DataType::Fresp: FrespRows(); return;
    case DataType::CenterLine:
    case DataType::PhaseShift: {
        const bool centre = type == DataType::CenterLine;
        const auto view = [&] {
            if (centre)
                AddRow(t.View, orbit_view_text(s.orbitView(), true), kOrbitView, &s.orbitView(), 4);
            else
                AddRow(t.View, phase_view_text(s.phaseShiftView()), kPhaseShiftView, &s.phaseShiftView(), 4);
        };
        if (stored) {
            ScaleRows(none);
            // A centre line gets the display choice without regard to trendCapable, whereas a
            // phase shift needs it.
            view();
        } else if (centre || context_.trendCapable) {
            DisplayRows([&] {
                ScaleRows(none);
                view();
            });
        }
        return;
    }
    case DataType::SoundLevel:
    case DataType::EqSoundLevel: {
        // Both contexts are given because the axis can change between them: in dB the scale texts
        // use the reference, otherwise the detection. The detection row at the end appears under
        // the same condition.
        const ScaleContext level{&s.yAxisKind(), &s.detectType()};
        const auto scaleGroup = [&] {
            ScaleRows(level);
            AxisYRow(false);
            if (s.yAxisKind() != AxeMetrics::Lin) RangeRow();
        };
        if (stored) {
            scaleGroup();
        } else if (context_.trendCapable) {
            AddRow(t.Display, display_text(s.display()), kDisplay, &s.display(), 4);
            if (s.display() == 1) scaleGroup();
            else AxisYRow(false);
        } else {
            AxisYRow(false);
        }
        if (s.yAxisKind() != AxeMetrics::Db) DetectRow();
        return;
    }
    case DataType::OctaveSpectrum:
        CursorRows(false, false, false);
        ScaleRows({&s.yAxisKind(), &s.detectType()});
        AxisYRow(false);
        if (s.yAxisKind() != AxeMetrics::Lin) RangeRow();
        if (s.yAxisKind() != AxeMetrics::Db) DetectRow();
        return;
    default: break;
    }
    if (is_spectrum_group(type)) SpectrumRows();
}

std::string GraphPropertiesDlg::SpectrumScaleCaption() const {
    const std::string text = spectrumAxis_ ? spectrumAxis_->UnitText() : std::string();
    return text.empty() ? Txt.Scale : Txt.Scale + " [" + text + "]";
}

// ---- choices ----

void GraphPropertiesDlg::FillSubmenu(int id) {
    if (!submenu) return;
    MyListBox& list = *submenu;
    const GraphSettings& s = settings_;
    const DataCellTypeParam& cell = context_.cell;
    // The counter is uint32_t like the 4-byte fields of these rows. A row over a field of another
    // width needs choices of its own type, as the range, on/off and primary cursor rows have.
    const auto indexed = [&list](uint32_t count, const auto& text) {
        for (uint32_t v = 0; v < count; ++v) AddValueChoice(list, text(v), v);
    };
    const auto axis = [&list](std::initializer_list<AxeMetrics> kinds) {
        for (AxeMetrics k : kinds) AddValueChoice(list, axis_text(uint32_t(k)), k);
    };
    // Table rows have no upper limit and cannot be listed in the switch, so each fixed row id has
    // to stay below kTableRow. The -1 is only a mark: ApplyChoice cuts the table without copying
    // it.
    if (id >= GraphCursorPositions::kTableRow) {
        AddValueChoice(list, Common.Off, int32_t(-1));
        AddFreeEntry(list);
        return;
    }
    switch (id) {
    case kFrespView:
        for (uint32_t v = 0; v < 8; ++v) AddValueChoice(list, fresp_view_text(v), v, !(context_.storedView && v >= 6));
        break;
    case kOrbitView: {
        const bool centre = RowType() == DataType::CenterLine;
        for (uint32_t v = 0; v < 3; ++v) AddValueChoice(list, orbit_view_text(v, centre), v);
        break;
    }
    case kApsView:
        // A single record leaves nothing for view 0 to be chosen from, so the list starts at 1
        // when the data length is 1.
        for (uint32_t v = cell.GetDataLength() == 1 ? 1 : 0; v < 6; ++v) AddValueChoice(list, aps_view_text(v), v);
        break;
    case kFOrbitView: indexed(2, forbit_view_text); break;
    case kPhaseShiftView: indexed(2, phase_view_text); break;
    case kSpectrumView: indexed(4, spectrum_view_text); break;
    case kSpectrumLiveView:
        AddValueChoice(list, live_view_text(0), uint32_t(0));
        // The time signal is not offered for dual-channel or order spectra, but stays in the list
        // while it is the current view, so that the row's own value can be found there.
        if (s.spectrumView() == 1 || !(cell.IsDualChannel() || cell.IsOrderSpectrum()))
            AddValueChoice(list, live_view_text(1), uint32_t(1));
        AddValueChoice(list, live_view_text(2), uint32_t(2));
        break;
    case kTimeView: indexed(2, time_view_text); break;
    case kScale: case kSpectrumScale: case kXScaleMin: case kXScaleMax:
        // The maximum mode is left out for the same cells whose stored 0 Init has replaced.
        if (context_.dynamicCell) AddValueChoice(list, mode_text(0), uint32_t(0));
        AddValueChoice(list, mode_text(1), uint32_t(1));
        AddFreeEntry(list);
        break;
    case kAxisX: axis({AxeMetrics::Lin, AxeMetrics::Log}); break;
    case kAxisY: axis({AxeMetrics::Lin, AxeMetrics::Log, AxeMetrics::Db}); break;
    case kAxisZ: indexed(3, z_axis_text); break;
    case kOrderZ: indexed(2, order_z_text); break;
    case kRangeDb:
        for (double v : {120.0, 100.0, 80.0, 60.0, 40.0, 20.0}) AddValueChoice(list, ParamsNumberText(v), v);
        AddFreeEntry(list);
        break;
    case kPrimaryCursor: {
        const bool fresp = RowType() == DataType::Fresp;
        const uint32_t view = fresp ? s.freqRespView() : s.orbitView();
        // The counter is uint8_t because the row hands over a 1-byte field. A frequency response
        // adds coherence as a third channel.
        for (uint8_t v = 0; v < (fresp ? 3 : 2); ++v) AddValueChoice(list, primary_text(v, fresp, view), v);
        break;
    }
    case kSpectrumCursor:
        // Leaves out kind 3, the delta cursor, for dual-channel spectra; the time cursor list
        // below drops its delta, kind 2, for TolmTime.
        for (uint32_t v = 0; v < (cell.IsDualChannel() ? 3u : 4u); ++v) AddValueChoice(list, spectrum_cursor_text(v), v);
        break;
    case kTimeCursor:
        for (uint32_t v = 0; v < (RowType() == DataType::TolmTime ? 2u : 3u); ++v)
            AddValueChoice(list, time_cursor_text(v), v);
        break;
    case kDetect:
        // The enumerators are cast for detect_text, so their numbers must stay 1, 2 and 3 as
        // listed there; the order here is only that of the menu.
        for (ValueTypes v : {ValueTypes::Rms, ValueTypes::ZeroPeak, ValueTypes::PeakPeak})
            AddValueChoice(list, detect_text(int32_t(v)), v);
        break;
    case kOrdersTable: case kBearingFaults: case kPeaksList: case kSynchTable: case kStatisticsTable:
    case kSpeedPeriod: case kFtfPeriod: case kBsf2Period: case kBpfoPeriod: case kBpfiPeriod: case kOrder:
        on_off_choices(list);
        break;
    case kDisplay: indexed(2, display_text); break;
    case kGraphLines:
        for (GraphLines v : {GraphLines::Continuous, GraphLines::Discrete}) AddValueChoice(list, lines_text(uint32_t(v)), v);
        break;
    case kFrespLines: indexed(3, lines_text); break;
    // Order spectra can choose only between the amplitude and the power spectrum, the first two
    // texts; the densities are left out.
    case kFftOutput: indexed(cell.IsOrderSpectrum() ? 2 : 5, fft_output_text); break;
    case kGraphUnit: {
        AddValueChoice(list, Txt.sameAsMeas, kNoUnit);
        const Unit measured = cell.GetUnitOrNone();
        const int32_t t = int32_t(cell.type);
        // Only for these types may the chosen unit be a derivative or an integral of the measured
        // one, for example a velocity for a measured acceleration. The others keep to units of the
        // same quantity.
        const bool derived = t == 4 || t == 9 || t == 10 || t == 28 || t == 29;
        const uint32_t system = uint32_t(InstrumentGlobals::Global().unitsType);
        for (const Unit& u : kGraphUnits)
            if (u.BelongsToSystem(system) && units_compatible(u, measured, derived, derived))
                AddValueChoice(list, ui::UnitToText(&u), u);
        break;
    }
    case kFrfFormat: indexed(7, frf_text); break;
    case kTimeAxisUnit: indexed(2, time_axis_unit_text); break;
    default: break;
    }
}

void GraphPropertiesDlg::ApplyChoice() {
    const int id = GetCurCellId();
    if (id >= GraphCursorPositions::kTableRow) {
        // "off" cuts the table at this row; the row after the last has no
        // position to cut.
        GraphCursorPositions::CutTable(settings_.tablePositions(), size_t(id - GraphCursorPositions::kTableRow));
        return;
    }
    // Writes the pick into the row's field first; the rules below read the new value.
    CopyChoiceToValue();
    GraphSettings& s = settings_;
    // The peak list and the synchronous table exclude each other. Only switching one on clears the
    // other, so both may be off.
    if (id == kPeaksList && s.peaksList()) s.synchTable() = false;
    if (id == kSynchTable && s.synchTable()) s.peaksList() = false;
    if (id >= kSpeedPeriod && id <= kBpfiPeriod) {
        const int chosen = id - kSpeedPeriod;
        // At most one period is marked by a pick: switching one on clears the group and then sets
        // the chosen one, in that order so that it survives the clearing. Switching one off leaves
        // the others alone.
        if (s.periodOption(chosen)) {
            s.ClearFlags91();
            s.periodOption(chosen) = true;
        }
    }
}

// Text without a number arrives as 0, and each row treats that by its own rule: a linear scale
// goes back to the maximum mode, the range is refused, and the cursor rows pass it on as a
// position.
void GraphPropertiesDlg::ApplyText(const std::string& text, int id) {
    // The number the text begins with, 0 without one.
    const double typed = LenientNumber(text);
    GraphSettings& s = settings_;
    switch (id) {
    case GraphCursorPositions::kCursorRow: cursor_.TypeCursor(typed); return;
    case GraphCursorPositions::kSecondRow: cursor_.TypeSecond(typed); return;
    case GraphCursorPositions::kDeltaRow: cursor_.TypeDelta(typed); return;
    case kScale: ApplyScale(s.yScaleMode(), s.yScaleValue(), ScaleFromTyped(typed, false)); return;
    case kXScaleMin:
    case kXScaleMax: {
        const DataCellTypeParam& cell = context_.cell;
        // A DC density spreads signed values: its x ends keep their sign.
        const bool keepSign = cell.type == DataType::Density && cell.sourcetype == DataType::Dc;
        // The x ends are shown without conversion and so are taken without one. Where the sign is
        // dropped, -5 is stored as 5; 0 returns that end to mode 0.
        const double value = keepSign ? typed : std::fabs(typed);
        if (id == kXScaleMin)
            ApplyScale(s.xMinMode(), s.xMinValue(), value);
        else
            ApplyScale(s.xMaxMode(), s.xMaxValue(), value);
        return;
    }
    case kSpectrumScale:
        // FromShown already gives the stored value, so neither the y context nor the loss of the
        // sign applies. Without an axis the number could not be converted, and the setting stays
        // as it is.
        if (spectrumAxis_) ApplyScale(s.yScaleMode(), s.yScaleValue(), spectrumAxis_->FromShown(typed));
        return;
    case kRangeDb:
        // A range of zero would leave nothing to draw, so it is refused with a message and
        // applyRejected is set; the old range stays. A sign is tolerated: -80 is stored as 80.
        if (!std::isfinite(typed) || std::fabs(typed) == 0) {
            ShowInvalidValue(Txt.RangeDb, text);
            applyRejected = true;
            return;
        }
        s.rangeDb() = std::fabs(typed);
        return;
    default: break;
    }
    if (id >= GraphCursorPositions::kTableRow)
        cursor_.TypeTablePosition(s.tablePositions(), size_t(id - GraphCursorPositions::kTableRow), typed);
}

// The scale rows repeat their caption with the unit in the edit field, so the user knows in which
// unit a number is expected.
std::string GraphPropertiesDlg::GetEditTitle() {
    const int id = GetCurCellId();
    if (id == kScale || id == kXScaleMin || id == kXScaleMax) return ScaleCaption(id);
    if (id == kSpectrumScale) return SpectrumScaleCaption();
    return ModalParamDlg::GetEditTitle();
}

std::string GraphPropertiesDlg::GetEditText() {
    const int id = GetCurCellId();
    // Offers the stored number even while the row shows a word such as automatic, so editing
    // starts from the last fixed scale in shown units.
    if (id == kScale) return ScaleValueText(settings_.yScaleValue());
    if (id == kSpectrumScale && spectrumAxis_) return ParamsNumberText(spectrumAxis_->ToShown(settings_.yScaleValue()));
    return ModalParamDlg::GetEditText();
}

// ---- the opener ----

namespace {

// A motion unit: compatible with g, derivative and integral allowed.
bool is_motion(const Unit& u) { return units_compatible(u, kG, true, true); }
// A missing unit is ruled out before the quantity class is asked.
bool is_force(const Unit& u) { return u.id != kUnitNone && u.QuantityClass() == kQuantityForce; }

// Either channel may carry the force, so both orders count.
bool force_and_motion(const Unit& a, const Unit& b) {
    return (is_force(a) && is_motion(b)) || (is_force(b) && is_motion(a));
}

} // namespace

// The axes are only borrowed: the cursor context keeps the plain pointers, so they must live as
// long as the dialog that uses it.
void ContextFromSetup(const GraphPropertiesSetup& setup, GraphPropertiesContext& context,
                      GraphCursorContext& cursor, const CursorAxis* xAxis, const CursorAxis* secondAxis) {
    context.storedView = setup.historyView;
    context.dynamicCell = setup.dynamicType;
    // The host's screen answers whether it can show readings as a trend.
    context.trendCapable = setup.hostShowsHistory;
    context.statisticsAvailable = setup.option;
    if (DataBuffer* buffer = setup.buffer) {
        // Held over the whole block, so that the cell parameters and the sensor units belong to
        // the same state of the buffer. The mutex is recursive, so a buffer call that takes it
        // again on this thread does not block.
        std::lock_guard<std::recursive_mutex> hold(buffer->Mutex());
        context.cell = buffer->CellParams();
        if (dynamic_cast<const DataBufferFrf*>(buffer)) {
            bool qualifies = force_and_motion(buffer->GetSensor(0).unit, buffer->GetSensor(1).unit);
            const uint8_t* first = context.cell.GetChannelByIndex(0);
            const uint8_t* second = context.cell.GetChannelByIndex(1);
            // For live data the units of the instrument's present channels are asked when those in
            // the buffer do not form a force and motion pair. Stored data is judged by its own
            // units alone, since the channels may have been set up differently since.
            if (!qualifies && !setup.historyView && first && second) {
                const Instrument& instrument = Instrument::Global();
                const Sensor* a = instrument.GetAcChannel(*first);
                const Sensor* b = instrument.GetAcChannel(*second);
                qualifies = a && b && force_and_motion(a->unit, b->unit);
            }
            context.frfFormatAvailable = qualifies;
        }
        // The pointer leads to the channel number inside the copied cell, and null means there is
        // no first channel; then the bearing flag keeps its default.
        if (const uint8_t* channel = context.cell.GetChannelByIndex(0)) {
            const BearingParams* bearing = Instrument::Global().GetAcPoint(*channel);
            context.hasBearing = bearing && bearing->GetKind() != 2;
        }
    }
    cursor.hasCursor = setup.hasCursor;
    cursor.cursorIndex = setup.cursor;
    cursor.firstIndex = setup.dataFirst;
    cursor.lastIndex = setup.dataLast;
    // A negative distance counts as none, which lets Prepare put in the default one for cursors
    // that need it.
    cursor.delta = std::max(0, setup.delta);
    cursor.maxDelta = setup.samples;
    cursor.xUnitText = setup.xUnitText;
    cursor.xAxis = xAxis;
    cursor.valueList = setup.valueList;
    cursor.labelList = setup.labelList;
    cursor.hasSecond = setup.hasTimeCursor;
    cursor.secondIndex = setup.timeCursor;
    cursor.secondFirst = setup.timeFirst;
    cursor.secondLast = setup.timeLast;
    cursor.secondUnitText = setup.timeUnitText;
    // HasSecondRow looks only at the axis, so a null here is what hides the time cursor row when
    // the graph has no such cursor.
    cursor.secondAxis = setup.hasTimeCursor ? secondAxis : nullptr;
    cursor.cursorKeptByGraph = setup.initialView;
    cursor.defaultDelta = setup.defaultDelta;
}

bool GraphPropertiesDialogRunner::Run(const GraphPropertiesSetup& setup, GraphPropertiesResult& result) {
    // Declared before the dialog and therefore destroyed after it, as its cursor context points to
    // them. They in turn refer to the axes of the plot areas, which must stay alive while the
    // dialog runs.
    std::unique_ptr<AxeCursorAxis> xAxis, secondAxis;
    // The cast gives null for a missing plot or one of another kind. Without the x axis there are
    // no distance and table rows, and a cursor row only if there is a label list.
    if (const auto* area = dynamic_cast<const SignalWindowDynamic*>(setup.plotArea))
        xAxis = std::make_unique<AxeCursorAxis>(area->axisX);
    if (const auto* area = dynamic_cast<const SignalWindowDynamic*>(setup.timePlotArea))
        secondAxis = std::make_unique<AxeCursorAxis>(area->axisX);
    GraphPropertiesContext context;
    GraphCursorContext cursor;
    ContextFromSetup(setup, context, cursor, xAxis.get(), secondAxis.get());
    GraphPropertiesDlg dlg;
    dlg.Init(context, cursor, setup.settings);
    // A cancelled dialog leaves result untouched, and the edits vanish with the dialog's copy.
    if (!dlg.DoModal()) return false;
    const GraphCursorContext& c = dlg.Cursor().Context();
    // The index in the context may have been lowered by Prepare without any typing, so it counts
    // only if CursorTyped says so. Otherwise the graph gets back exactly the cursor it handed in.
    result.cursor = setup.hasCursor && dlg.Cursor().CursorTyped() ? c.cursorIndex : setup.cursor;
    result.delta = c.delta;
    result.timeCursor = c.secondIndex;
    result.settings = dlg.Settings();
    return true;
}

// The runner is static because only its address is handed over; it must outlast this call. Calling
// again registers the same object.
void InstallGraphPropertiesDialog() {
    static GraphPropertiesDialogRunner runner;
    SetGraphPropertiesRunner(&runner);
}

} // namespace k2200
