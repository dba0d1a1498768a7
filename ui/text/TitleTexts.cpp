/*
 * Composes the one-line technical title of a measurement cell. FormatMeasTitle makes a
 * TitleBuilder for the cell, whose Build picks a pattern by data type and joins a type word with
 * pieces for channels, band, sampling and lines. Optional pieces carry their own blank, so leaving
 * one out leaves no gap. Density and min/max cells get a prefix before the title of their source
 * type, for which Build calls MeasTitleToText on the same cell once more.
 */
#include "ui/text/TitleTexts.h"

#include "core/cells/DataCellTypeParam.h"
#include "core/numeric/SamplingTables.h"
#include "core/params/catalogue/ParamDstEnums.h"
#include "core/texts/MeasDlgSection.h"
#include "settings/instrument/Instrument.h"
#include "ui/text/CaptionTexts.h"
#include "ui/text/ChannelTexts.h"
#include "ui/text/CheckedFormat.h"
#include "ui/text/NumberFormat.h"
#include "ui/text/UnitTexts.h"
#include "ui/text/ValueTexts.h"

namespace ui {

namespace {

using k2200::DataCellTypeParam;
using k2200::DataType;
using k2200::texts::MeasDlg;

// The notation's fixed words: a compact technical form, never translated.
constexpr const char* kChannel = " ch:";
constexpr const char* kSamples = "NS:";
// Has the same letters as kRange. The titles that end in Len(), where this label appears, take
// their band from Band(0), which writes "B:", so the two meanings do not meet in one title.
constexpr const char* kRevolutions = "R:";
constexpr const char* kLines = " L:";
constexpr const char* kBand = "B:";
constexpr const char* kRange = "R:";
constexpr const char* kFs = "FS:";
constexpr const char* kBandMin = "Bmin:";

// Builds one title; the cell's accessors answer for its effective type.
class TitleBuilder {
public:
    // Keeps a reference to the cell, which must outlive the builder, and reads the frequency unit
    // once for the whole title.
    explicit TitleBuilder(const DataCellTypeParam& cell)
        : cell_(cell), unit_(GetFrequencyUnitName()) {}

    std::string Build(bool useOwnType, bool shorten);

private:
    std::string C(int n) const {
        const uint8_t* ch = n == 1 ? cell_.GetChannel1() : n == 2 ? cell_.GetChannel2() : cell_.GetChannel3();
        return ChannelNumberToText(ch, 1);
    }
    std::string D(int n) const {
        return DcChannelNumberToText(n == 1 ? cell_.GetChannel1() : cell_.GetChannel2(), 1);
    }
    // The forced frequency text of a value, or "???".
    std::string F(const float* hz, bool forced = true) const { return FrequencyPtrToText(hz, forced); }
    std::string F(double hz, bool forced = true) const {
        const float v = float(hz);
        return F(&v, forced);
    }
    std::string Samples() const { return OptionalIntToText(cell_.GetNumSamples()); }
    std::string Len() const {
        return std::string(" ") + (cell_.IsTrigControl() ? kRevolutions : kSamples) + Samples();
    }
    std::string NsOnly() const { return std::string(" ") + kSamples + Samples(); }
    std::string Lines() const { return kLines + OptionalIntToText(cell_.GetLines()); }
    std::string Detect() const {
        // DetectTypeToText reads an int32_t through a pointer, so the enum is copied into one; a
        // cell without a detect type still passes null.
        const k2200::DetectTypes* d = cell_.GetDetectType();
        const int32_t v = d ? int32_t(*d) : 0;
        return DetectTypeToText(d ? &v : nullptr);
    }
    std::string Band(int style) const;
    std::string TolmBand() const;
    std::string ZoomOrBand(int style) const;
    // countLabel comes without a leading blank, since one is added here; that is why the spectrum
    // titles pass "L:" and not kLines. TolmBand brings its own trailing blank or is empty.
    std::string TolmTail(const char* countLabel, const std::string& count) const {
        return kChannel + C(1) + " " + TolmBand() + kFs + F(cell_.GetTolmFs()) + unit_ + " " +
               countLabel + count;
    }
    // The counterpart of FixedFrequency: where a title uses both, exactly one of them has text.
    // With an order text of "2" the title begins "2x amp+phase"; with a fixed frequency it begins
    // "amp+phase" and ends in the " f:" piece.
    std::string OrderPrefix() const {
        return cell_.HasFixedFrequency() ? std::string() : OrderValueToText(cell_.GetOrder()) + "x ";
    }
    std::string FixedFrequency() const {
        return cell_.HasFixedFrequency() ? " f:" + AnalysisFrequencyToText(cell_.GetFrequency()) + unit_
                                         : std::string();
    }
    std::string Dual(const std::string& single) const {
        return cell_.IsDualChannel() ? C(1) + ";" + C(2) : single;
    }

