#include "modules/balancing/BalancerJob.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "core/log/Logger.h"
#include "core/numeric/NumericHelpers.h"
#include "core/records/MeasHeader.h"
#include "core/texts/InterfaceErrorSection.h"
#include "core/time/FileTime.h"
#include "core/units/Phasor.h"
#include "core/units/UnitConversion.h"

namespace k2200 {

namespace {

bool usable(double x) { return std::isfinite(x) && !is_invalid_value(x); }

} // namespace

// ---- trace ----

void BalancerTrace::SetRawUnit(const Unit& unit) {
    work_.counters[0] = unit.id;
    work_.counters[1] = unit.prefix;
}

int32_t BalancerTrace::DisplayDetection() const {
    return work_.counters[4] == 0 ? 3 : static_cast<int32_t>(work_.counters[4]);
}

void BalancerTrace::Convert(const Unit& unit, int32_t detection) {
    Amplitudes() = RawAmplitudes();
    Phases() = RawPhases();
    work_.counters[2] = unit.id;
    work_.counters[3] = unit.prefix;
    work_.counters[4] = static_cast<uint32_t>(detection);
    std::vector<double>& amp = Amplitudes();
    std::vector<double>& ph = Phases();
    if (amp.empty()) return;

    double gain = 1.0;
    double offset = 0.0;
    int32_t order = 0;
    get_conversion_ex(RawUnit(), unit, gain, offset, order);
    gain *= detect_factor(3, detection);
    if (gain == 1.0 && offset == 0.0 && order == 0) return;

    constexpr double kTwoPi = 2.0 * std::numbers::pi;
    const std::vector<double>& freq = Frequencies();
    double phaseShift = 0.0;
    switch (order) {
    case -2: phaseShift = 180.0; break;
    case -1: phaseShift = 90.0; break;
    case 1: phaseShift = -90.0; break;
    case 2: phaseShift = -180.0; break;
    default: break;
    }
    for (size_t i = 0; i < amp.size(); ++i) {
        if (!usable(amp[i])) continue;
        double a = amp[i] * gain + offset;
        if (order != 0) {
            const double f = i < freq.size() ? freq[i] : invalid_value();
            const double w = kTwoPi * f;
            if (!usable(f) || f <= 0.0) {
                a = invalid_value();
            } else if (order == -2) {
                a *= w * w;
            } else if (order == -1) {
                a *= w;
            } else if (order == 1) {
                a /= w;
            } else {
                a /= w * w;
            }
        }
        amp[i] = a;
    }
    for (size_t i = 0; i < ph.size(); ++i)
        if (usable(ph[i])) ph[i] = normalize_angle(ph[i] + phaseShift);
}

double BalancerTrace::MaxAmplitude() const {
    double largest = 0.0;
    for (double a : Amplitudes())
        if (usable(a) && a > largest) largest = a;
    return largest;
}

// ---- job ----

BalancerJob::BalancerJob(const BalancerDefaults* defaults) : project_(defaults) {}

BalancerJob::~BalancerJob() { Close(); }

bool BalancerJob::Open(const std::string& folder, const std::string& name, bool& damaged,
                       std::vector<std::string>& errors) {
    Close();
    modified_ = false;
    currentRun_ = 0;
    lastSave_ = 0;
    damaged = false;
    const ResultCode rc = project_.Load(folder, name);
    if (rc == 0) return true;
    damaged = rc == RC_OLD_VERSION || rc == RC_CORRUPTED;
    errors.push_back(InterfaceErrorToText(rc));
    return false;
}

void BalancerJob::Close() { project_.Clear(); }

void BalancerJob::Reset() {
    currentRun_ = 0;
    if (project_.RunCount() == 0) project_.AddRun();
}

void BalancerJob::ChooseMeasuredPoint() {
    const int planes = static_cast<int>(project_.PlaneCount());
    if (static_cast<int>(project_.CountChannels()) < planes) {
        if (measuredPoint_ < 0 || measuredPoint_ >= planes) measuredPoint_ = 0;
    } else {
        measuredPoint_ = -1;
    }
}

bool BalancerJob::NextRun() {
    if (currentRun_ >= project_.LastRunIndex()) {
        if (!project_.AddRun()) return false;
        Save();
    }
    ++currentRun_;
    return true;
}

bool BalancerJob::PreviousRun() {
    if (currentRun_ <= 0) return false;
    --currentRun_;
    return true;
}

bool BalancerJob::GetTrialWeight(int plane, double& mass, double& angle) const {
    return project_.GetTrialMass(plane, mass, angle);
}

bool BalancerJob::GetCorrection(int plane, double& amount, double& angle) const {
    return project_.GetCorrection(currentRun_, plane, amount, angle);
}

BalancerDisplayWork* BalancerJob::GetReadingRecord(int point) { return project_.GetDisplayWorkArea(currentRun_, point); }

double BalancerJob::MaxTraceAmplitude() {
    double largest = 0.0;
    const int planes = static_cast<int>(project_.PlaneCount());
    for (int r = 0; r < project_.RunCount(); ++r)
        for (int p = 0; p < planes; ++p)
            if (BalancerDisplayWork* w = project_.GetDisplayWorkArea(r, p))
                largest = std::max(largest, BalancerTrace(*w).MaxAmplitude());
    return largest;
}

bool BalancerJob::SetReading(int point, uint32_t status, bool entered, double amplitude, double phase, double speed) {
    MeasHeader header;
    get_local_filetime(header.timeStamp);
    header.status = status;
    if (!project_.SetReading(currentRun_, point, header, entered, amplitude, phase, speed)) return false;
    Save();
    return true;
}

bool BalancerJob::SetTrialWeight(int plane, double mass, double angle) {
    if (!project_.SetTrialMass(plane, mass, angle)) return false;
    Save();
    return true;
}

void BalancerJob::DropLaterRuns() {
    project_.TruncateRuns(currentRun_ + 1);
    Save();
}

void BalancerJob::ClearCurrentRun() {
    project_.ResetRun(currentRun_, false);
    Save();
}

bool BalancerJob::SetAngleDirection(bool againstRotation) {
    const bool before = project_.GetSettings().angleAgainstRotation;
    const bool now = project_.SetAngleDirection(againstRotation);
    if (now != before) Save();
    return now;
}

bool BalancerJob::ApplySettings(const BalancerSettings& settings, const PlaneMapEntry* channels) {
    bool mapChanged = false;
    if (channels) {
        for (unsigned p = 0; p < settings.GetPlaneCount(); ++p)
            mapChanged = mapChanged || channels[p].channel != project_.GetPlaneChannel(static_cast<int>(p)) ||
                         p >= project_.PlaneCount();
    }
    const BalancerSettings& old = project_.GetSettings();
    if (!mapChanged && settings == old) return true;
    const bool convert =
        settings.EffectiveDetection() != old.EffectiveDetection() || !(settings.vibrationUnit == old.vibrationUnit);

    const bool result = project_.ApplySettings(&settings);
    if (channels) project_.SetPlaneMap(channels);
    Save();

    if (convert) {
        const Unit unit = project_.GetSettings().vibrationUnit;
        const int32_t detection = project_.GetSettings().EffectiveDetection();
        const int planes = static_cast<int>(project_.PlaneCount());
        for (int r = 0; r < project_.RunCount(); ++r)
            for (int p = 0; p < planes; ++p)
                if (BalancerDisplayWork* w = project_.GetDisplayWorkArea(r, p)) BalancerTrace(*w).Convert(unit, detection);
    }
    return result;
}

void BalancerJob::Save() {
    modified_ = true;
    lastSave_ = project_.Save();
    if (lastSave_ != 0) LogError(lastSave_, "Balancer project not saved");
}

} // namespace k2200
