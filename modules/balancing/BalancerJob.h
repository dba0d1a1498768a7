#pragma once
// One standard balancing job as the balancer screen works on it: the open
// balancer project, the run the user is on and the measuring point measured
// now. Every change of stored data is saved at once and marks the job
// modified; a save that fails is logged and its code kept for the screen.
//
// Names the balancer screen uses for the same operations:
//   BuildMeasItems = BuildMeasurements, StoreReadings = StoreMeasuredReadings,
//   DeleteRunsAfter = DropLaterRuns, AdoptAngleCounting = SetAngleDirection,
//   SetKeepTrial = SetCorrectionOption, SetSplitAngles = SetCorrectionValues,
//   SetComponents = SetCorrectionComponents, ClearRun = MarkCurrentRun,
//   ResetRun = ClearCurrentRun, IsSlidingBlocksComplete = AreBlockAnglesComplete,
//   HasStatusFlags = HasStatus.
//
// What each operation calls in ProjectBalancer (its own names):
//   GetRecommendedTrialMass = GetEightfoldResidualMass,
//   GetDynamicFactor / SetDynamicFactor = GetInfluence / SetInfluence of the
//     trial run's plane (a dynamic factor is a trial run's influence),
//   GetComponentAngles / SetComponentAngles = Get/SetWeightPositions (the
//     sliding blocks are the equal-weights method),
//   GetCorrection = SplitCorrection with GetPositionCount,
//   SetCorrectionValues = SetFixedAngles (the two split angles),
//   SetCorrectionComponents = SetPositionIndices,
//   SetCorrectionOption = SetPlane1KeepSwitch, SetTrialWeight = SetTrialMass,
//   GetReadingRecord = GetDisplayWorkArea, DropLaterRuns = TruncateRuns,
//   ClearCurrentRun = ResetRun, GetLastRun = LastCompleteRun.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/balancer/BalancerSplit.h"
#include "core/balancer/ProjectBalancer.h"
#include "core/units/Unit.h"

namespace k2200 {

class DataBuffer;
class MeasPlaceSettings;
class k2200_item;

// The live-measurement trace kept in a run entry's display work: raw
// amplitudes, phases and frequencies as the buffer gave them in the raw unit
// (RMS), and the display copy converted to a unit and detection type.
class BalancerTrace {
public:
    explicit BalancerTrace(BalancerDisplayWork& work) : work_(work) {}

    std::vector<double>& RawAmplitudes() { return work_.series[0]; }
    std::vector<double>& RawPhases() { return work_.series[1]; }
    std::vector<double>& Frequencies() { return work_.series[2]; }
    std::vector<double>& Amplitudes() { return work_.extra[0]; }
    std::vector<double>& Phases() { return work_.extra[1]; }
    const std::vector<double>& Amplitudes() const { return work_.extra[0]; }
    const std::vector<double>& Phases() const { return work_.extra[1]; }

    Unit RawUnit() const { return Unit(work_.counters[0], work_.counters[1]); }
    void SetRawUnit(const Unit& unit);
    Unit DisplayUnit() const { return Unit(work_.counters[2], work_.counters[3]); }

    // Raw values into the display vectors, converted from the raw unit (RMS)
    // to the unit and detection type; integration and differentiation by the
    // frequency of each value, phases wrapped. A value whose frequency is not
    // above 0 cannot be integrated and becomes invalid.
    void Convert(const Unit& unit, int32_t detection);
    // The largest valid display amplitude; 0 without one.
    double MaxAmplitude() const;

private:
    BalancerDisplayWork& work_;
};

class BalancerJob {
public:
    explicit BalancerJob(const BalancerDefaults* defaults = nullptr);
    ~BalancerJob();
    BalancerJob(const BalancerJob&) = delete;
    BalancerJob& operator=(const BalancerJob&) = delete;

    // Closes the open project and loads the named one; modified cleared. On
    // failure oldFormat is set only for a file of an older format (4), which
    // a conversion can read; a damaged file is not. The code's text is
    // appended to errors and false returned.
    bool Open(const std::string& folder, const std::string& name, bool& oldFormat, std::vector<std::string>& errors);
    void Close();
    // Run 0; a project without runs gets one, saved at once.
    void Reset();
    // With fewer distinct channels than planes one point is measured at a
    // time: the chosen one while it is a plane index, else 0. Otherwise -1
    // (all points together).
    void ChooseMeasuredPoint();
    // The next run, adding one when on the last (refused while that one is
    // incomplete) and saving.
    bool NextRun();
    bool PreviousRun();

    ProjectBalancer& Project() { return project_; }
    const ProjectBalancer& Project() const { return project_; }
    int CurrentRun() const { return currentRun_; }
    int MeasuredPoint() const { return measuredPoint_; }
    void SetMeasuredPoint(int point) { measuredPoint_ = point; }
    bool Modified() const { return modified_; }
    // The code of the last save; 0 when it succeeded.
    ResultCode LastSaveResult() const { return lastSave_; }

