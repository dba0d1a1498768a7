/*
 * Holds one balancing job in memory and moves it to and from a little-endian binary file. Writing
 * and reading walk the same sequence of version, settings, flags, runs, trial weights,
 * corrections, residuals and tolerances, so a change to one side needs the same change on the
 * other. Runs index the result lists too: entry r of the corrections, residuals and tolerances
 * belongs to run r, while trial weights are indexed by plane. Getters answer an index out of range
 * with invalid or empty values, and the completeness checks are built on that. Amplitudes are held
 * as RMS and scaled on copies for display.
 */
#include "modules/balancing/AdvBalancerProject.h"

#include <algorithm>
#include <cmath>
#include <complex>

#include "core/balancer/BalancerSettings.h"
#include "core/files/FileSystem.h"
#include "core/files/Paths.h"
#include "core/files/SafeFiles.h"
#include "core/numeric/NumericHelpers.h"
#include "core/records/MeasHeader.h"
#include "core/streams/BlockReader.h"
#include "core/streams/BlockWriter.h"
#include "core/streams/StreamFile.h"
#include "core/streams/StreamMem.h"
#include "core/units/Phasor.h"
#include "platform/ByteOrder.h"

namespace k2200 {

namespace {

// Stored length of a reading: 4 bytes for the length itself plus three doubles, 4 + 3 x 8 = 28.
// The polar block below follows the same sum with two doubles, 4 + 2 x 8 = 20.
constexpr uint32_t kReadingBlock = 28;
constexpr uint32_t kPolarBlock = 20;
// Residuals have no length prefix. Their 24 bytes are 4 of flags, 4 of zeros and two doubles,
// which puts the doubles at offsets 8 and 16.
constexpr uint32_t kResidualBytes = 24;

// Goes through an explicit little-endian buffer, so the bytes in the file do not depend on the
// byte order of the machine.
bool write_u32(Stream& s, uint32_t v) {
    uint8_t b[4];
    plat::store_le(b, v);
    return s.Write(b, 4);
}

bool read_u32(Stream& s, uint32_t& v) {
    uint8_t b[4];
    if (!s.Read(b, 4)) return false;
    v = plat::load_le<uint32_t>(b);
    return true;
}

// Records the reason in the stream and returns false, so a reader can leave with "return
// fail(...)" and Load can pass on the stream's lastResult.
bool fail(Stream& s, ResultCode code) {
    s.lastResult = code;
    return false;
}

// A count read from the file: each counted item takes at least itemBytes, so a
// count the remaining bytes cannot hold is a damaged file (20), and a plane or
// point count above the window's limit too (30). Nothing is sized before this.
bool read_count(Stream& s, uint32_t& n, uint32_t itemBytes, uint32_t limit = UINT32_MAX) {
    if (!read_u32(s, n)) return false;
    if (n > limit) return fail(s, RC_CORRUPTED);
    // The product is formed in 64 bits because a 32-bit one could wrap: 0x40000000 items of 4
    // bytes would come out as 0 and pass. A negative remainder is rejected first, since casting it
    // to unsigned would make it look huge.
    const int64_t left = s.Size() - s.Tell();
    if (left < 0 || static_cast<uint64_t>(n) * itemBytes > static_cast<uint64_t>(left))
        return fail(s, RC_SIZE_MISMATCH);
    return true;
}

// NaN never equals itself, so a plain == would make two records with the same NaN value differ.
// Flags are left out here; residuals, whose flags are stored, compare them separately in the
// project's operator==.
bool equal_polar(const AdvBalancerPolar& a, const AdvBalancerPolar& b) {
    return equal_or_both_nan(a.magnitude, b.magnitude) && equal_or_both_nan(a.angle, b.angle);
}

bool equal_polars(const AdvPolarList& a, const AdvPolarList& b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), equal_polar);
}

// Entry order matters, and lists of different length are unequal because std::equal gets both end
// iterators. The flags of sets and entries take no part, as they are not stored.
bool equal_tolerance_sets(const AdvBalancerToleranceSet& a, const AdvBalancerToleranceSet& b) {
    return std::equal(a.entries.begin(), a.entries.end(), b.entries.begin(), b.entries.end(),
                      [](const AdvBalancerTolerance& x, const AdvBalancerTolerance& y) {
                          return (x.percent == y.percent || (std::isnan(x.percent) && std::isnan(y.percent))) &&
                                 std::equal(x.values.begin(), x.values.end(), y.values.begin(), y.values.end(),
                                            equal_or_both_nan);
                      });
}

bool polar_valid(const AdvBalancerPolar& p) { return is_valid_value(p.magnitude) && is_valid_value(p.angle); }

