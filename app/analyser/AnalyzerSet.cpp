/*
 * Keeps the buffers of one opened measuring place in step with the project's items. OpenAll and
 * OpenOne start through Begin, which empties the set, then append buffers and rebuild the raw
 * pointer list. The set owns its buffers but only borrows the project and the place, so both must
 * outlive their use here. Readings wait in the buffers with their notInFile flag set until
 * SaveData writes them. Code that touches a buffer's current reading takes that buffer's own
 * mutex, one buffer at a time.
 */
#include "app/analyser/AnalyzerSet.h"

#include <algorithm>
#include <cstdio>
#include <limits>

#include "core/buffers/CellWrapper.h"
#include "core/buffers/DataBuffer.h"
#include "core/files/FileSystem.h"
#include "core/log/Logger.h"
#include "core/projects/ProjectAnalyser.h"
#include "core/records/ItemNaming.h"
#include "core/records/MeasHeader.h"
#include "core/records/ProjectItem.h"
#include "core/text/CodePages.h"
#include "core/text/StringUtils.h"
#include "core/texts/MessagesSection.h"
#include "core/time/FileTime.h"
#include "platform/ResultCodes.h"
#include "settings/store/InstrumentGlobals.h"
#include "system/utils/UtilsError.h"

namespace {

// The valid flag of the item's cell is what puts a measurement in the set; a buffer can exist for
// one that is outside it.
bool in_set(const k2200::DataBuffer& b) { return b.Item().Cell().valid; }

} // namespace

AnalyzerSet::AnalyzerSet() = default;

AnalyzerSet::~AnalyzerSet() { Clear(); }

// Drops the raw pointers before the buffers they point to. The saved and single flags are left
// alone here; Begin resets them.
void AnalyzerSet::Clear() {
    project_ = nullptr;
    place_ = nullptr;
    raw_.clear();
    buffers_.clear();
}

// Clears before it checks its arguments, so a refused open leaves an empty set and not the
// previous place.
bool AnalyzerSet::Begin(k2200::ProjectAnalyser* project, k2200::k2200_item* place) {
    Clear();
    saved_ = false;
    single_ = false;
    if (!project || !place || place->Kind() != k2200::kItemMeasPlace) return false;
    project_ = project;
    place_ = place;
    return true;
}

// The item must not be null, as its id is read for the log. A measurement without a buffer is
// skipped and the rest of the place still opens.
void AnalyzerSet::Append(const k2200::k2200_item* item) {
    std::unique_ptr<k2200::DataBuffer> buffer = k2200::create_buffer_for_item(item, project_);
    if (!buffer) {
        k2200::app_log().Logf(1, "AnalyzerSet: no buffer for measurement %u", item->id);
        return;
    }
    buffers_.push_back(std::move(buffer));
}

// Must run after every change to the order or content of buffers_, since raw_ is what AllBuffers
// hands out and what the time searches walk.
void AnalyzerSet::Rebuild() {
    raw_.clear();
    for (const auto& b : buffers_) raw_.push_back(b.get());
}

bool AnalyzerSet::OpenAll(k2200::ProjectAnalyser* project, k2200::k2200_item* place, bool inSetOnly) {
    if (!Begin(project, place)) return false;
    for (const k2200::k2200_item* child : project_->GetChildren(place_->id)) {
        if (!child || child->Kind() != k2200::kItemMeasurement) continue;
        if (inSetOnly && !child->Cell().valid) continue;
        Append(child);
    }
    Rebuild();
    return true;
}

// An id the place lacks, or one of another kind, still gives true with an empty buffer list; false
// means only that Begin refused.
bool AnalyzerSet::OpenOne(k2200::ProjectAnalyser* project, k2200::k2200_item* place, uint32_t measurementId) {
    if (!Begin(project, place)) return false;
    single_ = true;
    const k2200::k2200_item* child = project_->GetChildOf(place_->id, measurementId);
    if (child && child->Kind() == k2200::kItemMeasurement) Append(child);
    Rebuild();
    return true;
}

std::string AnalyzerSet::ProjectPath() const { return project_ ? project_->GetPath() : std::string(); }

// False means there is no project path. A buffer whose file cannot be read is logged and does not
// change the result.
bool AnalyzerSet::OpenDataFiles() {
    const std::string path = ProjectPath();
    if (path.empty()) return false;
    const std::string folder = k2200::data_dir(path);
    for (const auto& b : buffers_)
        if (!b->Open(folder, path)) k2200::app_log().Logf(1, "AnalyzerSet: data of %u not read", b->ItemId());
    return true;
}

