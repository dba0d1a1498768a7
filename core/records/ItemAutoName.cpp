// The automatic name of a project item: its kind and id, and for a
// measurement the short description of its cell parameters.
#include <cstring>

#include "core/records/ProjectItem.h"
#include "core/text/BoundedFormat.h"

namespace k2200 {

namespace {

// Writes into what is left of the buffer; the state keeps the result of the
// last step.
class NameWriter {
public:
    // The terminator is written before any step, so an item that formats nothing still leaves an
    // empty string and not stray bytes.
    NameWriter(char* buffer, unsigned capacity) : buffer_(buffer), capacity_(capacity) {
        if (capacity_ > 0) buffer_[0] = '\0';
    }

    template <class... Args>
    void operator()(const char* format, Args... args) {
        // Each step appends at the terminator of the one before, so a name can be built from
        // several calls.
        const size_t left = capacity_ - used_;
        if (left == 0) {
            result = -1;
            return;
        }
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
#pragma GCC diagnostic ignored "-Wformat-security"
        result = format_narrow(buffer_ + used_, left, format, args...);
#pragma GCC diagnostic pop
        // After a failed step the buffer counts as full up to its last byte: with a capacity of 8,
        // used_ becomes 7 and a later step finds one byte left. The subtraction cannot wrap,
        // because a capacity of 0 has returned above.
        used_ = result >= 0 ? used_ + static_cast<size_t>(result) : capacity_ - 1;
    }