// Amplitude and phase decide completeness; a reading without a valid speed still counts as
// complete.
bool reading_complete(const AdvBalancerReading& r) {
    return is_valid_value(r.amplitude) && is_valid_value(r.phase);
}

} // namespace

// ---- records ----

AdvBalancerReading::AdvBalancerReading()
    : amplitude(invalid_value()), phase(invalid_value()), speed(invalid_value()) {}

// Starts out invalid rather than zero, so a value that was not set cannot be taken for a weight of
// 0 at 0 degrees.
AdvBalancerPolar::AdvBalancerPolar() : magnitude(invalid_value()), angle(invalid_value()) {}

// Raises the point count to the plane count but does not lower it, then cuts or pads the lists.
// With 3 planes, 1 point and channels {5}, the points become 3 and the channels {5, 0, 0}. Added
// planes get remove 1 and keep 0. The setters call this before indexing a list, because Read can
// leave lists whose lengths differ from the counts.
void AdvBalancerSettings::Normalise() {
    pointCount = std::max(pointCount, planeCount);
    channels.resize(pointCount, 0);
    removeTrial.resize(planeCount, 1);
    keepTrial.resize(planeCount, 0);
}

// The standard balancer keeps the phase sign in its byte setting and the
// sampling choice in its last unsigned setting.
void AdvBalancerSettings::FromBalancerSettings(const BalancerSettings& s) {
    vibrationUnit = s.vibrationUnit;
    detection = s.detection;
    speedUnit = s.speedUnit;
    massUnit = s.massUnit;
    // Folds any non-zero setting to 1, the same value that SetPhaseFlag stores.
    phaseSignFlag = s.settingB ? 1 : 0;
    sampling = s.settingD;
}

// Overwrites six fields of the target and leaves its others alone. Counts, channels, measuring
// mode, averages, resolution and the trial lists are not carried over in either direction.
void AdvBalancerSettings::ToBalancerSettings(BalancerSettings& s) const {
    s.vibrationUnit = vibrationUnit;
    s.detection = detection;
    s.speedUnit = speedUnit;
    s.massUnit = massUnit;
    s.settingB = phaseSignFlag;
    s.settingD = sampling;
}

// The 45 is eleven 32-bit words plus one byte: the block length, the two counts, three list
// lengths, detection, measuring mode, averages, resolution and sampling make 44, and the phase
// sign adds 1. With the 36-byte units, the default settings take 45 + 108 + 4 + 1 + 1 = 159 bytes.
// A field added to Write has to be added here as well.
uint32_t AdvBalancerSettings::StoredSize() const {
    return 45 + 3 * Unit::kSerializedSize + 4 * static_cast<uint32_t>(channels.size()) +
           static_cast<uint32_t>(removeTrial.size()) + static_cast<uint32_t>(keepTrial.size());
}

// The length is handed over at Open, before any field is written, so it has to be known in advance
// from StoredSize. The units write straight to the stream, yet their bytes lie inside the block
// and are part of that length. The && chain fixes the field order and stops at the first failure.
bool AdvBalancerSettings::Write(Stream& stream) const {
    BlockWriter block;
    const auto n = [](const auto& v) { return static_cast<uint32_t>(v.size()); };
    return block.Open(stream, StoredSize()) && block.WriteU32(planeCount) && block.WriteU32(pointCount) &&
           block.WriteU32(n(channels)) && block.WriteArray(channels.data(), n(channels)) &&
           vibrationUnit.Write(stream) && block.WriteU32(detection) && massUnit.Write(stream) &&
           speedUnit.Write(stream) && block.WriteU32(measMode) && block.WriteU32(averages) &&
           block.WriteU32(resolution) && block.WriteU32(n(removeTrial)) &&
           block.WriteArray(removeTrial.data(), n(removeTrial)) && block.WriteBool(phaseSignFlag != 0) &&
           block.WriteU32(n(keepTrial)) && block.WriteArray(keepTrial.data(), n(keepTrial)) &&
           block.WriteU32(sampling) && block.Close();
}