// The folder comes from the project passed in, not from project_, so references can be loaded from
// a different project than the one opened.
bool AnalyzerSet::LoadReferences(k2200::ProjectAnalyser* project) {
    const std::string path = project ? project->GetPath() : std::string();
    if (path.empty()) return false;
    const std::string folder = k2200::ref_dir(path);
    for (const auto& b : buffers_) b->LoadReference(folder);
    return true;
}

k2200::DataBuffer* AnalyzerSet::AddMeasurement(const k2200::DataCell& cell, uint32_t afterId, const std::string& name,
                                               const k2200::GraphSettings* graph) {
    if (!project_ || !place_) return nullptr;
    k2200::k2200_item* added = nullptr;
    const int code =
        project_->AddNew(&added, place_->id, afterId, name, k2200::kUtf8CodePageNumber, false);
    if (code != k2200::RC_OK || !added) {
        k2200::app_log().Logf(1, "AnalyzerSet: measurement not added (%d)", code);
        return nullptr;
    }
    // Works on a copy of the new item and hands it back through Update. Assigning the cell
    // replaces all of it, so the valid flag and status the project gave the new item are kept
    // aside and put back afterwards.
    k2200::k2200_item item(*added);
    const bool valid = item.Cell().valid;
    const uint8_t status = item.Cell().status;
    item.Cell() = cell;
    item.Cell().valid = valid;
    item.Cell().status = status;
    item.Cell().graph =
        graph ? *graph : InstrumentGlobals::Global().DefaultGraphSettings(cell.typeParam.IsStaticType());
    project_->Update(item, true);
    // The item is fetched from the project again, so the buffer is built on the updated item and
    // not on the local copy, which ends with this call.
    std::unique_ptr<k2200::DataBuffer> buffer = k2200::create_buffer_for_item(project_->GetItem(item.id), project_);
    if (!buffer) return nullptr;
    // The pointer is taken before ownership moves into the set. It stays good afterwards, because
    // moving a unique_ptr does not move the buffer.
    k2200::DataBuffer* raw = buffer.get();
    InsertAfter(afterId, std::move(buffer));
    return raw;
}

// With ids 5, 7, 9 and afterId 7, IndexOf gives 1 and the new buffer lands at index 2, between 7
// and 9. An unknown afterId gives 3, the buffer count, and the new buffer goes to the end.
void AnalyzerSet::InsertAfter(uint32_t afterId, std::unique_ptr<k2200::DataBuffer> buffer) {
    const size_t i = IndexOf(afterId);
    buffers_.insert(i < buffers_.size() ? buffers_.begin() + static_cast<std::ptrdiff_t>(i) + 1 : buffers_.end(),
                    std::move(buffer));
    Rebuild();
}

// The buffer goes first, so the set holds none for a measurement the project then deletes or
// hides. The project is asked even when no buffer has that id.
void AnalyzerSet::RemoveMeasurement(uint32_t id) {
    const size_t i = IndexOf(id);
    if (i < buffers_.size()) {
        buffers_.erase(buffers_.begin() + static_cast<std::ptrdiff_t>(i));
        Rebuild();
    }
    if (project_ && place_) project_->DeleteOrHide(place_->id, id);
}

// Both ids must have a buffer, otherwise neither the set nor the project changes. Only the owning
// pointers trade places, so pointers to the buffers held elsewhere stay valid. Without inProject
// the new order lives in this set alone.
void AnalyzerSet::Swap(uint32_t a, uint32_t b, bool inProject) {
    const size_t i = IndexOf(a);
    const size_t j = IndexOf(b);
    if (i >= buffers_.size() || j >= buffers_.size()) return;
    std::swap(buffers_[i], buffers_[j]);
    Rebuild();
    if (inProject && project_ && place_) project_->SwapItems(place_->id, a, b);
}

size_t AnalyzerSet::IndexOf(uint32_t id) const {
    for (size_t i = 0; i < buffers_.size(); ++i)
        if (buffers_[i]->ItemId() == id) return i;
    return buffers_.size();
}

k2200::DataBuffer* AnalyzerSet::Find(uint32_t id) const {
    const size_t i = IndexOf(id);
    return i < buffers_.size() ? buffers_[i].get() : nullptr;
}

// A reading is pending while it is not in the data file.
void AnalyzerSet::MarkAllPending() {
    for (const auto& b : buffers_) {
        std::lock_guard<std::recursive_mutex> guard(b->Mutex());
        if (b->hasData) b->notInFile = true;
    }
}