    const DataCellTypeParam& cell_;
    const std::string unit_;
};

// Style 1 is the spectrum form: label "R:", no sampling rate, and a missing fmax derived from the
// sampling rate. Style 0 is the band form: label "B:", fmax only when stored, and the sampling
// rate at the end. With fmin 10 and fmax 0, style 0 writes the "Bmin:" form with 10, while style 1
// writes a range from 10 to the derived fmax.
std::string TitleBuilder::Band(int style) const {
    const float* fmin = cell_.GetFmin();
    const float* fmaxField = cell_.GetFmax();
    const bool hasMin = fmin && *fmin > 0;
    // An fmax of 0 counts as not set, just like a null pointer.
    bool hasMax = fmaxField && *fmaxField != 0;
    float fmax = hasMax ? *fmaxField : 0.0f;
    if (style == 1 && !hasMax) {
        // The clamp keeps a negative fs from becoming a huge unsigned number.
        fmax = float(k2200::fmax_for_fs(uint32_t(std::max(cell_.GetFs(), 0))));
        hasMax = true;
    }
    const char* label = style == 1 ? kRange : kBand;
    std::string out = " ";
    if (hasMax)
        out += label + F(fmin) + "-" + F(&fmax, false) + unit_;
    else if (hasMin)
        out += kBandMin + F(fmin) + unit_;
    else
        out += label + MeasDlg.FminNone;
    if (style == 0) out += std::string(" ") + kFs + F(double(cell_.GetFs()), false) + unit_;
    return out;
}

std::string TitleBuilder::TolmBand() const {
    // The tolm minimum wins over the demodulation minimum; with neither, the title has no band
    // piece.
    const float* p = cell_.GetTolmFmin();
    if (!p) p = cell_.GetDemodFmin();
    if (!p) return {};
    if (*p > 0) return kBandMin + F(p) + unit_ + " ";
    return kBandMin + MeasDlg.FminNone + " ";
}

std::string TitleBuilder::ZoomOrBand(int style) const {
    if (cell_.IsZoom()) {
        // In zoom, fmax counts from the frequency shift: shift 1000 and fmax 200 give a range from
        // 1000 to 1200. The style plays no part here, so a zoomed vfd bearing spectrum shows no
        // sampling rate.
        const double start = cell_.GetFrequencyShift();
        const float* fmax = cell_.GetFmax();
        return std::string(" ") + kRange + F(start) + "-" + (fmax ? F(start + *fmax) : F(nullptr)) + unit_;
    }
    return Band(style);
}

std::string TitleBuilder::Build(bool useOwnType, bool shorten) {
    // Tested before the type, so a manual entry gets this text whatever its type, without a
    // density or min/max prefix.
    if (cell_.IsManualEntry()) return MeasDlg.ManualEntry;
    const DataType type = useOwnType ? cell_.type : cell_.sourcetype;
    // A std::string, because two character literals cannot be joined with +.
    const std::string ch = kChannel;
    switch (type) {
    case DataType::Wideband: return Detect() + ch + C(1) + Band(0) + Len();
    case DataType::Time: return "time" + ch + C(1) + Band(0) + Len();
    case DataType::Orbit: return "orbit" + ch + C(1) + ";" + C(2) + Band(0) + Len();
    case DataType::Spec:
        return (cell_.IsDualChannel() ? "full spectrum" : "spectrum") + ch + Dual(C(1)) + ZoomOrBand(1) + Lines();
    case DataType::Spec2:
        return "spectrum" + ch + C(1) + ";" + C(2) + " " + kRange + F(cell_.GetFmin()) + "-" + F(cell_.GetFmax()) +
               unit_ + Lines();
    case DataType::Speed: {
        std::string t = "speed";
        // The channel appears only with two or more boards, so the title of the same cell depends
        // on the instrument's global state.
        if (Instrument::Global().boardCount >= 2) t += ch + C(1);
        return t;
    }
    case DataType::TolmTime: return "tolm time" + TolmTail(kSamples, Samples());
    case DataType::Tolm2:
        return "tolm" + ch + C(1) + ";" + C(2) + " " + kFs + F(cell_.GetTolmFs()) + unit_ + NsOnly();
    case DataType::Orders: return "orders" + ch + C(1) + " " + OrdersToText(cell_.GetOrdersParam());
    case DataType::Aps: return OrderPrefix() + "amp+phase" + ch + C(1) + FixedFrequency();
    case DataType::Fresp:
        return "frf" + ch + C(1) + "->" + C(2) + " " + kRange + F(cell_.GetFmax()) + unit_ + Lines();
    case DataType::DemodWideband: {
        std::string t = "g-demod " + Detect();
        if (const k2200::Component* c = cell_.GetComponent()) {
            const int32_t v = int32_t(*c);
            t += std::string(" ") + (v == 0 ? "AC+DC" : v == 1 ? "AC" : v == 2 ? "DC" : "");
        }
        return t + ch + C(1) + " " + kBand + F(cell_.GetDemodFmin()) + "-" + F(cell_.GetDemodFmax()) + unit_ +
               NsOnly();
    }
    case DataType::DemodSpec: {
        // fmax is read from the demodulation member itself; a cell without that member passes a
        // null pointer on, and F writes the text for a missing value.
        const k2200::DemodSpecParams* m = cell_.Member<k2200::DemodSpecParams>();
        return "g-demod spectrum" + ch + C(1) + " " + kRange + F(m ? &m->fmax : nullptr) + unit_ + Lines();
    }
    case DataType::DemodTime:
        return "g-demod time" + ch + C(1) + " " + kBand + F(cell_.GetDemodFmin()) + "-" + F(cell_.GetDemodFmax()) +
               unit_ + NsOnly();
    case DataType::Dc: return "dc" + ch + D(1);
    case DataType::CenterLine: return "center line" + ch + D(1) + ";" + D(2);
    case DataType::Smax: return "Smax" + ch + C(1) + ";" + C(2) + Band(0) + Len();
    case DataType::BinaryInput: return "binary input" + ch + BinaryInputNumberToText(cell_.GetChannel1(), 1);
    case DataType::OctaveSpectrum:
        return "oct " + OctaveResolutionToText(cell_.GetOctResolution()) + " " + kRange +
               OctaveRangeToText(cell_.GetOctRange()) + unit_ + ch + C(1);
    case DataType::SoundLevel: return "L" + ch + C(1);
    case DataType::EqSoundLevel: return "Leq" + ch + C(1);
    case DataType::Cepstrum:
        return "cepstrum" + ch + C(1) + " " + kRange + F(cell_.GetFmin()) + "-" + F(cell_.GetFmax()) + unit_ +
               Lines();
    case DataType::Korim: return "korim" + ch + C(1);
    case DataType::PhaseShift: return OrderPrefix() + "phase shift" + ch + C(1) + ";" + C(2) + FixedFrequency();
    case DataType::Record: return "record";
    case DataType::IrTemperature: return "ir temperature";
    case DataType::Ultrasound: return "ultrasound";
    case DataType::FilteredOrbit:
        return "filtered orbit" + ch + C(1) + ";" + C(2) + " " + OrdersToText(cell_.GetOrdersParam());
    case DataType::OrderSpectrum:
        return (cell_.IsDualChannel() ? "order full spectrum" : "order spectrum") + ch + Dual(C(1)) + Lines();
    case DataType::IRCamera: return MeasDlg.DataTypeIRCamera;
    case DataType::Image: return MeasDlg.DataTypeImage;
    case DataType::Mcsa: {
        const k2200::McsaParams* m = cell_.GetMcsaParams();
        // Three channels are named only when the parameters are present and say three-phase;
        // otherwise the first one stands alone.
        return "mcsa" + ch + (m && m->threephase ? C(1) + ";" + C(2) + ";" + C(3) : C(1));
    }
    case DataType::ComplexSmax: return "complex Smax" + ch + C(1) + ";" + C(2) + Band(0) + Len();
    case DataType::Density:
    case DataType::MinMax: {
        // A collection of a collection cannot be built; its stored form is
        // damaged, so the inner title is unknown instead of endless.
        if (!useOwnType) return std::string(UnknownValueText);
        const char* prefix = type == DataType::Density ? "density - " : "min/max - ";
        // The false makes the nested Build use sourcetype, so nesting ends after one level. With
        // shorten, the inner title is cut first and the prefixed one again by the caller, which
        // gives the same text as a single cut.
        return prefix + MeasTitleToText(cell_, false, shorten);
    }
    case DataType::TolmDemodTime: return "tolm g-demod time" + TolmTail(kSamples, Samples());
    case DataType::TolmSpec: return "tolm spectrum" + TolmTail("L:", OptionalIntToText(cell_.GetLines()));
    case DataType::TolmDemodSpec:
        return "tolm g-demod spectrum" + TolmTail("L:", OptionalIntToText(cell_.GetLines()));
    case DataType::TolmOverall: return "tolm " + Detect() + TolmTail(kSamples, Samples());
    case DataType::TolmDemodOverall: return "tolm g-demod " + Detect() + TolmTail(kSamples, Samples());
    case DataType::VexelPoint: {
        const k2200::VexelPointParams* v = cell_.GetVexelPointParams();
        std::string direction(NoValueText);
        if (v) {
            // The parameter object is bound to a local copy, since v gives only const access to
            // the cell's own value.
            k2200::PointDirection bound = v->direction;
            direction = k2200::ParamDstPointDirection(&bound).FormatValue(bound);
        }
        return "Vexel point" + ch + C(1) + " " + direction;
    }
    case DataType::VfdBearing: return "vfd bearing" + ch + C(1) + Band(0);
    case DataType::VfdBearingSpec: return "vfd bearing spectrum" + ch + C(1) + ZoomOrBand(0) + Lines();
    // Order time and order analyzer titles name a fixed frequency only; without one they end after
    // the channel.
    case DataType::OrderTime: return "order time" + ch + C(1) + FixedFrequency();
    case DataType::OrderAnalyzer: return "order analyzer" + ch + C(1) + FixedFrequency();
    default: return std::string(UnknownValueText);
    }
}

} // namespace

void FormatMeasTitle(std::string& out, const DataCellTypeParam& cell, bool useOwnType, bool shorten) {
    out = TitleBuilder(cell).Build(useOwnType, shorten);
    // The cut comes last and counts code points, so a translated text is not split within a
    // character. The std::string copy is complete before out is overwritten.
    if (shorten) out = std::string(FirstCodePoints(out, kShortTitleLength));
}

std::string MeasTitleToText(const DataCellTypeParam& cell, bool useOwnType, bool shorten) {
    std::string out;
    FormatMeasTitle(out, cell, useOwnType, shorten);
    return out;
}

} // namespace ui
