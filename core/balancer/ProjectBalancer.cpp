/*
 * Loads and saves a balancing project, keeps its runs and decides when the next one may start.
 * Entries lie in one flat list, plane after plane within each run: run 0 is the initial run, runs
 * 1 to the plane count belong to one plane's trial mass each, and later runs carry corrections.
 * Storing a reading or an influence cuts the later runs, calls ComputeRun and lets AddRun append
 * the next run. AddRun refuses behind an incomplete run, and RenumberRuns cuts what follows the
 * first incomplete one, so after it only the last run may be unfinished.
 */
#include "core/balancer/ProjectBalancer.h"

#include "core/balancer/BalancerMath.h"
#include "core/files/FileSystem.h"
#include "core/files/Paths.h"
#include "core/files/SafeFiles.h"
#include "core/records/MeasHeader.h"
#include "core/streams/BlockReader.h"
#include "core/streams/BlockWriter.h"
#include "core/streams/StreamFileBuffered.h"
#include "core/streams/StreamMem.h"

namespace k2200 {

using namespace balancer;

namespace {

// Only the equal-weights method raises the file to version 5; other projects are written as 4, and
// Read accepts 3 to 5.
constexpr uint32_t kVersionEqualWeights = 5;
constexpr uint32_t kVersion = 4;
constexpr uint32_t kOldestVersion = 3;
constexpr uint32_t kPlaneMapBlockSize = 5;

// GetWeightPositions returns a reference, so a missing entry needs an object that outlives the
// call.
const BalancerRunEntry& default_entry() {
    static const BalancerRunEntry entry;
    return entry;
}

// A project name becomes one entry of the folder, nothing else.
ResultCode check_name(const std::string& name) {
    return is_safe_name(name) ? RC_OK : RC_INVALID_NAME;
}

} // namespace

ProjectBalancer::ProjectBalancer(const BalancerDefaults* defaults) : settings_(defaults) {}

ProjectBalancer::~ProjectBalancer() { Clear(); }

// ---- files ----

ResultCode ProjectBalancer::CreateFile(const std::string& directory, const std::string& name,
                                       const BalancerSettings& settings) {
    if (const ResultCode rc = check_name(name); rc != RC_OK) return rc;
    ProjectBalancer project(settings.defaults);
    project.settings_ = settings;
    // Without this the map would be empty, GetPlaneChannel would give 0 for each plane, and a
    // two-plane project would be saved with both planes on channel 0.
    project.ResizePlaneMap(project.PlaneCount());
    project.SetLocation(directory, name);
    return project.SaveFile(true);
}

ResultCode ProjectBalancer::CreateFromTemplate(const std::string& directory, const std::string& newName,
                                               const std::string& templateName) {
    if (const ResultCode rc = check_name(newName); rc != RC_OK) return rc;
    ProjectBalancer source;
    if (const ResultCode rc = source.Load(directory, templateName); rc != RC_OK) return rc;
    // Only the settings and the plane map are taken over, so the new project starts without runs.
    ProjectBalancer project(source.settings_.defaults);
    project.settings_ = source.settings_;
    project.planeMap_ = source.planeMap_;
    project.SetLocation(directory, newName);
    return project.SaveFile(true);
}

ResultCode ProjectBalancer::DeleteFile(const std::string& directory, const std::string& name) {
    if (const ResultCode rc = check_name(name); rc != RC_OK) return rc;
    return remove_file(path_join(directory, name), nullptr);
}

ResultCode ProjectBalancer::ResetRuns(const std::string& directory, const std::string& name) {
    ProjectBalancer project;
    if (const ResultCode rc = project.Load(directory, name); rc != RC_OK) return rc;
    project.RemoveAllRuns();
    return project.Save();
}

bool ProjectBalancer::HasData(const std::string& directory, const std::string& name) {
    ProjectBalancer project;
    // Looking at run 0 is enough: loading cuts the runs behind an incomplete one, and a complete
    // run 0 has a valid reading. A file that cannot be loaded counts as having no data.
    return project.Load(directory, name) == RC_OK && project.RunHasData(0);
}

ResultCode ProjectBalancer::Load(const std::string& directory, const std::string& name) {
    SetLocation(directory, name);
    if (const ResultCode rc = check_name(name); rc != RC_OK) return rc;
    const std::string path = path_join(directory, name);
    restore_safe_copy(path);
    StreamFileBuffered file;
    if (!file.OpenRead(path)) return file.lastResult;
    const ResultCode rc = Read(file);
    if (rc == RC_OK) SetLocation(directory, name);
    return rc;
}

ResultCode ProjectBalancer::Save() { return SaveFile(false); }

ResultCode ProjectBalancer::SaveFile(bool mustBeNew) {
    if (GetDirectory().empty() || GetName().empty()) return RC_NOTHING_TO_WORK_ON;
    if (const ResultCode rc = check_name(GetName()); rc != RC_OK) return rc;
    SetSaved(true);
    // The project is built in memory first, so an error in Write returns before the file on disk
    // is touched.
    std::vector<uint8_t> bytes;
    StreamMem memory;
    memory.OpenVector(&bytes);
    if (const ResultCode rc = Write(memory); rc != RC_OK) return rc;
    const std::string path = path_join(GetDirectory(), GetName());
    const std::string_view view(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    return mustBeNew ? write_new_file_safe(path, view) : write_file_safe(path, view);
}

ResultCode ProjectBalancer::Write(Stream& stream) {
    if (const ResultCode rc = WriteHead(stream, settings_); rc != RC_OK) return rc;
    const unsigned planes = PlaneCount();
    for (unsigned p = 0; p < planes; ++p) {
        PlaneMapEntry entry;
        entry.channel = GetPlaneChannel(static_cast<int>(p));
        if (!WritePlaneMapEntry(stream, entry)) return stream.lastResult;
    }
    // No count is written; Read takes entries until the data ends, so nothing may follow them.
    for (const BalancerRunEntry& e : runs_)
        if (!e.Write(stream)) return stream.lastResult;
    return RC_OK;
}

ResultCode ProjectBalancer::WriteHead(Stream& stream, BalancerSettings& settings) {
    const uint32_t version =
        settings.correctionMethod == kCorrectionEqualWeights ? kVersionEqualWeights : kVersion;
    uint8_t word[4];
    plat::store_le(word, version);
    if (!stream.Write(word, 4) || !settings.Write(stream)) return stream.lastResult;
    return RC_OK;
}

bool ProjectBalancer::WritePlaneMapEntry(Stream& stream, const PlaneMapEntry& entry) {
    BlockWriter block;
    return block.Open(stream, kPlaneMapBlockSize) && block.WriteU8(entry.channel) && block.Close();
}

ResultCode ProjectBalancer::Read(Stream& stream) {
    Clear();
    // The data ending inside the version, the settings or the plane map is a
    // file cut short, not the end of the entries.
    auto failed = [&] {
        const ResultCode rc = stream.lastResult == RC_END_OF_DATA ? RC_SIZE_MISMATCH : stream.lastResult;
        Clear();
        return rc;
    };
    uint8_t word[4];
    if (!stream.Read(word, 4)) return failed();
    const uint32_t version = plat::load_le<uint32_t>(word);
    // The project was cleared above and nothing has been stored in it yet, so these two returns
    // need no clean-up.
    if (version < kOldestVersion) return RC_OLD_VERSION;
    if (version > kVersionEqualWeights) return RC_BAD_VERSION;
    if (!settings_.Read(stream)) return failed();
    // The plane count follows from the settings just read, so it must be taken after them and
    // before the map is sized.
    const unsigned planes = PlaneCount();
    ResizePlaneMap(planes);
    for (unsigned p = 0; p < planes; ++p) {
        planeMap_[p] = PlaneMapEntry();
        BlockReader block;
        if (!block.Open(stream) || !block.ReadU8(planeMap_[p].channel) || !block.Close()) return failed();
    }
    for (;;) {
        BalancerRunEntry e;
        if (!e.Read(stream)) break;
        runs_.push_back(std::move(e));
    }
    // The loop also ends on errors. Running out of data is the normal end; with any other code the
    // entries read so far are thrown away rather than kept as a partial project.
    if (stream.lastResult != RC_END_OF_DATA) {
        const ResultCode rc = stream.lastResult;
        Clear();
        return rc;
    }
    // A run exists only as a whole.
    runs_.resize(runs_.size() - runs_.size() % planes);
    // Runs still incomplete and without flags are computed again. Two planes with five stored
    // entries leave four, so runs 0 and 1 are numbered here.
    RenumberRuns(true);
    SetOpen(true);
    return RC_OK;
}

void ProjectBalancer::Clear() {
    runs_.clear();
    planeMap_.clear();
    ResetProject();
}

// ---- entries and runs ----

BalancerRunEntry* ProjectBalancer::GetEntry(int r, int p) {
    return const_cast<BalancerRunEntry*>(static_cast<const ProjectBalancer&>(*this).GetEntry(r, p));
}

const BalancerRunEntry* ProjectBalancer::GetEntry(int r, int p) const {
    const int planes = static_cast<int>(PlaneCount());
    if (p < 0 || p >= planes || r < 0 || r >= RunCount()) return nullptr;
    // With two planes, plane 1 of run 3 is at 3 * 2 + 1 = 7. The pointer goes into the vector, so
    // do not hold it across AddRun, which may move the entries, or across a cut that removes the
    // entry.
    return &runs_[static_cast<size_t>(r) * planes + p];
}

int ProjectBalancer::GetPlaneIndex(int number) const {
    return number >= 1 && number <= static_cast<int>(PlaneCount()) ? number - 1 : -1;
}

// The same entries give another number of runs when the plane count changes, which is why
// ApplySettings then removes them all.
int ProjectBalancer::RunCount() const { return static_cast<int>(runs_.size() / PlaneCount()); }

int ProjectBalancer::LastCompleteRun() const {
    for (int r = RunCount() - 1; r >= 0; --r)
        if (IsRunComplete(r)) return r;
    return -1;
}

// What a run must deliver depends on its place. With two planes, run 0 needs a valid reading, run
// 1 an influence, run 2 an influence and the first correction, and runs from 3 on a correction.
// With one plane, run 1 needs both.
bool ProjectBalancer::IsEntryComplete(int r, int p) const {
    const BalancerRunEntry* e = GetEntry(r, p);
    if (!e) return false;
    const int planes = static_cast<int>(PlaneCount());
    if (r == 0) return e->ReadingValid();
    if (r < planes) return e->InfluenceValid();
    if (r == planes) return e->InfluenceValid() && e->CorrectionValid();
    return e->CorrectionValid();
}

bool ProjectBalancer::IsRunComplete(int r) const {
    if (r < 0 || r >= RunCount()) return false;
    for (int p = 0; p < static_cast<int>(PlaneCount()); ++p)
        if (!IsEntryComplete(r, p)) return false;
    return true;
}

bool ProjectBalancer::RunHasData(int r) const {
    if (r < 0 || r >= RunCount()) return false;
    for (int p = 0; p < static_cast<int>(PlaneCount()); ++p) {
        const BalancerRunEntry* e = GetEntry(r, p);
        // A reading counts even when the entry is flagged; influence and correction count only
        // without flags.
        if (e->HasReading() || (e->flags == 0 && (e->InfluenceValid() || e->CorrectionValid()))) return true;
    }
    return false;
}

bool ProjectBalancer::AnyRunHasData() const {
    for (int r = 0; r < RunCount(); ++r)
        if (RunHasData(r)) return true;
    return false;
}

bool ProjectBalancer::AddRun() {
    RenumberRuns(false);
    const int n = RunCount();
    if (n > 0 && !IsRunComplete(n - 1)) return false;
    const int planes = static_cast<int>(PlaneCount());
    FileTime now = 0;
    get_local_filetime(now);
    // Collected apart, so that runs_ holds only whole runs while GetEntry and SplitCorrection read
    // it.
    std::vector<BalancerRunEntry> added;
    for (int p = 0; p < planes; ++p) {
        BalancerRunEntry e;
        e.time = now;
        e.vibrationUnit = Unit(kUnitMeterPerSecond, 5);
        // New entries count in Hz and grams whatever the settings show; SetTrialMass converts into
        // the entry's mass unit, and SetReading replaces the speed unit.
        e.speedUnit = kHz;
        e.massUnit = kGram;
        e.plane = static_cast<uint8_t>(p);
        e.channel = GetPlaneChannel(p);
        // Trial runs start from the weight arrangement of run 0. Later runs start from the
        // arrangement that the split of the run before asked for; without one the list stays
        // empty.
        if (n >= 1 && n <= planes) {
            e.weightPositions = GetEntry(0, p)->weightPositions;
        } else if (n > planes) {
            BalancerSplit split;
            if (SplitCorrection(n - 1, p, split) && split.mode == kSplitEqualWeights)
                e.weightPositions = split.weightAngles;
        }
        added.push_back(std::move(e));
    }
    for (BalancerRunEntry& e : added) runs_.push_back(std::move(e));
    RenumberRuns(false);
    return true;
}

// Takes the number of runs to keep, not an index: TruncateRuns(r + 1) keeps run r and drops what
// follows. It never adds runs.
void ProjectBalancer::TruncateRuns(int n) {
    if (n < 0) n = 0;
    const size_t keep = static_cast<size_t>(n) * PlaneCount();
    if (keep < runs_.size()) runs_.resize(keep);
}

void ProjectBalancer::RemoveAllRuns() { runs_.clear(); }

void ProjectBalancer::RenumberRuns(bool recompute) {
    const int planes = static_cast<int>(PlaneCount());
    // With two planes, runs 0 to 3 become initial, trial, trial and correction. Run 4 gets kind 4
    // - 2 - 1 = 1 and run 5 kind 2, both with trimFlag 1, which tells kind 1 there from
    // kRunInitial.
    for (int r = 0; r < RunCount(); ++r) {
        uint32_t kind = kRunInitial, trim = 0;
        if (r >= 1 && r <= planes) {
            kind = kRunTrial;
        } else if (r == planes + 1) {
            kind = kRunCorrection;
        } else if (r > planes + 1) {
            kind = static_cast<uint32_t>(r - planes - 1);
            trim = 1;
        }
        bool flagged = false;
        for (int p = 0; p < planes; ++p) {
            BalancerRunEntry* e = GetEntry(r, p);
            e->runKind = kind;
            e->trimFlag = trim;
            e->plane = static_cast<uint8_t>(p);
            flagged = flagged || e->flags != 0;
        }
        // A flagged run already has its verdict and is left alone, and so is a complete one.
        if (recompute && !flagged && !IsRunComplete(r)) {
            // The split the user chose for a plane is an entry, not a result:
            // reading the file back must not undo it.
            std::vector<BalancerRunEntry> chosen;
            for (int p = 0; p < planes; ++p) chosen.push_back(*GetEntry(r, p));
            ComputeRun(r, false);
            for (int p = 0; p < planes; ++p) {
                BalancerRunEntry* e = GetEntry(r, p);
                const BalancerRunEntry& before = chosen[static_cast<size_t>(p)];
                e->fixedAngle1 = before.fixedAngle1;
                e->fixedAngle2 = before.fixedAngle2;
                e->positionA = before.positionA;
                e->positionB = before.positionB;
            }
        }
        // A later run builds on this one, so everything behind it goes. The return ends the loop
        // after the cut.
        if (!IsRunComplete(r)) {
            TruncateRuns(r + 1);
            return;
        }
    }
}

void ProjectBalancer::ResetEntryAt(BalancerRunEntry& e, bool clearDisplay, bool clearWeights) {
    e.Reset(clearDisplay, clearWeights);
}

// no program calls this: one of the balancer project's entry resets
bool ProjectBalancer::ResetEntry(int r, int p, bool clearWeights) {
    BalancerRunEntry* e = GetEntry(r, p);
    if (!e) return false;
    ResetEntryAt(*e, true, clearWeights);
    TruncateRuns(r + 1);
    return true;
}

// The run stays as an empty place to fill, while the runs after it go because they rest on its
// values.
bool ProjectBalancer::ResetRun(int r, bool clearWeights) {
    if (r < 0 || r >= RunCount()) return false;
    for (int p = 0; p < static_cast<int>(PlaneCount()); ++p) ResetEntryAt(*GetEntry(r, p), true, clearWeights);
    TruncateRuns(r + 1);
    return true;
}

// ---- plane map ----

void ProjectBalancer::ResizePlaneMap(unsigned count) {
    // A map of the right size keeps the channels chosen for it; otherwise plane p gets channel p.
    if (!planeMap_.empty() && count == planeMap_.size()) return;
    planeMap_.assign(count, PlaneMapEntry());
    for (unsigned p = 0; p < count; ++p) planeMap_[p].channel = static_cast<uint8_t>(p);
}

void ProjectBalancer::SetPlaneMap(const PlaneMapEntry* entries) {
    if (!entries) return;
    // The caller's array must hold at least PlaneCount() entries.
    planeMap_.assign(entries, entries + PlaneCount());
}

uint8_t ProjectBalancer::GetPlaneChannel(int p) const {
    if (p < 0 || static_cast<size_t>(p) >= planeMap_.size()) return 0;
    return planeMap_[static_cast<size_t>(p)].channel;
}

unsigned ProjectBalancer::CountChannels() const {
    const unsigned planes = PlaneCount();
    if (planeMap_.empty()) return planes;
    unsigned count = 0;
    for (unsigned p = 0; p < planes && p < planeMap_.size(); ++p) {
        bool seen = false;
        // A channel counts at its first plane only: channels 3 and 3 give 1, 0 and 1 give 2.
        for (unsigned q = 0; q < p; ++q) seen = seen || planeMap_[q].channel == planeMap_[p].channel;
        if (!seen) ++count;
    }
    return count;
}

// ---- entry queries ----

bool ProjectBalancer::GetEntryFlags(int r, int p, uint8_t& flags) const {
    const BalancerRunEntry* e = GetEntry(r, p);
    // For a missing entry 255 sets all the marks; the return value tells it from a stored 255.
    flags = e ? e->flags : 255;
    return e != nullptr;
}

bool ProjectBalancer::GetEntryWarnings(int r, int p, uint8_t& warnings) const {
    const BalancerRunEntry* e = GetEntry(r, p);
    warnings = e ? e->warnings : 255;
    return e != nullptr;
}

BalancerIndicators ProjectBalancer::GetEntryIndicators(int r, int p) const {
    const BalancerRunEntry* e = GetEntry(r, p);
    if (!e) return {true, true, true, true};
    const uint8_t f = e->flags;
    BalancerIndicators out;
    // These marks light all four indicators and end the test; the others add up. For example, 0x28
    // lights amplitude, phase and speed through 0x08 and correction through 0x20.
    if (f & (kBalMarkMissing | kBalMarkTrialMass)) return {true, true, true, true};
    if (f & (kBalMarkSpeedTolerance | kBalMarkSpeed)) out.speed = true;
    if (f & kBalMarkTrialEffect) out.amplitude = out.phase = out.speed = true;
    if (f & kBalMarkSingular) out.correction = true;
    if (f & kBalMarkPhase) out.phase = true;
    if (f & kBalMarkAmplitude) out.amplitude = true;
    return out;
}

// no program calls this: one of the balancer project's run-state queries
bool ProjectBalancer::RunHasErrors(int r) const {
    if (r < 0 || r >= RunCount()) return false;
    for (int p = 0; p < static_cast<int>(PlaneCount()); ++p)
        if (GetEntry(r, p)->flags != 0) return true;
    return false;
}

const std::vector<double>& ProjectBalancer::GetWeightPositions(int r, int p) const {
    const BalancerRunEntry* e = GetEntry(r, p);
    return e ? e->weightPositions : default_entry().weightPositions;
}

BalancerDisplayWork* ProjectBalancer::GetDisplayWorkArea(int r, int p) {
    BalancerRunEntry* e = GetEntry(r, p);
    return e ? &e->display : nullptr;
}

bool ProjectBalancer::Keeps(int k) const {
    return settings_.correctionMethod == kCorrectionEqualWeights || KeepBit(k) ||
           (k == 0 && settings_.singlePlaneOption);
}

bool ProjectBalancer::IsKeepTrialMass(int p, bool withPlane1Switch) const {
    if (p < 0) return false;
    if (settings_.correctionMethod == kCorrectionEqualWeights || (p < 8 && KeepBit(p))) return true;
    return withPlane1Switch && p == 0 && settings_.singlePlaneOption;
}

unsigned ProjectBalancer::GetPositionCount(int p) const {
    if (p == 0) return settings_.plane1Positions;
    if (p == 1) {
        // With 12 positions on plane 1, a setting of 0 for plane 2 gives 12, 1 gives 0 for free
        // placement, and 8 gives 8.
        if (settings_.plane2Positions == 0) return settings_.plane1Positions;
        if (settings_.plane2Positions == 1) return 0;
        return settings_.plane2Positions;
    }
    return 0;
}

bool ProjectBalancer::IsFixedPositions(bool plane2) const { return GetPositionCount(plane2 ? 1 : 0) > 2; }

bool ProjectBalancer::AnyFixedPositions() const {
    // Only planes in use are asked, so a plane 2 setting left over in a one-plane job has no
    // effect.
    for (int p = 0; p < static_cast<int>(PlaneCount()); ++p)
        if (GetPositionCount(p) > 2) return true;
    return false;
}

int32_t ProjectBalancer::GetRotationView(int i) const {
    const int32_t d = settings_.mode;
    // An odd i swaps the directions 0 and 1; an unknown direction, 2, stays as it is.
    if ((i & 1) && (d == 0 || d == 1)) return 1 - d;
    return d;
}

// no program calls this: one of the balancer project's run-state queries
bool ProjectBalancer::EntryHasErrors(int r, int p) const {
    const BalancerRunEntry* e = GetEntry(r, p);
    return e && e->flags != 0;
}

bool ProjectBalancer::EntryHasData(int r, int p) const {
    const BalancerRunEntry* e = GetEntry(r, p);
    return e && (e->HasReading() || e->InfluenceValid() || e->CorrectionValid());
}

bool ProjectBalancer::IsReadingValid(int r, int p) const {
    const BalancerRunEntry* e = GetEntry(r, p);
    return e && e->ReadingValid();
}

bool ProjectBalancer::IsRunReadingValid(int r) const {
    if (r < 0 || r >= RunCount()) return false;
    for (int p = 0; p < static_cast<int>(PlaneCount()); ++p)
        if (!IsReadingValid(r, p)) return false;
    return true;
}

// no program calls this: one of the balancer project's run-state queries
bool ProjectBalancer::AreTrialReadingsValid() const {
    for (int r = 1; r <= static_cast<int>(PlaneCount()); ++r)
        if (!IsRunReadingValid(r)) return false;
    return true;
}

// no program calls this: one of the balancer project's run-state queries
bool ProjectBalancer::IsInfluenceValid(int p, int sensor) const {
    // Run p + 1 holds the effect of plane p's trial mass, with one entry per sensor.
    const BalancerRunEntry* e = GetEntry(p + 1, sensor);
    return e && e->InfluenceValid();
}

// no program calls this: one of the balancer project's run-state queries
bool ProjectBalancer::RunHasInfluence(int r) const {
    if (r < 1 || r > static_cast<int>(PlaneCount())) return false;
    for (int p = 0; p < static_cast<int>(PlaneCount()); ++p) {
        const BalancerRunEntry* e = GetEntry(r, p);
        if (e && e->InfluenceValid()) return true;
    }
    return false;
}

bool ProjectBalancer::AllInfluenceValid() const {
    const int planes = static_cast<int>(PlaneCount());
    for (int r = 1; r <= planes; ++r)
        for (int p = 0; p < planes; ++p) {
            const BalancerRunEntry* e = GetEntry(r, p);
            if (!e || !e->InfluenceValid()) return false;
        }
    return true;
}

bool ProjectBalancer::TrialMassPresent(int p) const {
    const BalancerRunEntry* e = GetEntry(0, p);
    return e && present(e->massAmount) && e->massAmount != 0.0;
}

bool ProjectBalancer::AllTrialDataValid() const {
    const int planes = static_cast<int>(PlaneCount());
    for (int p = 0; p < planes; ++p)
        if (!TrialMassPresent(p)) return false;
    for (int r = 1; r <= planes; ++r)
        for (int p = 0; p < planes; ++p) {
            const BalancerRunEntry* e = GetEntry(r, p);
            if (!e || e->flags != 0 || !present(e->speed) || !(e->speed > 0.0) || !present(e->amplitude) ||
                !(e->amplitude > 0.0) || !present(e->phase))
                return false;
        }
    return true;
}

// no program calls this: one of the balancer project's run-state queries
bool ProjectBalancer::IsInfluenceEntered(int r, int p) const {
    if (r < 1 || r > static_cast<int>(PlaneCount())) return false;
    const BalancerRunEntry* e = GetEntry(r, p);
    if (!e || !e->InfluenceValid()) return false;
    // A computed influence needs both a reading and a trial mass; if either is missing, the
    // influence counts as entered. SetInfluence brings this about by clearing both.
    return !e->ReadingValid() || !TrialMassPresent(r - 1);
}

// no program calls this: one of the balancer project's run-state queries
bool ProjectBalancer::IsTrialRunFromEnteredInfluence(int r) const {
    if (r < 1 || r > static_cast<int>(PlaneCount()) || r >= RunCount()) return false;
    for (int p = 0; p < static_cast<int>(PlaneCount()); ++p)
        if (!GetEntry(r, p)->InfluenceValid()) return false;
    for (int p = 0; p < static_cast<int>(PlaneCount()); ++p)
        if (GetEntry(r, p)->ReadingValid() && TrialMassPresent(r - 1)) return false;
    return true;
}

// no program calls this: one of the balancer project's run-state queries
bool ProjectBalancer::AreTrialRunsComplete() const {
    for (int r = 1; r <= static_cast<int>(PlaneCount()); ++r)
        if (!IsRunComplete(r)) return false;
    return true;
}

bool ProjectBalancer::HasComputedCorrection(int r) const {
    // Corrections begin in the last trial run, whose number equals the plane count. Only plane 0
    // is looked at, and flags do not matter.
    if (r < static_cast<int>(PlaneCount())) return false;
    const BalancerRunEntry* e = GetEntry(r, 0);
    return e && present(e->massAmount);
}

bool ProjectBalancer::IsTrialRun(int r) const { return r >= 1 && r <= static_cast<int>(PlaneCount()); }
// The last trial run passes here and in IsTrialRun: with two planes, run 2 is both.
bool ProjectBalancer::IsCorrectionRun(int r) const { return r >= static_cast<int>(PlaneCount()); }
bool ProjectBalancer::HasTrialMass(int p) const { return TrialMassPresent(p); }
bool ProjectBalancer::HasTrialMassForRun(int r) const { return IsTrialRun(r) && TrialMassPresent(r - 1); }
bool ProjectBalancer::LacksTrialMassForRun(int r) const { return IsTrialRun(r) && !TrialMassPresent(r - 1); }

bool ProjectBalancer::HasFixedAngles(int r, int p) const {
    const BalancerRunEntry* e = GetEntry(r, p);
    // Two equal directions cannot share a mass between them, so they do not count as a pair.
    return e && present(e->fixedAngle1) && present(e->fixedAngle2) && e->fixedAngle1 != e->fixedAngle2;
}

bool ProjectBalancer::HasPositionPair(int r, int p) const {
    const BalancerRunEntry* e = GetEntry(r, p);
    return e && e->positionA != e->positionB;
}

bool ProjectBalancer::HasWeightSet(int r, int p) const {
    if (settings_.correctionMethod != kCorrectionEqualWeights) return true;
    const std::vector<double>& w = GetWeightPositions(r, p);
    // A negative count is ruled out first, since the cast would turn it into a huge number.
    if (settings_.equalWeights < 0 || w.size() != static_cast<size_t>(settings_.equalWeights)) return false;
    for (double a : w)
        if (!present(a)) return false;
    return true;
}

// no program calls this: one of the balancer project's run-state queries
bool ProjectBalancer::RunHasWeightSets(int r) const {
    for (int p = 0; p < static_cast<int>(PlaneCount()); ++p)
        if (!HasWeightSet(r, p)) return false;
    return true;
}

// no program calls this: one of the balancer project's comparisons
bool ProjectBalancer::IsSameAs(const ProjectBalancer& other) const {
    return settings_ == other.settings_ && runs_ == other.runs_;
}

bool ProjectBalancer::ApplyWouldClearRuns(const BalancerSettings& s) const {
    // Another plane count would regroup the flat list. Changing between adding and removing mass
    // keeps the runs, but going to or from equal weights clears them. Without runs there is
    // nothing to clear.
    return RunCount() > 0 &&
           (s.GetPlaneCount() != PlaneCount() || !equal_or_both_nan(s.nominalSpeed, settings_.nominalSpeed) ||
            (s.correctionMethod == kCorrectionEqualWeights) !=
                (settings_.correctionMethod == kCorrectionEqualWeights));
}

int ProjectBalancer::FirstPlaneWithKeepChange(const BalancerSettings& s) const {
    const bool newEqual = s.correctionMethod == kCorrectionEqualWeights;
    const bool oldEqual = settings_.correctionMethod == kCorrectionEqualWeights;
    // The result is a plane number from 1, which is also the number of that plane's trial run;
    // ApplySettings uses it as such.
    for (int q = 1; q <= static_cast<int>(PlaneCount()); ++q) {
        const bool keepOld = oldEqual || KeepBit(q - 1);
        const bool keepNew = newEqual || ((s.trialMassKept >> (q - 1)) & 1);
        if (keepOld != keepNew) return q;
        // The extra switch of plane 1 matters only while its ordinary keep bit is off in both
        // settings.
        if (q == 1 && !keepOld && !keepNew && settings_.singlePlaneOption != s.singlePlaneOption) return q;
    }
    return -1;
}

std::vector<int> ProjectBalancer::GetTrialMassActions(int r) const {
    const int planes = static_cast<int>(PlaneCount());
    std::vector<int> codes(static_cast<size_t>(planes), kTrialMassNothing);
    if (settings_.correctionMethod == kCorrectionEqualWeights || !IsTrialRun(r) || !IsRunComplete(r)) return codes;
    const int k = r - 1;
    const bool removed = !KeepBit(k);
    if (r < planes) {
        codes[k] = removed ? kTrialMassRemoveBeforeNextRun : kTrialMassStays;
        return codes;
    }
    // After the last trial run, planes with a keep bit keep their mass, and plane 1 gives up the
    // mass its switch held until now. Plane k, just tried, is set last by its own bit.
    for (int p = 0; p < planes; ++p)
        if (KeepBit(p)) codes[p] = kTrialMassStays;
    if (!KeepBit(0) && settings_.singlePlaneOption) codes[0] = kTrialMassRemoveNow;
    codes[k] = removed ? kTrialMassRemoveNow : kTrialMassStays;
    return codes;
}

// ---- storing values ----

bool ProjectBalancer::SetReading(int r, int p, const MeasHeader& header, bool manual, double amplitude,
                                 double phase, double speed) {
    // Later runs were built on the reading that is being replaced.
    TruncateRuns(r + 1);
    BalancerRunEntry* e = GetEntry(r, p);
    if (!e) return false;
    if (r == 0 && present(speed)) {
        double hz = 0.0;
        // The speed of run 0 becomes the job's nominal speed in Hz: 1500 rpm is stored as 25. If
        // the conversion fails it is 0.
        settings_.nominalSpeed = try_convert(speed, settings_.speedUnit, kHz, hz) ? hz : 0.0;
    }
    // The trial mass of run 0 is the user's entry, not part of the reading.
    const double trialMass = e->massAmount;
    const double trialAngle = e->massAngle;
    // Weight positions stay, because they describe the rotor as it was set for this run. Only a
    // manual reading drops the display work.
    ResetEntryAt(*e, manual, false);
    if (r == 0) {
        e->massAmount = trialMass;
        e->massAngle = trialAngle;
    }
    e->manual = manual;
    e->time = header.timeStamp;
    e->vibrationUnit = settings_.vibrationUnit;
    e->speedUnit = settings_.speedUnit;
    e->detection = settings_.EffectiveDetection();
    e->channel = GetPlaneChannel(p);
    e->amplitude = amplitude;
    e->phase = phase;
    e->speed = speed;
    ComputeRun(r, false);
    // Refuses by itself while the run is incomplete. It may move the entries, so e must not be
    // used after this call.
    AddRun();
    return true;
}

bool ProjectBalancer::SetTrialMass(int p, double amount, double angle) {
    BalancerRunEntry* e = GetEntry(0, p);
    if (!e) return false;
    // DBL_MAX marks a missing mass, so a conversion that stores nothing leaves the plane without a
    // trial mass.
    double converted = DBL_MAX;
    try_convert(amount, settings_.massUnit, e->massUnit, converted);
    e->massAmount = converted;
    e->massAngle = angle;
    // Run p + 1 was measured with the old mass. For plane 0 of two, run 1 is emptied together with
    // its weight positions, and run 2 and later are cut.
    if (p + 1 < RunCount())
        for (int q = 0; q < static_cast<int>(PlaneCount()); ++q) ResetEntryAt(*GetEntry(p + 1, q), true, true);
    TruncateRuns(p + 2);
    return true;
}

bool ProjectBalancer::SetInfluence(int p, int sensor, FileTime time, double amplitude, double phase) {
    if (p < 0) return false;
    TruncateRuns(p + 2);
    if (p + 1 > static_cast<int>(PlaneCount())) return false;
    BalancerRunEntry* e = GetEntry(p + 1, sensor);
    if (!e) return false;
    ResetEntryAt(*e, true, false);
    e->manual = true;
    e->time = time;
    e->channel = GetPlaneChannel(sensor);
    e->influenceAmplitude = amplitude;
    e->influencePhase = phase;
    e->influenceUnit = kBalancerInfluenceUnit;
    e->influenceDetection = kDetectRms;
    // An entered influence has no known trial mass behind it; with the amount missing,
    // IsInfluenceEntered tells it from a computed one.
    if (BalancerRunEntry* trial = GetEntry(0, p)) trial->massAmount = DBL_MAX;
    ComputeRun(p + 1, false);
    AddRun();
    return true;
}

// no program calls this: the dynamic factors entered on the run screen are stored as given (SetInfluence)
bool ProjectBalancer::SetInfluenceConverted(int p, int sensor, double amplitude, double phase) {
    BalancerRunEntry* e = GetEntry(p + 1, sensor);
    if (!e) return false;
    double a, ph, s;
    if (convert_phasor(amplitude, phase, e->speed, a, ph, s, settings_.vibrationUnit, kBalancerInfluenceUnit,
                       e->speedUnit, e->speedUnit, settings_.EffectiveDetection(), kDetectRms,
                       settings_.angleAgainstRotation)) {
        e->influenceAmplitude = a;
        e->influencePhase = ph;
        e->influenceUnit = kBalancerInfluenceUnit;
        e->influenceDetection = kDetectRms;
    }
    return true;
}

bool ProjectBalancer::SetWeightPositions(int r, int p, const std::vector<double>& angles) {
    TruncateRuns(r + 1);
    BalancerRunEntry* e = GetEntry(r, p);
    if (!e) return false;
    e->weightPositions = angles;
    if (r == 0) {
        e->massAmount = DBL_MAX;
        e->massAngle = DBL_MAX;
    }
    if (IsTrialRun(r) && p == r - 1) {
        BalancerRunEntry* base = GetEntry(0, p);
        // Moving weights acts like adding the difference of their vector sums. Weights at 0 and
        // 180 degrees cancel out; moved to 0 and 90 they give a trial mass of about 1.41 weights
        // at 45 degrees, stored in run 0.
        const Complex moved = unit_vector_sum(e->weightPositions) *
                              convert_linear(1.0, e->massUnit, base->massUnit);
        const Complex difference = moved - unit_vector_sum(base->weightPositions);
        base->massAmount = magnitude(difference);
        base->massAngle = angle_of(difference);
        // The run's readings belong to the old arrangement, but the weight positions just stored
        // must survive, hence the false.
        for (int q = 0; q < static_cast<int>(PlaneCount()); ++q) ResetEntryAt(*GetEntry(p + 1, q), true, false);
        TruncateRuns(p + 2);
    }
    return true;
}

bool ProjectBalancer::SetFixedAngles(int r, int p, double angle1, double angle2) {
    BalancerRunEntry* e = GetEntry(r, p);
    if (!e) return false;
    // Stored as chosen; no mass is recomputed here. RenumberRuns takes care to keep these values
    // and the position pair when it recomputes.
    e->fixedAngle1 = angle1;
    e->fixedAngle2 = angle2;
    return true;
}

bool ProjectBalancer::SetPositionIndices(int r, int p, uint8_t a, uint8_t b) {
    BalancerRunEntry* e = GetEntry(r, p);
    if (!e) return false;
    e->positionA = a;
    e->positionB = b;
    return true;
}

void ProjectBalancer::SetPlane1KeepSwitch(bool value) {
    if (settings_.singlePlaneOption == value) return;
    settings_.singlePlaneOption = value;
    const int planes = static_cast<int>(PlaneCount());
    const BalancerRunEntry* e = GetEntry(planes, 0);
    // The last trial run holds the first correction, and the switch decides whether plane 1's
    // trial mass still counts in it. Run planes + 1, if it has data, was made with the old
    // correction and is cut.
    if (e && present(e->massAmount)) ComputeRun(planes, false);
    if (RunHasData(planes + 1)) TruncateRuns(planes + 1);
}

bool ProjectBalancer::SetAngleDirection(bool value) {
    // Angles already stored were given in the old direction, so the switch is locked once a run
    // has data. The result is the direction in force.
    if (!AnyRunHasData()) settings_.angleAgainstRotation = value;
    return settings_.angleAgainstRotation;
}

bool ProjectBalancer::ApplySettings(const BalancerSettings* s) {
    if (!s) return false;
    const bool placementChanged =
        s->plane1Positions != settings_.plane1Positions || s->plane2Positions != settings_.plane2Positions;
    // Both comparisons need the old settings, so they come before settings_ is replaced.
    const bool structureChanged = ApplyWouldClearRuns(*s);
    const int q = FirstPlaneWithKeepChange(*s);
    ResizePlaneMap(s->GetPlaneCount());
    // Kept aside, because the direction is to change only through SetAngleDirection, which checks
    // for data first.
    const bool direction = settings_.angleAgainstRotation;
    settings_ = *s;
    settings_.angleAgainstRotation = direction;
    if (structureChanged) {
        RemoveAllRuns();
    } else if (placementChanged) {
        // The choices were made for the old positions; the masses themselves stay.
        for (BalancerRunEntry& e : runs_) {
            e.positionA = e.positionB = 0;
            e.fixedAngle1 = e.fixedAngle2 = DBL_MAX;
        }
    }
    // After a full removal this does nothing, since no entry is found. A change on the last plane
    // recomputes its trial run, which holds the correction; data in the run after is cut.
    if (q >= 1) {
        const BalancerRunEntry* e = GetEntry(q, 0);
        if (q >= static_cast<int>(PlaneCount()) && e && present(e->massAmount)) ComputeRun(q, false);
        if (RunHasData(q + 1)) TruncateRuns(q + 1);
    }
    return true;
}

bool ProjectBalancer::PromoteWarning(int r, int p) {
    BalancerRunEntry* e = GetEntry(r, p);
    if (e && e->warnings != 0) {
        // Every validity check needs flags 0, so moving the marks there makes the run incomplete:
        // warnings 0x20 gives flags 0x20 and warnings 0. The correction is cleared, while reading
        // and influence stay stored.
        e->flags |= e->warnings;
        e->warnings = 0;
        e->massAmount = e->massAngle = DBL_MAX;
        e->fixedAngle1 = e->fixedAngle2 = DBL_MAX;
        e->positionA = e->positionB = 0;
    }
    return IsRunComplete(r);
}

// no program calls this: one of the balancer project's run operations
void ProjectBalancer::PromoteWarnings(int r) {
    if (r < 0 || r >= RunCount()) return;
    for (int p = 0; p < static_cast<int>(PlaneCount()); ++p) PromoteWarning(r, p);
    if (!IsRunComplete(r)) TruncateRuns(r + 1);
}

} // namespace k2200