// The time must match exactly; current readings with another time stamp keep the flag they have.
void AnalyzerSet::MarkPendingAt(plat::FileTime time) {
    for (const auto& b : buffers_) {
        std::lock_guard<std::recursive_mutex> guard(b->Mutex());
        if (b->hasData && b->CurrentHeader().timeStamp == time) b->notInFile = true;
    }
}

bool AnalyzerSet::HasPending() const {
    return std::any_of(buffers_.begin(), buffers_.end(), [](const auto& b) { return b->hasData && b->notInFile; });
}

// no program calls this: the open set's interface keeps it; the route's start check asks the
// measurements' check marks (Analyzer::HasCheckedMeasurement)
bool AnalyzerSet::HasData() const {
    return std::any_of(buffers_.begin(), buffers_.end(), [](const auto& b) { return b->hasData; });
}

// no program calls this: the open set's interface keeps it; no screen step uses it
bool AnalyzerSet::AllHaveData() const {
    return std::all_of(buffers_.begin(), buffers_.end(), [](const auto& b) { return b->hasData; });
}

// Gives the first usable time in set order, which need not be the earliest. A zero time stamp
// counts as no time, and out is left untouched when the result is false.
bool AnalyzerSet::FirstTimeStamp(plat::FileTime& out, bool pendingOnly) const {
    for (const auto& b : buffers_) {
        std::lock_guard<std::recursive_mutex> guard(b->Mutex());
        if (!b->hasData || (pendingOnly && !b->notInFile)) continue;
        const plat::FileTime t = b->CurrentHeader().timeStamp;
        if (t != 0) {
            out = t;
            return true;
        }
    }
    return false;
}

void AnalyzerSet::GetTimeRange(plat::FileTime& first, plat::FileTime& last) const {
    // The start values are reversed on purpose, so the first record found replaces both. Without
    // any record first stays greater than last.
    first = std::numeric_limits<plat::FileTime>::max();
    last = 0;
    // Each buffer widens the range by its first and last record.
    for (k2200::DataBuffer* b : raw_) b->GetRecordTimeRange(first, last);
}

bool AnalyzerSet::NextReadingTime(plat::FileTime t, plat::FileTime& out) const {
    // The largest time stands for nothing found. For t = 100 and buffers whose next records are at
    // 130 and 120, best goes to 130 and then to 120. A buffer that leaves next as it was changes
    // nothing.
    plat::FileTime best = std::numeric_limits<plat::FileTime>::max();
    for (k2200::DataBuffer* b : raw_) {
        plat::FileTime next = best;
        // Step 0: the first record strictly later than t.
        b->GetNextRecordTime(t, next, 0);
        if (next > t) best = std::min(best, next);
    }
    if (best == std::numeric_limits<plat::FileTime>::max()) return false;
    out = best;
    return true;
}

bool AnalyzerSet::PreviousReadingTime(plat::FileTime t, plat::FileTime& out) const {
    // Mirror of the forward search: zero stands for nothing found, and the latest time before t
    // wins. With 80 and 95 before t = 100 the result is 95.
    plat::FileTime best = 0;
    for (k2200::DataBuffer* b : raw_) {
        plat::FileTime previous = 0;
        b->GetPreviousRecordTime(t, previous, 0);
        if (previous < t) best = std::max(best, previous);
    }
    if (best == 0) return false;
    out = best;
    return true;
}

void AnalyzerSet::CollectChannels(Channels& ac, Channels& dc, Channels& ac2, Channels& dc2) const {
    (void)ac2;
    (void)dc2;
    // Channels are added to what the caller's sets already hold, and one shared by several
    // measurements appears once. Measurements outside the set do not contribute.
    for (const auto& b : buffers_) {
        if (!in_set(*b)) continue;
        for (uint8_t c : b->CellParams().GetAcChannels()) ac.insert(c);
        for (uint8_t c : b->CellParams().GetDcChannels()) dc.insert(c);
    }
}

bool AnalyzerSet::MeasurementNameExists(const std::string& name) const {
    return std::any_of(buffers_.begin(), buffers_.end(),
                       // ASCII case folded; names are UTF-8 and the counter is ASCII.
                       [&](const auto& b) { return k2200::ascii_equal_no_case(b->Item().GetName(), name); });
}

// With VIB01 and Vib02 present, base "Vib" gives Vib03, as case is ignored. The counter has at
// least two digits and grows as needed, so 100 follows 99. If every counter up to 999999 is taken,
// base itself is returned.
std::string AnalyzerSet::MakeMeasurementName(const std::string& base) const {
    for (int n = 1; n < 1000000; ++n) {
        char counter[16];
        std::snprintf(counter, sizeof counter, "%02d", n);
        const std::string name = base + counter;
        if (!MeasurementNameExists(name)) return name;
    }
    return base;
}

