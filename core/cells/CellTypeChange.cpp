// A cell's change of type: the new type's default group, then what the old
// and the new type share carried over, some settings converted; and the
// setters of single settings.
#include <optional>
#include <type_traits>

#include "core/cells/DataCellTypeParam.h"
#include "core/numeric/SamplingTables.h"
#include "core/params/ParamsConditions.h"
#include "core/records/MeasHeader.h"

namespace k2200 {

namespace {

bool is_spectrum(DataType t) { return t == DataType::Spec || t == DataType::VfdBearingSpec; }
bool is_order_type(DataType t) {
    switch (t) {
        case DataType::Orders:
        case DataType::Aps:
        case DataType::PhaseShift:
        case DataType::FilteredOrbit:
        case DataType::OrderSpectrum:
        case DataType::OrderTime:
        case DataType::OrderAnalyzer: return true;
        default: return false;
    }
}
bool uses_fs(DataType t) {
    switch (t) {
        case DataType::Wideband:
        case DataType::Time:
        case DataType::Orbit:
        case DataType::Spec:
        case DataType::Smax:
        case DataType::ComplexSmax:
        case DataType::VfdBearingSpec: return true;
        default: return false;
    }
}

// What a carry needs beyond the two members.
struct CarryContext {
    DataType to;
    DataType from;
    int32_t unitSystem;
};

template <class T, class... Ts>
constexpr bool is_any_of = (std::is_same_v<T, Ts> || ...);

// The field `name` of the old member when it has one of type F, else null.
// One getter per field name and type, shared by every new member: the old
// member is visited once per carried field instead of once per pair of members.
#define K2200_OLD_FIELD(name)                                                                    \
    template <class F>                                                                           \
    const F* old_##name(const CellMember& m) {                                                   \
        return std::visit(                                                                       \
            [](const auto& f) -> const F* {                                                      \
                if constexpr (requires { f.name; }) {                                            \
                    if constexpr (std::is_same_v<std::remove_cvref_t<decltype(f.name)>, F>) return &f.name; \
                }                                                                                \
                return nullptr;                                                                  \
            },                                                                                   \
            m);                                                                                  \
    }
K2200_OLD_FIELD(avgnum)
K2200_OLD_FIELD(channel)
K2200_OLD_FIELD(channel2)
K2200_OLD_FIELD(demodfmax)
K2200_OLD_FIELD(demodfmin)
K2200_OLD_FIELD(detect)
K2200_OLD_FIELD(fcenter)
K2200_OLD_FIELD(fmax)
K2200_OLD_FIELD(fmin)
K2200_OLD_FIELD(frequency)
K2200_OLD_FIELD(fs)
K2200_OLD_FIELD(full)
K2200_OLD_FIELD(lines)
K2200_OLD_FIELD(octrange)
K2200_OLD_FIELD(octresolution)
K2200_OLD_FIELD(order)
K2200_OLD_FIELD(orders)
K2200_OLD_FIELD(overlap)
K2200_OLD_FIELD(resolution)
K2200_OLD_FIELD(result)
K2200_OLD_FIELD(samples)
K2200_OLD_FIELD(time)
K2200_OLD_FIELD(tolmfs)
K2200_OLD_FIELD(trigcontrol)
K2200_OLD_FIELD(truezoom)
K2200_OLD_FIELD(unit)
K2200_OLD_FIELD(window)
K2200_OLD_FIELD(window2)
#undef K2200_OLD_FIELD

// The old member's averaging type as its code, whatever its enumeration.
std::optional<int> old_avgtype(const CellMember& m) {
    return std::visit(
        [](const auto& f) -> std::optional<int> {
            if constexpr (requires { f.avgtype; }) return static_cast<int>(f.avgtype);
            return std::nullopt;
        },
        m);
}

const OctaveFields* old_octave_fields(const CellMember& m) {
    return std::visit(
        [](const auto& f) -> const OctaveFields* {
            if constexpr (std::is_base_of_v<OctaveFields, std::remove_cvref_t<decltype(f)>>) return &f;
            return nullptr;
        },
        m);
}

// The carried fields of each new type (by the field names of the members;
// a field that either member lacks, or holds with another type, is not
// carried). The new member is always its type's default member, so each case
// is compiled only for that member.
template <class To>
void carry(To& to, const CellMember& from, const CarryContext& c) {
#define K2200_CARRY(name)                                                     \
    if constexpr (requires { to.name; }) {                                    \
        if (const auto* old = old_##name<std::remove_cvref_t<decltype(to.name)>>(from)) to.name = *old; \
    }
    // The upper band edge raised to the standard list.
    auto lowpass = [&] {
        if constexpr (requires { to.fmax; })
            if (const float* f = old_fmax<float>(from)) to.fmax = round_up_fmax(*f);
    };
    // Lines copied, or made from samples.
    auto lines = [&] {
        if constexpr (requires { to.lines; }) {
            if (const int32_t* l = old_lines<int32_t>(from)) {
                to.lines = *l;
            } else if (const int32_t* s = old_samples<int32_t>(from)) {
                uint32_t l, fs;
                if (*s > 0 && range_step_for_fs(*s, l, fs)) to.lines = static_cast<int32_t>(l);
            }
        }
    };
    // Samples copied, or made from lines.
    auto samples = [&] {
        if constexpr (requires { to.samples; }) {
            if (const int32_t* s = old_samples<int32_t>(from)) {
                to.samples = *s;
            } else if (const int32_t* l = old_lines<int32_t>(from)) {
                uint32_t lines, fs;
                next_range_step(*l, lines, fs);
                to.samples = static_cast<int32_t>(fs);
            }
        }
    };
    // Averaging types: copied, mapped to the basic set out of a spectrum and
    // back into one.
    auto avgtype = [&] {
        if constexpr (requires { to.avgtype; }) {
            const std::optional<int> old = old_avgtype(from);
            if (!old) return;
            int code = *old;
            if (is_spectrum(c.from) && !is_spectrum(c.to)) code = to_basic_avg_type(code);
            else if (!is_spectrum(c.from) && is_spectrum(c.to)) code = to_avg_kind(code);
            to.avgtype = static_cast<std::remove_cvref_t<decltype(to.avgtype)>>(code);
        }
    };
    auto unit_from_list = [&] {
        if constexpr (requires { to.unit; }) to.unit = choose_unit_for_type(c.to, c.unitSystem);
    };

    switch (c.to) {
        case DataType::Wideband:
            if constexpr (is_any_of<To, WidebandParams>) {
                K2200_CARRY(detect) K2200_CARRY(avgnum) K2200_CARRY(fmin) K2200_CARRY(fmax) K2200_CARRY(unit)
                K2200_CARRY(trigcontrol)
            }
            break;
        case DataType::Time:
            if constexpr (is_any_of<To, TimeParams>) {
                K2200_CARRY(avgnum) K2200_CARRY(fmin) K2200_CARRY(fmax) K2200_CARRY(unit) K2200_CARRY(trigcontrol)
            }
            break;
        case DataType::Orbit:
        case DataType::Smax:
        case DataType::ComplexSmax:
            if constexpr (is_any_of<To, OrbitParams, SmaxParams, ComplexSmaxParams>) {
                K2200_CARRY(avgnum) K2200_CARRY(channel) K2200_CARRY(channel2) K2200_CARRY(fmax) K2200_CARRY(fmin)
                samples();
                K2200_CARRY(trigcontrol)
                unit_from_list();
                if (c.to != DataType::Orbit) avgtype();
            }
            break;
        case DataType::Spec:
            if constexpr (is_any_of<To, SpecParams>) {
                K2200_CARRY(avgnum) K2200_CARRY(fmin) lowpass();
                lines();
                K2200_CARRY(overlap) K2200_CARRY(unit) K2200_CARRY(window) avgtype();
                K2200_CARRY(truezoom) K2200_CARRY(fcenter) K2200_CARRY(full) K2200_CARRY(channel2) K2200_CARRY(window2)
            }
            break;
        case DataType::VfdBearingSpec:
            if constexpr (is_any_of<To, SpecParams>) {
                K2200_CARRY(avgnum) K2200_CARRY(fmin) K2200_CARRY(fmax) K2200_CARRY(overlap) K2200_CARRY(unit)
                K2200_CARRY(window) avgtype();
                K2200_CARRY(truezoom) K2200_CARRY(fcenter) K2200_CARRY(channel2) K2200_CARRY(window2)
            }
            break;
        case DataType::Spec2:
            if constexpr (is_any_of<To, Spec2Params>) {
                K2200_CARRY(avgnum) K2200_CARRY(channel) K2200_CARRY(channel2) K2200_CARRY(fmin) lowpass();
                lines();
                K2200_CARRY(overlap) K2200_CARRY(unit) K2200_CARRY(window)
            }
            break;
        case DataType::Cepstrum:
            if constexpr (is_any_of<To, CepstrumParams>) {
                K2200_CARRY(avgnum) K2200_CARRY(fmin) lowpass();
                lines();
                K2200_CARRY(overlap) K2200_CARRY(unit) K2200_CARRY(window)
            }
            break;
        case DataType::Speed:
            if constexpr (is_any_of<To, SpeedParams>) {
                K2200_CARRY(avgnum) avgtype();
            }
            break;
        case DataType::Dc:
            if constexpr (is_any_of<To, DcParams>) {
                K2200_CARRY(channel) K2200_CARRY(unit) K2200_CARRY(avgnum) avgtype();
            }
            break;
        case DataType::TolmTime:
        case DataType::TolmDemodTime:
            if constexpr (is_any_of<To, TolmTimeParams>) {
                K2200_CARRY(channel) K2200_CARRY(tolmfs) samples();
                K2200_CARRY(unit)
                if (c.to == DataType::TolmTime) K2200_CARRY(fmin)
            }
            break;
        case DataType::Tolm2:
            if constexpr (is_any_of<To, Tolm2Params>) {
                K2200_CARRY(channel) K2200_CARRY(channel2) K2200_CARRY(tolmfs) K2200_CARRY(fmin) samples();
                K2200_CARRY(unit)
            }
            break;
        case DataType::Orders:
            if constexpr (is_any_of<To, OrdersCellParams>) {
                K2200_CARRY(avgnum) K2200_CARRY(channel) K2200_CARRY(unit) K2200_CARRY(orders) avgtype();
                K2200_CARRY(resolution)
            }
            break;
        case DataType::FilteredOrbit:
            if constexpr (is_any_of<To, FilteredOrbitParams>) {
                K2200_CARRY(avgnum) K2200_CARRY(channel) K2200_CARRY(channel2) K2200_CARRY(unit) K2200_CARRY(orders)
                avgtype();
                K2200_CARRY(resolution)
            }
            break;
        case DataType::Aps:
            if constexpr (is_any_of<To, ApsParams>) {
                K2200_CARRY(avgnum) K2200_CARRY(channel) K2200_CARRY(unit) avgtype();
                K2200_CARRY(frequency) K2200_CARRY(order) K2200_CARRY(resolution)
            }
            break;
        case DataType::PhaseShift:
            if constexpr (is_any_of<To, PhaseShiftParams>) {
                K2200_CARRY(channel) K2200_CARRY(channel2) K2200_CARRY(avgnum) K2200_CARRY(frequency) K2200_CARRY(order)
                K2200_CARRY(resolution)
            }
            break;
        case DataType::Fresp:
            if constexpr (is_any_of<To, FrespParams>) {
                K2200_CARRY(avgnum) K2200_CARRY(channel) K2200_CARRY(channel2) lines();
                K2200_CARRY(overlap) lowpass();
                K2200_CARRY(result) K2200_CARRY(window) K2200_CARRY(window2)
            }
            break;
        case DataType::DemodWideband:
            if constexpr (is_any_of<To, DemodWidebandParams>) {
                K2200_CARRY(demodfmin) K2200_CARRY(demodfmax) K2200_CARRY(detect) K2200_CARRY(channel) samples();
                K2200_CARRY(avgnum) avgtype();
            }
            break;
        case DataType::DemodSpec:
            if constexpr (is_any_of<To, DemodSpecParams>) {
                K2200_CARRY(demodfmin) K2200_CARRY(demodfmax) K2200_CARRY(channel) lines();
                K2200_CARRY(window) K2200_CARRY(avgnum) avgtype();
                if (const auto* f = std::get_if<DemodSpecParams>(&from)) {
                    to.fmin = f->fmin;
                    to.fmax = f->fmax;
                }
            }
            break;
        case DataType::DemodTime:
            if constexpr (is_any_of<To, DemodTimeParams>) {
                K2200_CARRY(demodfmin) K2200_CARRY(demodfmax) K2200_CARRY(channel) samples();
            }
            break;
        case DataType::CenterLine:
            if constexpr (is_any_of<To, CenterLineParams>) {
                K2200_CARRY(channel) K2200_CARRY(channel2) unit_from_list();
            }
            break;
        case DataType::OctaveSpectrum:
            if constexpr (is_any_of<To, OctaveParams>) {
                K2200_CARRY(channel) K2200_CARRY(octresolution) K2200_CARRY(octrange) avgtype();
                K2200_CARRY(avgnum) K2200_CARRY(unit)
            }
            break;
        case DataType::SoundLevel:
            if constexpr (is_any_of<To, SoundLevelParams>) {
                K2200_CARRY(avgnum)
                if (const OctaveFields* f = old_octave_fields(from)) static_cast<OctaveFields&>(to) = *f;
            }
            break;
        case DataType::EqSoundLevel:
            if constexpr (is_any_of<To, EqSoundLevelParams>) {
                K2200_CARRY(avgnum) K2200_CARRY(time)
            }
            break;
        case DataType::Korim:
            if constexpr (is_any_of<To, KorimParams>) {
                K2200_CARRY(channel)
                if (const auto* f = std::get_if<KorimParams>(&from)) to = *f;
            }
            break;
        case DataType::OrderSpectrum:
            if constexpr (is_any_of<To, OrderSpectrumParams>) {
                K2200_CARRY(avgnum) K2200_CARRY(unit) avgtype();
            }
            break;
        case DataType::Mcsa:
            if constexpr (is_any_of<To, McsaParams>) {
                if (const auto* f = std::get_if<McsaParams>(&from)) to = *f;
            }
            break;
        case DataType::TolmSpec:
        case DataType::TolmDemodSpec:
            if constexpr (is_any_of<To, TolmSpecParams>) {
                K2200_CARRY(channel) K2200_CARRY(tolmfs) K2200_CARRY(fmin) lines();
                K2200_CARRY(unit) K2200_CARRY(overlap) K2200_CARRY(window) avgtype();
                K2200_CARRY(avgnum)
            }
            break;
        case DataType::TolmOverall:
        case DataType::TolmDemodOverall:
            if constexpr (is_any_of<To, TolmOverallParams>) {
                K2200_CARRY(channel) K2200_CARRY(tolmfs) K2200_CARRY(fmin) samples();
                K2200_CARRY(unit) K2200_CARRY(detect) avgtype();
                K2200_CARRY(avgnum)
            }
            break;
        case DataType::VexelPoint:
            if constexpr (is_any_of<To, VexelPointParams>) {
                K2200_CARRY(channel)
            }
            break;
        case DataType::VfdBearing:
            if constexpr (is_any_of<To, VfdBearingParams>) {
                K2200_CARRY(fmin) K2200_CARRY(fmax) K2200_CARRY(avgnum) K2200_CARRY(channel) K2200_CARRY(unit)
                avgtype();
            }
            break;
        case DataType::OrderTime:
            if constexpr (is_any_of<To, OrderTimeParams>) {
                K2200_CARRY(channel) K2200_CARRY(unit) K2200_CARRY(resolution) K2200_CARRY(frequency)
            }
            break;
        case DataType::OrderAnalyzer:
            if constexpr (is_any_of<To, OrderAnalyzerParams>) {
                K2200_CARRY(channel) K2200_CARRY(resolution) K2200_CARRY(frequency)
            }
            break;
        default: break;  // 18, 25, 30, 31: defaults only
    }
    // The common tail.
    if (uses_fs(c.to)) K2200_CARRY(fs)
    if (is_order_type(c.to) && is_order_type(c.from)) K2200_CARRY(fmax)
#undef K2200_CARRY
}

// The member of the effective type after a change, carried from the old cell.
void change_member(DataCellTypeParam& now, const DataCellTypeParam& old, int32_t unitSystem) {
    const DataType to = now.GetEffectiveType();
    now.params = default_member(to);
    const CarryContext c{to, old.GetEffectiveType(), unitSystem};
    std::visit([&](auto& t) { carry(t, old.params, c); }, now.params);
    // The carried fields decide the derived ones: a member whose defaults
    // disagree with what was carried (an averages byte of 4 beside a count of
    // 1) would not compare equal to its own stored copy.
    now.SettleLegacyFields();
}

} // namespace

Unit choose_unit_for_type(DataType type, int32_t unitSystem) {
    switch (type) {
        case DataType::Orbit:
        case DataType::CenterLine:
        case DataType::Smax:
        case DataType::ComplexSmax: return unitSystem == 1 ? kMil : kUm;
        default: break;
    }
    Unit unit = kNoUnit;
    CellMember m = default_member(type);
    std::visit(
        [&unit](auto& member) {
            if constexpr (requires { member.unit; }) unit = member.unit;
        },
        m);
    return unit;
}

void DataCellTypeParam::SetType(DataType newType, int32_t unitSystem, bool setType) {
    DataType& field = setType ? type : sourcetype;
    if (field == newType) return;
    const DataCellTypeParam old = *this;
    const bool toDerived = setType && (newType == DataType::Density || newType == DataType::MinMax);
    if (!toDerived) {
        field = newType;
        change_member(*this, old, unitSystem);
        return;
    }
    // A density or min/max cell evaluates its source: the old cell when it may
    // serve as one, else the old cell changed to a Wideband (density) or
    // spectrum (min/max) source.
    const bool oldDerived = old.type == DataType::Density || old.type == DataType::MinMax;
    type = newType;
    if (!oldDerived) sourcetype = old.type;
    const int32_t source = static_cast<int32_t>(sourcetype);
    const bool allowed =
        newType == DataType::Density ? data_type_feeds_density(source) : data_type_feeds_min_max(source);
    if (!allowed) SetType(newType == DataType::Density ? DataType::Wideband : DataType::Spec, unitSystem, false);
    duration = 3600;
    interval = DensityInterval::Octave;
    bandsperinterval = 5;
    if (oldDerived) {
        duration = old.duration;
        if (old.type == DataType::Density && newType == DataType::Density) bandsperinterval = old.bandsperinterval;
    }
}

} // namespace k2200

