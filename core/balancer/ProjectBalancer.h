#pragma once
// A balancing job of a rotor in one or two correction planes, kept in one file:
// the job's settings, the sensor channel of each plane and the runs (initial
// run, one trial run per plane, then correction and trim runs), each run one
// entry per plane. The arithmetic (influence coefficients, corrections, marks,
// splits, residual unbalance) works on the entries in place.
//
// File (no extension; little-endian): uint32 version (5 with the equal-weights
// method, else 4; 3 to 5 read alike), the settings block, one plane-map block
// per plane {length 5, channel}, then one entry block per entry up to the end
// of the file, run-major (run r, plane p is element r * P + p).
//
// Run numbering: run 0 initial (kind 1), runs 1..P trial runs (kind 2), run
// P + 1 the first correction run (kind 3), later runs trim runs (kind 1, 2, ...
// with the trim flag set).
#include <complex>
#include <initializer_list>
#include <cstdint>
#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

#include "core/balancer/BalancerRunEntry.h"
#include "core/balancer/BalancerSettings.h"
#include "core/balancer/BalancerSplit.h"
#include "core/params/Extreme.h"
#include "core/projects/Project.h"
#include "platform/ResultCodes.h"

namespace k2200 {

class BalancerPolarData;
class MeasHeader;
class Stream;

struct PlaneMapEntry {
    uint8_t channel = 0;
};

// Which of the four shown values of an entry are not usable.
struct BalancerIndicators {
    bool amplitude = false;
    bool phase = false;
    bool speed = false;
    bool correction = false;
};

// Captions of the text export, narrow texts in this order.
struct BalancerExportCaptions {
    const char* plane = "plane";
    const char* point = "point";
    const char* name = "name";
    const char* dateTime = "date and time";
    const char* planes = "planes";
    const char* balancingSpeed = "balancing speed";
    const char* operatingSpeed = "operating speed";
    const char* rotorMass = "rotor mass";
    const char* correctionRadius = "correction radius";
    const char* qualityGrade = "quality grade";
    const char* permissibleUnbalance = "permissible unbalance";
    const char* removeTrialWeight = "remove trial weight";
    const char* components = "components";
    const char* influence = "df";
    const char* initialRun = "initial run";
    const char* trialWeight = "trial weight";
    const char* trialRun = "trial run";
    const char* correctionRun = "correction run";
    const char* correctionWeight = "correction weight";
    const char* initialUnbalance = "initial unbalance and quality";
    const char* residualUnbalance = "residual unbalance and quality";
    const char* inside = "in";
    const char* outside = "out";
};

// Trial-mass actions after a trial run.
enum : int {
    kTrialMassNothing = 0,
    kTrialMassStays = 1,
    kTrialMassRemoveNow = 2,
    kTrialMassRemoveBeforeNextRun = 3,
};

using IntLimitList = std::vector<std::shared_ptr<const Extreme<int>>>;

class ProjectBalancer : public Project {
public:
    using Complex = std::complex<double>;
    // Weight counts of the equal-weights method that an arrangement accepts.
    static constexpr int32_t kMinEqualWeights = 2;
    static constexpr int32_t kMaxEqualWeights = 360;

    explicit ProjectBalancer(const BalancerDefaults* defaults = nullptr);
    virtual ~ProjectBalancer();
    ProjectBalancer(const ProjectBalancer&) = default;
    ProjectBalancer& operator=(const ProjectBalancer&) = default;

    // ---- files (each works on a project of its own) ----
    // 12 for a name that is not one safe entry, 9 when the file exists (also
    // when it appears meanwhile), else the result of the save.
    static ResultCode CreateFile(const std::string& directory, const std::string& name,
                                 const BalancerSettings& settings);
    // The template's settings and plane map, no runs.
    static ResultCode CreateFromTemplate(const std::string& directory, const std::string& newName,
                                         const std::string& templateName);
    static ResultCode DeleteFile(const std::string& directory, const std::string& name);
    // Loads, removes all runs, saves.
    static ResultCode ResetRuns(const std::string& directory, const std::string& name);
    // The project loads and its initial run holds data.
    static bool HasData(const std::string& directory, const std::string& name);

    // Repairs what an interrupted save left, then reads the file. 12 for an
    // unsafe name, the open or read code otherwise.
    ResultCode Load(const std::string& directory, const std::string& name);
    // 18 without directory or name, 12 for an unsafe name. The file is written
    // whole under a work name and then takes the file's name, so a failed save
    // leaves the old file as it was.
    ResultCode Save();
    ResultCode Write(Stream& stream);
    // The parts of the file one by one, for writers that build a file without
    // a project: the version word and the settings block (stamped), and one
    // plane-map block. The entries follow as BalancerRunEntry::Write gives them.
    static ResultCode WriteHead(Stream& stream, BalancerSettings& settings);
    static bool WritePlaneMapEntry(Stream& stream, const PlaneMapEntry& entry);
    // Clears, then reads; 4 for a version below 3, 3 above 5. A failure leaves
    // the project cleared.
    ResultCode Read(Stream& stream);
    void Clear();

