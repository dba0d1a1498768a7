// The queries of a cell record: which field of the effective type's member
// holds a setting, the values derived from them, the predicates over the type
// and the channel lists.
#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <limits>
#include <type_traits>

#include "core/cells/DataCellTypeParam.h"
#include "core/numeric/NumericHelpers.h"
#include "core/numeric/SamplingTables.h"
#include "core/numeric/WholeMultiple.h"
#include "core/params/ParamsConditions.h"

namespace k2200 {

namespace {

// The queries below choose by the type's number, so the ranges given to between hold only while
// the values of DataType stay as they are.
int32_t num(DataType t) { return static_cast<int32_t>(t); }

bool one_of(int32_t t, std::initializer_list<int32_t> types) {
    return std::find(types.begin(), types.end(), t) != types.end();
}
// Both ends belong to the range: between(t, 12, 14) takes 12, 13 and 14.
bool between(int32_t t, int32_t low, int32_t high) { return t >= low && t <= high; }

// The integer part, held to the int range; NaN gives 0.
int32_t to_int(double v) {
    // NaN fails both limit tests below and would reach the cast, whose result is undefined for it.
    if (std::isnan(v)) return 0;
    // Converting a double outside the int range is undefined in C++, so both limits are answered
    // before the cast.
    if (v <= double(std::numeric_limits<int32_t>::min())) return std::numeric_limits<int32_t>::min();
    if (v >= double(std::numeric_limits<int32_t>::max())) return std::numeric_limits<int32_t>::max();
    // The cast cuts toward zero: 2.9 gives 2 and -2.9 gives -2.
    return static_cast<int32_t>(v);
}

// Lengths are worked out in 64 bits, so that doubling them or adding one cannot overflow; a
// negative length becomes 0 here and a too large one the int maximum.
int32_t clamp_length(int64_t n) {
    return static_cast<int32_t>(std::clamp<int64_t>(n, 0, std::numeric_limits<int32_t>::max()));
}

// a / b, 0 when b is 0 (a stored divisor that was never set).
double ratio(double a, double b) { return b == 0.0 ? 0.0 : a / b; }

// The table Fs of an fmax, as a double.
double table_fs(float fmax) { return double(fs_for_fmax(fmax)); }

// The recorder's sampling setting rounded up to the source Fs list.
int32_t rounded_source_fs(int32_t fs) {
    // The first entry not below fs is taken, which is the nearest one only while kSourceFsList is
    // in ascending order.
    for (int32_t listed : kSourceFsList)
        if (listed >= fs) return listed;
    // A setting above every entry gets the last one.
    return kSourceFsList.back();
}

} // namespace

// A pointer to the field `name` of type T of the member the record holds, or
// null when that member has no such field.
#define K2200_MEMBER_FIELD(T, name)                                                                  \
    std::visit(                                                                                      \
        [](auto& m) -> T* {                                                                          \
            if constexpr (requires { requires std::is_same_v<std::remove_cvref_t<decltype(m.name)>, T>; }) \
                return &m.name;                                                                      \
            else                                                                                     \
                return nullptr;                                                                      \
        },                                                                                           \
        params)

// ---- field queries ----

uint8_t* DataCellTypeParam::GetChannel1() {
    // A value entered by hand was not measured on a channel, so even a type with a channel field
    // answers null here.
    if (IsManualEntry()) return nullptr;
    const int32_t t = num(GetEffectiveType());
    // Two tests must pass: the type's number is in the list, and the member now held by params has
    // a uint8_t channel. A listed type over a member without that field gives null, not a wrong
    // read.
    if (between(t, 1, 24) || one_of(t, {28, 29, 32, 33}) || between(t, 47, 56)) return K2200_MEMBER_FIELD(uint8_t, channel);
    return nullptr;
}

uint8_t* DataCellTypeParam::GetChannel() { return GetChannel1(); }

// Types in the first list have a second channel at all times. Types 4 and 29 have one only while
// full is set, and type 32 only while threephase is set, so a caller must ask again after changing
// those flags.
uint8_t* DataCellTypeParam::GetChannel2() {
    const int32_t t = num(GetEffectiveType());
    if (one_of(t, {3, 5, 8, 11, 16, 17, 24, 28, 33})) return K2200_MEMBER_FIELD(uint8_t, channel2);
    if (t == 4) {
        if (SpecParams* s = Member<SpecParams>(); s && s->full) return &s->channel2;
    } else if (t == 29) {
        if (auto* s = Member<OrderSpectrumParams>(); s && s->full) return &s->channel2;
    } else if (t == 32) {
        if (auto* m = Member<McsaParams>(); m && m->threephase) return &m->channel2;
    }
    return nullptr;
}

uint8_t* DataCellTypeParam::GetSecondChannel() { return GetChannel2(); }

uint8_t* DataCellTypeParam::GetChannel3() {
    if (GetEffectiveType() != DataType::Mcsa) return nullptr;
    McsaParams* m = Member<McsaParams>();
    return m && m->threephase ? &m->channel3 : nullptr;
}

// The index counts from 0 and follows GetChannel1 to GetChannel3. An index outside 0 to 2 gives
// null, as does a channel the type does not use; append_channels takes null as the end.
uint8_t* DataCellTypeParam::GetChannelByIndex(int index) {
    switch (index) {
        case 0: return GetChannel1();
        case 1: return GetChannel2();
        case 2: return GetChannel3();
        default: return nullptr;
    }
}

// For types 2 and 3 under trigger control the same field counts revolutions, not samples;
// GetSamplesForRevolutions turns it into a length.
int32_t* DataCellTypeParam::GetNumSamples() {
    if (one_of(num(GetEffectiveType()), {1, 2, 3, 7, 8, 12, 14, 17, 33, 47, 50, 51}))
        return K2200_MEMBER_FIELD(int32_t, samples);
    return nullptr;
}

// The record length in samples, read from the samples field or converted from the lines. No type
// is in the lists of both queries, so their order does not matter. When neither answers, the
// result is false and out keeps its old value.
bool DataCellTypeParam::GetRecordSamples(int32_t& out) const {
    if (const int32_t* samples = GetNumSamples()) {
        out = *samples;
        return true;
    }
    if (const int32_t* lines = GetLines()) {
        out = static_cast<int32_t>(lines_to_samples(*lines));
        return true;
    }
    return false;
}

int32_t* DataCellTypeParam::GetLines() {
    if (one_of(num(GetEffectiveType()), {4, 5, 11, 13, 22, 29, 48, 49, 54})) return K2200_MEMBER_FIELD(int32_t, lines);
    return nullptr;
}

// Types 12 to 14 are missing on purpose of their field name: their band limit is demodfmax, read
// by GetDemodFmax. Code that needs the other fmax of type 13 reads it from DemodSpecParams
// directly.
float* DataCellTypeParam::GetFmax() {
    if (one_of(num(GetEffectiveType()), {1, 2, 3, 4, 5, 9, 10, 11, 17, 22, 24, 28, 29, 33, 53, 54, 55, 56}))
        return K2200_MEMBER_FIELD(float, fmax);
    return nullptr;
}

// A subset of the types of GetFmax, over the same field, so writing through either pointer changes
// both answers.
float* DataCellTypeParam::GetOrderFmax() {
    if (one_of(num(GetEffectiveType()), {9, 10, 24, 28, 29, 55, 56})) return K2200_MEMBER_FIELD(float, fmax);
    return nullptr;
}

// In zoom the band of types 4 and 54 comes from fcenter and fmax, so fmin is withheld. Callers
// must take null as "no lower limit to check", as IsFminValidForIntegration does.
float* DataCellTypeParam::GetFmin() {
    const int32_t t = num(GetEffectiveType());
    if (one_of(t, {1, 2, 3, 5, 17, 22, 29, 33, 53}) || ((t == 4 || t == 54) && !IsZoom()))
        return K2200_MEMBER_FIELD(float, fmin);
    return nullptr;
}

// The record's own sampling rate, which GetFs uses only as a lower bound for the rate it derives.
// Types 4 and 54 offer it only when neither truezoom nor full is set.
float* DataCellTypeParam::GetFsField() {
    const int32_t t = num(GetEffectiveType());
    if (one_of(t, {1, 2, 3, 17, 33})) return K2200_MEMBER_FIELD(float, fs);
    if (t == 4 || t == 54) {
        SpecParams* s = Member<SpecParams>();
        if (s && !s->truezoom && !s->full) return &s->fs;
    }
    return nullptr;
}

float* DataCellTypeParam::GetTolmFs() {
    if (one_of(num(GetEffectiveType()), {7, 8, 47, 48, 49, 50, 51})) return K2200_MEMBER_FIELD(float, tolmfs);
    return nullptr;
}

// GetFmin, GetTolmFmin and GetDemodFmin share no type, so at most one of them answers for a
// record. GetLowFrequency depends on this when it tries them in turn.
float* DataCellTypeParam::GetTolmFmin() {
    if (one_of(num(GetEffectiveType()), {7, 8, 48, 50})) return K2200_MEMBER_FIELD(float, fmin);
    return nullptr;
}

// The limit has two field names: demodfmin in types 12 to 14, and plain fmin in types 47, 49 and
// 51.
float* DataCellTypeParam::GetDemodFmin() {
    const int32_t t = num(GetEffectiveType());
    if (between(t, 12, 14)) return K2200_MEMBER_FIELD(float, demodfmin);
    if (one_of(t, {47, 49, 51})) return K2200_MEMBER_FIELD(float, fmin);
    return nullptr;
}

float* DataCellTypeParam::GetDemodFmax() {
    if (between(num(GetEffectiveType()), 12, 14)) return K2200_MEMBER_FIELD(float, demodfmax);
    return nullptr;
}

// The same field that GetFmin gives for types 53 and 54, with the same exception for zoom.
float* DataCellTypeParam::GetVfdFmin() {
    const int32_t t = num(GetEffectiveType());
    if (t == 53 || (t == 54 && !IsZoom())) return K2200_MEMBER_FIELD(float, fmin);
    return nullptr;
}

float* DataCellTypeParam::GetVfdFmax() {
    if (one_of(num(GetEffectiveType()), {53, 54})) return K2200_MEMBER_FIELD(float, fmax);
    return nullptr;
}

DetectTypes* DataCellTypeParam::GetDetectType() {
    if (IsManualEntry()) return nullptr;
    if (one_of(num(GetEffectiveType()), {1, 12, 50, 51})) return K2200_MEMBER_FIELD(DetectTypes, detect);
    return nullptr;
}

// The component counts only while detect is Rms; with another detection the stored value remains
// but is not handed out.
Component* DataCellTypeParam::GetComponent() {
    if (GetEffectiveType() != DataType::DemodWideband) return nullptr;
    DemodWidebandParams* m = Member<DemodWidebandParams>();
    return m && m->detect == DetectTypes::Rms ? &m->component : nullptr;
}

uint32_t* DataCellTypeParam::GetAvgNum() {
    const int32_t t = num(GetEffectiveType());
    if (between(t, 1, 6) || between(t, 9, 13) || between(t, 15, 17) || between(t, 19, 22) ||
        one_of(t, {24, 28, 29, 33, 48, 49, 50, 51, 53}))
        return K2200_MEMBER_FIELD(uint32_t, avgnum);
    return nullptr;
}

// This query and the two after it all read a field named avgtype. The field's exact type tells
// them apart, and their type lists do not meet, so at most one gives a pointer.
StatAveragingTypes* DataCellTypeParam::GetStatAvgType() {
    if (one_of(num(GetEffectiveType()), {1, 6, 12, 15, 17, 50, 51, 53}))
        return K2200_MEMBER_FIELD(StatAveragingTypes, avgtype);
    return nullptr;
}

SpecAveragingTypes* DataCellTypeParam::GetSpecAvgType() {
    if (one_of(num(GetEffectiveType()), {9, 10, 13, 19, 20, 21, 28, 29, 33, 48, 49}))
        return K2200_MEMBER_FIELD(SpecAveragingTypes, avgtype);
    return nullptr;
}

SpecAveragingTypesEx* DataCellTypeParam::GetSpecAvgTypeEx() {
    if (one_of(num(GetEffectiveType()), {4, 54})) return K2200_MEMBER_FIELD(SpecAveragingTypesEx, avgtype);
    return nullptr;
}

// This is the stored setting. Whether it counts in a measurement also depends on the trigger mode,
// which GetEffectiveOverlap takes into account.
uint8_t* DataCellTypeParam::GetOverlap() {
    if (one_of(num(GetEffectiveType()), {4, 5, 11, 13, 22, 48, 49, 54})) return K2200_MEMBER_FIELD(uint8_t, overlap);
    return nullptr;
}

Unit* DataCellTypeParam::GetUnit() {
    const int32_t t = num(GetEffectiveType());
    // Type 52 keeps its unit one level deeper, inside vel_spec, where the field macro cannot find
    // it.
    if (t == 52) {
        VexelPointParams* v = Member<VexelPointParams>();
        return v ? &v->vel_spec.unit : nullptr;
    }
    if (between(t, 1, 10) || between(t, 12, 17) || between(t, 19, 22) || one_of(t, {28, 29, 33, 53, 54, 55}) ||
        between(t, 47, 51))
        return K2200_MEMBER_FIELD(Unit, unit);
    return nullptr;
}

SpecWindowSettings* DataCellTypeParam::GetWindow() {
    if (one_of(num(GetEffectiveType()), {4, 5, 11, 13, 22, 29, 48, 49, 54}))
        return K2200_MEMBER_FIELD(SpecWindowSettings, window);
    return nullptr;
}

// Type 11 has a second window at all times, types 4 and 54 only while full is set.
SpecWindowSettings* DataCellTypeParam::GetSecondWindow() {
    const int32_t t = num(GetEffectiveType());
    if (t == 11) return K2200_MEMBER_FIELD(SpecWindowSettings, window2);
    if (t == 4 || t == 54) {
        SpecParams* s = Member<SpecParams>();
        if (s && s->full) return &s->window2;
    }
    return nullptr;
}

bool* DataCellTypeParam::GetTrigControl() {
    if (one_of(num(GetEffectiveType()), {1, 2, 3, 17, 33})) return K2200_MEMBER_FIELD(bool, trigcontrol);
    return nullptr;
}

OrdersParam* DataCellTypeParam::GetOrdersParam() {
    if (one_of(num(GetEffectiveType()), {9, 28})) return K2200_MEMBER_FIELD(OrdersParam, orders);
    return nullptr;
}

uint32_t* DataCellTypeParam::GetResolution() {
    if (one_of(num(GetEffectiveType()), {9, 10, 24, 28, 55, 56})) return K2200_MEMBER_FIELD(uint32_t, resolution);
    return nullptr;
}

// Zero is a meaningful value here: it makes the measurement follow the speed, so NeedsSpeed
// answers true and, for types 10 and 24, GetOrder becomes available. A positive value fixes the
// frequency.
double* DataCellTypeParam::GetFrequency() {
    if (one_of(num(GetEffectiveType()), {10, 24, 55, 56})) return K2200_MEMBER_FIELD(double, frequency);
    return nullptr;
}

// An order applies only while the frequency is exactly 0. With a frequency of 50 the result is
// null, and GetOrderStep then falls back to 1.0.
float* DataCellTypeParam::GetOrder() {
    if (!one_of(num(GetEffectiveType()), {10, 24})) return nullptr;
    const double* frequency = GetFrequency();
    if (!frequency || *frequency != 0.0) return nullptr;
    return K2200_MEMBER_FIELD(float, order);
}

float* DataCellTypeParam::GetFcenter() {
    if (one_of(num(GetEffectiveType()), {4, 54})) return K2200_MEMBER_FIELD(float, fcenter);
    return nullptr;
}

// full takes precedence over truezoom, so while full is set the zoom flag cannot be reached,
// whatever it holds.
bool* DataCellTypeParam::GetTrueZoom() {
    if (!one_of(num(GetEffectiveType()), {4, 54})) return nullptr;
    SpecParams* s = Member<SpecParams>();
    return s && !s->full ? &s->truezoom : nullptr;
}

bool* DataCellTypeParam::GetFull() {
    if (one_of(num(GetEffectiveType()), {4, 29})) return K2200_MEMBER_FIELD(bool, full);
    return nullptr;
}

FrespResult* DataCellTypeParam::GetFrespResult() {
    if (GetEffectiveType() == DataType::Fresp) return K2200_MEMBER_FIELD(FrespResult, result);
    return nullptr;
}

OctResolutions* DataCellTypeParam::GetOctResolution() {
    if (GetEffectiveType() == DataType::OctaveSpectrum) return K2200_MEMBER_FIELD(OctResolutions, octresolution);
    return nullptr;
}

OctRanges* DataCellTypeParam::GetOctRange() {
    if (GetEffectiveType() == DataType::OctaveSpectrum) return K2200_MEMBER_FIELD(OctRanges, octrange);
    return nullptr;
}

OctWeightings* DataCellTypeParam::GetWeighting() {
    if (one_of(num(GetEffectiveType()), {19, 20, 21})) return K2200_MEMBER_FIELD(OctWeightings, weighting);
    return nullptr;
}

int32_t* DataCellTypeParam::GetEqTime() {
    if (GetEffectiveType() == DataType::EqSoundLevel) return K2200_MEMBER_FIELD(int32_t, time);
    return nullptr;
}

float* DataCellTypeParam::GetVelFmin() {
    if (GetEffectiveType() == DataType::Korim) return K2200_MEMBER_FIELD(float, velfmin);
    return nullptr;
}

float* DataCellTypeParam::GetVelLimitsMultiplier() {
    if (GetEffectiveType() == DataType::Korim) return K2200_MEMBER_FIELD(float, vellimitsmultiplier);
    return nullptr;
}

float* DataCellTypeParam::GetAccFmin() {
    if (GetEffectiveType() == DataType::Korim) return K2200_MEMBER_FIELD(float, accfmin);
    return nullptr;
}

float* DataCellTypeParam::GetAccLimitsMultiplier() {
    if (GetEffectiveType() == DataType::Korim) return K2200_MEMBER_FIELD(float, acclimitsmultiplier);
    return nullptr;
}

// The four queries that follow rely on this one for the type test and pass its null on.
McsaParams* DataCellTypeParam::GetMcsaParams() {
    return GetEffectiveType() == DataType::Mcsa ? Member<McsaParams>() : nullptr;
}

uint16_t* DataCellTypeParam::GetMcsaPoles() {
    McsaParams* m = GetMcsaParams();
    return m ? &m->poles : nullptr;
}

uint16_t* DataCellTypeParam::GetMcsaRotorBars() {
    McsaParams* m = GetMcsaParams();
    return m ? &m->rotorBars : nullptr;
}

float* DataCellTypeParam::GetMcsaLineFreq() {
    McsaParams* m = GetMcsaParams();
    return m ? &m->lineFreq : nullptr;
}

float* DataCellTypeParam::GetMcsaSpeedFreq() {
    McsaParams* m = GetMcsaParams();
    return m ? &m->speedFreq : nullptr;
}

VexelPointParams* DataCellTypeParam::GetVexelPointParams() {
    return GetEffectiveType() == DataType::VexelPoint ? Member<VexelPointParams>() : nullptr;
}

uint32_t* DataCellTypeParam::GetTolmSpare() {
    if (GetEffectiveType() != DataType::TolmTime) return nullptr;
    TolmTimeParams* m = Member<TolmTimeParams>();
    return m ? &m->spare : nullptr;
}

// The test is on the type itself, not the effective type: duration, interval and bandsperinterval
// are fields of the record around the source, not of the member in params.
uint32_t* DataCellTypeParam::GetDensityDuration() {
    return type == DataType::Density || type == DataType::MinMax ? &duration : nullptr;
}

DensityInterval* DataCellTypeParam::GetDensityInterval() { return type == DataType::Density ? &interval : nullptr; }

uint32_t* DataCellTypeParam::GetBandsPerInterval() {
    return type == DataType::Density ? &bandsperinterval : nullptr;
}

// Null when the type has no window; otherwise the window itself decides whether it has a shift to
// offer.
float* DataCellTypeParam::GetWindowShift() {
    SpecWindowSettings* w = GetWindow();
    return w ? w->ShiftParam() : nullptr;
}

float* DataCellTypeParam::GetWindowLength() {
    SpecWindowSettings* w = GetWindow();
    return w ? w->LengthParam() : nullptr;
}

float* DataCellTypeParam::GetSecondWindowShift() {
    SpecWindowSettings* w = GetSecondWindow();
    return w ? w->ShiftParam() : nullptr;
}

float* DataCellTypeParam::GetSecondWindowLength() {
    SpecWindowSettings* w = GetSecondWindow();
    return w ? w->LengthParam() : nullptr;
}

// Seconds to units of 100 ns, so 1 s gives 10,000,000. The value is widened before the product,
// since 32 bits would overflow from 430 s on. A type without a duration gives 0.
uint64_t DataCellTypeParam::GetDensityDuration100ns() const {
    const uint32_t* d = GetDensityDuration();
    return d ? uint64_t{*d} * 10'000'000u : 0;
}

// The reference points into this record or to the shared kNoUnit, so it must not be kept longer
// than the record, nor across a change of its type.
const Unit& DataCellTypeParam::GetUnitOrNone() const {
    const Unit* unit = GetUnit();
    return unit ? *unit : kNoUnit;
}

const Unit* DataCellTypeParam::GetXUnit() const { return type == DataType::Density ? GetUnit() : nullptr; }

int32_t DataCellTypeParam::GetWindowKind() const {
    const SpecWindowSettings* w = GetWindow();
    return w ? static_cast<int32_t>(w->kind) : 5;
}

// ---- derived values ----

int32_t DataCellTypeParam::GetFs() const {
    const int32_t t = num(GetEffectiveType());
    // Types that no branch below names keep this rate.
    int64_t fs = 65536;
    const float* fmax = GetFmax();
    if (one_of(t, {1, 2, 3, 5, 11, 17, 22, 33})) {
        fs = fmax ? fs_for_fmax(*fmax) : 0;
    } else if (t == 4 || t == 54) {
        // The upper edge of the band decides, not its width. A zoom band from 950 to 1050 Hz needs
        // the rate for 1050 although fmax is 100; outside zoom GetZoomUpper is simply fmax.
        fs = fs_for_fmax(float(GetZoomUpper()));
    } else if (between(t, 12, 14)) {
        const float* demodfmax = GetDemodFmax();
        fs = demodfmax ? fs_for_fmax(*demodfmax) : 0;
    } else if (one_of(t, {9, 10, 24, 28, 29, 55, 56})) {
        // Order types sample at eight times the table rate. The product may not lie between the
        // two rates used here: a table rate of 8192 gives 65536 and is kept, while 16384 gives
        // 131072 and is raised to 196608.
        fs = 8 * int64_t{fmax ? fs_for_fmax(*fmax) : 0};
        if (fs > 65536) fs = 196608;
    } else if (t == 27) {
        fs = 196608;
    } else if (t == 19) {
        const OctaveParams* o = Member<OctaveParams>();
        fs = o ? o->GetFs() : 65536;
    } else if (t == 25) {
        const RecordParams* r = Member<RecordParams>();
        // The rate that the source can really run at, so it may be higher than the stored setting.
        fs = r ? rounded_source_fs(r->source.fs) : 65536;
    }
    // The record's own rate can only raise the result. With a derived 2048, a field of 4096 gives
    // 4096 and a field of 1024 changes nothing; NaN fails the comparison and is ignored too.
    if (const float* field = GetFsField(); field && double(*field) > double(fs)) fs = to_int(*field);
    return static_cast<int32_t>(std::clamp<int64_t>(fs, 0, std::numeric_limits<int32_t>::max()));
}

// Both ends of the pair are the same. A result of 0 means that this query has no rate for the
// type, as for the order types 9, 10 and 24; GetSamplePeriod then turns to GetFs.
std::pair<double, double> DataCellTypeParam::GetFsRange() const {
    const int32_t t = num(GetEffectiveType());
    double fs = 0.0;
    if (between(t, 1, 3) || one_of(t, {5, 11, 12, 14, 17, 22, 33, 53})) {
        fs = GetFs();
    } else if (t == 4 || t == 54) {
        const float* fmax = GetFmax();
        const float f = fmax ? *fmax : 0.0f;
        // In zoom fmax is the whole width of the band, which reaches half of it to each side of
        // the centre, so the rate is looked up for the half. GetFs differs here, as it works from
        // the upper edge.
        fs = table_fs(IsZoom() ? f / 2.0f : f);
    } else if (one_of(t, {7, 8}) || between(t, 47, 51)) {
        const float* tolmfs = GetTolmFs();
        fs = tolmfs ? *tolmfs : 0.0;
    } else if (t == 13) {
        // GetFmax does not list type 13, so the spectrum's fmax is read from the member. GetFs
        // uses demodfmax for this type and can give another rate.
        const float* fmax = Member<DemodSpecParams>() ? &Member<DemodSpecParams>()->fmax : nullptr;
        fs = fmax ? table_fs(*fmax) : 0.0;
    } else if (t == 25) {
        const RecordParams* r = Member<RecordParams>();
        // The setting as stored, without the rounding up to the source list that GetFs does.
        fs = r ? r->source.fs : 0.0;
    } else if (t == 19) {
        fs = GetOctaveFs();
    } else if (one_of(t, {20, 21, 23, 32})) {
        fs = 65536;
    } else if (t == 27) {
        fs = 196608;
    }
    return {fs, fs};
}

// no program calls this: one of the cell's type queries
std::pair<double, double> DataCellTypeParam::GetFsRange2() const {
    const int32_t t = num(GetEffectiveType());
    double fs = 0.0;
    if (one_of(t, {6, 15, 16})) {
        // The zero is set apart because the last branch would give these types the 65536 that
        // GetFs starts from.
        fs = 0.0;
    } else if (one_of(t, {7, 8}) || between(t, 47, 51)) {
        const float* tolmfs = GetTolmFs();
        // The rate is at least the table rate for twice the low frequency, so a small or absent
        // tolmfs does not pull the result below it.
        fs = std::max(tolmfs ? double(*tolmfs) : 0.0, table_fs(float(2.0 * GetLowFrequency())));
    } else if (one_of(t, {9, 10, 24, 28, 29, 55, 56})) {
        const float* fmax = GetFmax();
        // The plain table rate, without the factor of eight that GetFs applies to these types.
        fs = fmax ? table_fs(*fmax) : 0.0;
    } else if (t == 19) {
        fs = GetOctaveFs();
    } else if (one_of(t, {20, 21, 23, 32})) {
        fs = 65536;
    } else if (t == 27) {
        fs = 196608;
    } else {
        fs = GetFs();
    }
    return {fs, fs};
}

// Tries the rate of GetFsRange, then GetFs, then 1.0, so the division never meets zero. Writing
// the test as !(x > 0.0) also catches NaN. A type 9 record has no range and so uses GetFs: at
// 65536 the period is 1/65536 s.
double DataCellTypeParam::GetSamplePeriod() const {
    double x = GetFsRange().first;
    if (!(x > 0.0)) x = GetFs();
    if (!(x > 0.0)) x = 1.0;
    return 1.0 / x;
}

// The distance between neighbouring values on the x axis: seconds for time signals, Hz for
// spectra, orders for type 29. A missing field or a zero divisor gives 0, which callers that
// divide by the step must handle; types without an axis of their own get 1.0.
double DataCellTypeParam::GetAbscissaStep() const {
    const int32_t t = num(GetEffectiveType());
    const float* fmax = GetFmax();
    const int32_t* lines = GetLines();
    if (one_of(t, {2, 3, 14, 22})) return ratio(1.0, GetFs());
    if (one_of(t, {4, 5, 11, 54})) {
        if (!lines) return 0.0;
        // In zoom the lines divide the band alone: an fmax of 100 over 400 lines gives 0.25 Hz,
        // whatever the sampling rate.
        if (IsZoom()) return fmax ? ratio(*fmax, *lines) : 0.0;
        return ratio(GetFs(), lines_to_samples(*lines));
    }
    if (one_of(t, {7, 8, 47})) {
        const float* tolmfs = GetTolmFs();
        return tolmfs ? ratio(1.0, *tolmfs) : 0.0;
    }
    if (t == 13) {
        const DemodSpecParams* d = Member<DemodSpecParams>();
        return d && lines ? ratio(d->fmax, *lines) : 0.0;
    }
    if (t == 25) return GetSamplePeriod();
    // With 8 lines per order the step is 0.125 order. If the count is 0, ratio makes the step 0
    // instead of infinite.
    if (t == 29) return ratio(1.0, GetLinesPerOrder());
    if (t == 48 || t == 49) {
        const float* tolmfs = GetTolmFs();
        return tolmfs && lines ? ratio(to_int(*tolmfs), lines_to_samples(*lines)) : 0.0;
    }
    return 1.0;
}

// The time in seconds that one record takes, before averaging. Zero stands for no time or for one
// that cannot be told from the settings.
double DataCellTypeParam::GetRecordDuration() const {
    if (IsManualEntry()) return 0.0;
    const int32_t t = num(GetEffectiveType());
    const int32_t* samples = GetNumSamples();
    const int32_t* lines = GetLines();
    const float* fmax = GetFmax();
    const float* tolmfs = GetTolmFs();
    if (one_of(t, {1, 2, 3, 17, 33})) {
        // Under trigger control types 2 and 3 count revolutions in samples, and no fixed time
        // follows from that number.
        if (IsTrigControl() || !samples) return 0.0;
        return ratio(*samples, GetFs());
    }
    if (t == 12 || t == 14) return samples ? ratio(*samples, GetFs()) : 0.0;
    if (one_of(t, {4, 11, 54})) {
        if (!lines) return 0.0;
        // The inverse of the line spacing: 400 lines over a band of 100 Hz take 4 s.
        if (IsZoom()) return fmax ? ratio(*lines, *fmax) : 0.0;
        return ratio(lines_to_samples(*lines), GetFs());
    }
    if (t == 5 || t == 22) return lines && fmax ? ratio(*lines, *fmax) : 0.0;
    if (one_of(t, {7, 8, 47, 50, 51})) return samples && tolmfs ? ratio(*samples, *tolmfs) : 0.0;
    if (t == 13) {
        const DemodSpecParams* d = Member<DemodSpecParams>();
        return d && lines ? ratio(*lines, d->fmax) : 0.0;
    }
    if (t == 19) {
        const OctaveParams* o = Member<OctaveParams>();
        return o ? o->GetRecordDuration() : 0.0;
    }
    if (t == 20 || t == 53) return 1.0;
    if (t == 21) {
        const int32_t* time = GetEqTime();
        return time ? *time : 0.0;
    }
    // The fraction of tolmfs is cut here just as in GetAbscissaStep, so that for type 48 the
    // duration times the step stays 1.
    if (t == 48) return lines && tolmfs ? ratio(lines_to_samples(*lines), to_int(*tolmfs)) : 0.0;
    if (t == 49) return lines && tolmfs ? ratio(lines_to_samples(*lines), *tolmfs) : 0.0;
    return 0.0;
}

// The part of a record that is new when it overlaps the one before. A record of 4 s with 75
// percent overlap adds 1 s; without effective overlap it adds the full 4 s.
double DataCellTypeParam::GetAveragedDuration(int32_t mode) const {
    return GetRecordDuration() * (100.0 - GetEffectiveOverlap(mode)) / 100.0;
}

// The first record counts in full and each later one only with its new part. Four averages of 4 s
// records at 75 percent overlap take 4 + 3 * 1 = 7 s. An absent or zero count is taken as one
// record.
double DataCellTypeParam::GetTotalDuration(int32_t mode) const {
    const uint32_t* avgnum = GetAvgNum();
    const double n = avgnum && *avgnum != 0 ? double(*avgnum) : 1.0;
    return GetRecordDuration() + GetAveragedDuration(mode) * (n - 1.0);
}

double DataCellTypeParam::GetTotalDuration(const TriggerParam& trigger) const { return GetTotalDuration(trigger.mode); }

uint32_t DataCellTypeParam::GetNumChannels() const {
    const int32_t t = num(GetEffectiveType());
    // These types, and numbers outside 1 to 56, get 0 first, because the last line gives 1 to
    // whatever is left.
    if (!between(t, 1, 56) || one_of(t, {25, 26, 30, 31, 52}) || between(t, 34, 46)) return 0;
    if (t == 1) return IsManualEntry() ? 0 : 1;
    if (one_of(t, {3, 5, 8, 11, 16, 17, 24, 28, 33})) return 2;
    if (t == 4 || t == 29) {
        const bool* full = GetFull();
        return full && *full ? 2 : 1;
    }
    if (t == 32) return 3;
    return 1;
}

// The number of values in one result, by the layout of each type. The source of a density does not
// matter, so that case is settled on the type itself before the effective type is looked at.
int32_t DataCellTypeParam::GetDataLength() const {
    if (type == DataType::Density) return 1;
    const int32_t t = num(GetEffectiveType());
    const int32_t* samples = GetNumSamples();
    const int32_t* lines = GetLines();
    const int64_t n = lines ? *lines : 0;
    if (t == 2 || t == 3) {
        if (!samples) return 0;
        return IsTrigControl() ? clamp_length(GetSamplesForRevolutions()) : clamp_length(*samples);
    }
    if (one_of(t, {7, 8, 14, 47})) return samples ? clamp_length(*samples) : 0;
    if (t == 4 || t == 54) {
        int64_t b = n;
        // Above the frequency limit the lines are counted up to the upper edge of the band instead
        // of taken from the setting. If the step is 0, ratio gives 0 and so does the count.
        if (IsHighFrequency()) b = to_int(ratio(GetZoomUpper(), GetAbscissaStep()));
        // The count cannot pass what the samples yield. If 400 lines use 1024 samples, the smaller
        // of 511 and 400 is 400.
        int64_t length = std::min<int64_t>(lines_to_samples(n) / 2 - 1, b);
        const bool* full = GetFull();
        // The doubling comes before the one is added, as the zero line is shared by both sides:
        // 400 lines give 401 values, and 801 with full set.
        if (full && *full) length *= 2;
        return clamp_length(length + 1);
    }
    if (t == 5 || t == 13 || t == 48 || t == 49) return clamp_length(n + 1);
    // A fixed size, which neither the resolution nor halfOrder changes.
    if (t == 9 || t == 28) return 11;
    if (t == 11) {
        if (IsHighFrequency()) {
            const float* fmax = GetFmax();
            // One more than the whole steps in fmax, for the line at 0 Hz.
            const int64_t byBand = int64_t{to_int(ratio(fmax ? *fmax : 0.0f, GetAbscissaStep()))} + 1;
            return clamp_length(std::min<int64_t>(lines_to_samples(n) / 2, byBand));
        }
        return clamp_length(n + 1);
    }
    if (t == 19) {
        const OctaveParams* o = Member<OctaveParams>();
        if (!o) return 0;
        // The band count is multiplied by the values per band, in 64 bits so that the largest
        // factor cannot overflow: 10 bands at Octave3 give 30 values.
        const uint32_t bands = o->GetNumBands();
        switch (o->octresolution) {
            case OctResolutions::Octave3: return clamp_length(int64_t{bands} * 3);
            case OctResolutions::Octave12: return clamp_length(int64_t{bands} * 12);
            case OctResolutions::Octave24: return clamp_length(int64_t{bands} * 24);
            default: return clamp_length(bands);
        }
    }
    if (t == 22) return clamp_length(lines_to_samples(n) / 2);
    if (t == 29) {
        const bool* full = GetFull();
        // With full set the lines lie on both sides of zero, which is counted once: 100 lines give
        // 201 values, or 101 without full.
        return clamp_length((full && *full ? 2 * n : n) + 1);
    }
    // Zero must be given explicitly, since the final return would report one value.
    if (t == 55 || t == 56) return 0;
    return 1;
}

// The samples to reserve for a trigger-controlled time signal. For other records the result is 1,
// which is not their sample count, so GetDataLength asks only under trigger control.
int64_t DataCellTypeParam::GetSamplesForRevolutions() const {
    if (!IsTrigControl()) return 1;
    const int32_t t = num(GetEffectiveType());
    if (t != 2 && t != 3) return 1;
    const int32_t* samples = GetNumSamples();
    const int64_t revolutions = samples ? *samples : 0;
    // Each revolution gets two seconds of samples. At 2048 per second, 4 revolutions need 4 * 4096
    // = 16384. Both factors fit an int, so their product fits 64 bits, and the clamp then holds it
    // to 819200, which 100 revolutions at 65536 would far exceed.
    const int64_t product = revolutions * int64_t{to_int(2.0 * GetFs())};
    return std::clamp<int64_t>(product, 0, 819200);
}

namespace {

// The zoom band of a spectrum: the centre aligned to the line grid within
// 0-90000 Hz, and half the band. No band without lines or fmax.
struct ZoomBand {
    // Both values are in Hz and stay 0 when there is no band.
    double centre = 0.0;
    double half = 0.0;
};

ZoomBand zoom_band(const SpecParams& s) {
    ZoomBand z;
    const double step = ratio(s.fmax, s.lines);
    // Zero lines or a zero fmax give a step of 0, and a broken fmax an infinite one or NaN; the
    // division below could use none of them.
    if (step == 0.0 || !std::isfinite(step)) return z;
    // Adding a half before floor rounds to the nearest line: 1000.1 / 0.25 is 4000.4, which
    // becomes 4000.
    const double steps = std::floor(double(s.fcenter) / step + 0.5);
    // The clamp keeps the conversion to int64_t defined for a huge centre or a tiny step, and an
    // infinite or NaN count is replaced by 0.
    const double centre = std::isfinite(steps) ? double(int64_t(std::clamp(steps, -9e15, 9e15))) * step : 0.0;
    // An odd number of lines rounds up: 401 lines give a half band of 201 steps.
    z.half = double((int64_t{s.lines} + 1) / 2) * step;
    // The band is moved, not cut, so that it keeps its width at either limit. The upper test adds
    // all the lines to the lower edge, because twice the half is one step too wide when the number
    // of lines is odd.
    if (centre - z.half < 0.0)
        z.centre = z.half;
    else if (centre - z.half + double(s.lines) * step > 90000.0)
        z.centre = 90000.0 - z.half;
    else
        z.centre = centre;
    return z;
}

} // namespace

// The x value of the first line, to be added to line number times step. It is negative for
// two-sided spectra, the lower band edge in zoom, and 0 otherwise. Type 29 gives it in orders, the
// others in Hz.
double DataCellTypeParam::GetFrequencyShift() const {
    const int32_t t = num(GetEffectiveType());
    if (t == 4 || t == 54) {
        const SpecParams* s = Member<SpecParams>();
        if (!s) return 0.0;
        if (s->full) return -double(s->fmax);
        if (s->truezoom) {
            const ZoomBand z = zoom_band(*s);
            // The lower edge of the moved band, 950 for a centre of 1000 and a half band of 50.
            return z.centre - z.half;
        }
        return 0.0;
    }
    if (t == 29) {
        const OrderSpectrumParams* o = Member<OrderSpectrumParams>();
        return o && o->full ? -double(o->maxorder) : 0.0;
    }
    return 0.0;
}

double DataCellTypeParam::GetZoomCentre() const {
    const SpecParams* s = one_of(num(GetEffectiveType()), {4, 54}) ? Member<SpecParams>() : nullptr;
    if (!s) return 0.0;
    if (s->full) return -double(s->fmax);
    if (!s->truezoom) return 0.0;
    return zoom_band(*s).centre;
}

// In zoom fmax is a width, so the lower edge is added: 950 + 100 = 1050. In other cases fmax is
// already the upper limit, and GetFrequencyShift must stay out because it is negative with full
// set.
double DataCellTypeParam::GetZoomUpper() const {
    const float* fmax = GetFmax();
    const double f = fmax ? *fmax : 0.0;
    const SpecParams* s = one_of(num(GetEffectiveType()), {4, 54}) ? Member<SpecParams>() : nullptr;
    if (!s || s->full || !s->truezoom) return f;
    return f + GetFrequencyShift();
}

// A zoom band has no lower cut, so 0 is given before the fields are asked. Types without such a
// field also give 0, which a caller cannot tell from a stored 0.
double DataCellTypeParam::GetLowFrequency() const {
    if (IsZoom()) return 0.0;
    if (const float* f = GetFmin()) return *f;
    if (const float* f = GetTolmFmin()) return *f;
    if (const float* f = GetDemodFmin()) return *f;
    return 0.0;
}

double DataCellTypeParam::GetUpperFrequency() const {
    if (IsZoom()) return GetFs();
    // A stored fmax of 0 means no upper limit, so the sampling rate takes its place.
    if (const float* fmax = GetFmax()) return *fmax == 0.0f ? double(GetFs()) : double(*fmax);
    if (const float* demodfmax = GetDemodFmax()) {
        const int32_t fs = GetFs();
        // A demodfmax equal to the highest fmax of its rate counts as no limit, and the rate is
        // given instead. The comparison is exact, so only the table's own value has this effect.
        return double(*demodfmax) == double(fmax_for_fs(uint32_t(fs))) ? double(fs) : double(*demodfmax);
    }
    return GetFs();
}

float DataCellTypeParam::GetTableFmax() const {
    const float* fmax = GetFmax();
    return round_up_fmax(fmax ? *fmax : 0.0f);
}

int64_t DataCellTypeParam::GetTableFs() const {
    const float* fmax = GetFmax();
    return fs_for_fmax(fmax ? *fmax : 0.0f);
}

// Eight times the table rate without the step up to 196608, so above 65536 it differs from GetFs
// for the order types.
int64_t DataCellTypeParam::GetTableFs8() const { return 8 * GetTableFs(); }

// no program calls this: one of the cell's type queries
int32_t DataCellTypeParam::GetDecimation() const {
    // How many times the actual rate exceeds the table rate, cut to a whole number. An order type
    // with a table rate of 16384 runs at 196608 and gives 12. Without a table rate the result is
    // 1, which also avoids a division by zero.
    const int64_t table = GetTableFs();
    return table > 0 ? static_cast<int32_t>(GetFs() / table) : 1;
}

// The member held in params decides here, not the type's number: whichever member has a GetFs
// answers, and the others give 0. GetBandsPerOctave below works the same way.
int32_t DataCellTypeParam::GetOctaveFs() const {
    return std::visit(
        [](const auto& m) -> int32_t {
            if constexpr (requires { m.GetFs(); }) return m.GetFs();
            return 0;
        },
        params);
}

uint32_t DataCellTypeParam::GetBandsPerOctave() const {
    return std::visit(
        [](const auto& m) -> uint32_t {
            if constexpr (requires { m.GetBandsPerOctave(); }) return m.GetBandsPerOctave();
            return 0;
        },
        params);
}

// Without a window the factor is 1.0, which changes nothing in a product or a quotient.
double DataCellTypeParam::GetWindowEnbw() const {
    const SpecWindowSettings* w = GetWindow();
    return w ? w->Enbw() : 1.0;
}

// Brings the two spectrum averaging enums to one numbering. Values 0 and 3 of the extended one
// both become 0, so IsPeakHoldSpectrum, which needs to know 3, must read the field itself. Types
// without spectrum averaging give 3.
int32_t DataCellTypeParam::GetAvgType() const {
    if (const SpecAveragingTypes* a = GetSpecAvgType()) return static_cast<int32_t>(*a);
    if (const SpecAveragingTypesEx* a = GetSpecAvgTypeEx()) {
        switch (static_cast<int32_t>(*a)) {
            case 0:
            case 3: return 0;
            case 1: return 1;
            case 2: return 2;
            default: return 3;
        }
    }
    return 3;
}

// An order spectrum derives the count from its lines and highest order; the other types store it
// as the resolution. Zero means there is none, and code that divides by it needs a check.
uint32_t DataCellTypeParam::GetLinesPerOrder() const {
    if (GetEffectiveType() == DataType::OrderSpectrum) {
        const OrderSpectrumParams* o = Member<OrderSpectrumParams>();
        return o ? pow2_count_for(o->lines, o->maxorder) : 0;
    }
    const uint32_t* resolution = GetResolution();
    return resolution ? *resolution : 0;
}

// no program calls this: one of the cell's type queries
uint32_t DataCellTypeParam::GetEffectiveResolution() const {
    // The stored resolution is kept if it covers more than 3 orders at the current step. With a
    // step of 0.5, a resolution of 8 gives 4 and stays, while 4 gives 2 and is replaced by a
    // multiple found for the step.
    const uint32_t* resolution = GetResolution();
    const uint32_t r = resolution ? *resolution : 0;
    const double step = GetOrderStep();
    if (round_to_int(double(r) * step) > 3) return r;
    return find_whole_multiple(float(step));
}

// Types 10 and 24 use their stored order, but with a fixed frequency GetOrder gives null and the
// step is 1.0. Types 9 and 28 step by 0.5 when halfOrder is set.
double DataCellTypeParam::GetOrderStep() const {
    const int32_t t = num(GetEffectiveType());
    if (t == 10 || t == 24) {
        if (const float* order = GetOrder()) return *order;
        return 1.0;
    }
    if (t == 9 || t == 28) {
        const OrdersParam* orders = GetOrdersParam();
        return orders && orders->halfOrder ? 0.5 : 1.0;
    }
    return 1.0;
}

// The three lists together are exactly the types of IsStaticType, and the first is exactly
// IsOverallType. A new static type must be entered in each of them.
uint32_t DataCellTypeParam::GetStaticValueCount() const {
    const int32_t t = num(type);
    if (one_of(t, {1, 6, 12, 15, 17, 20, 21, 26, 50, 51, 53})) return 1;
    if (one_of(t, {10, 16, 27, 33})) return 2;
    if (t == 24) return 3;
    return 0;
}

// The overlap that really applies: the stored percentage when the trigger mode and the averaging
// allow it, else 0.
uint8_t DataCellTypeParam::GetEffectiveOverlap(int32_t mode) const {
    const uint8_t* overlap = GetOverlap();
    return overlap && UsesOverlap(mode) ? *overlap : 0;
}

// The order moved to the grid that the resolution allows: 1.3 at a resolution of 8 is 10.4 steps,
// rounded to 10, which gives 1.25. The zero test protects the division.
double DataCellTypeParam::GetRoundedOrder() const {
    if (!one_of(num(GetEffectiveType()), {10, 24})) return 0.0;
    const float* order = GetOrder();
    const uint32_t* resolution = GetResolution();
    if (!order || !resolution || *resolution == 0) return 0.0;
    return double(round_to_int(double(*resolution) * *order)) / double(*resolution);
}

// no program calls this: one of the cell's type queries
double DataCellTypeParam::GetOrderMaxFrequency(double x, uint32_t n) const {
    // Without a count there is nothing to derive, and x is returned. Otherwise x can only be
    // raised: a rate of 65536 with 16 lines per order and n of 1024 gives 1024.
    if (n == 0) return x;
    return std::max(x, double(GetFs()) * double(GetLinesPerOrder()) / double(n));
}

// ---- predicates ----

bool DataCellTypeParam::IsManualEntry() const {
    // The subtype is read as a manual entry only for the overall types; the same number on another
    // type has no such meaning here.
    return IsOverallType() && static_cast<int32_t>(subtype) == kManualEntrySubtype;
}

bool DataCellTypeParam::IsOverallType() const {
    return one_of(num(type), {1, 6, 12, 15, 17, 20, 21, 26, 50, 51, 53});
}

bool DataCellTypeParam::IsStaticType() const {
    return one_of(num(type), {1, 6, 10, 12, 15, 16, 17, 20, 21, 24, 26, 27, 33, 50, 51, 53});
}

// Defined by exclusion, so a type added to the enum counts as AC until it is listed here.
bool DataCellTypeParam::IsAcType() const { return !one_of(num(GetEffectiveType()), {6, 15, 16, 18, 26}); }
bool DataCellTypeParam::IsDcType() const { return one_of(num(GetEffectiveType()), {15, 16}); }
bool DataCellTypeParam::IsBinaryInput() const { return GetEffectiveType() == DataType::BinaryInput; }
bool DataCellTypeParam::IsIrTemperature() const { return GetEffectiveType() == DataType::IrTemperature; }
bool DataCellTypeParam::IsSpeed() const { return GetEffectiveType() == DataType::Speed; }
bool DataCellTypeParam::IsKorim() const { return GetEffectiveType() == DataType::Korim; }
bool DataCellTypeParam::IsCepstrum() const { return GetEffectiveType() == DataType::Cepstrum; }
bool DataCellTypeParam::IsOrderSpectrum() const { return GetEffectiveType() == DataType::OrderSpectrum; }
bool DataCellTypeParam::IsOrderType() const { return one_of(num(GetEffectiveType()), {9, 10, 28, 29, 56}); }
bool DataCellTypeParam::IsDemod() const { return one_of(num(GetEffectiveType()), {12, 13, 14, 47, 49, 51}); }

bool DataCellTypeParam::HasTrigger() const {
    const int32_t t = num(GetEffectiveType());
    return between(t, 1, 5) || between(t, 9, 11) || t == 17 || between(t, 19, 22) ||
           one_of(t, {28, 29, 33, 52, 55, 56});
}

// Types without a full field give null and so count as single.
bool DataCellTypeParam::IsDualChannel() const {
    const bool* full = GetFull();
    return full && *full;
}

bool DataCellTypeParam::IsTwoChannel() const {
    return one_of(num(GetEffectiveType()), {3, 16, 17, 28, 33}) || IsDualChannel();
}

// With both flags set the spectrum is two-sided and not zoomed. The field queries for fmin and fs
// and the derived frequencies all depend on this precedence.
bool DataCellTypeParam::IsZoom() const {
    if (!one_of(num(GetEffectiveType()), {4, 54})) return false;
    const SpecParams* s = Member<SpecParams>();
    return s && s->truezoom && !s->full;
}

bool DataCellTypeParam::IsPeakHoldSpectrum() const {
    if (!one_of(num(GetEffectiveType()), {4, 54}) || IsZoom()) return false;
    const SpecParams* s = Member<SpecParams>();
    return s && static_cast<int32_t>(s->avgtype) == 3;
}

bool DataCellTypeParam::IsTrigControl() const {
    const bool* trig = GetTrigControl();
    return trig && *trig;
}

// The positive half of the test whose zero half is in NeedsSpeed; a negative or NaN frequency
// passes neither.
bool DataCellTypeParam::HasFixedFrequency() const {
    const double* frequency = GetFrequency();
    return frequency && *frequency > 0.0;
}

// Types 9, 28 and 29 depend on the speed at all times, the others listed only while no fixed
// frequency is set.
bool DataCellTypeParam::NeedsSpeed() const {
    const int32_t t = num(GetEffectiveType());
    if (one_of(t, {9, 28, 29})) return true;
    if (one_of(t, {10, 24, 55, 56})) {
        const double* frequency = GetFrequency();
        return frequency && *frequency == 0.0;
    }
    return false;
}

bool DataCellTypeParam::UsesSpeed() const { return NeedsSpeed() || IsSpeed(); }

bool DataCellTypeParam::IsTimeWaveform() const { return one_of(num(type), {2, 3, 28}); }

bool DataCellTypeParam::HasDetectType3or4() const {
    const DetectTypes* detect = GetDetectType();
    return detect && (*detect == DetectTypes::Crest || *detect == DetectTypes::Kurtosis);
}

// Whether the measurement goes beyond the ordinary band. Most types are judged by their fmax or
// demodfmax, where exactly 25600 is still inside; a record is judged by its source rate, and type
// 27 always qualifies.
bool DataCellTypeParam::IsHighFrequency() const {
    if (IsManualEntry()) return false;
    const int32_t t = num(GetEffectiveType());
    if (between(t, 1, 4) || between(t, 9, 11) || one_of(t, {17, 24, 28, 29, 33}) || between(t, 54, 56)) {
        const float* fmax = GetFmax();
        return fmax && *fmax > 25600.0f;
    }
    if (between(t, 12, 14)) {
        const float* demodfmax = GetDemodFmax();
        return demodfmax && *demodfmax > 25600.0f;
    }
    if (t == 25) {
        const RecordParams* r = Member<RecordParams>();
        return r && r->source.fs > 65536;
    }
    return t == 27;
}

// no program calls this: one of the cell's type queries
bool DataCellTypeParam::IsLowCutZero() const {
    // Spectra are settled first, since GetLowFrequency gives 0 in zoom and would make a zoom band
    // look as if it started at 0 Hz.
    const int32_t t = num(GetEffectiveType());
    if (t == 4 || t == 54) {
        const SpecParams* s = Member<SpecParams>();
        return s && !s->truezoom && s->fmin == 0.0f;
    }
    if (between(t, 1, 3) || one_of(t, {5, 7, 8, 12, 13, 14, 17, 22, 33}) || between(t, 47, 51))
        return GetLowFrequency() == 0.0;
    // These types count as uncut whatever they store; types in none of the lists answer false.
    return one_of(t, {9, 10, 11, 24, 28, 29, 52, 55, 56});
}

bool DataCellTypeParam::IsAveraged() const {
    if (type == DataType::MinMax) return true;
    if (IsManualEntry()) return false;
    const uint32_t* avgnum = GetAvgNum();
    // One average is the same as none, so only a count of 2 or more qualifies.
    if (!avgnum || *avgnum < 2) return false;
    const int32_t t = num(GetEffectiveType());
    // Types 2 and 3 are not averaged under trigger control, even with a higher count stored.
    return !((t == 2 || t == 3) && IsTrigControl());
}

bool DataCellTypeParam::IsIntegrationAllowed() const {
    return data_type_allows_derived_quantities(num(GetEffectiveType()));
}

bool DataCellTypeParam::IsDerivationAllowed() const { return data_type_is_order_related(num(GetEffectiveType())); }

bool DataCellTypeParam::IsFminValidForIntegration(const ParamsConditions& conditions, int32_t steps) const {
    // Order kinds integrate their lines by the speed (line 0 cleared), not
    // through a high-pass stage: a band from 0 Hz suits them.
    if (data_type_is_order_related(num(GetEffectiveType()))) return true;
    // Null covers both types without an fmin and spectra in zoom, and there is then no limit to
    // check.
    const float* fmin = GetFmin();
    if (!fmin) return true;
    // One and two integration steps have separate minimums, and a value equal to the minimum
    // passes. Other step counts set no limit.
    if (steps == 1) return *fmin >= conditions.integratedFminMin1;
    if (steps == 2) return *fmin >= conditions.integratedFminMin2;
    return true;
}

bool DataCellTypeParam::AveragingNeedsTrigger() const { return one_of(num(GetEffectiveType()), {2, 3, 14}); }

bool DataCellTypeParam::IsNotAllowedWithExternalTrigger() const { return UsesSpeed() || IsTrigControl(); }

bool DataCellTypeParam::RequiresSpeedMultiplierOne() const { return NeedsSpeed(); }

// no program calls this: one of the cell's type queries
bool DataCellTypeParam::CanAverage() const {
    // Asks whether averaging is possible at all, so the count itself is not read; IsAveraged tells
    // whether it is in use.
    if (IsManualEntry()) return false;
    const int32_t t = num(GetEffectiveType());
    if (t == 2 || t == 3) return !IsTrigControl();
    return GetAvgNum() != nullptr;
}

// no program calls this: one of the cell's type queries
bool DataCellTypeParam::HasFrequencyBand() const {
    const int32_t t = num(GetEffectiveType());
    return between(t, 1, 4) || one_of(t, {7, 8, 12, 13, 14, 17, 22, 33, 53, 54}) || between(t, 47, 51);
}

// no program calls this: one of the cell's type queries
bool DataCellTypeParam::IsNotFrequencyDomain() const {
    return !one_of(num(GetEffectiveType()), {4, 5, 9, 10, 11, 22, 24, 28, 29, 55, 56});
}

// no program calls this: one of the cell's type queries
bool DataCellTypeParam::IsNotDemodOrSpeed() const {
    return !one_of(num(GetEffectiveType()), {6, 12, 13, 14, 47, 49, 51});
}

bool DataCellTypeParam::IsNonVibrationType() const { return one_of(num(GetEffectiveType()), {6, 15, 16, 18, 27}); }

// no program calls this: one of the cell's type queries
bool DataCellTypeParam::HasFmax() const {
    const float* fmax = GetFmax();
    return fmax && *fmax != 0.0f;
}

// no program calls this: one of the cell's type queries
bool DataCellTypeParam::LacksWidebandFmax() const {
    // Every type but Wideband answers true, and so does a stored fmax of 0.
    if (type != DataType::Wideband) return true;
    const WidebandParams* w = Member<WidebandParams>();
    return !w || w->fmax == 0.0f;
}

// no program calls this: one of the cell's type queries
bool DataCellTypeParam::IsIsoVelocityOverall() const {
    // The limits are compared exactly, which works because 10 and 1000 have exact float values; a
    // band from 10 to 999.9 Hz does not qualify.
    if (type != DataType::Wideband) return false;
    const WidebandParams* w = Member<WidebandParams>();
    return w && (w->detect == DetectTypes::Rms || w->detect == DetectTypes::Scaled0P ||
                 w->detect == DetectTypes::ScaledPP) &&
           w->fmin == 10.0f && w->fmax == 1000.0f && w->unit.QuantityClass() == kQuantityVelocity;
}

// no program calls this: one of the cell's type queries
bool DataCellTypeParam::IsIsoVelocity() const {
    if (type != DataType::Wideband) return false;
    const WidebandParams* w = Member<WidebandParams>();
    if (!w) return false;
    // A stored 0 stands for the sampling rate, as in GetUpperFrequency. The detection is not
    // looked at here, unlike in IsIsoVelocityOverall.
    const double upper = w->fmax == 0.0f ? double(GetFs()) : double(w->fmax);
    return GetLowFrequency() == 10.0 && upper == 1000.0 && w->unit.QuantityClass() == kQuantityVelocity;
}

// Only density and min/max records take a source; for other types every source is refused.
bool DataCellTypeParam::IsAllowedSourceType(DataType t) const {
    if (type == DataType::Density) return data_type_feeds_density(num(t));
    if (type == DataType::MinMax) return data_type_feeds_min_max(num(t));
    return false;
}

// no program calls this: one of the cell's type queries
bool DataCellTypeParam::UsesFullOctaveRange() const {
    const int32_t t = num(GetEffectiveType());
    if (t == 19) {
        const OctRanges* range = GetOctRange();
        return range && *range == OctRanges::F16To16000;
    }
    return t == 20 || t == 21;
}

bool DataCellTypeParam::IsSpecOrDemodSpec() const { return one_of(num(GetEffectiveType()), {4, 13, 54}); }

// Only modes 0 to 2 allow records to overlap, and a peak-hold spectrum does not overlap in any of
// them.
bool DataCellTypeParam::UsesOverlap(int32_t mode) const {
    return mode >= 0 && mode <= 2 && !IsPeakHoldSpectrum();
}

bool DataCellTypeParam::IsMinMax() const { return type == DataType::MinMax; }

// no program calls this: one of the cell's type queries
bool DataCellTypeParam::IsTimeOrPeakHold() const {
    return one_of(num(GetEffectiveType()), {2, 3}) || IsPeakHoldSpectrum();
}

// no program calls this: one of the cell's type queries
bool DataCellTypeParam::CheckLowCut(const std::function<bool(float)>& checker) const {
    // Hands the lower limit to the checker for the types that have one. A missing field or an
    // empty checker gives false instead of a call that would throw.
    const int32_t t = num(GetEffectiveType());
    if (one_of(t, {1, 2, 5, 22}) || ((t == 4 || t == 54) && !IsZoom())) {
        const float* fmin = GetFmin();
        return fmin && checker && checker(*fmin);
    }
    if (t == 23) {
        const float* velfmin = GetVelFmin();
        return velfmin && checker && checker(*velfmin);
    }
    if (t == 4 || t == 54) return true;  // zoom spectra
    // These types pass without a check; those in no list fail.
    return t == 3 || between(t, 9, 11) || t == 17 || between(t, 19, 21) ||
           one_of(t, {24, 28, 29, 32, 33, 52, 55, 56});
}

// no program calls this: one of the cell's type queries
bool DataCellTypeParam::McsaCurrentUnset() const {
    // A record of another type gives null and is not reported as unset. The negated test counts
    // zero, negative values and NaN as unset.
    const float* f = GetMcsaLineFreq();
    return f && !(*f > 0.0f);
}

// no program calls this: one of the cell's type queries
bool DataCellTypeParam::McsaVoltageUnset() const {
    const float* f = GetMcsaSpeedFreq();
    return f && !(*f > 0.0f);
}

bool DataCellTypeParam::IsOrderSpectrumOrAnalyzer() const { return one_of(num(type), {29, 55, 56}); }

// ---- channels ----

namespace {

// Stops at the first missing channel, so the list holds channels 1 to 3 in order without gaps. It
// only appends: what out already holds stays.
void append_channels(const DataCellTypeParam& p, std::vector<uint8_t>& out) {
    for (int i = 0; i < 3; ++i) {
        const uint8_t* channel = p.GetChannelByIndex(i);
        if (!channel) break;
        out.push_back(*channel);
    }
}

} // namespace

std::vector<uint8_t> DataCellTypeParam::GetAcChannels() const {
    std::vector<uint8_t> out;
    if (type == DataType::Record) {
        const RecordParams* r = Member<RecordParams>();
        if (!r) return out;
        // Each group has four inputs, numbered on from the group's first: inputs 0 and 3 of group
        // 2 become channels 8 and 11.
        const auto base = static_cast<uint8_t>(r->source.group * 4);
        for (uint8_t i = 0; i < 4; ++i)
            if (r->source.acEnabled[i]) out.push_back(static_cast<uint8_t>(base + i));
        // The trigger channel must be acquired even if its input is not enabled. If it is enabled
        // as well it appears twice, so callers that need unique channels use a set.
        if (r->recording.triggerMode == QR7_RecorderTrigger::Amplitude)
            out.push_back(static_cast<uint8_t>(base + r->recording.triggerChannel));
        return out;
    }
    if (GetEffectiveType() == DataType::Ultrasound) return {0};
    if (IsAcType()) append_channels(*this, out);
    return out;
}

std::vector<uint8_t> DataCellTypeParam::GetDcChannels() const {
    std::vector<uint8_t> out;
    if (type == DataType::Record) {
        const RecordParams* r = Member<RecordParams>();
        if (!r) return out;
        const auto base = static_cast<uint8_t>(r->source.group * 4);
        for (uint8_t i = 0; i < 4; ++i)
            if (r->source.dcEnabled[i]) out.push_back(static_cast<uint8_t>(base + i));
        // The trigger channel is not added here, as an amplitude trigger belongs to the AC list.
        return out;
    }
    if (IsDcType()) append_channels(*this, out);
    return out;
}

std::vector<uint8_t> DataCellTypeParam::GetSpeedChannels() const {
    std::vector<uint8_t> out;
    if (IsSpeed()) append_channels(*this, out);
    return out;
}

// The set drops repeated channels, within this record and across several.
void DataCellTypeParam::AddAcChannels(std::set<uint8_t>& channels) const {
    for (uint8_t c : GetAcChannels()) channels.insert(c);
}

// no program calls this: one of the cell's channel lists
void DataCellTypeParam::AddDcChannels(std::set<uint8_t>& channels) const {
    for (uint8_t c : GetDcChannels()) channels.insert(c);
}

// no program calls this: one of the cell's channel lists
void DataCellTypeParam::AddSpeedChannels(std::set<uint8_t>& channels) const {
    for (uint8_t c : GetSpeedChannels()) channels.insert(c);
}

// no program calls this: one of the cell's channel lists
void DataCellTypeParam::GetAllChannels(std::vector<uint8_t>& out) const {
    // Appends AC, DC and speed channels in that order, without clearing out or removing repeats.
    for (const auto& list : {GetAcChannels(), GetDcChannels(), GetSpeedChannels()})
        out.insert(out.end(), list.begin(), list.end());
}

// The board is told from the first channel found, AC before DC before speed, or from the group of
// a record. Boards have four channels, so channel 11 is on board 2. The result is -1 when the
// record uses no channel.
int16_t DataCellTypeParam::GetBoardIndex() const {
    if (type == DataType::Record) {
        const RecordParams* r = Member<RecordParams>();
        return r ? static_cast<int16_t>(r->source.group) : -1;
    }
    if (const auto ac = GetAcChannels(); !ac.empty()) return static_cast<int16_t>(ac.front() / 4);
    if (const auto dc = GetDcChannels(); !dc.empty()) return static_cast<int16_t>(dc.front() / 4);
    // A speed channel serves as the index as it stands, without the division by four.
    if (const auto speed = GetSpeedChannels(); !speed.empty()) return static_cast<int16_t>(speed.front());
    return -1;
}

// no program calls this: one of the cell's channel lists
void DataCellTypeParam::CollectAcChannels(std::span<const DataCellTypeParam* const> cells,
                                          std::set<uint8_t>& channels) {
    for (const DataCellTypeParam* cell : cells)
        if (cell) cell->AddAcChannels(channels);
}

void DataCellTypeParam::UnionAcChannels(std::span<const DataCellTypeParam* const> cells,
                                        std::vector<uint8_t>& channels) {
    for (const DataCellTypeParam* cell : cells) {
        if (!cell) continue;
        // New channels are compared only with those present before this cell, so a channel that
        // one cell lists twice is added twice: {0} joined with {0, 5, 5} gives {0, 5, 5}.
        const size_t before = channels.size();
        for (uint8_t c : cell->GetAcChannels()) {
            // The old end is kept as a count and the iterators are made afresh each time, because
            // push_back may move the vector's storage.
            if (std::find(channels.begin(), channels.begin() + static_cast<std::ptrdiff_t>(before), c) ==
                channels.begin() + static_cast<std::ptrdiff_t>(before))
                channels.push_back(c);
        }
    }
}

} // namespace k2200