// Discards the current settings first, so a short block leaves defaults rather than values from an
// earlier job. It does not call Normalise: a block may hold 3 planes with a removeTrial list of 1
// entry, which is why the code that looks up these lists tests the index.
bool AdvBalancerSettings::Read(Stream& stream) {
    *this = AdvBalancerSettings();
    BlockReader block;
    if (!block.Open(stream)) return false;
    // A list read from the block: its count is checked against the limit and
    // the bytes left in the block before the list is sized.
    const auto readList = [&](auto& list, uint32_t itemBytes) {
        // A block that ends before the list keeps the default list, for example removeTrial {1}. A
        // stored count of 0 is different and gives an empty list.
        if (!block.HasMore()) return true;
        uint32_t count = 0;
        if (!block.ReadU32(count)) return false;
        if (count > kAdvMaxPlanesOrPoints) return fail(stream, RC_CORRUPTED);
        if (static_cast<int64_t>(count) * itemBytes > block.EndPosition() - stream.Tell())
            return fail(stream, RC_SIZE_MISMATCH);
        list.assign(count, {});
        return block.ReadArray(list.data(), count);
    };
    if (!block.ReadU32(planeCount) || !block.ReadU32(pointCount)) return false;
    // Normalise later sizes the lists from these two counts, so a damaged value let through here
    // would turn into a very large allocation.
    if (planeCount > kAdvMaxPlanesOrPoints || pointCount > kAdvMaxPlanesOrPoints)
        return fail(stream, RC_CORRUPTED);
    if (!readList(channels, 4) || !block.ReadNested(vibrationUnit) || !block.ReadU32(detection) ||
        !block.ReadNested(massUnit) || !block.ReadNested(speedUnit) || !block.ReadU32(measMode) ||
        !block.ReadU32(averages) || !block.ReadU32(resolution) || !readList(removeTrial, 1) ||
        !block.ReadBool(phaseSignFlag) || !readList(keepTrial, 1) || !block.ReadU32(sampling))
        return false;
    return block.Close();
}

bool AdvBalancerSettings::operator==(const AdvBalancerSettings& o) const {
    return planeCount == o.planeCount && pointCount == o.pointCount && channels == o.channels &&
           vibrationUnit == o.vibrationUnit && detection == o.detection && massUnit == o.massUnit &&
           speedUnit == o.speedUnit && measMode == o.measMode && averages == o.averages &&
           resolution == o.resolution && removeTrial == o.removeTrial && phaseSignFlag == o.phaseSignFlag &&
           keepTrial == o.keepTrial && sampling == o.sampling;
}

// ---- project ----

AdvBalancerProject::AdvBalancerProject() : corrections_(2), residuals_(2) {}

std::string AdvBalancerProject::FilePath() const { return path_join(path_, kFileName); }

// Stops at the first failed write and may leave a partial record in the stream. Save therefore
// points it at memory and touches the file after the whole record is built.
bool AdvBalancerProject::Write(Stream& s) const {
    if (!write_u32(s, kVersion) || !settings_.Write(s) || !write_u32(s, errorFlags_) ||
        !write_u32(s, warningFlags_))
        return false;
    const auto count = [&](size_t n) { return write_u32(s, static_cast<uint32_t>(n)); };
    const auto polar = [&](const AdvBalancerPolar& p) {
        BlockWriter b;
        return b.Open(s, kPolarBlock) && b.WriteF64(p.magnitude) && b.WriteF64(p.angle) && b.Close();
    };
    // Outer and inner counts are written even when they are 0, so that the reader can tell an
    // empty run from the start of the next container.
    if (!count(runs_.size())) return false;
    for (const AdvBalancerRun& run : runs_) {
        if (!count(run.size())) return false;
        for (const AdvBalancerReading& r : run) {
            BlockWriter b;
            if (!b.Open(s, kReadingBlock) || !b.WriteF64(r.amplitude) || !b.WriteF64(r.phase) ||
                !b.WriteF64(r.speed) || !b.Close())
                return false;
        }
    }
    if (!count(trialWeights_.size())) return false;
    for (const AdvBalancerPolar& w : trialWeights_)
        if (!polar(w)) return false;
    if (!count(corrections_.size())) return false;
    for (const auto& run : corrections_) {
        if (!count(run.size())) return false;
        for (const AdvPolarList& sol : run) {
            if (!count(sol.size())) return false;
            for (const AdvBalancerPolar& p : sol)
                if (!polar(p)) return false;
        }
    }
    if (!count(residuals_.size())) return false;
    for (const auto& run : residuals_) {
        if (!count(run.size())) return false;
        for (const AdvPolarList& sol : run) {
            if (!count(sol.size())) return false;
            for (const AdvBalancerPolar& p : sol) {
                // Zeroing the buffer gives the four reserved bytes between flags and magnitude a
                // fixed value; without it they would carry whatever was on the stack.
                uint8_t b[kResidualBytes] = {};
                plat::store_le(b, p.flags);
                plat::store_le(b + 8, p.magnitude);
                plat::store_le(b + 16, p.angle);
                if (!s.Write(b, kResidualBytes)) return false;
            }
        }
    }
    if (!count(tolerances_.size())) return false;
    for (const auto& run : tolerances_) {
        if (!count(run.size())) return false;
        for (const AdvBalancerToleranceSet& set : run) {
            // The outer length must be known before the entries are written, so it is summed
            // first: 8 for length and entry count, then 12 + 8 n per entry. Three entries with 2
            // values each give 8 + 3 x 28 = 92. The 12 + 8 n passed to the inner block below has
            // to follow the same formula.
            uint32_t length = 8;
            for (const AdvBalancerTolerance& e : set.entries) length += 12 + 8 * static_cast<uint32_t>(e.values.size());
            BlockWriter b;
            if (!b.Open(s, length) || !b.WriteU32(static_cast<uint32_t>(set.entries.size()))) return false;
            for (const AdvBalancerTolerance& e : set.entries) {
                const auto n = static_cast<uint32_t>(e.values.size());
                BlockWriter inner;
                if (!inner.Open(s, 12 + 8 * n) || !inner.WriteF32(e.percent) || !inner.WriteU32(n) ||
                    !inner.WriteArray(e.values.data(), n) || !inner.Close())
                    return false;
            }
            if (!b.Close()) return false;
        }
    }
    return true;
}