    BalancerSettings& GetSettings() { return settings_; }
    const BalancerSettings& GetSettings() const { return settings_; }
    unsigned PlaneCount() const { return settings_.GetPlaneCount(); }

    // ---- entries and runs ----
    BalancerRunEntry* GetEntry(int r, int p);
    const BalancerRunEntry* GetEntry(int r, int p) const;
    int GetPlaneIndex(int number) const;
    static int GetPlaneNumber(int index) { return index + 1; }
    int RunCount() const;
    int LastRunIndex() const { return RunCount() - 1; }
    int LastCompleteRun() const;
    bool IsRunComplete(int r) const;
    bool RunHasData(int r) const;
    bool AnyRunHasData() const;
    // Appends a run when the last one is complete (or there is none).
    bool AddRun();
    void TruncateRuns(int n);
    void RemoveAllRuns();
    // Numbers the runs; recompute computes incomplete runs without flags. Runs
    // after the first incomplete run are dropped.
    void RenumberRuns(bool recompute);
    bool ResetEntry(int r, int p, bool clearWeights);
    bool ResetRun(int r, bool clearWeights);

    // ---- plane map ----
    void ResizePlaneMap(unsigned count);
    void SetPlaneMap(const PlaneMapEntry* entries);
    const PlaneMapEntry* GetPlaneMap() const { return planeMap_.empty() ? nullptr : planeMap_.data(); }
    uint8_t GetPlaneChannel(int p) const;
    unsigned CountChannels() const;

    // ---- entry queries ----
    bool GetEntryFlags(int r, int p, uint8_t& flags) const;
    bool GetEntryWarnings(int r, int p, uint8_t& warnings) const;
    BalancerIndicators GetEntryIndicators(int r, int p) const;
    bool RunHasErrors(int r) const;
    const std::vector<double>& GetWeightPositions(int r, int p) const;
    BalancerDisplayWork* GetDisplayWorkArea(int r, int p);
    // The trial mass of plane p stays mounted: the equal-weights method or the
    // plane's keep bit; withPlane1Switch also takes plane 1's second switch.
    bool IsKeepTrialMass(int p, bool withPlane1Switch = false) const;
    bool IsFixedPositions(bool plane2) const;
    bool AnyFixedPositions() const;
    unsigned GetPositionCount(int p) const;
    int32_t GetRotationView(int i) const;

    bool EntryHasErrors(int r, int p) const;
    bool EntryHasData(int r, int p) const;
    bool IsEntryComplete(int r, int p) const;
    bool IsReadingValid(int r, int p) const;
    bool IsRunReadingValid(int r) const;
    bool AreTrialReadingsValid() const;
    bool IsInfluenceValid(int p, int sensor) const;
    bool RunHasInfluence(int r) const;
    bool AllInfluenceValid() const;
    bool AllTrialDataValid() const;
    bool IsInfluenceEntered(int r, int p) const;
    bool IsTrialRunFromEnteredInfluence(int r) const;
    bool AreTrialRunsComplete() const;
    bool HasComputedCorrection(int r) const;
    bool IsTrialRun(int r) const;
    bool IsCorrectionRun(int r) const;
    bool HasTrialMass(int p) const;
    bool HasTrialMassForRun(int r) const;
    bool LacksTrialMassForRun(int r) const;
    bool HasFixedAngles(int r, int p) const;
    bool HasPositionPair(int r, int p) const;
    bool HasWeightSet(int r, int p) const;
    bool RunHasWeightSets(int r) const;
    bool IsSameAs(const ProjectBalancer& other) const;
    bool ApplyWouldClearRuns(const BalancerSettings& settings) const;
    int FirstPlaneWithKeepChange(const BalancerSettings& settings) const;
    std::vector<int> GetTrialMassActions(int r) const;

    // ---- storing values ----
    bool SetReading(int r, int p, const MeasHeader& header, bool manual, double amplitude, double phase,
                    double speed);
    // amount in the settings' mass unit.
    bool SetTrialMass(int p, double amount, double angle);
    bool SetInfluence(int p, int sensor, FileTime time, double amplitude, double phase);
    bool SetInfluenceConverted(int p, int sensor, double amplitude, double phase);
    bool SetWeightPositions(int r, int p, const std::vector<double>& angles);
    bool SetFixedAngles(int r, int p, double angle1, double angle2);
    bool SetPositionIndices(int r, int p, uint8_t a, uint8_t b);
    void SetPlane1KeepSwitch(bool value);
    bool SetAngleDirection(bool value);
    bool ApplySettings(const BalancerSettings* settings);
    void PromoteWarnings(int r);
    bool PromoteWarning(int r, int p);

