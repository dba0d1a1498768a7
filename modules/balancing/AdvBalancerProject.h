#pragma once
// The advanced (multi-plane, least-squares) balancing job: settings, measured
// runs, trial weights and, per run that was compensated, the computed
// corrections, predicted residuals and placement tolerances. Stored as the
// binary file "script" in the project folder.
//
// Names used by the balancer screens map onto this class as follows (no second
// name is defined): AdvBalancerData = AdvBalancerProject,
// ClearMeasurements = ClearRuns, ForgetPath = ClearPath.
//
// File "script" (little-endian; a "block" is a u32 length counting itself, then
// the body; fields at or past a block's end keep their defaults):
//   u32 version 1
//   settings block: 45 + 3 x 36 + 4 x channels + removeTrial + keepTrial bytes
//     (u32 planes, u32 points, u32 n + n x i32 channels, vibration unit (36),
//      u32 detection, mass unit (36), speed unit (36), u32 measMode,
//      u32 averages, u32 resolution, u32 n + n x u8 removeTrial,
//      u8 phaseSign, u32 n + n x u8 keepTrial, u32 sampling)
//   u32 errorFlags, u32 warningFlags
//   runs: u32 n; per run u32 m; per reading block 28 (f64 amp, phase, speed)
//   trial weights: u32 n; per weight block 20 (f64 mass, angle)
//   corrections: u32 runs; u32 solutions; u32 planes; block 20 (f64 mass, angle)
//   residuals: u32 runs; u32 solutions; u32 points; 24 bytes
//     (u32 flags, 4 reserved, f64 amplitude, f64 phase)
//   tolerances: u32 runs; u32 sets; per set block (u32 length
//     8 + sum(12 + 8 n), u32 entries; per entry block 12 + 8 n:
//     f32 percent, u32 n, n x f64)
#include <cstdint>
#include <string>
#include <vector>

#include "core/units/Unit.h"
#include "platform/ResultCodes.h"

namespace k2200 {

class BalancerSettings;
class Stream;

// Bits of the project's ErrorFlags and WarningFlags.
enum AdvBalancerFlags : uint32_t {
    kAdvUndefinedValues = 0x01,
    kAdvSpeedChange = 0x02,
    kAdvTrialUndefined = 0x04,
    kAdvTrialEffectLow = 0x08,
    kAdvSpeedError = 0x10,
    kAdvDynamicFactor = 0x20,
    kAdvPhaseUndefined = 0x40,
    kAdvAmplitudeError = 0x80,
    kAdvCalculationFailed = 0x80000000u,
};

// Files never hold more planes or points than the window can show; larger
// counts mark a damaged file.
inline constexpr uint32_t kAdvMaxPlanesOrPoints = 64;

struct AdvBalancerSettings {
    uint32_t planeCount = 1;
    uint32_t pointCount = 1;
    std::vector<int32_t> channels{0};  // per point; negative: no channel
    Unit vibrationUnit = kMmPerS;
    uint32_t detection = 0;            // 0 not set, 1 peak, 2 peak-to-peak, 3 RMS
    Unit massUnit = kGram;
    Unit speedUnit = kHz;
    uint32_t measMode = 1;
    uint32_t averages = 1;
    uint32_t resolution = 4;
    std::vector<uint8_t> removeTrial{1};  // per plane
    uint8_t phaseSignFlag = 0;
    std::vector<uint8_t> keepTrial{0};    // per plane
    uint32_t sampling = 0;

    // points >= planes; the per-point and per-plane lists sized to their counts.
    void Normalise();
    void FromBalancerSettings(const BalancerSettings& s);
    void ToBalancerSettings(BalancerSettings& s) const;
    // The settings block's stored length.
    uint32_t StoredSize() const;
    bool Write(Stream& stream) const;
    // Starts from the defaults; counts above kAdvMaxPlanesOrPoints fail with 30.
    bool Read(Stream& stream);