void AnalyzerSet::ClearData() {
    if (!project_ || !place_) return;
    for (const auto& b : buffers_) {
        // A measurement the project fails to clear is logged, and its buffer is emptied all the
        // same. The item is refreshed last, so the buffer sees it as the clearing left it.
        if (const int r = project_->ClearMeasurement(place_->id, b->ItemId(), false); r != k2200::RC_OK)
            k2200::app_log().Logf(1, "AnalyzerSet: data of %u not cleared (%d)", b->ItemId(), r);
        b->Clear();
        b->RefreshItemFromProject();
    }
    project_->PurgeHidden(place_->id);
}

bool AnalyzerSet::SaveData() {
    if (!project_ || !place_) return false;
    const std::string path = ProjectPath();
    if (path.empty()) return false;
    const std::string folder = k2200::data_dir(path);
    if (k2200::make_dirs(folder) != k2200::RC_OK && !k2200::is_dir(folder)) return false;
    // The common time is fixed before anything is written: that of the first pending reading, or
    // the local clock when no pending reading has one.
    plat::FileTime time = 0;
    if (!FirstTimeStamp(time, true)) k2200::get_local_filetime(time);
    // The project goes to disk before the readings, so no record is written for a measurement the
    // saved project does not hold yet. If the save fails, the pending flags are untouched and a
    // later call can try again.
    if (project_->IsStructureModified() || project_->IsContentModified()) {
        // A project that cannot be saved stores no readings either; the
        // error was logged when it was made.
        try {
            utils::WrapUtilsErrors(k2200::texts::Messages.ErrSavingProject, "Error while saving project script",
                                   [&] { utils::ThrowOnError(project_->Save()); });
            // Set only when the project was really written here; storing readings in an unchanged
            // project leaves it as it was.
            saved_ = true;
        } catch (...) {
            return false;
        }
    }
    bool all = true;
    for (const auto& b : buffers_) {
        if (!in_set(*b)) continue;
        std::lock_guard<std::recursive_mutex> guard(b->Mutex());
        if (!b->hasData || !b->notInFile) continue;
        // One failed buffer makes the result false but does not stop the others from being stored.
        if (!b->SaveCurrentRecord(folder, time, path)) all = false;
    }
    return all;
}

// The pointers are borrowed from the set and end with their buffers, so they must not be kept
// across a removal, a Clear or a new open.
std::vector<k2200::DataBuffer*> AnalyzerSet::InSetBuffers() const {
    std::vector<k2200::DataBuffer*> out;
    for (const auto& b : buffers_)
        if (in_set(*b)) out.push_back(b.get());
    return out;
}

void AnalyzerSet::ClearBuffers() {
    for (const auto& b : buffers_) b->Clear();
}

void AnalyzerSet::ReloadItems() {
    for (const auto& b : buffers_) b->RefreshItemFromProject();
}

void AnalyzerSet::UpdatePlaceSettings(const k2200::MeasPlaceSettings& settings, bool force) {
    if (!project_ || !place_) return;
    // Equal settings return early, so the project gets no update for a change that is none.
    if (place_->Place() == settings) return;
    // Items made by the maker's PC database keep their settings unless forced.
    if ((place_->auxId != 0 || place_->cellId != 0) && !force) return;
    k2200::k2200_item copy(*place_);
    copy.Place() = settings;
    project_->Update(copy, true);
}

void AnalyzerSet::SyncFrom(const AnalyzerSet& other) {
    if (!project_ || !place_ || !other.project_) return;
    // With a shared project, items changed through the other set are read again first, so the
    // comparisons below use current cells.
    if (project_ == other.project_) ReloadItems();
    for (size_t i = 0; i < buffers_.size(); ++i) {
        k2200::DataBuffer& mine = *buffers_[i];
        for (size_t j = i; j < other.buffers_.size(); ++j) {
            const k2200::DataBuffer& theirs = *other.buffers_[j];
            if (theirs.ItemId() != mine.ItemId()) continue;
            // Graph settings and channel records are taken over only between compatible cell
            // parameters, since the same id alone does not show that both buffers hold the same
            // kind of data.
            if (mine.CellParams().IsCompatible(theirs.CellParams())) {
                if (!(mine.Item().Cell().graph == theirs.Item().Cell().graph))
                    mine.SetGraphSettings(theirs.Item().Cell().graph);
                for (unsigned ch = 0; ch < 4; ++ch) mine.SetChannelRecord(ch, theirs.GetChannelRecord(ch));
            }
            break;
        }
    }
}