namespace k2200 {

namespace {

template <class T>
bool store(T* field, const T* value) {
    if (!field || !value) return false;
    *field = *value;
    return true;
}

} // namespace

bool DataCellTypeParam::SetChannel1(const uint8_t* v) { return store(GetChannel1(), v); }
bool DataCellTypeParam::SetChannel2(const uint8_t* v) { return store(GetChannel2(), v); }
bool DataCellTypeParam::SetChannel3(const uint8_t* v) { return store(GetChannel3(), v); }
bool DataCellTypeParam::SetUnit(const Unit* v) { return store(GetUnit(), v); }
bool DataCellTypeParam::SetAvgNum(const uint32_t* v) { return store(GetAvgNum(), v); }
bool DataCellTypeParam::SetSpecAvgType(const SpecAveragingTypes* v) { return store(GetSpecAvgType(), v); }
bool DataCellTypeParam::SetSpecAvgTypeEx(const SpecAveragingTypesEx* v) { return store(GetSpecAvgTypeEx(), v); }
bool DataCellTypeParam::SetStatAvgType(const StatAveragingTypes* v) { return store(GetStatAvgType(), v); }
bool DataCellTypeParam::SetDetectType(const DetectTypes* v) { return store(GetDetectType(), v); }
bool DataCellTypeParam::SetHighpass(const float* v) { return store(GetFmin(), v); }
bool DataCellTypeParam::SetLowpass(const float* v) {
    if (!v) return false;
    const float raised = round_up_fmax(*v);
    return store(GetFmax(), &raised);
}
bool DataCellTypeParam::SetTolmFs(const float* v) { return store(GetTolmFs(), v); }
bool DataCellTypeParam::SetTolmHighpass(const float* v) { return store(GetTolmFmin(), v); }
bool DataCellTypeParam::SetLines(const int32_t* v) { return store(GetLines(), v); }
bool DataCellTypeParam::SetSamples(const int32_t* v) { return store(GetNumSamples(), v); }
bool DataCellTypeParam::SetTrigControl(const bool* v) { return store(GetTrigControl(), v); }
bool DataCellTypeParam::SetOverlap(const uint8_t* v) { return store(GetOverlap(), v); }
bool DataCellTypeParam::SetResolution(const uint32_t* v) { return store(GetResolution(), v); }
bool DataCellTypeParam::SetFrequency(const double* v) { return store(GetFrequency(), v); }
bool DataCellTypeParam::SetOrders(const OrdersParam* v) { return store(GetOrdersParam(), v); }
bool DataCellTypeParam::SetDemodHighpass(const float* v) { return store(GetDemodFmin(), v); }
bool DataCellTypeParam::SetDemodLowpass(const float* v) { return store(GetDemodFmax(), v); }

// no program calls this: one of the cell's typed setters, one per setting
bool DataCellTypeParam::SetTrueZoom(const bool* v) {
    SpecParams* s = Member<SpecParams>();
    if (!s || !is_spectrum(GetEffectiveType()) || s->full) return false;
    return store(&s->truezoom, v);
}

// no program calls this: one of the cell's typed setters, one per setting
bool DataCellTypeParam::SetTwoChannel(const bool* v) {
    if (SpecParams* s = Member<SpecParams>(); s && GetEffectiveType() == DataType::Spec) return store(&s->full, v);
    if (auto* o = Member<OrderSpectrumParams>()) return store(&o->full, v);
    return false;
}

bool DataCellTypeParam::SetWindow(const SpecWindowSettings* v) { return store(GetWindow(), v); }

bool DataCellTypeParam::SetSecondWindow(const SpecWindowSettings* v) {
    if (SpecParams* s = Member<SpecParams>(); s && is_spectrum(GetEffectiveType()))
        return s->full && store(&s->window2, v);
    if (auto* f = Member<FrespParams>()) return store(&f->window2, v);
    return false;
}

namespace {

// The member M when the effective type is `t` (a density or min/max cell's
// source counts), else null: several types share one member layout.
template <class M>
M* member_if(DataCellTypeParam& p, DataType t) {
    return p.GetEffectiveType() == t ? p.Member<M>() : nullptr;
}

template <class M, class T>
bool store_in(DataCellTypeParam& p, DataType t, T M::*field, const T* value) {
    M* m = member_if<M>(p, t);
    return m && store(&(m->*field), value);
}

} // namespace

// no program calls this: one of the cell's typed setters, one per setting
bool DataCellTypeParam::SetEnvFmin(const float* v) {
    return store_in(*this, DataType::DemodSpec, &DemodSpecParams::fmin, v);
}
// no program calls this: one of the cell's typed setters, one per setting
bool DataCellTypeParam::SetEnvRange(const float* v) {
    return store_in(*this, DataType::DemodSpec, &DemodSpecParams::fmax, v);
}
bool DataCellTypeParam::SetEqTime(const int32_t* v) { return store(GetEqTime(), v); }
bool DataCellTypeParam::SetVelFmin(const float* v) { return store(GetVelFmin(), v); }
bool DataCellTypeParam::SetVelLimitsMultiplier(const float* v) { return store(GetVelLimitsMultiplier(), v); }
bool DataCellTypeParam::SetAccFmin(const float* v) { return store(GetAccFmin(), v); }
bool DataCellTypeParam::SetAccLimitsMultiplier(const float* v) { return store(GetAccLimitsMultiplier(), v); }
bool DataCellTypeParam::SetTolmSpare(const uint32_t* v) { return store(GetTolmSpare(), v); }

// no program calls this: one of the cell's typed setters, one per setting
bool DataCellTypeParam::SetMachineId(const uint32_t* v) {
    return store_in(*this, DataType::VexelPoint, &VexelPointParams::machine_id, v);
}
// no program calls this: one of the cell's typed setters, one per setting
bool DataCellTypeParam::SetMachinePartId(const uint32_t* v) {
    return store_in(*this, DataType::VexelPoint, &VexelPointParams::machine_part_id, v);
}
// no program calls this: one of the cell's typed setters, one per setting
bool DataCellTypeParam::SetPointDirection(const PointDirection* v) {
    return store_in(*this, DataType::VexelPoint, &VexelPointParams::direction, v);
}
// no program calls this: one of the cell's typed setters, one per setting
bool DataCellTypeParam::SetBearingType(const uint32_t* v) {
    return store_in(*this, DataType::VexelPoint, &VexelPointParams::bearing_type, v);
}
// no program calls this: one of the cell's typed setters, one per setting
bool DataCellTypeParam::SetMachineType(const uint32_t* v) {
    return store_in(*this, DataType::VexelPoint, &VexelPointParams::machine_type, v);
}
// no program calls this: one of the cell's typed setters, one per setting
bool DataCellTypeParam::SetMachineSeverity(const VexelSeverity* v) {
    return store_in(*this, DataType::VexelPoint, &VexelPointParams::machine_severity, v);
}
// no program calls this: one of the cell's typed setters, one per setting
bool DataCellTypeParam::SetBearingSeverity(const VexelSeverity* v) {
    return store_in(*this, DataType::VexelPoint, &VexelPointParams::bearing_severity, v);
}
// no program calls this: one of the cell's typed setters, one per setting
bool DataCellTypeParam::SetVelSpec(const SpecParams* v) {
    return store_in(*this, DataType::VexelPoint, &VexelPointParams::vel_spec, v);
}
// no program calls this: one of the cell's typed setters, one per setting
bool DataCellTypeParam::SetAccSpec(const SpecParams* v) {
    return store_in(*this, DataType::VexelPoint, &VexelPointParams::acc_spec, v);
}
// no program calls this: one of the cell's typed setters, one per setting
bool DataCellTypeParam::SetDiagnosticType(const uint32_t* v) {
    return store_in(*this, DataType::VexelPoint, &VexelPointParams::diagnostic_type, v);
}
// no program calls this: one of the cell's typed setters, one per setting
bool DataCellTypeParam::SetVelThreshold(const float* v) {
    return store_in(*this, DataType::VexelPoint, &VexelPointParams::vel_th, v);
}
// no program calls this: one of the cell's typed setters, one per setting
bool DataCellTypeParam::SetAccThreshold(const float* v) {
    return store_in(*this, DataType::VexelPoint, &VexelPointParams::acc_th, v);
}

// no program calls this: one of the cell's typed setters, one per setting
bool DataCellTypeParam::SetDensityInterval(const DensityInterval* v) {
    return type == DataType::Density && store(&interval, v);
}
// no program calls this: one of the cell's typed setters, one per setting
bool DataCellTypeParam::SetBandsPerInterval(const uint32_t* v) {
    return type == DataType::Density && store(&bandsperinterval, v);
}
bool DataCellTypeParam::SetDuration(const uint32_t* v) {
    return (type == DataType::Density || type == DataType::MinMax) && store(&duration, v);
}

// no program calls this: one of the converting copies of a type change
bool DataCellTypeParam::SetLinesFrom(const DataCellTypeParam& other) {
    int32_t* lines = GetLines();
    if (!lines) return false;
    if (const int32_t* l = other.GetLines()) {
        *lines = *l;
        return true;
    }
    const int32_t* s = other.GetNumSamples();
    uint32_t l, fs;
    if (!s || *s <= 0 || !range_step_for_fs(*s, l, fs)) return false;
    *lines = static_cast<int32_t>(l);
    return true;
}

// no program calls this: one of the converting copies of a type change
bool DataCellTypeParam::SetSamplesFrom(const DataCellTypeParam& other) {
    int32_t* samples = GetNumSamples();
    if (!samples) return false;
    if (const int32_t* s = other.GetNumSamples()) {
        *samples = *s;
        return true;
    }
    const int32_t* lines = other.GetLines();
    if (!lines) return false;
    uint32_t l, fs;
    next_range_step(*lines, l, fs);
    *samples = static_cast<int32_t>(fs);
    return true;
}

// no program calls this: one of the converting copies of a type change
bool DataCellTypeParam::CarryAvgType(const DataCellTypeParam& other) {
    int code = -1;
    other.Visit([&code](const auto& m) {
        if constexpr (requires { m.avgtype; }) code = static_cast<int>(m.avgtype);
    });
    if (code < 0) return false;
    const bool fromSpectrum = is_spectrum(other.GetEffectiveType());
    const bool toSpectrum = is_spectrum(GetEffectiveType());
    if (fromSpectrum && !toSpectrum) code = to_basic_avg_type(code);
    if (!fromSpectrum && toSpectrum) code = to_avg_kind(code);
    bool stored = false;
    std::visit(
        [code, &stored](auto& m) {
            if constexpr (requires { m.avgtype; }) {
                m.avgtype = static_cast<std::remove_cvref_t<decltype(m.avgtype)>>(code);
                stored = true;
            }
        },
        params);
    return stored;
}

// no program calls this: one of the converting copies of a type change
bool DataCellTypeParam::SetUnitFromList(int32_t unitSystem) {
    const Unit unit = choose_unit_for_type(GetEffectiveType(), unitSystem);
    return store(GetUnit(), &unit);
}

// no program calls this: one of the cell's VexelPoint setters
bool DataCellTypeParam::SetSeverityLevels(double minimum, double maximum) {
    VexelPointParams* v = Member<VexelPointParams>();
    if (!v || GetEffectiveType() != DataType::VexelPoint) return false;
    v->machine_severity.UpdateFromSpeedWindow(minimum, maximum);
    v->bearing_severity.UpdateFromSpeedWindow(minimum, maximum);
    return true;
}

} // namespace k2200
