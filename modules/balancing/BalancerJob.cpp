/*
 * Runs one balancing project: it keeps the index of the run on screen and carries measured and
 * entered values into that run. ChooseMeasuredPoint settles whether all planes are measured
 * together or a single one, BuildMeasurements makes a buffer for each of those points,
 * GetLiveReading polls them, and StoreMeasuredReadings writes the final values and drops the
 * buffers. Readings are taken under the buffer's own lock. Accepted changes go to disc at once
 * through Save, which keeps the result code in lastSave_.
 */
#include "modules/balancing/BalancerJob.h"
#include "modules/balancing/BalancingCell.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "core/balancer/BalancerMath.h"
#include "core/buffers/CellWrapper.h"
#include "core/buffers/DataBuffer.h"
#include "core/buffers/TrendBuffers.h"
#include "core/cells/DataCellTypeParam.h"
#include "core/log/Logger.h"
#include "core/numeric/NumericHelpers.h"
#include "core/records/MeasHeader.h"
#include "core/texts/InterfaceErrorSection.h"
#include "core/time/FileTime.h"
#include "core/units/Phasor.h"
#include "core/units/UnitConversion.h"
#include "ui/text/StatusTexts.h"

namespace k2200 {

namespace {

using balancer::present;
using balancer::try_convert;

// NaN, infinity and the invalid marker all count as missing.
bool usable(double x) { return std::isfinite(x) && !is_invalid_value(x); }

// Live trend sizes of a balancing reading: kept and allocated readings.
constexpr uint32_t kTraceKeep = 256;
constexpr uint32_t kTraceCapacity = 512;

// The reading of an entry without value; masses, angles and the trace stay.
void clear_reading(BalancerRunEntry& e) {
    e.flags = 0;
    e.warnings = 0;
    e.amplitude = e.phase = e.speed = invalid_value();
}

// The buffer's current reading in the job's detection type and speed unit
// (the buffer gives RMS and Hz); false, leaving the numbers, without data,
// with a status or without an amplitude. The caller holds the buffer's lock.
bool reading_of(const DataBuffer& b, const BalancerSettings& s, double& amplitude, double& phase, double& speed) {
    // A buffer of another type gives null here and is refused below, since only this type has the
    // amplitude and phase read here.
    const auto* aps = dynamic_cast<const DataBufferAps*>(&b);
    const MeasHeader& h = b.CurrentHeader();
    if (!aps || !b.hasData || h.status != 0 || !present(aps->amplitude)) return false;
    // Detection code 3 is RMS, the form the buffer delivers; the factor leads from there to the
    // job's detection type.
    amplitude = aps->amplitude * detect_factor(3, s.EffectiveDetection());
    phase = aps->phase;
    double converted = invalid_value();
    // When the speed is absent or cannot be converted, the argument keeps what the caller put in.
    // Both callers therefore preset it with the invalid value.
    if (present(h.speed) && try_convert(h.speed, kHz, s.speedUnit, converted)) speed = converted;
    return true;
}

} // namespace

// ---- trace ----

void BalancerTrace::SetRawUnit(const Unit& unit) {
    // The work area's counters store the trace's units: slots 0 and 1 the raw unit, 2 and 3 the
    // unit last converted to, 4 its detection type.
    work_.counters[0] = unit.id;
    work_.counters[1] = unit.prefix;
}

void BalancerTrace::Convert(const Unit& unit, int32_t detection) {
    // Each conversion starts again from the raw series, so changing units back and forth adds up
    // no rounding errors and loses no values. The raw unit must have been set before.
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
    // A positive order means integrating that many times, a negative one differentiating:
    // acceleration to displacement is 2, displacement to velocity is -1.
    get_conversion_ex(RawUnit(), unit, gain, offset, order);
    gain *= detect_factor(3, detection);
    // Neither scale nor phase changes, so the copies made above are already the result.
    if (gain == 1.0 && offset == 0.0 && order == 0) return;

    constexpr double kTwoPi = 2.0 * std::numbers::pi;
    const std::vector<double>& freq = Frequencies();
    // Each integration turns the phase back by 90 degrees, each differentiation turns it forward
    // by 90.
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
            // Frequencies belong to amplitudes by index; a reading beyond the end of the list has
            // none.
            const double f = i < freq.size() ? freq[i] : invalid_value();
            const double w = kTwoPi * f;
            // Without a positive frequency the value cannot be integrated or differentiated, and
            // zero would divide by zero. The amplitude becomes invalid, while the phase is still
            // shifted below.
            if (!usable(f) || f <= 0.0) {
                a = invalid_value();
            } else if (order == -2) {
                a *= w * w;
            } else if (order == -1) {
                a *= w;
            } else if (order == 1) {
                // With gain 1, an amplitude of 10 at 50 Hz has w = 314.16 and becomes about
                // 0.0318.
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

// The search starts from 0, so an empty trace or one without usable values gives 0.
double BalancerTrace::MaxAmplitude() const {
    double largest = 0.0;
    for (double a : Amplitudes())
        if (usable(a) && a > largest) largest = a;
    return largest;
}

// ---- job ----

BalancerJob::BalancerJob(const BalancerDefaults* defaults) : project_(defaults) {}

BalancerJob::~BalancerJob() { Close(); }

// ---- measurement ----

void BalancerJob::ReleaseItems() {
    // The buffers were made from the items and are destroyed before them, in the reverse order of
    // creation.
    buffers_.clear();
    items_.clear();
}

// The id is the point number that BuildMeasurements passes when it makes the item.
int BalancerJob::PointOfItem(size_t i) const { return static_cast<int>(items_[i]->id); }

// The pointers added to buffers stay owned by the job. They dangle after ReleaseItems, which runs
// at the next call of this method, in StoreMeasuredReadings and in Close, so the caller must have
// stopped using them by then.
void BalancerJob::BuildMeasurements(std::vector<DataBuffer*>& buffers, const MeasPlaceSettings& sources) {
    ReleaseItems();
    const int planes = static_cast<int>(project_.PlaneCount());
    std::vector<int> points;
    if (measuredPoint_ >= 0 && measuredPoint_ < planes) {
        points.push_back(measuredPoint_);
    } else {
        for (int p = 0; p < planes; ++p) points.push_back(p);
    }
    // A reading with marks is measured again; a point measured now starts empty.
    for (int p = 0; p < planes; ++p)
        if (BalancerRunEntry* e = project_.GetEntry(currentRun_, p))
            if (e->flags != 0 || std::find(points.begin(), points.end(), p) != points.end()) clear_reading(*e);

    // A local copy, so nothing done to it while the items are made reaches the caller's sources.
    MeasPlaceSettings instrument(sources);
    const BalancerSettings& s = project_.GetSettings();
    for (int p : points) {
        auto item = std::make_unique<k2200_item>();
        const uint8_t channel = project_.GetPlaneChannel(p);
        make_balancing_item(*item, static_cast<uint32_t>(p), channel, s.vibrationUnit, s.settingC, instrument);
        std::unique_ptr<DataBuffer> buffer = make_balancing_buffer(*item, channel, instrument);
        // A point without a buffer is left out together with its item, which keeps items_ and
        // buffers_ parallel.
        if (!buffer) continue;
        buffer->CreateLiveTrend(kTraceKeep, kTraceCapacity, false);
        buffers.push_back(buffer.get());
        items_.push_back(std::move(item));
        buffers_.push_back(std::move(buffer));
    }
}

bool BalancerJob::GetLiveReading(int point, double& amplitude, double& phase, double& speed, uint32_t& status,
                                 uint32_t& averagesDone, uint32_t& averagesAsked) {
    amplitude = phase = speed = invalid_value();
    status = 0;
    averagesDone = averagesAsked = 0;
    // When a single point is measured its buffer is the first one: with measuredPoint_ 1,
    // buffers_[0] holds point 1 and a request for point 0 is refused. Otherwise the point itself
    // is the index.
    size_t index = 0;
    if (measuredPoint_ >= 0) {
        if (point != measuredPoint_) return false;
    } else {
        if (point < 0) return false;
        index = static_cast<size_t>(point);
    }
    if (index >= buffers_.size()) return false;
    DataBuffer& b = *buffers_[index];
    // Held to the end of the method, so that the reading and the trace come from the same state of
    // the buffer.
    std::lock_guard<std::recursive_mutex> guard(b.Mutex());
    if (!dynamic_cast<const DataBufferAps*>(&b) || !b.hasData) return false;
    const MeasHeader& h = b.CurrentHeader();
    const BalancerSettings& s = project_.GetSettings();
    // A reading with a status still returns true: the caller gets the status, while the numbers
    // stay invalid and the averages 0.
    status = h.status;
    if (reading_of(b, s, amplitude, phase, speed)) {
        averagesDone = h.avgCount;
        const uint32_t* asked = b.CellParams().GetAvgNum();
        averagesAsked = asked ? *asked : 1;
    }
    if (BalancerDisplayWork* w = project_.GetDisplayWorkArea(currentRun_, PointOfItem(index))) {
        BalancerTrace trace(*w);
        // The raw series are fetched anew at each poll. The raw unit has to be set before Convert,
        // which starts from it.
        b.GetLiveTrendSeries(0, trace.RawAmplitudes());
        b.GetLiveTrendSeries(1, trace.RawPhases());
        b.GetLiveTrendSpeeds(trace.Frequencies());
        trace.SetRawUnit(b.CellParams().GetUnitOrNone());
        trace.Convert(s.vibrationUnit, s.EffectiveDetection());
    }
    return true;
}

void BalancerJob::StoreMeasuredReadings() {
    const BalancerSettings& s = project_.GetSettings();
    for (size_t i = 0; i < buffers_.size(); ++i) {
        DataBuffer& b = *buffers_[i];
        std::lock_guard<std::recursive_mutex> guard(b.Mutex());
        MeasHeader header = b.CurrentHeader();
        double amplitude = invalid_value(), phase = invalid_value(), speed = invalid_value();
        if (!reading_of(b, s, amplitude, phase, speed)) amplitude = phase = speed = invalid_value();
        // A point that delivered nothing is stored as well, with invalid values and the present
        // local time.
        if (!b.hasData) get_local_filetime(header.timeStamp);
        // The trace drawn during the measurement stays with the reading.
        const int point = PointOfItem(i);
        // The work area is copied before SetReading and looked up again afterwards, as the earlier
        // pointer need not survive that call. A refused reading gets no trace put back.
        BalancerDisplayWork kept;
        if (BalancerDisplayWork* w = project_.GetDisplayWorkArea(currentRun_, point)) kept = *w;
        if (project_.SetReading(currentRun_, point, header, false, amplitude, phase, speed))
            if (BalancerDisplayWork* w = project_.GetDisplayWorkArea(currentRun_, point)) *w = kept;
    }
    Save();
    ReleaseItems();
}

std::string BalancerJob::GetStatusText() const {
    for (size_t i = 0; i < buffers_.size(); ++i) {
        const DataBuffer& b = *buffers_[i];
        std::lock_guard<std::recursive_mutex> guard(b.Mutex());
        const uint32_t status = b.CurrentHeader().status;
        // The first buffer with a status decides the text; statuses of later buffers are not
        // reported.
        if (status == 0) continue;
        const uint8_t channel = project_.GetPlaneChannel(PointOfItem(i));
        return ui::StatusFlagsToText(static_cast<int32_t>(status), std::span<const uint8_t>(&channel, 1));
    }
    return {};
}

bool BalancerJob::HasStatus() const {
    for (const std::unique_ptr<DataBuffer>& b : buffers_) {
        std::lock_guard<std::recursive_mutex> guard(b->Mutex());
        if (b->CurrentHeader().status != 0) return true;
    }
    return false;
}

bool BalancerJob::AreBlockAnglesComplete() const {
    const BalancerSettings& s = project_.GetSettings();
    if (s.correctionMethod != kCorrectionEqualWeights) return true;
    // A count of zero or less asks for no angles. With 3 equal weights and two planes, both planes
    // need exactly 3 usable angles.
    const size_t wanted = s.equalWeights > 0 ? static_cast<size_t>(s.equalWeights) : 0;
    for (int p = 0; p < static_cast<int>(project_.PlaneCount()); ++p) {
        const std::vector<double>& angles = project_.GetWeightPositions(currentRun_, p);
        if (angles.size() != wanted) return false;
        for (double a : angles)
            if (!usable(a)) return false;
    }
    return true;
}

bool BalancerJob::Open(const std::string& folder, const std::string& name, bool& oldFormat,
                       std::vector<std::string>& errors) {
    // The previous project is dropped before loading, so it is gone even when Load fails.
    Close();
    modified_ = false;
    currentRun_ = 0;
    lastSave_ = 0;
    oldFormat = false;
    const ResultCode rc = project_.Load(folder, name);
    if (rc == 0) return true;
    // Tells an outdated file apart from other failures; the error text is added in both cases.
    oldFormat = rc == RC_OLD_VERSION;
    errors.push_back(InterfaceErrorToText(rc));
    return false;
}

void BalancerJob::Close() {
    ReleaseItems();
    project_.Clear();
}

void BalancerJob::Reset() {
    currentRun_ = 0;
    // A project that has runs is left as it is. An empty one gets its first run and is saved
    // directly, because Save would also set modified_.
    if (project_.RunCount() > 0 || !project_.AddRun()) return;
    // The run on screen is the run on disc; an empty run is nothing to export.
    lastSave_ = project_.Save();
    if (lastSave_ != 0) LogError(lastSave_, "Balancer project not saved");
}

void BalancerJob::ChooseMeasuredPoint() {
    const int planes = static_cast<int>(project_.PlaneCount());
    // With two planes and one channel the planes are measured singly: a valid choice of point is
    // kept, anything else becomes 0. With enough channels -1 stands for all planes together.
    if (static_cast<int>(project_.CountChannels()) < planes) {
        if (measuredPoint_ < 0 || measuredPoint_ >= planes) measuredPoint_ = 0;
    } else {
        measuredPoint_ = -1;
    }
}

bool BalancerJob::NextRun() {
    // Only stepping past the last run adds one: at run 2 of runs 0 to 2, run 3 is created and
    // saved. If that fails, the run on screen does not change.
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

bool BalancerJob::GetRecommendedTrialMass(int plane, double& mass) const {
    return project_.GetEightfoldResidualMass(plane, mass);
}

bool BalancerJob::GetDynamicFactor(int point, double& amplitude, double& phase) const {
    amplitude = phase = invalid_value();
    // Negative when the run shown is not a trial run; the factor then stays invalid and the result
    // is false.
    const int plane = project_.GetPlaneIndex(currentRun_);
    return plane >= 0 && project_.GetInfluence(plane, point, amplitude, phase);
}

const std::vector<double>& BalancerJob::GetComponentAngles(int point) const {
    return project_.GetWeightPositions(currentRun_, point);
}

bool BalancerJob::GetCorrection(int plane, BalancerSplit& split, unsigned& components) const {
    components = project_.GetPositionCount(plane);
    return project_.SplitCorrection(currentRun_, plane, split);
}

BalancerDisplayWork* BalancerJob::GetReadingRecord(int point) { return project_.GetDisplayWorkArea(currentRun_, point); }

double BalancerJob::MaxTraceAmplitude() {
    double largest = 0.0;
    // Goes through all runs and planes, not just the run on screen.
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
    // A refused change returns before Save, so the file and modified_ stay as they were. The
    // setters down to SetCorrectionComponents work the same way.
    if (!project_.SetReading(currentRun_, point, header, entered, amplitude, phase, speed)) return false;
    Save();
    return true;
}

bool BalancerJob::SetTrialWeight(int plane, double mass, double angle) {
    if (!project_.SetTrialMass(plane, mass, angle)) return false;
    Save();
    return true;
}

bool BalancerJob::SetDynamicFactor(int point, double amplitude, double phase) {
    // The trial run shown, whose factor the window shows; after the trial
    // runs the one before the current run.
    int plane = project_.GetPlaneIndex(currentRun_);
    // Only one run back is tried, so from the second run after the trial runs on the change is
    // refused.
    if (plane < 0) plane = project_.GetPlaneIndex(currentRun_ - 1);
    if (plane < 0 || point < 0 || point >= static_cast<int>(project_.PlaneCount())) return false;
    FileTime now = 0;
    get_local_filetime(now);
    if (!project_.SetInfluence(plane, point, now, amplitude, phase)) return false;
    Save();
    return true;
}

bool BalancerJob::SetComponentAngles(int point, const std::vector<double>& angles) {
    if (!project_.SetWeightPositions(currentRun_, point, angles)) return false;
    Save();
    return true;
}

bool BalancerJob::SetCorrectionValues(int plane, double angle1, double angle2) {
    if (!project_.SetFixedAngles(currentRun_, plane, angle1, angle2)) return false;
    Save();
    return true;
}

bool BalancerJob::SetCorrectionComponents(int plane, uint8_t component1, uint8_t component2) {
    if (!project_.SetPositionIndices(currentRun_, plane, component1, component2)) return false;
    Save();
    return true;
}

// no program calls this: part of the job's run operations; the screens mark runs as they take readings
void BalancerJob::MarkCurrentRun(uint8_t flag) {
    for (int p = 0; p < static_cast<int>(project_.PlaneCount()); ++p)
        if (BalancerRunEntry* e = project_.GetEntry(currentRun_, p)) e->flags |= flag;
    project_.TruncateRuns(currentRun_ + 1);
    Save();
}

void BalancerJob::SetCorrectionOption(bool keepTrial) {
    // An unchanged option neither rewrites the file nor sets modified_.
    if (project_.GetSettings().singlePlaneOption == keepTrial) return;
    project_.SetPlane1KeepSwitch(keepTrial);
    Save();
}

void BalancerJob::DropLaterRuns() {
    // The argument is the number of runs to keep: with run 2 on screen, runs 0 to 2 stay.
    project_.TruncateRuns(currentRun_ + 1);
    Save();
}

void BalancerJob::ClearCurrentRun() {
    project_.ResetRun(currentRun_, false);
    Save();
}

bool BalancerJob::SetAngleDirection(bool againstRotation) {
    const bool before = project_.GetSettings().angleAgainstRotation;
    // The project has the last word on the direction. The value returned is the one in force, and
    // only a real change is saved.
    const bool now = project_.SetAngleDirection(againstRotation);
    if (now != before) Save();
    return now;
}

bool BalancerJob::ApplySettings(const BalancerSettings& settings, const PlaneMapEntry* channels) {
    bool mapChanged = false;
    if (channels) {
        // channels must hold an entry for each plane of the new settings. A plane the project does
        // not have yet counts as a change whatever its channel.
        for (unsigned p = 0; p < settings.GetPlaneCount(); ++p)
            mapChanged = mapChanged || channels[p].channel != project_.GetPlaneChannel(static_cast<int>(p)) ||
                         p >= project_.PlaneCount();
    }
    const BalancerSettings& old = project_.GetSettings();
    if (!mapChanged && settings == old) return true;
    // Has to be worked out before the settings are applied, because old refers to the project's
    // own settings and would then show the new ones.
    const bool convert =
        settings.EffectiveDetection() != old.EffectiveDetection() || !(settings.vibrationUnit == old.vibrationUnit);

    const bool result = project_.ApplySettings(&settings);
    // The map follows the settings, since they bring the new plane count.
    if (channels) project_.SetPlaneMap(channels);
    Save();

    if (convert) {
        // Unit and detection are read back from the project, so the traces match what it really
        // took over and not merely what was asked for.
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
    // Set whether or not the write succeeds. A failed save does not undo the change in memory; it
    // shows in lastSave_ and the log, while the setters still return true.
    modified_ = true;
    lastSave_ = project_.Save();
    if (lastSave_ != 0) LogError(lastSave_, "Balancer project not saved");
}

} // namespace k2200