    bool operator==(const AdvBalancerSettings& o) const;
    bool operator!=(const AdvBalancerSettings& o) const { return !(*this == o); }
};

struct AdvBalancerReading {
    uint32_t flags = 0;  // run time only
    double amplitude;    // RMS
    double phase;        // degrees
    double speed;        // in the speed unit
    AdvBalancerReading();
};

// Magnitude and angle (degrees): a weight (mass, angle) or a predicted
// vibration (RMS amplitude, phase).
struct AdvBalancerPolar {
    uint32_t flags = 0;
    double magnitude;
    double angle;
    AdvBalancerPolar();
    AdvBalancerPolar(double m, double a) : magnitude(m), angle(a) {}
};

struct AdvBalancerTolerance {
    uint32_t flags = 0;  // never stored
    float percent = 0.0f;
    std::vector<double> values;  // per point: worst residual amplitude (RMS)
};

struct AdvBalancerToleranceSet {
    uint32_t flags = 0;  // never stored
    std::vector<AdvBalancerTolerance> entries;  // 5, 10, 20 percent
};

using AdvBalancerRun = std::vector<AdvBalancerReading>;
using AdvPolarList = std::vector<AdvBalancerPolar>;

class AdvBalancerProject {
public:
    static constexpr uint32_t kVersion = 1;
    static constexpr const char* kFileName = "script";

    AdvBalancerProject();

    // ---- file ----
    ResultCode Load(const std::string& directory);
    // Builds the file in memory and replaces it safely: 18 without a path.
    ResultCode Save();
    ResultCode SaveAs(const std::string& directory);
    std::string FilePath() const;
    const std::string& GetPath() const { return path_; }
    void ClearPath() { path_.clear(); }
    // The stored form without the file (for copies and checks).
    bool Write(Stream& stream) const;

    bool operator==(const AdvBalancerProject& o) const;
    bool operator!=(const AdvBalancerProject& o) const { return !(*this == o); }

    // ---- settings ----
    const AdvBalancerSettings& GetSettings() const { return settings_; }
    uint32_t PlaneCount() const { return settings_.planeCount; }
    uint32_t PointCount() const { return settings_.pointCount; }
    // Converts stored values into new units and drops what no longer fits. Each
    // out flag is false when that unit could not be taken (the old one stays).
    void SetSettings(AdvBalancerSettings settings, bool* vibrationAccepted = nullptr,
                     bool* speedAccepted = nullptr, bool* massAccepted = nullptr,
                     bool* amplitudesConverted = nullptr);
    void SetPhaseFlag(bool on);
    void SetRemoveTrial(uint32_t plane, bool on);
    void SetRemoveTrialNumber(uint32_t number, bool on) { if (number >= 1) SetRemoveTrial(number - 1, on); }
    void SetKeepTrial(uint32_t plane, bool on);
    int32_t GetChannel(uint32_t point) const;
    void SetChannel(uint32_t point, int32_t channel);
    // Whether plane's trial weight stays on for the next trial run.
    bool TrialStaysOn(uint32_t plane) const;

    // ---- channel groups ----
    uint32_t GroupEnd(uint32_t start) const;
    void FindGroup(uint32_t point, uint32_t& from, uint32_t& to) const;
    bool FirstGroup(uint32_t& from, uint32_t& to) const;
    bool NextGroup(uint32_t& from, uint32_t& to) const;
    bool NextGroupWrap(uint32_t& from, uint32_t& to) const;
    bool HasSeveralGroups() const;

    // ---- runs ----
    uint32_t RunCount() const { return static_cast<uint32_t>(runs_.size()); }
    uint32_t LastRun() const { return runs_.empty() ? 0 : RunCount() - 1; }
    bool HasRuns() const { return !runs_.empty(); }
    const std::vector<AdvBalancerRun>& GetRuns() const { return runs_; }
    AdvBalancerReading GetReading(uint32_t run, uint32_t point) const;
    AdvBalancerReading GetReadingForDisplay(uint32_t run, uint32_t point, int32_t defaultDetection) const;
    void SetReading(uint32_t run, uint32_t point, const AdvBalancerReading& reading);
    void TruncateRuns(uint32_t n);
    void ClearRuns();
    double GetReferenceSpeed() const;
    double MaxAmplitude(uint32_t run) const;

