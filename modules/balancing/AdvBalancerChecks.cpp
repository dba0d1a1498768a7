// Run checks of the advanced balancer and the conversion of stored values when
// its settings change.
#include <algorithm>
#include <cmath>
#include <complex>
#include <numbers>

#include "core/records/MeasHeader.h"
#include "core/units/Phasor.h"
#include "core/units/UnitConversion.h"
#include "modules/balancing/AdvBalancerProject.h"

namespace k2200 {

void AdvBalancerProject::CheckReadings(uint32_t run, bool ignoreMissing) {
    for (uint32_t p = 0; p < PointCount(); ++p) {
        const AdvBalancerReading r = GetReading(run, p);
        if (is_invalid_value(r.amplitude)) {
            if (!ignoreMissing) errorFlags_ |= kAdvUndefinedValues;
        } else if (is_invalid_value(r.phase)) {
            errorFlags_ |= kAdvPhaseUndefined;
        } else if (r.amplitude <= 0.0) {
            errorFlags_ |= kAdvAmplitudeError;
        }
    }
}

void AdvBalancerProject::CheckSpeed(uint32_t run) {
    if (!RunExists(run)) return;
    const double ref = GetReferenceSpeed();
    if (!is_valid_value(ref)) return;
    if (ref < 0.01) {
        errorFlags_ |= kAdvSpeedError;
        return;
    }
    const double tolerance = ref * 5.0 / 100.0;
    for (const AdvBalancerReading& r : runs_[run]) {
        if (!is_valid_value(r.speed)) continue;
        if (r.speed > ref + tolerance || r.speed < ref - tolerance) {
            errorFlags_ |= kAdvSpeedChange;
            return;
        }
    }
}

void AdvBalancerProject::CheckTrialEffect(uint32_t run) {
    if (!IsTrialRun(run)) return;
    if (!is_valid_value(GetTrialWeight(run - 1).magnitude)) errorFlags_ |= kAdvTrialUndefined;
    if (!RunExists(run)) return;
    // The vibration the trial weight changed: that of the last trial run whose
    // weight stayed on, or of the initial run.
    uint32_t ref = 0;
    for (uint32_t k = run - 1; k >= 1; --k) {
        if (k - 1 < settings_.removeTrial.size() && settings_.removeTrial[k - 1] == 0) {
            ref = k;
            break;
        }
    }
    if (!RunExists(ref)) return;
    const size_t points = std::min(runs_[run].size(), runs_[ref].size());
    double largest = 0.0;
    for (size_t i = 0; i < points; ++i) {
        const AdvBalancerReading& a = runs_[run][i];
        const AdvBalancerReading& b = runs_[ref][i];
        if (!is_valid_value(a.amplitude) || !is_valid_value(a.phase) || !is_valid_value(b.amplitude) ||
            !is_valid_value(b.phase))
            return;
        const std::complex<double> va = phasor_from_polar(a.amplitude, a.phase);
        const std::complex<double> vb = phasor_from_polar(b.amplitude, b.phase);
        largest = std::max(largest, std::abs(va - vb) / std::abs(vb));
    }
    if (largest < 0.01) {
        errorFlags_ |= kAdvTrialEffectLow;
    } else if (largest < 0.2) {
        warningFlags_ |= kAdvTrialEffectLow;
    }
}

void AdvBalancerProject::CheckRun(uint32_t run, bool ignoreMissing) {
    CheckSpeed(run);
    CheckReadings(run, ignoreMissing);
    CheckTrialEffect(run);
}

void AdvBalancerProject::CheckRunsUpTo(uint32_t run) {
    for (uint32_t r = 0; r <= PlaneCount(); ++r) {
        CheckSpeed(r);
        CheckReadings(r, false);
        CheckTrialEffect(r);
    }
    if (run > PlaneCount()) CheckRun(run, false);
}

namespace {

constexpr double kTwoPi = 2.0 * std::numbers::pi;

// A valid value times factor; a missing one stays missing.
void scale(double& v, double factor) {
    if (is_valid_value(v)) v *= factor;
}

} // namespace

void AdvBalancerProject::ConvertUnits(AdvBalancerSettings& s, bool& vibrationOk, bool& speedOk, bool& massOk,
                                      bool& amplitudesOk) {
    speedOk = true;
    if (s.speedUnit != settings_.speedUnit) {
        double factor = 1.0, offset = 0.0;
        if (get_conversion(settings_.speedUnit, s.speedUnit, factor, offset)) {
            for (AdvBalancerRun& run : runs_)
                for (AdvBalancerReading& r : run) scale(r.speed, factor);
        } else {
            speedOk = false;
            s.speedUnit = settings_.speedUnit;
        }
    }
    massOk = true;
    if (s.massUnit != settings_.massUnit) {
        double factor = 1.0, offset = 0.0;
        if (get_conversion(settings_.massUnit, s.massUnit, factor, offset)) {
            for (AdvBalancerPolar& w : trialWeights_) scale(w.magnitude, factor);
            for (auto& run : corrections_)
                for (AdvPolarList& sol : run)
                    for (AdvBalancerPolar& w : sol) scale(w.magnitude, factor);
        } else {
            massOk = false;
            s.massUnit = settings_.massUnit;
        }
    }
    vibrationOk = true;
    amplitudesOk = true;
    if (s.vibrationUnit == settings_.vibrationUnit) return;
    double factor = 1.0, offset = 0.0;
    int32_t order = 0;
    if (!get_conversion_ex(settings_.vibrationUnit, s.vibrationUnit, factor, offset, order)) {
        vibrationOk = false;
        s.vibrationUnit = settings_.vibrationUnit;
        return;
    }
    const double speedFactor = get_conversion_factor(s.speedUnit, kHz);
    const bool sign = settings_.phaseSignFlag != 0;
    const auto omega = [&](const std::vector<AdvBalancerRun>& runs, size_t r, size_t p) {
        const double speed = r < runs.size() && p < runs[r].size() ? runs[r][p].speed : invalid_value();
        return is_valid_value(speed) ? speed * speedFactor * kTwoPi : invalid_value();
    };
    // Converted on copies: either every value converts or nothing changes.
    std::vector<AdvBalancerRun> runs = runs_;
    auto residuals = residuals_;
    auto tolerances = tolerances_;
    const auto convert = [&]() {
        for (size_t r = 0; r < runs.size(); ++r)
            for (size_t p = 0; p < runs[r].size(); ++p) {
                AdvBalancerReading& x = runs[r][p];
                if (!integrate_phasor(x.amplitude, x.phase, omega(runs_, r, p), order, sign)) return false;
                scale(x.amplitude, factor);
            }
        for (size_t r = 0; r < residuals.size(); ++r)
            for (AdvPolarList& sol : residuals[r])
                for (size_t p = 0; p < sol.size(); ++p) {
                    if (!integrate_phasor(sol[p].magnitude, sol[p].angle, omega(runs_, r, p), order, sign))
                        return false;
                    scale(sol[p].magnitude, factor);
                }
        for (size_t r = 0; r < tolerances.size(); ++r)
            for (AdvBalancerToleranceSet& set : tolerances[r])
                for (AdvBalancerTolerance& e : set.entries)
                    for (size_t p = 0; p < e.values.size(); ++p) {
                        double phase = invalid_value();
                        if (!integrate_phasor(e.values[p], phase, omega(runs_, r, p), order, false)) return false;
                        scale(e.values[p], factor);
                    }
        return true;
    };
    if (!convert()) {
        amplitudesOk = false;
        s.vibrationUnit = settings_.vibrationUnit;
        return;
    }
    runs_ = std::move(runs);
    residuals_ = std::move(residuals);
    tolerances_ = std::move(tolerances);
}

void AdvBalancerProject::SetSettings(AdvBalancerSettings s, bool* vibrationAccepted, bool* speedAccepted,
                                     bool* massAccepted, bool* amplitudesConverted) {
    s.Normalise();
    s.phaseSignFlag = settings_.phaseSignFlag;
    if (NeedsReset(s)) {
        ClearRuns();
    } else {
        const int32_t changed = FirstChangedPlane(s);
        if (changed > 0) TruncateRuns(static_cast<uint32_t>(changed) + 1);
    }
    bool v = true, sp = true, m = true, a = true;
    ConvertUnits(s, v, sp, m, a);
    if (vibrationAccepted) *vibrationAccepted = v;
    if (speedAccepted) *speedAccepted = sp;
    if (massAccepted) *massAccepted = m;
    if (amplitudesConverted) *amplitudesConverted = a;
    settings_ = std::move(s);
}

} // namespace k2200