    // ---- readings and masses (converted to the settings' units) ----
    bool GetReading(int r, int p, double& amplitude, double& phase, double& speed) const;
    bool GetValidReading(int r, int p, double& amplitude, double& phase, double& speed) const;
    // Fail also when the amplitude or the phase is missing.
    bool GetReadingPhasor(int r, int p, Complex& z, double* speed = nullptr) const;
    bool GetValidReadingPhasor(int r, int p, Complex& z, double* speed = nullptr) const;
    bool GetRunMaxAmplitude(int r, double& amplitude) const;
    double GetMaxAmplitude() const;
    bool GetSpeedHz(int r, int p, const BalancerSettings& settings, double& hz) const;
    bool GetTrialMass(int p, double& amount, double& angle) const;
    double GetTrialMassAngle(int p) const;
    bool GetTrialMassPhasor(int p, Complex& kg) const;
    bool GetInfluence(int p, int sensor, double& amplitude, double& phase) const;
    bool GetInfluenceConverted(int p, int sensor, double speed, double& amplitude, double& phase) const;
    bool GetInfluencePhasorAt(int p, int sensor, double speed, Complex& z) const;
    bool GetCorrection(int r, int p, double& amount, double& angle) const;
    bool GetCorrectionKg(int r, int p, double& kg) const;
    double GetBalanceGrade() const;

    // ---- computation and results ----
    void ComputeRun(int r, bool fromInitialRun);
    // Per cent change caused by the trial mass of run r at plane p's sensor.
    bool GetTrialEffect(int r, int p, double& effect) const;
    bool GetVibrationReduction(int r, int p, double& reduction, double& initialAmplitude) const;
    bool SplitCorrection(int r, int p, BalancerSplit& split) const;
    bool GetTotalCorrection(int p, BalancerSplit& split) const;
    // g m.
    bool GetPermissibleUnbalance(int r, int p, double& unbalance) const;
    double GetPermissibleUnbalanceIn(int r, int p) const;
    double GetPermissibleUnbalanceIn(int r, int p, const BalancerSettings& settings) const;
    bool GetEightfoldResidualMass(int p, double& mass) const;
    bool GetResidualUnbalance(int r, int p, double& unbalance, double& grade) const;
    bool GetTotalResidualUnbalance(int r, double& unbalance, double& grade) const;
    void FillPolarData(BalancerPolarData& data) const;

    IntLimitList MakePositionLimits(bool plane2) const;
    static LimitList MakePositiveLimits();
    static LimitList MakeAngleLimits();
    static LimitList MakeSpeedLimits(const ProjectBalancer& project);
    static LimitList MakeMassLimits(const ProjectBalancer& project);

    // ---- splitting (false and mode 0 when the split is impossible) ----
    static bool SplitOntoTwoAngles(double angle, double amount, double angle1, double angle2, BalancerSplit& split);
    static bool SplitOntoNearestPositions(double angle, double amount, int n, BalancerSplit& split);
    static bool SplitBetweenPositions(double angle, double amount, int n, int posA, int posB, BalancerSplit& split);
    // The settings' weight count with the equal-weights method, else none.
    bool ArrangeEqualWeights(double angle, double amount, BalancerSplit& split) const;
    static bool ArrangeEqualWeights(double angle, double amount, int32_t n, BalancerSplit& split);

    // ---- text export ----
    // Semicolon-separated lines of the job for a spreadsheet, narrow bytes.
    void ExportText(std::ostream& out, const std::string& dateText, const BalancerExportCaptions& captions) const;

private:
    ResultCode SaveFile(bool mustBeNew);
    void ResetEntryAt(BalancerRunEntry& e, bool clearDisplay, bool clearWeights);
    bool TrialMassPresent(int p) const;
    // The trial mass of plane k stays through the later runs.
    bool Keeps(int k) const;
    bool KeepBit(int k) const { return (settings_.trialMassKept >> k) & 1; }

    // Checks that add marks to an entry.
    void CheckAmplitude(BalancerRunEntry& e) const;
    void CheckPhase(BalancerRunEntry& e) const;
    void CheckSpeed(BalancerRunEntry& e) const;
    void CheckReading(BalancerRunEntry& e) const;
    void CheckTrialMass(BalancerRunEntry& e, int p) const;
    void CheckTrialEffect(BalancerRunEntry& e, int r, int p) const;

    Complex WeightVectorKg(const BalancerRunEntry& e) const;
    bool SolveOnePlane(BalancerRunEntry& e, Complex c, Complex alpha) const;
    bool SolveTwoPlanes(BalancerRunEntry& e0, BalancerRunEntry& e1, Complex c0, Complex c1, Complex a00,
                        Complex a10, Complex a01, Complex a11) const;
    // The influence of trial run t at sensor s.
    struct InfluenceSlot {
        int t;
        int s;
        Complex alpha;
    };
    // Stores the influences all or none: false, storing nothing, when one of
    // them is not a finite number once converted. A slot whose units do not
    // convert keeps what it holds.
    bool StoreInfluences(std::initializer_list<InfluenceSlot> slots);
    void ComputeOnePlane(int r, bool fromInitialRun);
    void ComputeTwoPlanes(int r, bool fromInitialRun);
    double RadiusOf(int p) const;

    BalancerSettings settings_;
    std::vector<PlaneMapEntry> planeMap_;  // empty: no map
    std::vector<BalancerRunEntry> runs_;
};

} // namespace k2200
