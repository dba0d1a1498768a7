/*
 * Reads a cell's parameter record from a stream and compares two such records at three levels of
 * strictness. The record holds its type-specific fields in a variant, and the effective type
 * decides which alternative belongs there: Read installs that type's default member first and then
 * fills it in place. The equality tests share one routine that checks the common fields, then the
 * variant index, then dispatches to the overload for the member held. Compatibility accepts equal
 * records at once and otherwise compares a smaller set of fields chosen for each type. Density and
 * min/max records wrap another type, so both reading and comparing look through to the source
 * type.
 */
#include "core/cells/DataCellTypeParam.h"

#include "core/cells/MemberReader.h"
#include "core/numeric/SamplingTables.h"

namespace k2200 {

namespace {

bool is_density(DataType t) { return t == DataType::Density; }
// True for the two types that wrap another one. Only for these is sourcetype stored, read and
// compared; for other types it is left out of every test below.
bool has_source_type(DataType t) { return t == DataType::Density || t == DataType::MinMax; }

// What the two comparisons of records differ in.
struct CompareRules {
    // The effective type, not the outer one. One member struct can serve several types, so an
    // overload may need this to know which fields count.
    DataType type;
    bool effectiveFs;  // an Fs of 0 equals the table Fs of the same fmax
};

// The fmax values matter only under effectiveFs, where an fs of 0 has to be resolved through them.
// Without it the floats must match exactly, so 0 and the table value for the same fmax count as
// different. Callers still compare fmax themselves.
bool same_fs(float fsA, float fmaxA, float fsB, float fmaxB, const CompareRules& r) {
    return r.effectiveFs ? same_effective_fs(fsA, fmaxA, fsB, fmaxB) : fsA == fsB;
}

// ---- member equality: every field but those older versions stored, the
// reserved blocks and the fields held in memory only, with the exceptions
// noted ----

bool equal_member(const NoParams&, const NoParams&, const CompareRules&) { return true; }
// std::visit instantiates the comparison for each alternative of the variant, so even a member
// with nothing to compare needs an overload. A new alternative without one does not compile.
bool equal_member(const EmptyParams&, const EmptyParams&, const CompareRules&) { return true; }

bool equal_member(const WidebandParams& a, const WidebandParams& b, const CompareRules& r) {
    // The byte avgnum_old is compared as well as avgnum. Two records with avgnum 10 are unequal if
    // one still holds 0 in the byte and the other holds 10; SettleLegacyFields brings the byte in
    // line with avgnum. Floats are compared exactly, so a NaN makes a record unequal even to
    // itself.
    return a.detect == b.detect && a.fmin == b.fmin && a.channel == b.channel && a.samples == b.samples &&
           a.avgnum_old == b.avgnum_old && a.unit == b.unit && a.trigcontrol == b.trigcontrol &&
           a.avgtype == b.avgtype && a.avgnum == b.avgnum && same_fs(a.fs, a.fmax, b.fs, b.fmax, r) &&
           a.fmax == b.fmax;
}

bool equal_member(const TimeParams& a, const TimeParams& b, const CompareRules& r) {
    return a.fmin == b.fmin && a.channel == b.channel && a.samples == b.samples && a.avgnum_old == b.avgnum_old &&
           a.unit == b.unit && a.trigcontrol == b.trigcontrol && a.avgnum == b.avgnum &&
           same_fs(a.fs, a.fmax, b.fs, b.fmax, r) && a.fmax == b.fmax;
}

bool equal_member(const OrbitParams& a, const OrbitParams& b, const CompareRules& r) {
    // The channels are compared in position: the pair 1 and 2 does not equal the pair 2 and 1.
    return a.channel == b.channel && a.channel2 == b.channel2 && a.samples == b.samples &&
           a.avgnum_old == b.avgnum_old && a.unit == b.unit && a.trigcontrol == b.trigcontrol && a.fmin == b.fmin &&
           a.avgnum == b.avgnum && same_fs(a.fs, a.fmax, b.fs, b.fmax, r) && a.fmax == b.fmax;
}

// The zoom centre counts for zoom spectra only, the second channel and window
// for full spectra only. The averages byte is not compared.
bool equal_member(const SpecParams& a, const SpecParams& b, const CompareRules& r) {
    if (!(a.fmin == b.fmin && a.fmax == b.fmax && a.channel == b.channel && a.lines == b.lines &&
          a.overlap == b.overlap && a.window == b.window && a.unit == b.unit && a.avgtype == b.avgtype &&
          a.truezoom == b.truezoom && a.full == b.full && a.avgnum == b.avgnum &&
          same_fs(a.fs, a.fmax, b.fs, b.fmax, r)))
        return false;
    // The flags truezoom and full were found equal above, so testing those of a is enough here and
    // in the next line.
    if (a.truezoom && a.fcenter != b.fcenter) return false;
    if (a.full && (a.channel2 != b.channel2 || !(a.window2 == b.window2))) return false;
    return true;
}

// Unlike Spec, the second channel always counts here, and so does the averages byte. No fs is
// compared, so both equality modes give the same answer for this member.
bool equal_member(const Spec2Params& a, const Spec2Params& b, const CompareRules&) {
    return a.fmin == b.fmin && a.fmax == b.fmax && a.channel == b.channel && a.channel2 == b.channel2 &&
           a.lines == b.lines && a.avgnum_old == b.avgnum_old && a.overlap == b.overlap && a.window == b.window &&
           a.unit == b.unit && a.avgnum == b.avgnum;
}

bool equal_member(const SpeedParams& a, const SpeedParams& b, const CompareRules&) {
    return a.channel == b.channel && a.avgnum_old == b.avgnum_old && a.unit == b.unit && a.avgtype == b.avgtype &&
           a.avgnum == b.avgnum;
}

bool equal_member(const TolmTimeParams& a, const TolmTimeParams& b, const CompareRules& r) {
    // The struct serves both TolmTime and TolmDemodTime, and spare counts for the first only. Two
    // TolmDemodTime records that differ just in spare are equal. As r.type is the effective type,
    // a density of TolmTime compares spare too.
    return a.fmin == b.fmin && a.tolmfs == b.tolmfs && a.channel == b.channel && a.samples == b.samples &&
           a.unit == b.unit && (r.type != DataType::TolmTime || a.spare == b.spare);
}

bool equal_member(const Tolm2Params& a, const Tolm2Params& b, const CompareRules&) {
    return a.fmin == b.fmin && a.tolmfs == b.tolmfs && a.channel == b.channel && a.channel2 == b.channel2 &&
           a.samples == b.samples && a.unit == b.unit;
}

bool equal_member(const OrdersCellParams& a, const OrdersCellParams& b, const CompareRules&) {
    return a.channel == b.channel && a.orders == b.orders && a.unit == b.unit && a.avgtype == b.avgtype &&
           a.avgnum == b.avgnum && a.resolution == b.resolution && a.fmax == b.fmax;
}

bool equal_member(const ApsParams& a, const ApsParams& b, const CompareRules&) {
    return a.channel == b.channel && a.unit == b.unit && a.avgtype == b.avgtype && a.avgnum == b.avgnum &&
           a.order == b.order && a.resolution == b.resolution && a.frequency == b.frequency &&
           a.spare3 == b.spare3 && a.fmax == b.fmax;
}

bool equal_member(const FrespParams& a, const FrespParams& b, const CompareRules&) {
    return a.channel == b.channel && a.channel2 == b.channel2 && a.fmax == b.fmax && a.lines == b.lines &&
           a.avgnum_old == b.avgnum_old && a.overlap == b.overlap && a.result == b.result &&
           a.window == b.window && a.window2 == b.window2 && a.avgnum == b.avgnum;
}

bool equal_member(const DemodWidebandParams& a, const DemodWidebandParams& b, const CompareRules&) {
    return a.detect == b.detect && a.demodfmin == b.demodfmin && a.demodfmax == b.demodfmax &&
           a.channel == b.channel && a.samples == b.samples && a.unit == b.unit && a.avgnum_old == b.avgnum_old &&
           a.avgtype == b.avgtype && a.avgnum == b.avgnum && a.component == b.component;
}

bool equal_member(const DemodSpecParams& a, const DemodSpecParams& b, const CompareRules&) {
    return a.demodfmin == b.demodfmin && a.demodfmax == b.demodfmax && a.fmin == b.fmin && a.fmax == b.fmax &&
           a.channel == b.channel && a.lines == b.lines && a.window == b.window && a.unit == b.unit &&
           a.avgnum_old == b.avgnum_old && a.overlap == b.overlap && a.avgtype == b.avgtype &&
           a.avgnum == b.avgnum;
}

bool equal_member(const DemodTimeParams& a, const DemodTimeParams& b, const CompareRules&) {
    return a.demodfmin == b.demodfmin && a.demodfmax == b.demodfmax && a.channel == b.channel &&
           a.samples == b.samples && a.unit == b.unit;
}

bool equal_member(const DcParams& a, const DcParams& b, const CompareRules&) {
    return a.channel == b.channel && a.avgnum_old == b.avgnum_old && a.unit == b.unit && a.avgtype == b.avgtype &&
           a.avgnum == b.avgnum;
}

bool equal_member(const CenterLineParams& a, const CenterLineParams& b, const CompareRules&) {
    return a.channel == b.channel && a.channel2 == b.channel2 && a.avgnum_old == b.avgnum_old &&
           a.unit == b.unit && a.avgnum == b.avgnum;
}

// One body covers the instantiations of the template. Both arguments must share the same Avg,
// which the index check in equal_records ensures before the call.
template <class Avg>
bool equal_member(const SmaxParamsT<Avg>& a, const SmaxParamsT<Avg>& b, const CompareRules& r) {
    return a.channel == b.channel && a.channel2 == b.channel2 && a.samples == b.samples &&
           a.avgnum_old == b.avgnum_old && a.unit == b.unit && a.trigcontrol == b.trigcontrol &&
           a.avgtype == b.avgtype && a.fmin == b.fmin && a.avgnum == b.avgnum &&
           same_fs(a.fs, a.fmax, b.fs, b.fmax, r) && a.fmax == b.fmax;
}

bool equal_member(const BinaryInputParams& a, const BinaryInputParams& b, const CompareRules&) {
    return a.channel == b.channel;
}

// Shared by the octave spectrum and the sound level. With withRange false a difference in octrange
// is ignored, while the other fields are still compared.
bool equal_octave_fields(const OctaveFields& a, const OctaveFields& b, bool withRange) {
    return a.channel == b.channel && a.octresolution == b.octresolution &&
           (!withRange || a.octrange == b.octrange) && a.weighting == b.weighting && a.avgtype == b.avgtype &&
           a.avgnum_old == b.avgnum_old && a.unit == b.unit && a.avgnum == b.avgnum;
}

bool equal_member(const OctaveParams& a, const OctaveParams& b, const CompareRules&) {
    return equal_octave_fields(a, b, true);
}

// The sound level does not use its range.
bool equal_member(const SoundLevelParams& a, const SoundLevelParams& b, const CompareRules&) {
    return equal_octave_fields(a, b, false);
}

bool equal_member(const EqSoundLevelParams& a, const EqSoundLevelParams& b, const CompareRules&) {
    // Here time takes part in the comparison, which the shared octave helper does not look at.
    return a.channel == b.channel && a.octresolution == b.octresolution && a.weighting == b.weighting &&
           a.avgtype == b.avgtype && a.avgnum_old == b.avgnum_old && a.time == b.time && a.unit == b.unit &&
           a.avgnum == b.avgnum;
}

bool equal_member(const CepstrumParams& a, const CepstrumParams& b, const CompareRules&) {
    return a.fmin == b.fmin && a.fmax == b.fmax && a.channel == b.channel && a.lines == b.lines &&
           a.avgnum_old == b.avgnum_old && a.overlap == b.overlap && a.window == b.window && a.unit == b.unit &&
           a.avgnum == b.avgnum;
}

// IsCompatible calls this overload too, with empty rules. That works only as long as the body does
// not read the rules.
bool equal_member(const KorimParams& a, const KorimParams& b, const CompareRules&) {
    return a.channel == b.channel && a.spare == b.spare && a.velfmin == b.velfmin &&
           a.vellimitsmultiplier == b.vellimitsmultiplier && a.accfmin == b.accfmin &&
           a.acclimitsmultiplier == b.acclimitsmultiplier && a.spare2 == b.spare2;
}

bool equal_member(const PhaseShiftParams& a, const PhaseShiftParams& b, const CompareRules&) {
    // Frequency and order must both match here, whichever of them is in use; IsCompatible is
    // looser and lets a positive frequency stand without the order.
    return a.channel == b.channel && a.channel2 == b.channel2 && a.frequency == b.frequency &&
           a.avgnum == b.avgnum && a.order == b.order && a.resolution == b.resolution && a.fmax == b.fmax;
}

bool equal_member(const RecordParams& a, const RecordParams& b, const CompareRules&) {
    return a.source == b.source && a.recording == b.recording;
}

bool equal_member(const FilteredOrbitParams& a, const FilteredOrbitParams& b, const CompareRules&) {
    return a.channel == b.channel && a.channel2 == b.channel2 && a.avgnum_old == b.avgnum_old &&
           a.orders == b.orders && a.unit == b.unit && a.avgtype == b.avgtype && a.avgnum == b.avgnum &&
           a.resolution == b.resolution && a.fmax == b.fmax;
}

bool equal_member(const OrderSpectrumParams& a, const OrderSpectrumParams& b, const CompareRules&) {
    // The second channel is compared whether or not full is set, unlike in SpecParams.
    return a.channel == b.channel && a.avgnum_old == b.avgnum_old && a.unit == b.unit && a.avgtype == b.avgtype &&
           a.lines == b.lines && a.maxorder == b.maxorder && a.fmax == b.fmax && a.full == b.full &&
           a.channel2 == b.channel2 && a.avgnum == b.avgnum && a.window == b.window;
}

bool equal_member(const McsaParams& a, const McsaParams& b, const CompareRules&) {
    // All three channels count whatever threephase says, so two records with threephase off that
    // differ in channel3 are unequal.
    return a.threephase == b.threephase && a.channel == b.channel && a.channel2 == b.channel2 &&
           a.channel3 == b.channel3 && a.poles == b.poles && a.rotorBars == b.rotorBars &&
           a.lineFreq == b.lineFreq && a.speedFreq == b.speedFreq;
}

bool equal_member(const TolmSpecParams& a, const TolmSpecParams& b, const CompareRules&) {
    return a.fmin == b.fmin && a.tolmfs == b.tolmfs && a.channel == b.channel && a.unit == b.unit &&
           a.lines == b.lines && a.overlap == b.overlap && a.window == b.window && a.avgtype == b.avgtype &&
           a.avgnum == b.avgnum;
}

bool equal_member(const TolmOverallParams& a, const TolmOverallParams& b, const CompareRules&) {
    return a.fmin == b.fmin && a.tolmfs == b.tolmfs && a.channel == b.channel && a.samples == b.samples &&
           a.unit == b.unit && a.detect == b.detect && a.avgtype == b.avgtype && a.avgnum == b.avgnum;
}

bool equal_member(const VexelPointParams& a, const VexelPointParams& b, const CompareRules& r) {
    // The two nested records are compared by their own overload under the same rules, so any fs
    // they compare through same_fs follows effectiveFs as well.
    return a.machine_id == b.machine_id && a.machine_part_id == b.machine_part_id && a.channel == b.channel &&
           a.direction == b.direction && a.bearing_type == b.bearing_type && a.machine_type == b.machine_type &&
           a.machine_severity == b.machine_severity && a.bearing_severity == b.bearing_severity &&
           equal_member(a.vel_spec, b.vel_spec, r) && equal_member(a.acc_spec, b.acc_spec, r) &&
           a.diagnostic_type == b.diagnostic_type && a.vel_th == b.vel_th && a.acc_th == b.acc_th;
}

bool equal_member(const VfdBearingParams& a, const VfdBearingParams& b, const CompareRules&) {
    return a.fmin == b.fmin && a.fmax == b.fmax && a.channel == b.channel && a.unit == b.unit &&
           a.avgtype == b.avgtype && a.avgnum == b.avgnum;
}

bool equal_member(const OrderTimeParams& a, const OrderTimeParams& b, const CompareRules&) {
    return a.channel == b.channel && a.unit == b.unit && a.fmax == b.fmax && a.resolution == b.resolution &&
           a.frequency == b.frequency;
}

bool equal_member(const OrderAnalyzerParams& a, const OrderAnalyzerParams& b, const CompareRules&) {
    return a.channel == b.channel && a.spare == b.spare && a.spare2 == b.spare2 && a.fmax == b.fmax &&
           a.resolution == b.resolution && a.frequency == b.frequency;
}

// Common base of IsEqual and IsEqualEx. The cheap outer fields are tested first, and only fields
// that belong to the type count: a duration left over in a record that is neither density nor
// min/max makes no difference.
bool equal_records(const DataCellTypeParam& a, const DataCellTypeParam& b, bool effectiveFs) {
    if (a.type != b.type || a.subtype != b.subtype) return false;
    if (has_source_type(a.type) && a.sourcetype != b.sourcetype) return false;
    if (a.type == DataType::Density &&
        (a.duration != b.duration || a.interval != b.interval || a.bandsperinterval != b.bandsperinterval))
        return false;
    if (a.type == DataType::MinMax && a.duration != b.duration) return false;
    // Taking the effective type from a alone is enough, since type and, where it is used,
    // sourcetype have just been found equal.
    const DataType t = a.GetEffectiveType();
    // These types are equal once the outer fields agree, and their params are not looked at. That
    // holds for IRCamera and Image even though Read does fill a member for them.
    switch (t) {
        case DataType::IrTemperature:
        case DataType::Ultrasound:
        case DataType::IRCamera:
        case DataType::Image: return true;
        default:
            // Two records of the same unknown type and subtype are equal as well, whatever member
            // they hold.
            if (!is_known_effective_type(t)) return true;
    }
    // Must come before the visit: std::get throws std::bad_variant_access when b holds another
    // alternative than a. Records whose type agrees can still hold different members if params was
    // set by hand.
    if (a.params.index() != b.params.index()) return false;
    const CompareRules rules{t, effectiveFs};
    return std::visit(
        [&b, &rules](const auto& ma) {
            using M = std::decay_t<decltype(ma)>;
            // M is the alternative held by a, so the call resolves to the overload for exactly
            // that struct, and b is read as the same one.
            return equal_member(ma, std::get<M>(b.params), rules);
        },
        a.params);
}

// Both records hold member M and the fields that shape their data agree.
template <class M, class F>
bool both(const DataCellTypeParam& a, const DataCellTypeParam& b, F agree) {
    // A record that gives no M makes the result false rather than an error, so a record whose
    // member does not fit its type is simply not compatible here.
    const M* ma = a.Member<M>();
    const M* mb = b.Member<M>();
    return ma && mb && agree(*ma, *mb);
}

} // namespace

// The function-local static is built on the first call, which is thread-safe in C++, and is shared
// by all callers. Read starts by copying it.
const DataCellTypeParam& DataCellTypeParam::Default() {
    static const DataCellTypeParam record;
    return record;
}

// Looks through one level only. A density whose source is Wideband gives Wideband, but a density
// of a density gives Density again, which Read then rejects.
DataType DataCellTypeParam::GetEffectiveType() const { return has_source_type(type) ? sourcetype : type; }

// The fields are taken in the order in which Write puts them: type, subtype, source type, member
// block, tail block. The record is reset first, so after a false return its former contents are
// gone and it holds defaults mixed with whatever was read before the failure.
bool DataCellTypeParam::Read(Stream& stream) {
    *this = Default();
    // Stays open around the nested member and tail blocks, which are read from the same stream;
    // its HasMore tells whether those later parts are present at all.
    BlockReader outer;
    if (!outer.Open(stream)) return false;
    // Starts from the value already held, so the field changes only if ReadI32 writes to the
    // variable. The number is not checked here; that waits until the source type is known too.
    int32_t stored = static_cast<int32_t>(type);
    if (!outer.ReadI32(stored)) return false;
    type = static_cast<DataType>(stored);
    stored = static_cast<int32_t>(subtype);
    if (!outer.ReadI32(stored)) return false;
    subtype = static_cast<QR7_Subtype>(stored);
    // The writer adds these 4 bytes only for density and min/max, giving 16 bytes instead of 12
    // before the member block. Reading them for another type would eat into the start of its
    // member.
    if (has_source_type(type)) {
        stored = static_cast<int32_t>(sourcetype);
        if (!outer.ReadI32(stored)) return false;
        sourcetype = static_cast<DataType>(stored);
    }

    // A density or min/max of a density or min/max is no type either.
    const DataType effective = GetEffectiveType();
    // Has to precede default_member, which is asked for a member of a known type only. Subtype
    // takes no part in the check, so any value of it is accepted.
    if (!is_known_effective_type(effective)) {
        stream.lastResult = RC_UNKNOWN_MEAS;
        return false;
    }
    // Ir temperature and ultrasound store no member. Every other type starts
    // from its own default member, so an older block that ends here reads as
    // the type's defaults rather than another type's member.
    params = default_member(effective);
    if (effective != DataType::IrTemperature && effective != DataType::Ultrasound && outer.HasMore()) {
        // The visit picks the reader from the alternative just installed and fills it in place.
        // The effective type goes along because the same struct can belong to several types.
        const bool ok = std::visit(
            [&stream, effective](auto& member) { return cells_detail::read_member_block(stream, member, effective); },
            params);
        if (!ok) return false;
    }

    if (type == DataType::Density) {
        // Set before looking for the tail, so a block that ends after the member yields 3600,
        // Octave and 5.
        duration = 3600;
        interval = DensityInterval::Octave;
        bandsperinterval = 5;
        if (outer.HasMore()) {
            BlockReader tail;
            if (!tail.Open(stream)) {
                // HasMore reported data left in the outer block, so running out while opening the
                // tail means that the lengths disagree. Only that code is replaced; other failures
                // keep their own.
                if (stream.lastResult == RC_END_OF_DATA) stream.lastResult = RC_SIZE_MISMATCH;
                return false;
            }
            int32_t storedInterval = static_cast<int32_t>(interval);
            const bool ok = tail.ReadU32(duration) && tail.ReadI32(storedInterval);
            // Assigned even if a read failed, before ok is tested. If duration already failed, the
            // && skips the interval and storedInterval still holds Octave.
            interval = static_cast<DensityInterval>(storedInterval);
            if (!ok || !tail.ReadU32(bandsperinterval) || !tail.Close()) return false;
        }
    } else if (type == DataType::MinMax) {
        // The min/max tail carries the duration alone; interval and bandsperinterval keep the
        // values of the default record.
        duration = 3600;
        if (outer.HasMore()) {
            BlockReader tail;
            if (!tail.Open(stream)) {
                if (stream.lastResult == RC_END_OF_DATA) stream.lastResult = RC_SIZE_MISMATCH;
                return false;
            }
            if (!tail.ReadU32(duration) || !tail.Close()) return false;
        }
    }
    // The record counts as read only if the outer block closes too, though by then every field has
    // been set.
    return outer.Close();
}

// Strict form: an fs of 0 differs from the table fs written out.
bool DataCellTypeParam::IsEqual(const DataCellTypeParam& other) const { return equal_records(*this, other, false); }

// Differs from IsEqual only for members whose comparison goes through same_fs, directly or in a
// nested record; for the others both give the same result.
bool DataCellTypeParam::IsEqualEx(const DataCellTypeParam& other) const { return equal_records(*this, other, true); }

// Past the equality test, subtype no longer matters, nor does duration. Two density records with
// durations 3600 and 7200 are unequal but compatible when interval, bands, source type and the
// member fields below agree.
bool DataCellTypeParam::IsCompatible(const DataCellTypeParam& other) const {
    if (IsEqual(other)) return true;
    if (type != other.type) return false;
    if (has_source_type(type) && sourcetype != other.sourcetype) return false;
    if (is_density(type) && (interval != other.interval || bandsperinterval != other.bandsperinterval)) return false;
    const DataCellTypeParam& a = *this;
    const DataCellTypeParam& b = other;
    // A full spectrum does not count as zoomed even with truezoom set. Two such spectra with
    // centres 100 and 200 are unequal, yet their centres do not stop them from being compatible.
    auto zoomed = [](const SpecParams& s) { return s.truezoom && !s.full; };
    // The other record has the same effective type, as type and sourcetype were compared above.
    switch (GetEffectiveType()) {
        case DataType::Wideband:
            // Channel, fmin, sample count and averaging may differ. The fs is compared as stored,
            // so 0 against the table value is not compatible even where IsEqualEx would treat the
            // two as equal.
            return both<WidebandParams>(a, b, [](auto& x, auto& y) {
                return x.detect == y.detect && x.fmax == y.fmax && x.fs == y.fs && x.unit == y.unit &&
                       x.trigcontrol == y.trigcontrol;
            });
        case DataType::Time:
            return both<TimeParams>(a, b, [](auto& x, auto& y) {
                return x.fmax == y.fmax && x.fs == y.fs && x.unit == y.unit && x.trigcontrol == y.trigcontrol;
            });
        case DataType::Orbit:
            // Here fmin has to match, unlike for Wideband and Time.
            return both<OrbitParams>(a, b, [](auto& x, auto& y) {
                return x.fmin == y.fmin && x.fmax == y.fmax && x.fs == y.fs && x.unit == y.unit &&
                       x.trigcontrol == y.trigcontrol;
            });
        case DataType::Smax:
        case DataType::ComplexSmax: {
            auto agree = [](auto& x, auto& y) {
                return x.fmin == y.fmin && x.fmax == y.fmax && x.fs == y.fs && x.unit == y.unit &&
                       x.trigcontrol == y.trigcontrol;
            };
            // The type does not say which of the two structs is held, so both are tried. One
            // record of each kind fails both attempts.
            return both<SmaxParams>(a, b, agree) || both<ComplexSmaxParams>(a, b, agree);
        }
        case DataType::Spec:
        case DataType::VfdBearingSpec:
            // The zoom state must match first; the centre then counts only if both are zoomed.
            // Window, overlap, averaging and channels are left out.
            return both<SpecParams>(a, b, [&zoomed](auto& x, auto& y) {
                return x.fmax == y.fmax && x.lines == y.lines && x.unit == y.unit && x.full == y.full &&
                       x.fs == y.fs && zoomed(x) == zoomed(y) && (!zoomed(x) || x.fcenter == y.fcenter);
            });
        case DataType::Spec2:
            return both<Spec2Params>(
                a, b, [](auto& x, auto& y) { return x.fmax == y.fmax && x.lines == y.lines && x.unit == y.unit; });
        case DataType::Speed: return both<SpeedParams>(a, b, [](auto& x, auto& y) { return x.unit == y.unit; });
        case DataType::Dc: return both<DcParams>(a, b, [](auto& x, auto& y) { return x.unit == y.unit; });
        case DataType::CenterLine:
            return both<CenterLineParams>(a, b, [](auto& x, auto& y) { return x.unit == y.unit; });
        case DataType::SoundLevel:
            return both<SoundLevelParams>(a, b, [](auto& x, auto& y) { return x.unit == y.unit; });
        case DataType::EqSoundLevel:
            return both<EqSoundLevelParams>(a, b, [](auto& x, auto& y) { return x.unit == y.unit; });
        case DataType::TolmTime:
        case DataType::TolmDemodTime:
            // The sample count has to match here, while Tolm2 below ignores it.
            return both<TolmTimeParams>(a, b, [](auto& x, auto& y) {
                return x.tolmfs == y.tolmfs && x.samples == y.samples && x.unit == y.unit;
            });
        case DataType::Tolm2:
            return both<Tolm2Params>(a, b,
                                     [](auto& x, auto& y) { return x.tolmfs == y.tolmfs && x.unit == y.unit; });
        case DataType::DemodTime:
            return both<DemodTimeParams>(
                a, b, [](auto& x, auto& y) { return x.demodfmax == y.demodfmax && x.unit == y.unit; });
        case DataType::Aps:
            return both<ApsParams>(a, b, [](auto& x, auto& y) {
                return x.unit == y.unit && x.order == y.order && x.frequency == y.frequency;
            });
        case DataType::Fresp:
            return both<FrespParams>(
                a, b, [](auto& x, auto& y) { return x.fmax == y.fmax && x.lines == y.lines && x.result == y.result; });
        case DataType::DemodWideband:
            return both<DemodWidebandParams>(a, b, [](auto& x, auto& y) {
                return x.detect == y.detect && x.demodfmax == y.demodfmax && x.unit == y.unit &&
                       x.component == y.component;
            });
        case DataType::DemodSpec:
            return both<DemodSpecParams>(a, b, [](auto& x, auto& y) {
                return x.demodfmax == y.demodfmax && x.fmax == y.fmax && x.lines == y.lines && x.unit == y.unit;
            });
        case DataType::OctaveSpectrum:
            return both<OctaveParams>(a, b, [](auto& x, auto& y) {
                return x.octresolution == y.octresolution && x.octrange == y.octrange && x.unit == y.unit;
            });
        case DataType::Cepstrum:
            return both<CepstrumParams>(
                a, b, [](auto& x, auto& y) { return x.fmax == y.fmax && x.lines == y.lines && x.unit == y.unit; });
        case DataType::Korim:
            // The full member comparison, so records get past IsEqual and still succeed here only
            // if they differ outside the member, for example in subtype. The empty rules are fine
            // because this overload ignores them.
            return both<KorimParams>(a, b, [](auto& x, auto& y) { return equal_member(x, y, {}); });
        case DataType::PhaseShift:
            return both<PhaseShiftParams>(a, b, [](auto& x, auto& y) {
                const bool all = x.channel == y.channel && x.channel2 == y.channel2 && x.avgnum == y.avgnum &&
                                 x.frequency == y.frequency && x.order == y.order &&
                                 x.resolution == y.resolution && x.fmax == y.fmax;
                // With a frequency of 50 in both, orders 1 and 2 are compatible. With 0 in both,
                // the order decides and they are not. Channels and averages do not matter in
                // either case.
                return all || (x.frequency == y.frequency && (x.frequency > 0.0 || x.order == y.order));
            });
        case DataType::OrderSpectrum:
            return both<OrderSpectrumParams>(a, b, [](auto& x, auto& y) {
                return x.lines == y.lines && x.maxorder == y.maxorder && x.fmax == y.fmax && x.full == y.full &&
                       x.unit == y.unit;
            });
        case DataType::TolmSpec:
        case DataType::TolmDemodSpec:
            return both<TolmSpecParams>(a, b, [](auto& x, auto& y) {
                return x.tolmfs == y.tolmfs && x.lines == y.lines && x.unit == y.unit;
            });
        case DataType::TolmOverall:
        case DataType::TolmDemodOverall:
            return both<TolmOverallParams>(a, b, [](auto& x, auto& y) {
                return x.tolmfs == y.tolmfs && x.detect == y.detect && x.unit == y.unit;
            });
        case DataType::VexelPoint:
            // Only the identity of the point counts; the settings of its nested spectra may
            // differ.
            return both<VexelPointParams>(a, b, [](auto& x, auto& y) {
                return x.machine_id == y.machine_id && x.machine_part_id == y.machine_part_id &&
                       x.channel == y.channel && x.direction == y.direction;
            });
        case DataType::VfdBearing:
            return both<VfdBearingParams>(
                a, b, [](auto& x, auto& y) { return x.fmin == y.fmin && x.fmax == y.fmax && x.unit == y.unit; });
        case DataType::OrderTime:
            return both<OrderTimeParams>(a, b, [](auto& x, auto& y) {
                return x.unit == y.unit && x.fmax == y.fmax && x.resolution == y.resolution &&
                       x.frequency == y.frequency;
            });
        case DataType::OrderAnalyzer:
            // Neither the channel nor any unit is compared for this type.
            return both<OrderAnalyzerParams>(a, b, [](auto& x, auto& y) {
                return x.spare == y.spare && x.spare2 == y.spare2 && x.fmax == y.fmax &&
                       x.resolution == y.resolution && x.frequency == y.frequency;
            });
        case DataType::Orders:
            return both<OrdersCellParams>(a, b,
                                          [](auto& x, auto& y) { return x.orders == y.orders && x.unit == y.unit; });
        case DataType::FilteredOrbit:
            return both<FilteredOrbitParams>(
                a, b, [](auto& x, auto& y) { return x.orders == y.orders && x.unit == y.unit; });
        // For these the matching type is enough: the members are not compared, nor is it checked
        // which alternative each record holds.
        case DataType::BinaryInput:
        case DataType::Record:
        case DataType::IRCamera:
        case DataType::Image:
        case DataType::Mcsa: return true;
        // Equal records returned true at the top, so two records of one unknown type arrive here
        // when, for example, their subtypes differ.
        default: return false;  // 26, 27 and the unknown types: only when equal
    }
}

} // namespace k2200
