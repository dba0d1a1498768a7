// The arithmetic of the balancer project: checks, influence coefficients,
// corrections, splits, unbalance and the polar data.
#include <algorithm>
#include <limits>

#include "core/balancer/BalancerMath.h"
#include "core/balancer/BalancerPolarData.h"
#include "core/balancer/ProjectBalancer.h"
#include "core/params/BalancerLimits.h"
#include "core/params/LimitLists.h"

namespace k2200 {

using namespace balancer;

namespace {

// Below this the influence or the determinant leaves the system unsolvable.
constexpr double kSingular = 1e-40;
// Two directions closer to parallel than this cannot carry a split.
constexpr double kParallel = 1e-9;

// Tests for the missing marker only. DBL_MAX is itself a finite number, so finite() below does not
// replace this check, nor this one that.
bool valid_phasor(Complex z) { return present(z.real()) && present(z.imag()); }
bool finite(Complex z) { return std::isfinite(z.real()) && std::isfinite(z.imag()); }

// An entry whose correction cannot be computed: marked, and no correction.
void mark_singular(BalancerRunEntry& e) {
    // The mark is added with |= so that marks set earlier on the entry survive.
    e.flags |= kBalMarkSingular;
    e.massAmount = DBL_MAX;
    e.massAngle = DBL_MAX;
}

// The correction k as stored; false when it is not a finite number (an
// influence too large or too small for the arithmetic).
bool store_correction(BalancerRunEntry& e, Complex k) {
    // The entry keeps its own mass unit, so the solved kilograms are converted to that and not to
    // the unit of the settings. Both values are computed and tested before either is written, so a
    // failure leaves the entry as it was.
    const double amount = convert_linear(magnitude(k), kKg, e.massUnit);
    const double angle = angle_of(k);
    if (!std::isfinite(amount) || !std::isfinite(angle)) return false;
    e.massAmount = amount;
    e.massAngle = angle;
    return true;
}

} // namespace

// Brings an angle into one turn and hands an invalid value back unchanged, so a missing angle
// stays recognisable. std::fmod keeps the sign of x, hence the correction afterwards: 725 gives 5,
// while -30 stays -30 and becomes 330.
double NormalizeAngle360(double x) {
    if (is_invalid_value(x)) return x;
    if (x >= 0.0 && x < 360.0) return x;
    double r = std::fmod(x, 360.0);
    if (r >= 360.0) {
        r -= 360.0;
    } else if (r < 0.0) {
        r += 360.0;
    }
    return r;
}

// ---- readings and masses ----

bool ProjectBalancer::GetReading(int r, int p, double& amplitude, double& phase, double& speed) const {
    // Every output starts as missing, so a caller that ignores the result still sees no value. The
    // reading is converted from the units and detection stored with the entry to those of the
    // settings. Whether the entry passed its checks is not asked here; GetValidReading adds that.
    amplitude = phase = speed = DBL_MAX;
    const BalancerRunEntry* e = GetEntry(r, p);
    if (!e) return false;
    return convert_phasor(e->amplitude, e->phase, e->speed, amplitude, phase, speed, e->vibrationUnit,
                          settings_.vibrationUnit, e->speedUnit, settings_.speedUnit, e->detection,
                          settings_.EffectiveDetection(), settings_.angleAgainstRotation);
}

bool ProjectBalancer::GetValidReading(int r, int p, double& amplitude, double& phase, double& speed) const {
    amplitude = phase = speed = DBL_MAX;
    const BalancerRunEntry* e = GetEntry(r, p);
    return e && e->ReadingValid() && GetReading(r, p, amplitude, phase, speed);
}

bool ProjectBalancer::GetReadingPhasor(int r, int p, Complex& z, double* speed) const {
    double a, ph, s;
    const bool ok = GetReading(r, p, a, ph, s);
    // z is filled even when the reading failed, so only the return value tells whether it may be
    // used.
    z = phasor_from_polar(a, ph);
    if (speed) *speed = s;
    return ok && valid_phasor(z);
}

bool ProjectBalancer::GetValidReadingPhasor(int r, int p, Complex& z, double* speed) const {
    double a, ph, s;
    const bool ok = GetValidReading(r, p, a, ph, s);
    z = phasor_from_polar(a, ph);
    if (speed) *speed = s;
    return ok && valid_phasor(z);
}

// Unlike GetMaxAmplitude, one plane that cannot be read fails the whole run. A reading that
// converts but has no amplitude is merely passed over, so true with an amplitude of 0 is possible
// and callers that divide by it must test for that.
bool ProjectBalancer::GetRunMaxAmplitude(int r, double& amplitude) const {
    amplitude = 0.0;
    if (r < 0 || r >= RunCount()) return false;
    for (int p = 0; p < static_cast<int>(PlaneCount()); ++p) {
        double a, ph, s;
        if (!GetReading(r, p, a, ph, s)) return false;
        if (present(a) && a > amplitude) amplitude = a;
    }
    return true;
}

double ProjectBalancer::GetMaxAmplitude() const {
    double largest = 0.0;
    for (int r = 0; r < RunCount(); ++r)
        for (int p = 0; p < static_cast<int>(PlaneCount()); ++p) {
            double a, ph, s;
            if (GetReading(r, p, a, ph, s) && present(a) && a > largest) largest = a;
        }
    return largest;
}

// The speed is chosen in order: the fixed speed, then the measured speed of the entry, then the
// nominal speed. The fixed and nominal speeds are taken over unconverted, so they have to be in
// Hz. The settings are a parameter so that a caller can ask with values other than the project's
// own.
bool ProjectBalancer::GetSpeedHz(int r, int p, const BalancerSettings& settings, double& hz) const {
    hz = DBL_MAX;
    if (present(settings.fixedSpeed) && settings.fixedSpeed > 0.0) {
        hz = settings.fixedSpeed;
    } else {
        if (const BalancerRunEntry* e = GetEntry(r, p)) try_convert(e->speed, e->speedUnit, kHz, hz);
        // Catches an entry that is absent, a conversion that failed and a speed of zero alike,
        // since hz is still DBL_MAX or not positive in those cases.
        if (!present(hz) || !(hz > 0.0)) hz = settings.nominalSpeed;
    }
    // Callers divide by this speed, so zero and denormal values are refused.
    return present(hz) && hz > DBL_MIN;
}

bool ProjectBalancer::GetTrialMass(int p, double& amount, double& angle) const {
    amount = angle = DBL_MAX;
    // Trial masses are kept in the entries of run 0, one for each plane, and not in the trial run
    // that used them. A missing angle counts as 0, while a missing amount makes the call fail.
    const BalancerRunEntry* e = GetEntry(0, p);
    if (!e) return false;
    angle = present(e->massAngle) ? e->massAngle : 0.0;
    return try_convert(e->massAmount, e->massUnit, settings_.massUnit, amount) && present(amount);
}

double ProjectBalancer::GetTrialMassAngle(int p) const {
    const BalancerRunEntry* e = GetEntry(0, p);
    return e && present(e->massAngle) ? e->massAngle : 0.0;
}

// The same mass as GetTrialMass, but in kilograms and as a phasor, because the influence
// coefficients are worked out per kilogram whatever unit the user has chosen.
bool ProjectBalancer::GetTrialMassPhasor(int p, Complex& kg) const {
    kg = {DBL_MAX, DBL_MAX};
    const BalancerRunEntry* e = GetEntry(0, p);
    double amount;
    if (!e || !try_convert(e->massAmount, e->massUnit, kKg, amount) || !present(amount)) return false;
    kg = phasor_from_polar(amount, present(e->massAngle) ? e->massAngle : 0.0);
    return valid_phasor(kg);
}

bool ProjectBalancer::GetInfluence(int p, int sensor, double& amplitude, double& phase) const {
    amplitude = phase = DBL_MAX;
    // A plane number from a report template may be any int: p + 1 must not overflow.
    if (p < 0 || p == std::numeric_limits<int>::max()) return false;
    // The influence of a mass in plane p is stored with the trial run that measured it, run p + 1,
    // in the entry of the sensor. It comes back in its stored unit and detection;
    // GetInfluenceConverted brings it to those of the settings.
    const BalancerRunEntry* e = GetEntry(p + 1, sensor);
    if (!e || !e->InfluenceValid()) return false;
    amplitude = e->influenceAmplitude;
    phase = e->influencePhase;
    return true;
}

// The speed has to be in the speed unit of the settings, which is how GetReading delivers it. The
// second GetEntry needs no null test because GetInfluence has just succeeded on the same entry.
bool ProjectBalancer::GetInfluenceConverted(int p, int sensor, double speed, double& amplitude,
                                            double& phase) const {
    double a, ph;
    if (!GetInfluence(p, sensor, a, ph)) return false;
    const BalancerRunEntry* e = GetEntry(p + 1, sensor);
    double s;
    return convert_phasor(a, ph, speed, amplitude, phase, s, e->influenceUnit, settings_.vibrationUnit,
                          settings_.speedUnit, settings_.speedUnit, e->influenceDetection,
                          settings_.EffectiveDetection(), settings_.angleAgainstRotation);
}

bool ProjectBalancer::GetInfluencePhasorAt(int p, int sensor, double speed, Complex& z) const {
    double a, ph;
    const bool ok = GetInfluenceConverted(p, sensor, speed, a, ph);
    z = ok ? phasor_from_polar(a, ph) : Complex(DBL_MAX, DBL_MAX);
    return ok && valid_phasor(z);
}

bool ProjectBalancer::GetCorrection(int r, int p, double& amount, double& angle) const {
    amount = angle = DBL_MAX;
    const BalancerRunEntry* e = GetEntry(r, p);
    if (!e || !e->CorrectionValid()) return false;
    if (!try_convert(e->massAmount, e->massUnit, settings_.massUnit, amount)) return false;
    angle = e->massAngle;
    // Taking mass away acts like adding it on the opposite side, so both the sign and the angle
    // turn: 5 at 30 degrees becomes -5 at 210 degrees. As a phasor the two are the same, so sums
    // and splits made from them still hold.
    if (settings_.correctionMethod == kCorrectionRemove) {
        amount = -amount;
        angle = normalize_angle(angle + 180.0);
    }
    return true;
}

bool ProjectBalancer::GetCorrectionKg(int r, int p, double& kg) const {
    kg = DBL_MAX;
    // The copy lets this const method recompute the run from the initial vibration without
    // touching the project. ComputeRun has to come before trialMassKept is cleared, because it
    // needs to know which masses were in place when the trial runs were measured. Clearing it then
    // ends the recursion, as the second call skips this branch.
    if (r >= 1 && r <= static_cast<int>(PlaneCount()) && settings_.trialMassKept != 0) {
        // The correction as if the trial masses had come off.
        ProjectBalancer copy(*this);
        copy.ComputeRun(r, true);
        copy.settings_.trialMassKept = 0;
        return copy.GetCorrectionKg(r, p, kg);
    }
    const BalancerRunEntry* e = GetEntry(r, p);
    if (!e || !e->CorrectionValid()) return false;
    return try_convert(e->massAmount, e->massUnit, kKg, kg);
}

double ProjectBalancer::GetBalanceGrade() const {
    return settings_.qualityGrade == 0.0 ? DBL_MAX : settings_.qualityGrade;
}

// ---- checks ----

void ProjectBalancer::CheckAmplitude(BalancerRunEntry& e) const {
    // The comparison is written as a negation so that a NaN amplitude is marked as well.
    if (!present(e.amplitude) || !(e.amplitude > 0.0)) e.flags |= kBalMarkAmplitude;
}

void ProjectBalancer::CheckPhase(BalancerRunEntry& e) const {
    if (!present(e.phase)) e.flags |= kBalMarkPhase;
}

void ProjectBalancer::CheckSpeed(BalancerRunEntry& e) const {
    double hz;
    // A speed that is unusable or below the minimum gets this mark alone; the return keeps the
    // tolerance mark off it.
    if (!try_convert(e.speed, e.speedUnit, kHz, hz) || !present(hz) || !(hz >= kBalancerLimits.minSpeed)) {
        e.flags |= kBalMarkSpeed;
        return;
    }
    const double nominal = settings_.nominalSpeed;
    // The tolerance is a percentage of the nominal speed. With a limit of 10 and a nominal 50 Hz,
    // 45 to 55 Hz would pass.
    const double tolerance = kBalancerLimits.speedTolerance / 100.0;
    if (!(hz >= nominal * (1.0 - tolerance) && hz <= nominal * (1.0 + tolerance)))
        e.flags |= kBalMarkSpeedTolerance;
}

void ProjectBalancer::CheckReading(BalancerRunEntry& e) const {
    CheckAmplitude(e);
    CheckPhase(e);
    CheckSpeed(e);
}

void ProjectBalancer::CheckTrialMass(BalancerRunEntry& e, int p) const {
    if (!TrialMassPresent(p)) e.flags |= kBalMarkTrialMass;
}

void ProjectBalancer::CheckTrialEffect(BalancerRunEntry& e, int r, int p) const {
    double effect;
    // An effect that cannot be determined leaves no mark here; the causes, such as a missing
    // reading or trial mass, have checks of their own.
    if (!GetTrialEffect(r, p, effect)) return;
    // The limits are fractions while the effect is a percentage, hence the factor 100. An effect
    // below the error limit sets a flag, which stops the computation of the run; one below the
    // warning limit only sets a warning, which does not.
    if (effect < 100.0 * kBalancerLimits.effectError) {
        e.flags |= kBalMarkTrialEffect;
    } else if (effect < 100.0 * kBalancerLimits.effectWarning) {
        e.warnings |= kBalMarkTrialEffect;
    }
}

bool ProjectBalancer::GetTrialEffect(int r, int p, double& effect) const {
    effect = DBL_MAX;
    if (!IsTrialRun(r) || !TrialMassPresent(r - 1)) return false;
    Complex reading, reference;
    if (!GetReadingPhasor(r, p, reading)) return false;
    // Looks for the run whose masses were on the rotor before this trial mass was added. For r = 2
    // that is run 1 if the first trial mass stayed on, otherwise the search goes back to run 0.
    int q = r - 1;
    while (q > 0 && !Keeps(q - 1)) --q;
    double largest;
    if (!GetReadingPhasor(q, p, reference) || !GetRunMaxAmplitude(q, largest)) return false;
    // No vibration to compare with: no effect can be told.
    if (!(largest > 0.0)) return false;
    // The difference is taken between phasors, so a pure change of phase counts too: an amplitude
    // of 10 that turns by 90 degrees is an effect of about 141 percent. The divisor is the largest
    // amplitude of any plane in the reference run, so a sensor that hardly moved does not inflate
    // the result.
    effect = magnitude(reading - reference) / largest * 100.0;
    return std::isfinite(effect);
}

// ---- solving ----

ProjectBalancer::Complex ProjectBalancer::WeightVectorKg(const BalancerRunEntry& e) const {
    // With equal weights the solution must state where all weights should pull together, so the
    // weights already in place are added to the correction. Each counts as one unit of the entry's
    // mass unit, which makes the stored amount a number of weights. The other methods start from
    // zero.
    if (settings_.correctionMethod != kCorrectionEqualWeights) return {0.0, 0.0};
    return unit_vector_sum(e.weightPositions) * convert_linear(1.0, e.massUnit, kKg);
}

// Finds the mass m that cancels the vibration, c + alpha * m = 0, so m = -c / alpha, plus the
// weights already in place. The correction is stored inside the condition, after the influence has
// passed, so a division by a vanishing alpha is never reached.
bool ProjectBalancer::SolveOnePlane(BalancerRunEntry& e, Complex c, Complex alpha) const {
    // Written so that a NaN influence counts as unsolvable too.
    if (!finite(alpha) || !(magnitude(alpha) >= kSingular) ||
        !store_correction(e, WeightVectorKg(e) - divide(c, alpha))) {
        mark_singular(e);
        return false;
    }
    return true;
}

bool ProjectBalancer::SolveTwoPlanes(BalancerRunEntry& e0, BalancerRunEntry& e1, Complex c0, Complex c1,
                                     Complex a00, Complex a10, Complex a01, Complex a11) const {
    // Cramer's rule for the two equations a00*k0 + a10*k1 = -c0 and a01*k0 + a11*k1 = -c1, where
    // the first index is the plane of the mass and the second the sensor. With a00 = a11 = 2, a10
    // = a01 = 1 and c0 = c1 = 3, det is 3 and both masses come out as -1.
    const Complex det = a00 * a11 - a10 * a01;
    // An infinite coefficient (a trial mass too small for its effect) leaves
    // the system as unsolvable as a vanishing determinant.
    const bool solvable = finite(a00) && finite(a10) && finite(a01) && finite(a11) && finite(det) &&
                          magnitude(det) >= kSingular &&
                          store_correction(e0, WeightVectorKg(e0) - divide(a11 * c0 - a10 * c1, det)) &&
                          store_correction(e1, WeightVectorKg(e1) - divide(a00 * c1 - a01 * c0, det));
    // The first correction may already be stored when the second one fails. Half a solution is of
    // no use, since each mass is worked out on the assumption that the other is fitted, so both
    // entries are marked.
    if (!solvable) {
        mark_singular(e0);
        mark_singular(e1);
    }
    return solvable;
}

bool ProjectBalancer::StoreInfluences(std::initializer_list<InfluenceSlot> slots) {
    struct Converted {
        BalancerRunEntry* e;
        double amplitude, phase;
    };
    // The values are collected first and written only when all of them are usable, so a failure
    // never leaves some trial runs with new influences and others with old ones.
    std::vector<Converted> converted;
    for (const InfluenceSlot& slot : slots) {
        BalancerRunEntry* e = GetEntry(slot.t, slot.s);
        double a, ph, speed;
        if (!e || !convert_phasor(magnitude(slot.alpha), angle_of(slot.alpha), e->speed, a, ph, speed,
                                  settings_.vibrationUnit, kBalancerInfluenceUnit, e->speedUnit, e->speedUnit,
                                  settings_.EffectiveDetection(), kDetectRms, settings_.angleAgainstRotation))
            continue;
        // A trial run that was checked must never take a value that no later
        // computation can use.
        if (!finite(slot.alpha) || !std::isfinite(a) || !std::isfinite(ph)) return false;
        converted.push_back({e, a, ph});
    }
    for (const Converted& c : converted) {
        c.e->influenceAmplitude = c.amplitude;
        c.e->influencePhase = c.phase;
        // The influences are kept in one fixed unit and as RMS, with both recorded beside them, so
        // they can be converted again after the user changes the display units.
        c.e->influenceUnit = kBalancerInfluenceUnit;
        c.e->influenceDetection = kDetectRms;
    }
    return true;
}

void ProjectBalancer::ComputeRun(int r, bool fromInitialRun) {
    // The range check has to come first, because both solvers dereference the entries of the run
    // without a null test.
    if (r < 0 || r >= RunCount()) return;
    if (PlaneCount() == 1) {
        ComputeOnePlane(r, fromInitialRun);
    } else {
        ComputeTwoPlanes(r, fromInitialRun);
    }
}

// Solves one run in one of two ways: from the measured trial run if there is one, otherwise from
// influence coefficients already present. Old marks and the old correction go first, so a run that
// cannot be solved shows no stale result. Run 0 has nothing to correct and is only checked.
void ProjectBalancer::ComputeOnePlane(int r, bool fromInitialRun) {
    BalancerRunEntry& e = *GetEntry(r, 0);
    e.flags = e.warnings = 0;
    if (r == 0) {
        if (e.HasReading()) CheckReading(e);
        return;
    }
    e.ClearCorrection();
    if (e.HasReading() && (r == 1 || AllTrialDataValid())) {
        // The old influence is dropped before the checks, so a trial run that fails them does not
        // keep a coefficient from earlier readings.
        e.ClearInfluence();
        CheckReading(e);
        CheckTrialMass(e, 0);
        CheckTrialEffect(e, r, 0);
        if (e.flags) return;
        Complex v0, v1, t;
        if (!GetValidReadingPhasor(0, 0, v0) || !GetValidReadingPhasor(1, 0, v1)) {
            e.flags |= kBalMarkMissing;
            return;
        }
        if (!GetTrialMassPhasor(0, t)) {
            e.flags |= kBalMarkTrialMass;
            return;
        }
        // The influence is the change of vibration per kilogram of trial mass. If 0.01 kg turns a
        // vibration of 4 into 6, alpha is 200, and the correction for the initial vibration is -4
        // / 200 = -0.02 kg, that is 0.02 kg on the opposite side.
        const Complex alpha = divide(v1 - v0, t);
        Complex c;
        if (r == 1) {
            // The vibration to cancel is that of the rotor as it now stands. If the trial mass
            // came off, it is the initial reading; if it stays, it is the reading taken with it.
            // With 4, 6 and alpha = 200 that means -0.02 kg or a further -0.03 kg. fromInitialRun
            // forces the first.
            c = (fromInitialRun || !(settings_.correctionMethod == kCorrectionEqualWeights || KeepBit(0))) ? v0 : v1;
        } else if (!GetValidReadingPhasor(r, 0, c)) {
            e.flags |= kBalMarkMissing;
            return;
        }
        // The influence is stored only once the system has been solved. If it cannot be stored,
        // the correction just written is taken back by the mark.
        if (SolveOnePlane(e, c, alpha) && !StoreInfluences({{1, 0, alpha}})) mark_singular(e);
        return;
    }
    // Run 1 arrives here only without a reading of its own, because with one it is handled above.
    // Its correction then comes from the initial run, with no trial run needed.
    if (AllInfluenceValid() && (r == 1 || e.HasReading())) {
        if (r > 1) {
            CheckReading(e);
            if (e.flags) return;
        }
        Complex c, alpha;
        double speed;
        // The order matters: the first call delivers the speed at which the second converts the
        // influence.
        if (!GetValidReadingPhasor(r == 1 ? 0 : r, 0, c, &speed) || !GetInfluencePhasorAt(0, 0, speed, alpha)) {
            e.flags |= kBalMarkMissing;
            return;
        }
        SolveOnePlane(e, c, alpha);
    }
}

// Works like ComputeOnePlane, but each mass acts on both sensors, so the two entries of a run are
// cleared, solved and marked together. Run 1 yields only influences; the first correction belongs
// to run 2, when both trial masses have been measured.
void ProjectBalancer::ComputeTwoPlanes(int r, bool fromInitialRun) {
    BalancerRunEntry& e0 = *GetEntry(r, 0);
    BalancerRunEntry& e1 = *GetEntry(r, 1);
    BalancerRunEntry* e[2] = {&e0, &e1};
    e0.flags = e0.warnings = e1.flags = e1.warnings = 0;
    if (r == 0) {
        for (BalancerRunEntry* x : e)
            if (x->HasReading()) CheckReading(*x);
        return;
    }
    e0.ClearCorrection();
    e1.ClearCorrection();
    const bool both = e0.HasReading() && e1.HasReading();

    if (r == 1) {
        auto check = [&](int s) {
            CheckReading(*e[s]);
            // In run 1 the trial mass sits in plane 0 only, so its absence is marked on that entry
            // alone, while the effect is checked at both sensors.
            if (s == 0) CheckTrialMass(e0, 0);
            CheckTrialEffect(*e[s], 1, s);
        };
        // With only one sensor read, that reading is still checked so the user sees its marks, but
        // nothing is computed and the existing influences stay.
        if (!both) {
            for (int s = 0; s < 2; ++s)
                if (e[s]->HasReading()) check(s);
            return;
        }
        e0.ClearInfluence();
        e1.ClearInfluence();
        check(0);
        check(1);
        if (e0.flags || e1.flags) return;
        Complex v0[2], v1[2], t0;
        bool ok = true;
        // The loop goes on after a failure so that each sensor with a missing reading gets its
        // mark, not just the first.
        for (int s = 0; s < 2; ++s)
            if (!GetValidReadingPhasor(0, s, v0[s]) || !GetValidReadingPhasor(1, s, v1[s])) {
                e[s]->flags |= kBalMarkMissing;
                ok = false;
            }
        if (!GetTrialMassPhasor(0, t0)) {
            e0.flags |= kBalMarkTrialMass;
            ok = false;
        }
        if (!ok) return;
        if (!StoreInfluences({{1, 0, divide(v1[0] - v0[0], t0)}, {1, 1, divide(v1[1] - v0[1], t0)}})) {
            mark_singular(e0);
            mark_singular(e1);
        }
        return;
    }

    if (both && (r == 2 || AllTrialDataValid())) {
        e0.ClearInfluence();
        e1.ClearInfluence();
        for (int s = 0; s < 2; ++s) {
            CheckReading(*e[s]);
            CheckTrialMass(*e[s], s);
            CheckTrialEffect(*e[s], r, s);
        }
        // A mark on either entry stops both, because neither mass can be found without the other
        // sensor.
        if (e0.flags || e1.flags) return;
        Complex v[3][2], t[2];
        bool ok = true;
        for (int s = 0; s < 2; ++s)
            for (int run = 0; run < 3; ++run)
                if (!GetValidReadingPhasor(run, s, v[run][s])) {
                    e[s]->flags |= kBalMarkMissing;
                    ok = false;
                }
        for (int k = 0; k < 2; ++k)
            if (!GetTrialMassPhasor(k, t[k])) {
                e[k]->flags |= kBalMarkTrialMass;
                ok = false;
            }
        if (!ok) return;
        Complex alpha[3][2];  // [trial run][sensor]
        for (int s = 0; s < 2; ++s) {
            alpha[1][s] = divide(v[1][s] - v[0][s], t[0]);
            // The second trial mass is compared with the state just before it was added. With
            // readings 4, 6 and 7 and a mass of 0.01 kg, the influence is (7 - 6) / 0.01 = 100 if
            // the first mass stayed on, but (7 - 4) / 0.01 = 300 if it came off.
            const Complex base = Keeps(0) ? v[1][s] : v[0][s];
            alpha[2][s] = divide(v[2][s] - base, t[1]);
        }
        Complex c[2];
        for (int s = 0; s < 2; ++s) {
            // For run 2 the vibration to cancel depends on which masses remain: the reading of run
            // 2 if the second stays or equal weights are used, that of run 1 if only the first
            // stays, and the initial one if neither does. Later runs were measured with their
            // masses in place and use their own reading.
            if (r == 2) {
                if (fromInitialRun) {
                    c[s] = v[0][s];
                } else if (settings_.correctionMethod == kCorrectionEqualWeights || KeepBit(1)) {
                    c[s] = v[2][s];
                } else if (KeepBit(0)) {
                    c[s] = v[1][s];
                } else {
                    c[s] = v[0][s];
                }
            } else if (!GetValidReadingPhasor(r, s, c[s])) {
                e[s]->flags |= kBalMarkMissing;
                ok = false;
            }
        }
        if (!ok) return;
        // The coefficients are passed sensor by sensor, both planes for sensor 0 and then both for
        // sensor 1, as SolveTwoPlanes expects. Swapping the middle two would exchange the cross
        // effects between the planes.
        if (SolveTwoPlanes(e0, e1, c[0], c[1], alpha[1][0], alpha[2][0], alpha[1][1], alpha[2][1]) &&
            !StoreInfluences({{1, 0, alpha[1][0]}, {1, 1, alpha[1][1]}, {2, 0, alpha[2][0]}, {2, 1, alpha[2][1]}})) {
            mark_singular(e0);
            mark_singular(e1);
        }
        return;
    }

    if (AllInfluenceValid() && (r == 2 || both)) {
        if (r > 2)
            for (BalancerRunEntry* x : e) CheckReading(*x);
        // Run 2 comes here only when it lacks a reading, so its correction is worked out from the
        // initial run, as with run 1 for a single plane.
        const int run = r == 2 ? 0 : r;
        Complex c[2];
        double speed[2] = {DBL_MAX, DBL_MAX};
        bool ok = true;
        for (int s = 0; s < 2; ++s)
            if (!GetValidReadingPhasor(run, s, c[s], &speed[s])) {
                e[s]->flags |= kBalMarkMissing;
                ok = false;
            }
        Complex a[2][2];  // [trial plane][sensor]
        for (int k = 0; k < 2; ++k)
            for (int s = 0; s < 2; ++s)
                if (!GetInfluencePhasorAt(k, s, speed[1], a[k][s])) {
                    e[s]->flags |= kBalMarkMissing;
                    ok = false;
                }
        if (!ok) return;
        SolveTwoPlanes(e0, e1, c[0], c[1], a[0][0], a[1][0], a[0][1], a[1][1]);
        return;
    }

    // Reached when the run cannot be solved yet. The corrections are already cleared; what remains
    // is to mark the readings that do exist.
    for (int s = 0; s < 2; ++s) {
        if (!e[s]->HasReading()) continue;
        CheckReading(*e[s]);
        CheckTrialMass(*e[s], s);
        CheckTrialEffect(*e[s], r, s);
    }
}

// ---- results ----

bool ProjectBalancer::GetVibrationReduction(int r, int p, double& reduction, double& initialAmplitude) const {
    reduction = initialAmplitude = DBL_MAX;
    // Trial runs are excluded because their extra mass says nothing about the success of the
    // balancing; the first run that counts is the one after the last trial run.
    if (r <= static_cast<int>(PlaneCount()) || !IsRunComplete(r)) return false;
    double a0, a, ph, s;
    if (!GetReading(0, p, a0, ph, s) || !present(a0) || a0 == 0.0) return false;
    if (!GetReading(r, p, a, ph, s) || !present(a)) return false;
    initialAmplitude = a0;
    // A drop from 8 to 2 gives 75 percent. A vibration that grew gives a negative value, for
    // example -25 percent for 8 to 10.
    reduction = 100.0 - a * 100.0 / a0;
    return true;
}

double ProjectBalancer::RadiusOf(int p) const {
    // A second radius of 0 means that none was given, and plane 1 then shares the first radius.
    return (p > 0 && settings_.radius2 != 0.0) ? settings_.radius2 : settings_.radius1;
}

bool ProjectBalancer::GetPermissibleUnbalance(int r, int p, double& unbalance) const {
    unbalance = DBL_MAX;
    const BalancerSettings& s = settings_;
    double hz;
    if (!present(s.qualityGrade) || !(s.qualityGrade > 0.0) || !present(s.rotorMass) || !(s.rotorMass > 0.0) ||
        !GetSpeedHz(r, p, s, hz))
        return false;
    // The grade is the permitted speed of the centre of mass in m/s, so dividing by the angular
    // speed gives its permitted offset, and multiplying by the rotor mass gives kg m. For 0.0063
    // m/s, 50 Hz and 100 kg that is about 0.002 kg m. The figure is for the whole rotor, not for
    // one plane.
    unbalance = s.qualityGrade / (kTwoPi * hz) * s.rotorMass;
    return true;
}

double ProjectBalancer::GetPermissibleUnbalanceIn(int r, int p) const {
    return GetPermissibleUnbalanceIn(r, p, settings_);
}

// Measured speeds still come from this project's entries, while grade, mass and unit come from s.
// A failure is reported as DBL_MAX instead of false.
double ProjectBalancer::GetPermissibleUnbalanceIn(int r, int p, const BalancerSettings& s) const {
    double hz;
    if (!present(s.qualityGrade) || !(s.qualityGrade > 0.0) || !present(s.rotorMass) || !(s.rotorMass > 0.0) ||
        !GetSpeedHz(r, p, s, hz))
        return DBL_MAX;
    double out;
    return try_convert(s.qualityGrade / (kTwoPi * hz) * s.rotorMass, kGm, s.unbalanceUnit, out) ? out : DBL_MAX;
}

bool ProjectBalancer::GetEightfoldResidualMass(int p, double& mass) const {
    mass = DBL_MAX;
    const double radius = RadiusOf(p);
    double permissible;
    // A radius of 0 would divide by zero.
    if (!present(radius) || !(radius > 0.0) || !GetPermissibleUnbalance(0, p, permissible)) return false;
    // The permissible unbalance is shared evenly between the planes before it is turned into a
    // mass at the radius: 0.002 kg m, two planes and a radius of 0.1 m give 8 * 0.002 / 2 / 0.1 =
    // 0.08 kg.
    const double kg = 8.0 * permissible / PlaneCount() / radius;
    return try_convert(kg, kKg, settings_.massUnit, mass);
}

bool ProjectBalancer::GetResidualUnbalance(int r, int p, double& unbalance, double& grade) const {
    unbalance = grade = DBL_MAX;
    // The last trial run is the first one accepted, as it is the first with a correction.
    if (r < static_cast<int>(PlaneCount()) || !IsRunComplete(r)) return false;
    const double radius = RadiusOf(p);
    double m;
    // True here means that the run is complete, not that a value exists: without a radius or a
    // correction both outputs stay DBL_MAX, and callers have to test them.
    if (!present(radius) || !(radius > 0.0) || !GetCorrectionKg(r, p, m)) return true;
    // The mass still needed for correction, times its radius, is the unbalance that is left.
    const double gm = m * radius;
    try_convert(gm, kGm, settings_.unbalanceUnit, unbalance);
    // Each plane carries an equal share of the rotor. With 0.0002 kg m, a 100 kg rotor, two planes
    // and 50 Hz the grade is 0.0002 / 50 * 314.16, about 0.00126 m/s.
    const double rotor = settings_.rotorMass / PlaneCount();
    double hz;
    if (present(settings_.rotorMass) && settings_.rotorMass > 0.0 && p >= 0 && GetSpeedHz(r, p, settings_, hz))
        grade = gm / rotor * kTwoPi * hz;
    return true;
}

bool ProjectBalancer::GetTotalResidualUnbalance(int r, double& unbalance, double& grade) const {
    unbalance = grade = DBL_MAX;
    if (r < static_cast<int>(PlaneCount()) || !IsRunComplete(r)) return false;
    double gm = 0.0;
    for (int p = 0; p < static_cast<int>(PlaneCount()); ++p) {
        const double radius = RadiusOf(p);
        double m;
        if (!present(radius) || !(radius > 0.0) || !GetCorrectionKg(r, p, m)) return true;
        // The planes are added as plain amounts without their angles, so unbalances on opposite
        // sides do not cancel. The sum is then set against the whole rotor mass, not a share of
        // it.
        gm += m * radius;
    }
    try_convert(gm, kGm, settings_.unbalanceUnit, unbalance);
    double hz;
    if (present(settings_.rotorMass) && settings_.rotorMass > 0.0 && GetSpeedHz(r, 0, settings_, hz))
        grade = gm / settings_.rotorMass * kTwoPi * hz;
    return true;
}

void ProjectBalancer::FillPolarData(BalancerPolarData& data) const {
    const unsigned planes = PlaneCount();
    data.Allocate(planes, settings_.vibrationUnit, static_cast<uint32_t>(settings_.EffectiveDetection()));
    for (unsigned p = 0; p < planes; ++p)
        for (int r = 0; r < RunCount(); ++r) {
            double a, ph, s;
            // The points carry no run number, so their order has to match the runs. Stopping at
            // the first gap in a plane keeps point n equal to run n; skipping it would shift the
            // later ones.
            if (!GetReading(r, static_cast<int>(p), a, ph, s) || !present(a) || !present(ph) || !present(s)) break;
            const Complex z = phasor_from_polar(a, ph);
            data.AddPoint(p, {z.real(), z.imag()});
        }
}

// ---- limits ----

IntLimitList ProjectBalancer::MakePositionLimits(bool plane2) const {
    // Positions are numbered from 1 for the user, while the split functions count from 0 and add 1
    // to what they store.
    const int n = static_cast<int>(GetPositionCount(plane2 ? 1 : 0));
    return {std::make_shared<const WeakMin<int>>(1), std::make_shared<const WeakMax<int>>(n)};
}

LimitList ProjectBalancer::MakePositiveLimits() { return limits_positive(); }
LimitList ProjectBalancer::MakeAngleLimits() { return limits_angle(); }
LimitList ProjectBalancer::MakeSpeedLimits(const ProjectBalancer& project) {
    return limits_frequency_cap(project.settings_.speedUnit);
}
LimitList ProjectBalancer::MakeMassLimits(const ProjectBalancer& project) {
    return limits_mass_cap(project.settings_.massUnit);
}

// ---- splitting ----

bool ProjectBalancer::SplitOntoTwoAngles(double angle, double amount, double angle1, double angle2,
                                         BalancerSplit& split) {
    const double d = std::sin((angle1 - angle2) * kDegToRad);
    // Parallel directions (the same or opposite) cannot carry a split.
    if (!(std::fabs(d) >= kParallel)) {
        // Only the mode changes on failure, so the amount and angle that SplitCorrection has
        // already filled in remain available.
        split.mode = kSplitNone;
        return false;
    }
    split.mode = kSplitTwoAngles;
    split.amount = amount;
    split.angle = angle;
    split.angle1 = angle1;
    split.angle2 = angle2;
    // The two masses add up to the wanted phasor. For 10 at 30 degrees on angles 0 and 90, d is -1
    // and the masses are 8.66 and 5. If the target lies outside the sector between the angles a
    // mass turns negative: at 120 degrees they are -5 and 8.66.
    split.mass1 = std::sin((angle - angle2) * kDegToRad) * amount / d;
    split.mass2 = -std::sin((angle - angle1) * kDegToRad) * amount / d;
    return true;
}

bool ProjectBalancer::SplitOntoNearestPositions(double angle, double amount, int n, BalancerSplit& split) {
    const double a = NormalizeAngle360(angle);
    if (n < 1 || !std::isfinite(a) || !present(a)) {
        split.mode = kSplitNone;
        return false;
    }
    const double step = 360.0 / n;
    // With 12 positions the step is 30 degrees, so 100 degrees falls in slot 3 and is split
    // between 90 and 120 degrees. From the last slot the neighbour is position 0 again.
    const double slot = std::floor(a / step);
    // Rounding can bring the normalised angle to exactly 360, which gives slot n; that is position
    // 0. The comparison is done on the double, before the cast.
    int k = slot < n ? static_cast<int>(slot) : 0;
    if (k < 0) k = 0;
    const int next = k + 1 == n ? 0 : k + 1;
    return SplitBetweenPositions(angle, amount, n, k, next, split);
}

bool ProjectBalancer::SplitBetweenPositions(double angle, double amount, int n, int posA, int posB,
                                            BalancerSplit& split) {
    const double a = NormalizeAngle360(angle);
    if (n < 1 || !std::isfinite(a) || !present(a)) {
        split.mode = kSplitNone;
        return false;
    }
    // posA and posB count from 0 here. One or two positions always end in the refusal below, since
    // they coincide or lie opposite each other.
    const double step = 360.0 / n;
    const double phiA = step * posA, phiB = step * posB;
    const double d = std::sin((phiA - phiB) * kDegToRad);
    // The same or opposite positions cannot carry a split.
    if (!(std::fabs(d) >= kParallel)) {
        split.mode = kSplitNone;
        return false;
    }
    split.mode = kSplitPositions;
    split.amount = amount;
    split.angle = angle;
    // For 10 at 100 degrees between positions at 90 and 120 degrees, d is -0.5 and the masses are
    // 6.84 and 3.47, the larger on the nearer position.
    split.mass1 = std::sin((a - phiB) * kDegToRad) * amount / d;
    split.mass2 = -std::sin((a - phiA) * kDegToRad) * amount / d;
    split.positionA = static_cast<uint32_t>(posA + 1);
    split.positionB = static_cast<uint32_t>(posB + 1);
    return true;
}

bool ProjectBalancer::ArrangeEqualWeights(double angle, double amount, BalancerSplit& split) const {
    // Any other method passes a count of 0, which the function below refuses, so the split is
    // reported as none.
    const int32_t n = settings_.correctionMethod == kCorrectionEqualWeights ? settings_.equalWeights : 0;
    return ArrangeEqualWeights(angle, amount, n, split);
}

bool ProjectBalancer::ArrangeEqualWeights(double angle, double amount, int32_t n, BalancerSplit& split) {
    // Two weights always move; fewer cannot be arranged, and a count from a
    // damaged file must not size the list.
    if (n < kMinEqualWeights || n > kMaxEqualWeights || !std::isfinite(angle) || !std::isfinite(amount) ||
        !present(angle) || !present(amount)) {
        split.mode = kSplitNone;
        return false;
    }
    const double a = std::fabs(amount);
    // This spread applies when even all weights together are too few: 180 + 180 puts the two
    // movable ones on the wanted angle with the rest, and what is lacking becomes a positive
    // remainder.
    double spread = 180.0;
    if (a <= n) {
        // The amount is counted in weights. n - 2 weights stay on the angle and two swing
        // symmetrically about its opposite, so the pull is (n - 2) - 2 * cos(spread), and c is the
        // cosine needed. For n = 6 and an amount of 5, c is -0.5 and the spread 120 degrees: 4 + 2
        // * cos(60) = 5.
        const double c = ((n - 2) - a) / 2.0;
        if (c > 1.0) {
            // The two free weights cannot cancel enough: they go straight
            // opposite, and the excess they leave is a negative remainder.
            spread = 0.0;
            // For n = 6 and an amount of 1 the smallest possible pull is 2, so the remainder is
            // -1.
            split.remainder = a - (n - 4);
        } else {
            // Rounding could push c just below -1, for which acos returns NaN.
            spread = std::acos(std::max(c, -1.0)) * kRadToDeg;
            split.remainder = 0.0;
        }
    } else {
        split.remainder = a - n;
    }
    split.mode = kSplitEqualWeights;
    split.amount = amount;
    split.angle = angle;
    split.weightAngles.assign(static_cast<size_t>(n), normalize_angle(angle));
    split.weightAngles[0] = normalize_angle(angle + 180.0 + spread);
    split.weightAngles[1] = normalize_angle(angle + 180.0 - spread);
    // After sorting, the first two entries are no longer the movable weights.
    std::sort(split.weightAngles.begin(), split.weightAngles.end());
    return true;
}

// True means that a correction exists, even if it could not be split; split.mode tells which split
// was made. Equal weights take precedence, then fixed positions, then two fixed angles.
bool ProjectBalancer::SplitCorrection(int r, int p, BalancerSplit& split) const {
    split = BalancerSplit();
    double amount, angle;
    if (!GetCorrection(r, p, amount, angle)) return false;
    split.amount = amount;
    split.angle = angle;
    if (settings_.correctionMethod == kCorrectionEqualWeights) {
        ArrangeEqualWeights(angle, amount, split);
        return true;
    }
    const unsigned n = GetPositionCount(p);
    if (n > 2) {
        const BalancerRunEntry* e = GetEntry(r, p);
        // Two equal positions cannot carry a split, so they serve as the sign that no pair was
        // chosen, and the pair around the angle is taken.
        if (e->positionA == e->positionB) {
            SplitOntoNearestPositions(angle, amount, static_cast<int>(n), split);
        } else {
            SplitBetweenPositions(angle, amount, static_cast<int>(n), e->positionA, e->positionB, split);
        }
        return true;
    }
    if (HasFixedAngles(r, p)) {
        const BalancerRunEntry* e = GetEntry(r, p);
        SplitOntoTwoAngles(angle, amount, e->fixedAngle1, e->fixedAngle2, split);
    }
    return true;
}

bool ProjectBalancer::GetTotalCorrection(int p, BalancerSplit& split) const {
    split = BalancerSplit();
    Complex sum{0.0, 0.0};
    // Starts at the first run that has a correction and stops at the first run without one, so
    // corrections behind a gap are not counted.
    for (int r = static_cast<int>(PlaneCount()); r < RunCount(); ++r) {
        double amount, angle;
        if (!GetCorrection(r, p, amount, angle)) break;
        sum += phasor_from_polar(amount, angle);
    }
    const BalancerRunEntry* trial = GetEntry(0, p);
    // A trial mass that stayed on the rotor is part of what has been fitted, so it joins the sum.
    // The range of p is tested before KeepBit is asked, as p may come from outside.
    if ((settings_.correctionMethod == kCorrectionEqualWeights || (p >= 0 && p < 8 && KeepBit(p))) && trial &&
        present(trial->massAmount) && trial->massAmount != 0.0) {
        const double amount = convert_linear(trial->massAmount, trial->massUnit, settings_.massUnit);
        sum += phasor_from_polar(amount, present(trial->massAngle) ? trial->massAngle : 0.0);
    }
    split.amount = magnitude(sum);
    split.angle = angle_of(sum);
    const unsigned n = GetPositionCount(p);
    // If no split is possible only the mode says so; the total amount and angle set above stay
    // valid. With no corrections at all the total is 0 and the call still succeeds.
    if (n > 2) SplitOntoNearestPositions(split.angle, split.amount, static_cast<int>(n), split);
    return true;
}

} // namespace k2200