// Each container stops at its first failure, keeping what it read; reading goes
// on with the next one.
void AdvBalancerProject::ReadContainers(Stream& s) {
    // Returns nothing, so damage in the containers does not make Load fail; the job opens with the
    // parts that could be read.
    uint32_t n = 0;
    if (!read_u32(s, errorFlags_) || !read_u32(s, warningFlags_)) return;
    const auto polar = [&](AdvBalancerPolar& p) {
        BlockReader b;
        return b.Open(s) && b.ReadF64(p.magnitude) && b.ReadF64(p.angle) && b.Close();
    };
    // Runs.
    if (read_count(s, n, 4)) {
        for (uint32_t r = 0; r < n; ++r) {
            uint32_t m = 0;
            if (!read_count(s, m, kReadingBlock, kAdvMaxPlanesOrPoints)) break;
            // Filled as a local and appended once all its readings are in, so a run cut off
            // halfway is dropped instead of appearing with invalid points.
            AdvBalancerRun run(m);
            bool ok = true;
            for (AdvBalancerReading& x : run) {
                BlockReader b;
                ok = b.Open(s) && b.ReadF64(x.amplitude) && b.ReadF64(x.phase) && b.ReadF64(x.speed) && b.Close();
                if (!ok) break;
            }
            if (!ok) break;
            runs_.push_back(std::move(run));
        }
    }
    // Trial weights.
    if (read_count(s, n, kPolarBlock, kAdvMaxPlanesOrPoints)) {
        for (uint32_t i = 0; i < n; ++i) {
            AdvBalancerPolar w;
            if (!polar(w)) break;
            trialWeights_.push_back(w);
        }
    }
    // Corrections and residuals share their nesting.
    const auto readResults = [&](std::vector<std::vector<AdvPolarList>>& out, uint32_t itemBytes,
                                 const auto& readItem) {
        // Drops the constructor's two empty entries before the count is read, so the result has as
        // many runs as the file provides, and none if the count fails.
        out.clear();
        uint32_t runs = 0;
        if (!read_count(s, runs, 4)) return;
        for (uint32_t r = 0; r < runs; ++r) {
            uint32_t sols = 0;
            if (!read_count(s, sols, 4)) return;
            // The run is appended before its solutions, so solutions read before a failure are
            // kept. Just the solution being read at that moment is lost.
            out.emplace_back();
            for (uint32_t k = 0; k < sols; ++k) {
                uint32_t m = 0;
                if (!read_count(s, m, itemBytes, kAdvMaxPlanesOrPoints)) return;
                AdvPolarList list(m);
                for (AdvBalancerPolar& p : list)
                    if (!readItem(p)) return;
                out.back().push_back(std::move(list));
            }
        }
    };
    readResults(corrections_, kPolarBlock, polar);
    readResults(residuals_, kResidualBytes, [&](AdvBalancerPolar& p) {
        uint8_t b[kResidualBytes];
        if (!s.Read(b, kResidualBytes)) return false;
        p.flags = plat::load_le<uint32_t>(b);
        p.magnitude = plat::load_le<double>(b + 8);
        p.angle = plat::load_le<double>(b + 16);
        return true;
    });
    // Tolerances.
    uint32_t runs = 0;
    if (!read_count(s, runs, 4)) return;
    for (uint32_t r = 0; r < runs; ++r) {
        uint32_t sets = 0;
        // The smallest set is 8 bytes, its length and an entry count of 0, which bounds how many
        // sets the remaining bytes can hold.
        if (!read_count(s, sets, 8)) return;
        tolerances_.emplace_back();
        for (uint32_t k = 0; k < sets; ++k) {
            AdvBalancerToleranceSet set;
            BlockReader b;
            uint32_t entries = 0;
            if (!b.Open(s) || !b.ReadU32(entries)) return;
            // An entry takes at least 12 bytes: length, percent and value count. The comparison
            // uses the end of this set's block rather than the end of the file, so a count cannot
            // claim bytes of the next set.
            if (static_cast<int64_t>(entries) * 12 > b.EndPosition() - s.Tell()) return;
            for (uint32_t e = 0; e < entries; ++e) {
                AdvBalancerTolerance t;
                BlockReader inner;
                uint32_t values = 0;
                if (!inner.Open(s) || !inner.ReadF32(t.percent) || !inner.ReadU32(values)) return;
                // Both tests come before the list is sized. The 64-bit product matters because the
                // value count is still unchecked when it is multiplied.
                if (values > kAdvMaxPlanesOrPoints || static_cast<int64_t>(values) * 8 > inner.EndPosition() - s.Tell())
                    return;
                t.values.assign(values, 0.0);
                if (!inner.ReadArray(t.values.data(), values) || !inner.Close()) return;
                set.entries.push_back(std::move(t));
            }
            if (!b.Close()) return;
            tolerances_.back().push_back(std::move(set));
        }
    }
}