    // ---- measurement of the current run ----
    // Makes one measurement item and data buffer per point measured now (the
    // measured point, else every plane), clears those points' readings and
    // those that carry marks, and appends the buffers to buffers. Each item
    // measures amplitude and phase at the running speed on its point's
    // channel in the job's vibration unit, averaging as the job asks; sensors,
    // channel settings and speed source come from the instrument's source
    // settings, whose chain holds every AC channel by its global number.
    void BuildMeasurements(std::vector<DataBuffer*>& buffers, const MeasPlaceSettings& sources);
    // The newest reading of a point's buffer in the job's units and detection
    // type, and the point's trace from the buffer's live trend. False without
    // that buffer (only the measured point is served while one is chosen) or
    // without data; with a status or no value the numbers are invalid and
    // the counts 0.
    bool GetLiveReading(int point, double& amplitude, double& phase, double& speed, uint32_t& status,
                        uint32_t& averagesDone, uint32_t& averagesAsked);
    // Every buffer's reading into the current run at its item's point (an
    // invalid reading for a buffer without data or with a status); saved;
    // the items released.
    void StoreMeasuredReadings();
    void ReleaseItems();
    // The status text of the first buffer whose record carries a status;
    // empty when none does.
    std::string GetStatusText() const;
    bool HasStatus() const;
    // With sliding blocks every plane of the current run holds exactly the
    // configured number of valid block angles; true with other methods.
    bool AreBlockAnglesComplete() const;
    size_t ItemCount() const { return items_.size(); }

    // ---- reading the current run ----
    bool GetTrialWeight(int plane, double& mass, double& angle) const;
    // Eight times the plane's share of the permissible unbalance at its
    // correction radius, in the job's mass unit.
    bool GetRecommendedTrialMass(int plane, double& mass) const;
    // The influence that the current run (a trial run) learned at the point;
    // false for other runs, with marks or without a positive factor.
    bool GetDynamicFactor(int point, double& amplitude, double& phase) const;
    // The sliding-block angles of the point in the current run.
    const std::vector<double>& GetComponentAngles(int point) const;
    // The correction of the plane in the current run as it goes onto the
    // rotor, and the plane's component (fixed position) count.
    bool GetCorrection(int plane, BalancerSplit& split, unsigned& components) const;
    // The settings' own detection type, else the global default, else RMS.
    int32_t GetDetectionType() const { return project_.GetSettings().EffectiveDetection(); }
    // The trace of a point in the current run; null without that entry.
    BalancerDisplayWork* GetReadingRecord(int point);
    // The largest trace amplitude of all entries of all runs.
    double MaxTraceAmplitude();

    // ---- changes (saved, job modified) ----
    // A reading typed in or measured, into the current run at the point;
    // later runs are dropped.
    bool SetReading(int point, uint32_t status, bool entered, double amplitude, double phase, double speed);
    bool SetTrialWeight(int plane, double mass, double angle);
    // A dynamic factor typed in (mm/s RMS per kg) at the point: the influence
    // of the current run when it is a trial run (the one GetDynamicFactor
    // reads), else of the trial run just before it; false when neither is a
    // trial run.
    bool SetDynamicFactor(int point, double amplitude, double phase);
    bool SetComponentAngles(int point, const std::vector<double>& angles);
    // The two angles the plane's correction is split onto.
    bool SetCorrectionValues(int plane, double angle1, double angle2);
    // The two fixed positions (from 0) the plane's correction is split onto.
    bool SetCorrectionComponents(int plane, uint8_t component1, uint8_t component2);
    // Marks every plane's entry of the current run; later runs are dropped.
    void MarkCurrentRun(uint8_t flag);
    // Plane 1's trial mass stays through the second trial run; a change
    // computes the first correction again and drops the runs after it.
    void SetCorrectionOption(bool keepTrial);
    void DropLaterRuns();
    // Clears the current run; it is then incomplete, so later runs go.
    void ClearCurrentRun();
    // Refused (the stored direction returned) while a run holds data.
    bool SetAngleDirection(bool againstRotation);
    // Applies the settings and the channel table (one entry per plane of the
    // new settings, or null to keep the map); when the detection type or the
    // vibration unit changed, every stored trace is converted. True at once
    // when nothing changes.
    bool ApplySettings(const BalancerSettings& settings, const PlaneMapEntry* channels);

private:
    void Save();
    // The point the item of buffer i measures.
    int PointOfItem(size_t i) const;

    ProjectBalancer project_;
    int currentRun_ = 0;
    int measuredPoint_ = -1;
    bool modified_ = false;
    ResultCode lastSave_ = 0;
    std::vector<std::unique_ptr<k2200_item>> items_;
    std::vector<std::unique_ptr<DataBuffer>> buffers_;
};

} // namespace k2200