    bool IsInitialRun(uint32_t run) const { return run == 0; }
    bool IsTrialRun(uint32_t run) const { return run >= 1 && run <= PlaneCount(); }
    bool IsLastTrialRun(uint32_t run) const { return run == PlaneCount(); }
    bool IsAfterTrialRuns(uint32_t run) const { return run > PlaneCount(); }
    bool IsAtOrAfterLastTrial(uint32_t run) const { return run >= PlaneCount(); }
    bool RunExists(uint32_t run) const { return run < RunCount(); }
    bool RunHasReadings(uint32_t run) const { return RunExists(run) && !runs_[run].empty(); }
    bool RunComplete(uint32_t run) const { return AllComplete(run, 0, PointCount()); }
    bool RunAmplitudesValid(uint32_t run) const;
    bool AnyComplete(uint32_t run, uint32_t from, uint32_t to) const;
    bool AllComplete(uint32_t run, uint32_t from, uint32_t to) const;
    bool CorrectionComplete(uint32_t run) const;
    bool ResultReady(uint32_t run) const;

    // ---- trial weights ----
    AdvBalancerPolar GetTrialWeight(uint32_t plane) const;
    void SetTrialWeight(uint32_t plane, double mass, double angle);
    void SetTrialWeight(uint32_t plane, const AdvBalancerPolar& weight) {
        SetTrialWeight(plane, weight.magnitude, weight.angle);
    }
    const AdvPolarList& GetTrialWeights() const { return trialWeights_; }

    // ---- results ----
    AdvBalancerPolar GetCorrection(uint32_t run, uint32_t solution, uint32_t plane) const;
    AdvPolarList GetCorrections(uint32_t run, uint32_t solution) const;
    AdvBalancerPolar GetResidual(uint32_t run, uint32_t solution, uint32_t point, int32_t defaultDetection) const;
    AdvPolarList GetResiduals(uint32_t run, uint32_t solution) const;
    AdvBalancerToleranceSet GetTolerance(uint32_t run, uint32_t solution, int32_t defaultDetection) const;
    void StoreResults(uint32_t run, std::vector<AdvPolarList> corrections, std::vector<AdvPolarList> residuals,
                      std::vector<AdvBalancerToleranceSet> tolerances);
    void ClearResults(uint32_t run);

    // ---- flags ----
    uint32_t GetErrorFlags() const { return errorFlags_; }
    uint32_t GetWarningFlags() const { return warningFlags_; }
    void SetErrorFlags(uint32_t word) { errorFlags_ = word; }
    void ClearFlags() { errorFlags_ = warningFlags_ = 0; }

    // ---- checks (they only add bits) ----
    void CheckRun(uint32_t run, bool ignoreMissing);
    void CheckRunsUpTo(uint32_t run);
    void CheckSpeed(uint32_t run);
    void CheckTrialEffect(uint32_t run);
    void CheckReadings(uint32_t run, bool ignoreMissing);

    // 1-based number of the first plane whose trial procedure differs; -1 none.
    int32_t FirstChangedPlane(const AdvBalancerSettings& settings) const;
    bool NeedsReset(const AdvBalancerSettings& settings) const;

private:
    // The display factor of RMS amplitudes.
    double DisplayFactor(int32_t defaultDetection) const;
    void ReadContainers(Stream& stream);
    void ConvertUnits(AdvBalancerSettings& settings, bool& vibration, bool& speed, bool& mass,
                      bool& amplitudes);

    std::string path_;
    AdvBalancerSettings settings_;
    uint32_t errorFlags_ = 0;
    uint32_t warningFlags_ = 0;
    std::vector<AdvBalancerRun> runs_;
    AdvPolarList trialWeights_;
    std::vector<std::vector<AdvPolarList>> corrections_;  // [run][solution][plane]
    std::vector<std::vector<AdvPolarList>> residuals_;    // [run][solution][point]
    std::vector<std::vector<AdvBalancerToleranceSet>> tolerances_;  // [run][solution]
};

} // namespace k2200
