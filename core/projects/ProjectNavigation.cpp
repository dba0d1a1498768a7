// Walking and querying the item list of an analyser project.
#include <cstdio>

#include "core/files/FileSystem.h"
#include "core/files/Paths.h"
#include "core/projects/ProjectAnalyser.h"
#include "core/records/ItemNaming.h"
#include "core/text/CodePages.h"

namespace k2200 {

// ---- enumerators ----

ProjectAnalyser::Enumerator::Enumerator(const ItemList& items, unsigned position)
    : items_(&items), position_(position) {
    // start_ stays unset when the position is past the end, which makes the derived enumerators
    // invalid from the outset. Lookups rely on this: IndexOf returns the item count for an unknown
    // id, and the walk is then empty. The enumerator points into the list, so items must not be
    // added or removed during a walk.
    if (Inside()) start_ = &At(position_);
}

k2200_item* ProjectAnalyser::Enumerator::Current() const {
    return Inside() ? (*items_)[position_].get() : nullptr;
}

ProjectAnalyser::EnumeratorItems::EnumeratorItems(const ItemList& items, unsigned position)
    : Enumerator(items, position) {}

// Relies on the list being in depth-first order with kinds growing downwards. The subtree is the
// start item plus the following items of a higher kind. With kinds 1, 2, 3, 3, 2 and a start at
// position 1, positions 1 to 3 are valid and position 4 ends the walk, since 2 is not above 2.
bool ProjectAnalyser::EnumeratorItems::IsValid() const {
    if (!Inside() || !start_) return false;
    const k2200_item& item = At(position_);
    return &item == start_ || item.Kind() > start_->Kind();
}

void ProjectAnalyser::EnumeratorItems::Next() { ++position_; }

ProjectAnalyser::EnumeratorChildren::EnumeratorChildren(const ItemList& items, unsigned position)
    : Enumerator(items, position) {
    // Steps past the parent, so the first child is expected directly behind it.
    if (start_) ++position_;
}

bool ProjectAnalyser::EnumeratorChildren::IsValid() const {
    return Inside() && start_ && At(position_).parentId == start_->id;
}

// Skips grandchildren and deeper items until the next child. An item whose kind is not above that
// of the parent lies outside the subtree; the walk stops there and IsValid then fails on its
// parent id.
void ProjectAnalyser::EnumeratorChildren::Next() {
    if (!start_) return;
    for (++position_; Inside(); ++position_) {
        const k2200_item& item = At(position_);
        if (item.Kind() <= start_->Kind() || item.parentId == start_->id) return;
    }
}

ProjectAnalyser::EnumeratorSiblings::EnumeratorSiblings(const ItemList& items, unsigned position)
    : Enumerator(items, position) {
    // Moves off the start item at once, so the walk gives only the siblings after it, not the item
    // itself or earlier ones.
    if (start_) Next();
}

bool ProjectAnalyser::EnumeratorSiblings::IsValid() const {
    return Inside() && start_ && At(position_).parentId == start_->parentId;
}

void ProjectAnalyser::EnumeratorSiblings::Next() {
    if (!start_) return;
    for (++position_; Inside(); ++position_) {
        const k2200_item& item = At(position_);
        // A lower kind than that of the start item means the parent's subtree has ended. Stopping
        // here avoids a scan of the rest of the list.
        if (item.Kind() < start_->Kind()) return;
        if (item.parentId == start_->parentId) return;
    }
}

// Uses up the enumerator. The pointers returned still belong to the project's item list.
std::vector<k2200_item*> ProjectAnalyser::Collect(Enumerator& e) {
    std::vector<k2200_item*> out;
    for (; e.IsValid(); e.Next()) out.push_back(e.Current());
    return out;
}

// ---- lookups ----

unsigned ProjectAnalyser::IndexOf(uint32_t id) const {
    const unsigned count = GetItemCount();
    if (id == kNoId) return count;
    auto it = index_.find(id);
    // index_ serves only as a hint: an entry is used when it is in range and the item there still
    // has the id. A stale or missing entry falls back to the linear scan, so the answer stays
    // right while the index lags behind the list.
    if (it != index_.end() && it->second < count && items_[it->second]->id == id) return it->second;
    for (unsigned p = 0; p < count; ++p)
        if (items_[p]->id == id) return p;
    return count;
}

k2200_item* ProjectAnalyser::GetItem(uint32_t id) const { return GetItemAt(IndexOf(id)); }

k2200_item* ProjectAnalyser::GetItemAt(unsigned position) const {
    return position < GetItemCount() ? items_[position].get() : nullptr;
}

std::vector<k2200_item*> ProjectAnalyser::GetItems() const {
    std::vector<k2200_item*> out;
    out.reserve(items_.size());
    for (const auto& item : items_) out.push_back(item.get());
    return out;
}

// An empty project answers 3, while IsMachineRoot answers false for it.
int ProjectAnalyser::GetRootKind() const { return items_.empty() ? 3 : static_cast<int>(items_[0]->Kind()); }

bool ProjectAnalyser::IsMachineRoot() const { return !items_.empty() && items_[0]->Kind() < 2; }

// no program calls this: one of the item tree's root queries
bool ProjectAnalyser::IsRootLinked() const {
    return !items_.empty() && (items_[0]->auxId != 0 || items_[0]->cellId != 0);
}

k2200_item* ProjectAnalyser::GetParent(uint32_t id) const {
    const unsigned p = IndexOf(id);
    // Position 0 has no parent here even though its parentId may be its own id, as IsInOrderAt
    // accepts for a root.
    if (p == 0 || p >= GetItemCount()) return nullptr;
    return GetItem(items_[p]->parentId);
}

k2200_item* ProjectAnalyser::GetMachine(uint32_t id) const {
    unsigned p = IndexOf(id);
    // Each step goes one level up; more steps than items means a cycle.
    for (unsigned steps = 0; steps <= GetItemCount(); ++steps) {
        if (p == 0 || p >= GetItemCount()) return nullptr;
        if (items_[p]->Kind() == kItemMachine) return items_[p].get();
        p = IndexOf(items_[p]->parentId);
    }
    return nullptr;
}

// no program calls this: one of the item tree's lookups
k2200_item* ProjectAnalyser::FindByCellId(uint32_t cellId) const {
    for (const auto& item : items_)
        if (item->Kind() != kItemMeasurement && item->cellId == cellId) return item.get();
    return nullptr;
}

// Checks the direct parent only; an item deeper below parentId gives null.
k2200_item* ProjectAnalyser::GetChildOf(uint32_t parentId, uint32_t id) const {
    k2200_item* item = GetItem(id);
    return item && item->parentId == parentId ? item : nullptr;
}

std::vector<k2200_item*> ProjectAnalyser::GetChildren(uint32_t id) const {
    EnumeratorChildren e(items_, IndexOf(id));
    return Collect(e);
}

std::vector<k2200_item*> ProjectAnalyser::GetSubtree(uint32_t id) const {
    EnumeratorItems e(items_, IndexOf(id));
    return Collect(e);
}

// Gives the first position behind the subtree. A position past the end of the list comes back
// unchanged.
unsigned ProjectAnalyser::SubtreeEnd(unsigned position) const {
    EnumeratorItems e(items_, position);
    while (e.IsValid()) e.Next();
    return e.Position();
}

k2200_item* ProjectAnalyser::NextPresentSibling(uint32_t parentId, uint32_t id) const {
    const unsigned p = IndexOf(id);
    if (p >= GetItemCount() || items_[p]->parentId != parentId) return nullptr;
    for (EnumeratorSiblings e(items_, p); e.IsValid(); e.Next()) {
        k2200_item* item = e.Current();
        // Only measurements can be passed over, when their cell is not valid; items of other kinds
        // are returned as they come.
        if (item->Kind() != kItemMeasurement || item->Cell().valid) return item;
    }
    return nullptr;
}

// Looks at direct children only, and a quantity of exactly zero does not count.
bool ProjectAnalyser::HasPlaceWithValue(uint32_t id) const {
    for (k2200_item* child : GetChildren(id)) {
        if (child->Kind() != kItemMeasPlace) continue;
        if (child->Place().quantity.IsAbove(0.0)) return true;
    }
    return false;
}

// Bit 1 means all measurements below are done, 4 that only some are, and 2 is added when one is
// marked. Cell statuses 1, 1 and 2 give two done of three, so 4, plus the mark: 6. Statuses 3 and
// 1 give 3. The item itself is part of the subtree, and without measurements the result is 0.
uint8_t ProjectAnalyser::GetMarks(uint32_t id) const {
    int measurements = 0;
    int done = 0;
    bool marked = false;
    for (const k2200_item* item : GetSubtree(id)) {
        if (item->Kind() != kItemMeasurement) continue;
        ++measurements;
        if (item->Cell().status & 1) ++done;
        if (item->Cell().status & 2) marked = true;
    }
    uint8_t marks = 0;
    if (measurements > 0 && done == measurements)
        marks = 1;
    else if (done > 0)
        marks = 4;
    return marked ? uint8_t(marks | 2) : marks;
}

// The comparison is exact and covers direct children only, so the same name may occur under
// another parent.
bool ProjectAnalyser::IsNameUsed(uint32_t parentId, std::string_view name) const {
    for (k2200_item* child : GetChildren(parentId))
        if (child->GetName() == name) return true;
    return false;
}

bool ProjectAnalyser::IsNameUsed(uint32_t parentId, std::string_view narrow, uint32_t codePage) const {
    return IsNameUsed(parentId, narrow_to_cstring(narrow, static_cast<int32_t>(codePage)));
}

// Yields the same number as GetMarks, by the same counting; change the two together.
int ProjectAnalyser::GetSubtreeStatus(uint32_t id) const {
    int measurements = 0;
    int done = 0;
    bool marked = false;
    for (k2200_item* item : GetSubtree(id)) {
        if (item->Kind() != kItemMeasurement) continue;
        ++measurements;
        if (item->Cell().status & 1) ++done;
        if (item->Cell().status & 2) marked = true;
    }
    int status = 0;
    if (done > 0) status = done == measurements ? 1 : 4;
    return status + (marked ? 2 : 0);
}

// ---- stored data ----

bool ProjectAnalyser::HasData(uint32_t id, bool withRecordings) const {
    // A project without a directory or name has no folder to look in, and GetPath would not lead
    // to its data.
    if (GetDirectory().empty() || GetName().empty()) return false;
    const std::string folder = GetPath();
    if (withRecordings && is_dir(records_item_dir(folder, id))) return true;
    // An empty data file does not count as data, whereas for recordings and images the folder
    // alone is enough.
    if (file_size(data_file_path(folder, id)) > 0) return true;
    return is_dir(images_item_dir(folder, id));
}

// no program calls this: one of the item tree's queries
bool ProjectAnalyser::IsPresent(const k2200_item& item) const {
    return item.Kind() != kItemMeasurement || item.Cell().valid || HasData(item.id, true);
}

bool ProjectAnalyser::SubtreeHasData(uint32_t id, bool withRecordings) const {
    for (k2200_item* item : GetSubtree(id))
        if (item->Kind() == kItemMeasurement && HasData(item->id, withRecordings)) return true;
    return false;
}

// Works from the disc alone, without a loaded project. Besides the known subfolders, a folder
// whose name starts with six numbers joined by underscores counts as data: 1_2_3_4_5_6 matches,
// and so does 1_2_3_4_5_6_x, because sscanf ignores what follows.
bool ProjectAnalyser::ProjectHasData(const std::string& directory, const std::string& name) {
    const std::string folder = path_join(directory, name);
    if (is_dir(data_dir(folder)) || is_dir(records_dir(folder)) || is_dir(images_dir(folder))) return true;
    std::vector<DirEntry> entries;
    list_dir(entries, folder, "*");
    for (const DirEntry& entry : entries) {
        if (!is_dir_entry(entry)) continue;
        int v[6];
        if (std::sscanf(entry.name.c_str(), "%d_%d_%d_%d_%d_%d", &v[0], &v[1], &v[2], &v[3], &v[4], &v[5]) == 6)
            return true;
    }
    return false;
}

// ---- order ----

bool ProjectAnalyser::IsInOrderAt(unsigned position) const {
    const unsigned count = GetItemCount();
    if (position >= count) return false;
    const k2200_item& item = *items_[position];
    // The first item must be a root: its own parent, or one whose parent is not in the list.
    if (position == 0) return item.parentId == item.id || IndexOf(item.parentId) >= count;
    // The parent is the previous item or one of its ancestors; the walk stops
    // at a root and takes at most as many steps as there are items.
    unsigned p = position - 1;
    // In the order A, B under A, C under B, D under A, the check for D starts at C and climbs
    // through B to A, where it matches. If D named a later item as its parent, the climb would end
    // at root A and fail.
    for (unsigned steps = 0; steps <= count; ++steps) {
        const k2200_item& candidate = *items_[p];
        if (candidate.id == item.parentId) return true;
        if (candidate.parentId == candidate.id) return false;
        const unsigned up = IndexOf(candidate.parentId);
        if (up >= count) return false;
        p = up;
    }
    return false;
}

bool ProjectAnalyser::IsOutOfOrder() const {
    for (unsigned p = 0; p < GetItemCount(); ++p)
        if (!IsInOrderAt(p)) return true;
    return false;
}

} // namespace k2200