// Replaces the whole job. The path is set as the last step, so after a failed load the project has
// defaults and no path, and a following Save returns RC_NOTHING_TO_WORK_ON instead of writing
// defaults to disk.
ResultCode AdvBalancerProject::Load(const std::string& directory) {
    *this = AdvBalancerProject();
    const std::string path = path_join(directory, kFileName);
    // Has to run before the open, so that a file it puts back in place is the one that gets read.
    restore_safe_copy(path);
    StreamFile file;
    if (!file.OpenRead(path)) return file.lastResult;
    uint32_t version = 0;
    if (!read_u32(file, version)) return file.lastResult;
    if (version != kVersion) return RC_BAD_VERSION;
    if (!settings_.Read(file)) {
        // Running out of data inside the settings is reported as a size mismatch. Settings that
        // were read in part are then discarded, unlike the containers, where partial content is
        // kept.
        const ResultCode rc = file.lastResult == RC_END_OF_DATA ? RC_SIZE_MISMATCH : file.lastResult;
        *this = AdvBalancerProject();
        return rc;
    }
    ReadContainers(file);
    path_ = directory;
    return RC_OK;
}

// Serialises into a byte vector first. If Write fails, the function returns before the file on
// disk is touched.
ResultCode AdvBalancerProject::Save() {
    if (path_.empty()) return RC_NOTHING_TO_WORK_ON;
    std::vector<uint8_t> bytes;
    StreamMem memory;
    memory.OpenVector(&bytes);
    if (!Write(memory)) return memory.lastResult;
    return write_file_safe(FilePath(), std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

ResultCode AdvBalancerProject::SaveAs(const std::string& directory) {
    // A folder that is already there is the folder to save into.
    if (const ResultCode rc = make_dirs(directory); rc != RC_OK && rc != RC_EXISTS) return rc;
    // The new path is taken before saving and stays in place if the save fails, so a later Save
    // aims at the new folder.
    path_ = directory;
    return Save();
}

// Compares stored content: the path and the flags of readings, trial weights and corrections are
// ignored, so a job equals its copy saved elsewhere. Residual flags are compared because Write
// stores them.
bool AdvBalancerProject::operator==(const AdvBalancerProject& o) const {
    const auto runsEqual = [](const AdvBalancerRun& a, const AdvBalancerRun& b) {
        return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                          [](const AdvBalancerReading& x, const AdvBalancerReading& y) {
                              return equal_or_both_nan(x.amplitude, y.amplitude) &&
                                     equal_or_both_nan(x.phase, y.phase) && equal_or_both_nan(x.speed, y.speed);
                          });
    };
    // Compares two levels of lists, run by run and then solution by solution, including their
    // lengths. The given function decides on the innermost element.
    const auto nested = [](const auto& a, const auto& b, const auto& eq) {
        return std::equal(a.begin(), a.end(), b.begin(), b.end(), [&](const auto& x, const auto& y) {
            return std::equal(x.begin(), x.end(), y.begin(), y.end(), eq);
        });
    };
    const auto residualsEqual = [](const AdvPolarList& a, const AdvPolarList& b) {
        return equal_polars(a, b) && std::equal(a.begin(), a.end(), b.begin(), b.end(),
                                                [](const auto& x, const auto& y) { return x.flags == y.flags; });
    };
    return settings_ == o.settings_ && errorFlags_ == o.errorFlags_ && warningFlags_ == o.warningFlags_ &&
           std::equal(runs_.begin(), runs_.end(), o.runs_.begin(), o.runs_.end(), runsEqual) &&
           equal_polars(trialWeights_, o.trialWeights_) && nested(corrections_, o.corrections_, equal_polars) &&
           nested(residuals_, o.residuals_, residualsEqual) &&
           nested(tolerances_, o.tolerances_, equal_tolerance_sets);
}

// ---- settings ----

void AdvBalancerProject::SetPhaseFlag(bool on) {
    if (runs_.empty()) settings_.phaseSignFlag = on ? 1 : 0;
}

// Normalise gives the list one entry per plane, which makes the index valid after the range test.
// A plane out of range is ignored without notice.
void AdvBalancerProject::SetRemoveTrial(uint32_t plane, bool on) {
    settings_.Normalise();
    if (plane < settings_.planeCount) settings_.removeTrial[plane] = on ? 1 : 0;
}

void AdvBalancerProject::SetKeepTrial(uint32_t plane, bool on) {
    settings_.Normalise();
    if (plane < settings_.planeCount) settings_.keepTrial[plane] = on ? 1 : 0;
}

// Returns -1 for an unknown point, which reads the same as a point without a channel, since
// negative numbers mean none.
int32_t AdvBalancerProject::GetChannel(uint32_t point) const {
    return point < settings_.channels.size() ? settings_.channels[point] : -1;
}

void AdvBalancerProject::SetChannel(uint32_t point, int32_t channel) {
    settings_.Normalise();
    if (point < settings_.pointCount) settings_.channels[point] = channel;
}

namespace {

// A plane missing from the list counts as removed, matching the 1 that Normalise fills in.
bool removed(const AdvBalancerSettings& s, uint32_t plane) {
    return plane >= s.removeTrial.size() || s.removeTrial[plane] != 0;
}

// A weight stays on if it is not removed at all, or if it is marked to be kept and another trial
// follows. With 2 planes, both removed and both marked keep, plane 0 stays on (0 + 1 < 2) but
// plane 1 does not (1 + 1 < 2 fails), as the last plane has no next trial run.
bool stays_on(const AdvBalancerSettings& s, uint32_t plane) {
    const bool keep = plane < s.keepTrial.size() && s.keepTrial[plane] != 0;
    return !removed(s, plane) || (keep && plane + 1 < s.planeCount);
}

} // namespace

bool AdvBalancerProject::TrialStaysOn(uint32_t plane) const { return stays_on(settings_, plane); }

// Compares the resulting procedure rather than the raw bytes. Changing the keep mark of the last
// plane, or of a plane whose weight is not removed, gives no difference and is not reported.
int32_t AdvBalancerProject::FirstChangedPlane(const AdvBalancerSettings& s) const {
    for (uint32_t i = 0; i < settings_.planeCount; ++i)
        if (removed(settings_, i) != removed(s, i) || stays_on(settings_, i) != stays_on(s, i))
            return static_cast<int32_t>(i + 1);
    return -1;
}

// Without runs there is nothing to lose, so the answer is false whatever the counts are.
bool AdvBalancerProject::NeedsReset(const AdvBalancerSettings& s) const {
    return HasRuns() && (s.planeCount != settings_.planeCount || s.pointCount != settings_.pointCount);
}

// ---- channel groups ----

uint32_t AdvBalancerProject::GroupEnd(uint32_t start) const {
    const std::vector<int32_t>& ch = settings_.channels;
    const auto count = static_cast<uint32_t>(ch.size());
    for (uint32_t i = start + 1; i < count; ++i) {
        if (ch[i] < 0) continue;
        for (uint32_t j = start; j < i; ++j)
            if (ch[j] == ch[i]) return i;
    }
    return std::max(count, start);
}

// Walks the groups from the beginning, because where one starts depends on where the one before it
// ended. A point past the last channel ends up with the last group, so callers cannot rely on the
// range containing the point.
void AdvBalancerProject::FindGroup(uint32_t point, uint32_t& from, uint32_t& to) const {
    from = 0;
    to = GroupEnd(0);
    while (!(from <= point && point < to) && to < settings_.channels.size()) {
        from = to;
        to = GroupEnd(to);
    }
}

// Returns false when there are no channels, the one case in which the first group is empty.
bool AdvBalancerProject::FirstGroup(uint32_t& from, uint32_t& to) const {
    from = 0;
    to = GroupEnd(0);
    return to > from;
}

// Expects the range left by FirstGroup, FindGroup or an earlier call, as the next group starts at
// "to". At the end it returns false and leaves both values unchanged.
bool AdvBalancerProject::NextGroup(uint32_t& from, uint32_t& to) const {
    if (to >= settings_.channels.size()) return false;
    from = to;
    to = GroupEnd(to);
    return true;
}

bool AdvBalancerProject::NextGroupWrap(uint32_t& from, uint32_t& to) const {
    return NextGroup(from, to) || FirstGroup(from, to);
}

bool AdvBalancerProject::HasSeveralGroups() const { return GroupEnd(0) < settings_.channels.size(); }

// ---- runs ----

AdvBalancerReading AdvBalancerProject::GetReading(uint32_t run, uint32_t point) const {
    if (run < runs_.size() && point < runs_[run].size()) return runs_[run][point];
    return {};
}

// Converts from RMS, the form in which amplitudes are held, to the detection in the settings. A
// detection of 0 means not set and falls back to the caller's default.
double AdvBalancerProject::DisplayFactor(int32_t defaultDetection) const {
    const int32_t to = settings_.detection != 0 ? static_cast<int32_t>(settings_.detection) : defaultDetection;
    return detect_factor(kDetectRms, to);
}

AdvBalancerReading AdvBalancerProject::GetReadingForDisplay(uint32_t run, uint32_t point,
                                                            int32_t defaultDetection) const {
    AdvBalancerReading r = GetReading(run, point);
    // Scales the local copy and skips invalid amplitudes, so the stored reading stays RMS. Writing
    // a displayed reading back through SetReading would apply the factor for good.
    if (is_valid_value(r.amplitude)) r.amplitude *= DisplayFactor(defaultDetection);
    return r;
}

// Grows the lists as needed. On an empty job, storing run 2, point 1 creates runs 0 and 1 without
// readings and run 2 with two, the first of them invalid. Results already stored for the run are
// not touched; ClearResults does that.
void AdvBalancerProject::SetReading(uint32_t run, uint32_t point, const AdvBalancerReading& reading) {
    if (runs_.size() <= run) runs_.resize(run + 1);
    if (runs_[run].size() <= point) runs_[run].resize(point + 1);
    runs_[run][point] = reading;
}

// Keeps the first n runs and the results that belong to them. Flags are cleared only if a run is
// really dropped.
void AdvBalancerProject::TruncateRuns(uint32_t n) {
    if (n < runs_.size()) {
        ClearFlags();
        runs_.resize(n);
    }
    if (n < corrections_.size()) corrections_.resize(n);
    if (n < residuals_.size()) residuals_.resize(n);
    if (n < tolerances_.size()) tolerances_.resize(n);
    // Run 0 is measured without a trial weight and run k belongs to the weight of plane k - 1, so
    // n runs go with n - 1 weights: 3 runs keep the weights of planes 0 and 1. The test for 0
    // prevents the unsigned subtraction from wrapping.
    const uint32_t keep = n == 0 ? 0 : n - 1;
    if (keep < trialWeights_.size()) trialWeights_.resize(keep);
}

void AdvBalancerProject::ClearRuns() {
    runs_.clear();
    trialWeights_.clear();
    corrections_.clear();
    residuals_.clear();
    tolerances_.clear();
    ClearFlags();
}

// Takes the first valid speed in run order and then point order, so the initial run supplies the
// reference whenever it has one.
double AdvBalancerProject::GetReferenceSpeed() const {
    for (const AdvBalancerRun& run : runs_)
        for (const AdvBalancerReading& r : run)
            if (is_valid_value(r.speed)) return r.speed;
    return invalid_value();
}

// Returns 0 when the run is missing or has no valid amplitude, which cannot be told apart from a
// measured 0.
double AdvBalancerProject::MaxAmplitude(uint32_t run) const {
    double m = 0.0;
    if (run < runs_.size())
        for (const AdvBalancerReading& r : runs_[run])
            if (is_valid_value(r.amplitude)) m = std::max(m, r.amplitude);
    return m;
}

bool AdvBalancerProject::RunAmplitudesValid(uint32_t run) const {
    for (uint32_t p = 0; p < PointCount(); ++p)
        if (!is_valid_value(GetReading(run, p).amplitude)) return false;
    return true;
}

// The range excludes "to". An empty range gives false here but true in AllComplete.
bool AdvBalancerProject::AnyComplete(uint32_t run, uint32_t from, uint32_t to) const {
    for (uint32_t p = from; p < to; ++p)
        if (reading_complete(GetReading(run, p))) return true;
    return false;
}

bool AdvBalancerProject::AllComplete(uint32_t run, uint32_t from, uint32_t to) const {
    for (uint32_t p = from; p < to; ++p)
        if (!reading_complete(GetReading(run, p))) return false;
    return true;
}

// Looks at solution 0 alone; further solutions do not affect the answer.
bool AdvBalancerProject::CorrectionComplete(uint32_t run) const {
    for (uint32_t k = 0; k < PlaneCount(); ++k)
        if (!polar_valid(GetCorrection(run, 0, k))) return false;
    return true;
}

// Before the last trial run, complete readings are enough. From that run on, a correction for each
// plane is needed as well: with 2 planes, runs 0 and 1 need readings, and run 2 and later need
// both.
bool AdvBalancerProject::ResultReady(uint32_t run) const {
    return RunComplete(run) && (run < PlaneCount() || CorrectionComplete(run));
}

// ---- trial weights ----

AdvBalancerPolar AdvBalancerProject::GetTrialWeight(uint32_t plane) const {
    AdvBalancerPolar w;
    if (plane < trialWeights_.size()) w = trialWeights_[plane];
    if (!is_valid_value(w.angle)) w.angle = 0.0;
    return w;
}

void AdvBalancerProject::SetTrialWeight(uint32_t plane, double mass, double angle) {
    if (plane >= PlaneCount()) return;
    // Planes skipped over get an invalid mass at angle 0, so entering plane 1 first does not make
    // plane 0 look like a weight of 0.
    if (trialWeights_.size() <= plane) trialWeights_.resize(plane + 1, AdvBalancerPolar(invalid_value(), 0.0));
    trialWeights_[plane] = AdvBalancerPolar(mass, angle);
}

// ---- results ----

AdvBalancerPolar AdvBalancerProject::GetCorrection(uint32_t run, uint32_t solution, uint32_t plane) const {
    const AdvPolarList list = GetCorrections(run, solution);
    return plane < list.size() ? list[plane] : AdvBalancerPolar();
}

AdvPolarList AdvBalancerProject::GetCorrections(uint32_t run, uint32_t solution) const {
    if (run < corrections_.size() && solution < corrections_[run].size()) return corrections_[run][solution];
    return {};
}

// Returns the amplitude scaled for display, whereas GetResiduals hands out the stored RMS values.
AdvBalancerPolar AdvBalancerProject::GetResidual(uint32_t run, uint32_t solution, uint32_t point,
                                                 int32_t defaultDetection) const {
    const AdvPolarList list = GetResiduals(run, solution);
    AdvBalancerPolar p = point < list.size() ? list[point] : AdvBalancerPolar();
    if (is_valid_value(p.magnitude)) p.magnitude *= DisplayFactor(defaultDetection);
    return p;
}

AdvPolarList AdvBalancerProject::GetResiduals(uint32_t run, uint32_t solution) const {
    if (run < residuals_.size() && solution < residuals_[run].size()) return residuals_[run][solution];
    return {};
}

AdvBalancerToleranceSet AdvBalancerProject::GetTolerance(uint32_t run, uint32_t solution,
                                                         int32_t defaultDetection) const {
    if (run >= tolerances_.size() || solution >= tolerances_[run].size()) return {};
    // Works on a copy, so repeated calls do not multiply the factor into the stored limits. The
    // percentages are not scaled.
    AdvBalancerToleranceSet set = tolerances_[run][solution];
    const double f = DisplayFactor(defaultDetection);
    for (AdvBalancerTolerance& e : set.entries)
        for (double& v : e.values)
            if (is_valid_value(v)) v *= f;
    return set;
}

// Replaces the three results of a run together, so none is left over from an earlier calculation.
// Runs skipped over get empty entries, which the getters report as having no result.
void AdvBalancerProject::StoreResults(uint32_t run, std::vector<AdvPolarList> corrections,
                                      std::vector<AdvPolarList> residuals,
                                      std::vector<AdvBalancerToleranceSet> tolerances) {
    if (corrections_.size() <= run) corrections_.resize(run + 1);
    if (residuals_.size() <= run) residuals_.resize(run + 1);
    if (tolerances_.size() <= run) tolerances_.resize(run + 1);
    corrections_[run] = std::move(corrections);
    residuals_[run] = std::move(residuals);
    tolerances_[run] = std::move(tolerances);
}

// Empties the entries but keeps their places, because erasing them would shift the results of
// later runs onto the wrong run number.
void AdvBalancerProject::ClearResults(uint32_t run) {
    if (run < corrections_.size()) corrections_[run].clear();
    if (run < residuals_.size()) residuals_[run].clear();
    if (run < tolerances_.size()) tolerances_[run].clear();
}

} // namespace k2200