    int result = 0;

private:
    char* buffer_;
    size_t capacity_;
    size_t used_ = 0;
};

// Channels are stored from 0 and shown from 1. The sum is an int, so 255 gives 256 and does not
// wrap, and it matches %d.
int ch(uint8_t channel) { return channel + 1; }
// Widens to the double that %g reads. %g keeps six significant digits: 12800 prints as 12800,
// 1000000 as 1e+06.
double g(float x) { return x; }

// The part of one data type, from the parameter group the record holds.
void type_part(NameWriter& w, DataType type, const DataCellTypeParam& p) {
    // The string must stay a named local: unit points into it and is used until the end of the
    // switch.
    const std::string unitText = p.GetUnitOrNone().ToString();
    const char* unit = unitText.c_str();
    switch (type) {
        case DataType::Wideband:
            if (auto* m = p.Member<WidebandParams>())
                w(m->trigcontrol ? "stat_ch:%d_B:%g-%g_R:%d_%s" : "stat_ch:%d_B:%g-%g_NS:%d_%s", ch(m->channel),
                  g(m->fmin), g(m->fmax), m->samples, unit);
            break;
        case DataType::Time:
            if (auto* m = p.Member<TimeParams>())
                w(m->trigcontrol ? "time_ch:%d_B:%g-%g_R:%d_%s" : "time_ch:%d_B:%g-%g_NS:%d_%s", ch(m->channel),
                  g(m->fmin), g(m->fmax), m->samples, unit);
            break;
        case DataType::Orbit:
            if (auto* m = p.Member<OrbitParams>())
                w(m->trigcontrol ? "orbit_ch:%d;%d_B:%g_R:%d_%s" : "orbit_ch:%d;%d_B:%g_NS:%d_%s", ch(m->channel),
                  ch(m->channel2), g(m->fmax), m->samples, unit);
            break;
        case DataType::Spec:
            if (auto* m = p.Member<SpecParams>())
                w("spec_ch:%d_B:%g-%g_L:%d_%s", ch(m->channel), g(m->fmin), g(m->fmax), m->lines, unit);
            break;
        case DataType::Spec2:
            if (auto* m = p.Member<Spec2Params>())
                w("spec2_ch:%d;%d_B:%g-%g_L:%d_%s", ch(m->channel), ch(m->channel2), g(m->fmin), g(m->fmax), m->lines,
                  unit);
            break;
        case DataType::Speed:
            if (auto* m = p.Member<SpeedParams>()) w("speed_ch:%d_%s", ch(m->channel), unit);
            break;
        case DataType::TolmTime:
            if (auto* m = p.Member<TolmTimeParams>())
                w("tolm_ch:%d_FS:%g_NS:%d_%s", ch(m->channel), g(m->tolmfs), m->samples, unit);
            break;
        case DataType::Tolm2:
            if (auto* m = p.Member<Tolm2Params>())
                w("tolm2_ch:%d;%d_FS:%g_NS:%d_%s", ch(m->channel), ch(m->channel2), g(m->tolmfs), m->samples, unit);
            break;
        case DataType::Orders:
            if (auto* m = p.Member<OrdersCellParams>()) w("orda_ch:%d_%s", ch(m->channel), unit);
            break;
        case DataType::Aps:
            if (auto* m = p.Member<ApsParams>()) {
                // A frequency above zero takes the place of the unit in the name; at zero or below
                // the unit is written.
                if (m->frequency > 0)
                    w("aps_ch:%d_f:%g", ch(m->channel), m->frequency);
                else
                    w("aps_ch:%d_%s", ch(m->channel), unit);
            }
            break;
        case DataType::Fresp:
            if (auto* m = p.Member<FrespParams>())
                w("fresp_ch:%d;%d_B:%g_L:%d", ch(m->channel), ch(m->channel2), g(m->fmax), m->lines);
            break;
        case DataType::DemodWideband:
            if (auto* m = p.Member<DemodWidebandParams>())
                w("estat_ch:%d_B:%g-%g_NS:%d_%s", ch(m->channel), g(m->demodfmin), g(m->demodfmax), m->samples, unit);
            break;
        case DataType::DemodSpec:
            if (auto* m = p.Member<DemodSpecParams>())
                w("espec_ch:%d_B:%g-%g_L:%d_%s", ch(m->channel), g(m->demodfmin), g(m->demodfmax), m->lines, unit);
            break;
        case DataType::DemodTime:
            if (auto* m = p.Member<DemodTimeParams>())
                w("etime_ch:%d_B:%g-%g_NS:%d_%s", ch(m->channel), g(m->demodfmin), g(m->demodfmax), m->samples, unit);
            break;
        case DataType::Dc:
            if (auto* m = p.Member<DcParams>()) w("dc_ch:%d_%s", ch(m->channel), unit);
            break;
        case DataType::CenterLine:
            if (auto* m = p.Member<CenterLineParams>()) w("centerline_ch:%d;%d_%s", ch(m->channel), ch(m->channel2), unit);
            break;
        case DataType::Smax:
            if (auto* m = p.Member<SmaxParams>())
                w(m->trigcontrol ? "smax_ch:%d;%d_B:%g_R:%d_%s" : "smax_ch:%d;%d_B:%g_NS:%d_%s", ch(m->channel),
                  ch(m->channel2), g(m->fmax), m->samples, unit);
            break;
        case DataType::ComplexSmax:
            if (auto* m = p.Member<ComplexSmaxParams>())
                w(m->trigcontrol ? "complex_smax_ch:%d;%d_B:%g_R:%d_%s" : "complex_smax_ch:%d;%d_B:%g_NS:%d_%s",
                  ch(m->channel), ch(m->channel2), g(m->fmax), m->samples, unit);
            break;
        case DataType::BinaryInput:
            if (auto* m = p.Member<BinaryInputParams>()) w("binary_ch:%d", ch(m->channel));
            break;
        case DataType::OctaveSpectrum:
            if (auto* m = p.Member<OctaveParams>())
                w("octave_1/%d_ch:%d_%s", int(m->GetBandsPerOctave()), ch(m->channel), unit);
            break;
        case DataType::SoundLevel:
            if (auto* m = p.Member<SoundLevelParams>())
                w("L_1/%d_ch:%d_%s", int(m->GetBandsPerOctave()), ch(m->channel), unit);
            break;
        case DataType::EqSoundLevel:
            // Same text as for SoundLevel: with equal channel, bands and unit the two types differ
            // only by the id prefix.
            if (auto* m = p.Member<EqSoundLevelParams>())
                w("L_1/%d_ch:%d_%s", int(m->GetBandsPerOctave()), ch(m->channel), unit);
            break;
        case DataType::Cepstrum:
            if (auto* m = p.Member<CepstrumParams>())
                w("ceps_ch:%d_B:%g-%g_L:%d_%s", ch(m->channel), g(m->fmin), g(m->fmax), m->lines, unit);
            break;
        case DataType::Korim:
            if (auto* m = p.Member<KorimParams>()) w("korim_ch:%d", ch(m->channel));
            break;
        case DataType::PhaseShift:
            if (auto* m = p.Member<PhaseShiftParams>()) {
                // Without a positive frequency the text is the fixed word "speed", so the f part
                // is always present.
                if (m->frequency > 0)
                    w("phaseshift_ch:%d;%d_f:%g", ch(m->channel), ch(m->channel2), m->frequency);
                else
                    w("phaseshift_ch:%d;%d_f:speed", ch(m->channel), ch(m->channel2));
            }
            break;
        // These two names are constant and need no parameter group.
        case DataType::Record: w("record"); break;
        case DataType::Ultrasound: w("ultrasound"); break;
        case DataType::FilteredOrbit:
            if (auto* m = p.Member<FilteredOrbitParams>()) w("forbit_ch:%d,%d_%s", ch(m->channel), ch(m->channel2), unit);
            break;
        case DataType::OrderSpectrum:
            if (auto* m = p.Member<OrderSpectrumParams>()) w("ordspec_ch:%d_%s", ch(m->channel), unit);
            break;
        case DataType::Density:
            // The format reads as %u followed by the letters "sec". The trailing underscore joins
            // the source's part: duration 3600, interval 60, 10 bands and a Dc source on channel 0
            // give "density_d:3600sec_i:60_bpi:10_dc_ch:1_" and the unit.
            w("density_d:%usec_i:%u_bpi:%u_", p.duration, unsigned(p.interval), p.bandsperinterval);
            // The record is passed on unchanged, so a source type of Density or MinMax would lead
            // back here without end. The check holds the nesting to one level; for such a source
            // the name stops at the underscore.
            if (p.sourcetype != DataType::Density && p.sourcetype != DataType::MinMax) type_part(w, p.sourcetype, p);
            break;
        case DataType::MinMax:
            w("minmax_d:%usec_", p.duration);
            // Needs the same guard as Density, for both types, since the two could otherwise call
            // each other in turn.
            if (p.sourcetype != DataType::Density && p.sourcetype != DataType::MinMax) type_part(w, p.sourcetype, p);
            break;
        case DataType::TolmDemodTime:
            if (auto* m = p.Member<TolmTimeParams>())
                w("tolm_etime_ch:%d_Bmin:%g_FS:%g_NS:%d_%s", ch(m->channel), g(m->fmin), g(m->tolmfs), m->samples, unit);
            break;
        case DataType::TolmSpec:
        case DataType::TolmDemodSpec:
            // Both types keep their values in one parameter group, so only the format depends on
            // the type. The same holds for the overall pair below.
            if (auto* m = p.Member<TolmSpecParams>())
                w(type == DataType::TolmSpec ? "tolm_spec_ch:%d_Bmin:%g_FS:%g_L:%d_%s"
                                             : "tolm_espec_ch:%d_Bmin:%g_FS:%g_L:%d_%s",
                  ch(m->channel), g(m->fmin), g(m->tolmfs), m->lines, unit);
            break;
        case DataType::TolmOverall:
        case DataType::TolmDemodOverall:
            if (auto* m = p.Member<TolmOverallParams>())
                w(type == DataType::TolmOverall ? "tolm_stat_ch:%d_Bmin:%g_FS:%g_NS:%d_%s"
                                                : "tolm_estat_ch:%d_Bmin:%g_FS:%g_NS:%d_%s",
                  ch(m->channel), g(m->fmin), g(m->tolmfs), m->samples, unit);
            break;
        case DataType::VexelPoint:
            if (auto* m = p.Member<VexelPointParams>()) w("vexelpoint_ch:%d", ch(m->channel));
            break;
        case DataType::VfdBearing:
            if (auto* m = p.Member<VfdBearingParams>())
                w("vfd_bearing_ch:%d_B:%g-%g_%s", ch(m->channel), g(m->fmin), g(m->fmax), unit);
            break;
        case DataType::VfdBearingSpec:
            // Reads the group that Spec uses; only the leading word of the name differs.
            if (auto* m = p.Member<SpecParams>())
                w("vfd_bearing_spec_ch:%d_B:%g-%g_L:%d_%s", ch(m->channel), g(m->fmin), g(m->fmax), m->lines, unit);
            break;
        // A type without a case adds nothing, which leaves the id prefix alone or an empty name.
        default: break;
    }
}

} // namespace

// Returns -1 without a usable buffer, 0 with an empty string for a kind that has no case, and
// otherwise the result of the last step, not the whole length. Item 7 with a Korim cell on channel
// 0 writes "007_" (4) and then "korim_ch:1" (10): the buffer holds 14 characters and the call
// returns 10.
int k2200_item::MakeAutoName(char* buffer, unsigned capacity, bool withPrefix) const {
    if (!buffer || capacity == 0) return -1;
    NameWriter w(buffer, capacity);
    switch (settings.kind) {
        // %03u pads but does not cut: id 7 prints as 007, id 1234 as 1234. The first three kinds
        // carry the id whatever withPrefix says.
        case kItemRoot: w("%03u_root", id); break;
        case kItemMachine: w("%03u_machine", id); break;
        case kItemMeasPlace: w("%03u_measplace", id); break;
        case kItemMeasurement: {
            const DataCellTypeParam& p = settings.cell.typeParam;
            if (withPrefix) {
                w("%03u_", id);
                type_part(w, p.type, p);
            } else {
                // Leaving out the prefix also changes the type described: a density cell over a Dc
                // source gives only the Dc part, without the density text.
                type_part(w, p.sourcetype, p);
            }
            break;
        }
        default: break;
    }
    return w.result;
}

void k2200_item::SetAutoName(uint32_t textCodePage) {
    // Zero-filled because the whole array is copied below; the bytes behind the new name are then
    // zero and nothing of a longer old name stays in the field.
    char text[kNameSize] = {};
    MakeAutoName(text, kNameSize, true);
    std::memcpy(name, text, kNameSize);
    codePage = textCodePage;
}

std::string k2200_item::GetAutoName() const {
    // Needs no initial value, as the writer sets the terminator before formatting. The return
    // copies the text up to that terminator into the string.
    char text[kAutoNameCapacity];
    MakeAutoName(text, kAutoNameCapacity, true);
    return text;
}

} // namespace k2200
