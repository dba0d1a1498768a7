// Changes of an analyser project's item tree and the clearing of its measured
// data. The list stays in preorder; files of the project folder change at
// once, the item file only when the caller saves.
#include <json/json.h>

#include <algorithm>

#include "core/files/FileSystem.h"
#include "core/files/Paths.h"
#include "core/projects/ProjectAnalyser.h"
#include "core/records/ItemNaming.h"
#include "core/records/MeasHeader.h"
#include "core/streams/StreamFile.h"
#include "core/time/DateTime.h"
#include "core/time/FileTime.h"

namespace k2200 {

namespace {

// Present: not a measurement, or a measurement that is not hidden.
bool is_shown(const k2200_item& item) { return item.Kind() != kItemMeasurement || item.Cell().valid; }

bool is_hidden_measurement(const k2200_item& item) { return !is_shown(item); }

} // namespace

// Takes the largest id in the list plus one; 0 means the numbers are used up. Ids 1, 2 and 7 give
// 8, so gaps are not refilled, but once 7 is removed the next id is 3. Files and extension entries
// are found by id, so those of a removed item have to go with it, or a later item with the same
// number would inherit them.
uint32_t ProjectAnalyser::NextId() const {
    uint32_t largest = 0;
    for (const auto& item : items_) largest = std::max(largest, item->id);
    if (largest >= kLastId) return 0;
    return largest + 1;
}

// Puts the item in as it is: parent and level are checked in Insert, and the caller must pick a
// position that keeps the preorder. A position past the end appends. A null item changes nothing,
// not even the modified flag.
void ProjectAnalyser::InsertAt(std::unique_ptr<k2200_item> item, unsigned position) {
    if (!item) return;
    position = std::min(position, GetItemCount());
    Link(*item);
    items_.insert(items_.begin() + position, std::move(item));
    ReindexFrom(position);
    SetStructureModified(true);
}

// Takes over a block that is already in preorder and keeps its order, since p moves on with each
// item stored. Null entries are skipped without leaving a gap. The index is renewed once after the
// loop, so id lookups are not up to date while it runs.
void ProjectAnalyser::InsertRange(std::vector<std::unique_ptr<k2200_item>> items, unsigned position) {
    position = std::min(position, GetItemCount());
    unsigned p = position;
    for (auto& item : items) {
        if (!item) continue;
        Link(*item);
        items_.insert(items_.begin() + p++, std::move(item));
    }
    ReindexFrom(position);
    SetStructureModified(true);
}

// Takes out this one entry and leaves its children alone; ClearItems removes whole subtrees by
// calling it from the back. Returns the number of items left, which for a position out of range is
// the unchanged count.
unsigned ProjectAnalyser::RemoveAt(unsigned position) {
    if (position >= GetItemCount()) return GetItemCount();
    const uint32_t id = items_[position]->id;
    // The index entry goes only if it points at this position. Should two items carry the same id,
    // the entry of the other one survives.
    if (auto it = index_.find(id); it != index_.end() && it->second == position) index_.erase(it);
    items_.erase(items_.begin() + position);
    ReindexFrom(position);
    SetStructureModified(true);
    return GetItemCount();
}

int ProjectAnalyser::AddNew(k2200_item** out, uint32_t parentId, uint32_t afterId, std::string_view name,
                            uint32_t codePage, bool checkName) {
    if (out) *out = nullptr;
    const k2200_item* parent = GetItem(parentId);
    if (!parent) return RC_PARENT_NOT_FOUND;
    // An empty name is let through here because the automatic name does not exist yet; Insert
    // tests the finished name under the same checkName.
    if (checkName && !name.empty() && IsNameUsed(parentId, name, codePage)) return RC_EXISTS;
    // The level follows from the parent: a new item is one step below it. A parent that can have
    // no children is turned down later, in Insert.
    const uint32_t kind = parent->Kind() + 1;
    k2200_item item;
    if (kind == kItemMeasPlace) {
        make_default_measplace_item(item);
    } else if (kind == kItemMeasurement) {
        make_default_measurement_item(item);
        item.Cell().reading.MarkUpdated();
    } else {
        item = k2200_item::Default();
        item.settings.kind = kind;
    }
    // Insert calls NextId again and gets the same number, because the list does not change in
    // between. Testing for 0 here ends the call before a name is made.
    item.id = NextId();
    if (item.id == 0) return RC_INVALID_ITEM;
    if (name.empty())
        item.SetAutoName(0);
    else
        item.SetName(name, codePage);
    return Insert(out, parentId, afterId, item, checkName);
}

// Stores a copy of item with a fresh id and the given parent; the id and parentId inside item are
// ignored. All refusals come before the first change, so on an error the list is as it was.
int ProjectAnalyser::Insert(k2200_item** out, uint32_t parentId, uint32_t afterId, const k2200_item& item,
                            bool checkName) {
    if (out) *out = nullptr;
    const unsigned parentPos = IndexOf(parentId);
    if (parentPos >= GetItemCount()) return RC_PARENT_NOT_FOUND;
    const uint32_t parentKind = items_[parentPos]->Kind();
    if (parentKind > kItemMeasPlace) return RC_PARENT_BAD_LEVEL;
    if (item.Kind() != parentKind + 1) return RC_ITEM_BAD_LEVEL;
    if (checkName && IsNameUsed(parentId, item.GetName())) return RC_EXISTS;
    const uint32_t id = NextId();
    if (id == 0) return RC_INVALID_ITEM;

    // The default place is behind the last descendant of the parent. If afterId is a direct child
    // of the parent, the place is behind that child's whole subtree instead, which keeps the
    // preorder. With the parent at 0, child A at 1 owning 2 and 3, and child B at 4, "after A"
    // gives 4 and an unknown afterId gives 5.
    unsigned position = SubtreeEnd(parentPos);
    const unsigned afterPos = IndexOf(afterId);
    if (afterPos < GetItemCount() && items_[afterPos]->parentId == parentId) position = SubtreeEnd(afterPos);

    auto copy = std::make_unique<k2200_item>(item);
    copy->id = id;
    copy->parentId = parentId;
    // A new measurement starts shown and with no status, even if the item it was copied from was
    // hidden or already checked.
    if (copy->Kind() == kItemMeasurement) {
        copy->Cell().valid = true;
        copy->Cell().status = 0;
        copy->Cell().reading.MarkUpdated();
    }
    // The plain pointer is taken before the move, because copy is null afterwards. The list owns
    // the item, so the pointer handed out ends with the item's removal.
    k2200_item* added = copy.get();
    InsertAt(std::move(copy), position);
    if (out) *out = added;
    return RC_OK;
}

// Copies the source with all that is shown below it and puts the copy directly behind the source's
// subtree. parentId has to be the source's own parent: it serves the checks, while the copied top
// item keeps the parentId it had in the source.
int ProjectAnalyser::DuplicateSubtree(k2200_item** out, uint32_t parentId, uint32_t sourceId, std::string_view name,
                                      uint32_t codePage) {
    if (out) *out = nullptr;
    const k2200_item* parent = GetItem(parentId);
    if (!parent) return RC_PARENT_NOT_FOUND;
    if (parent->Kind() == kItemMeasurement) return RC_PARENT_BAD_LEVEL;
    if (IsNameUsed(parentId, name, codePage)) return RC_EXISTS;
    const unsigned sourcePos = IndexOf(sourceId);
    const std::vector<k2200_item*> subtree = GetSubtree(sourceId);
    if (subtree.empty()) return RC_ITEM_NOT_FOUND;
    const unsigned position = SubtreeEnd(sourcePos);

    std::vector<std::unique_ptr<k2200_item>> copies;
    for (const k2200_item* item : subtree) {
        // Leaving out a hidden measurement orphans nothing, since Insert allows no children below
        // a measurement.
        if (!is_shown(*item)) continue;
        auto copy = std::make_unique<k2200_item>(*item);
        // The copies describe the same measuring points but have no measurements of their own yet,
        // so the links to other records and the results are emptied.
        copy->auxId = copy->cellId = copy->auxValue = 0;
        if (copy->Kind() == kItemMeasurement) copy->Cell().ClearResults();
        copies.push_back(std::move(copy));
    }
    // A hidden measurement has nothing to copy.
    if (copies.empty()) return RC_ITEM_NOT_FOUND;
    uint32_t nextId = NextId();
    // Compared by subtraction so that the sum cannot wrap; nextId is at most kLastId here. If
    // kLastId were 100 and nextId 98, two copies would pass and three would be refused. Renumber
    // relies on this and does not test the numbers it hands out.
    if (nextId == 0 || kLastId - nextId < copies.size()) return RC_INVALID_ITEM;
    // Must come before InsertRange: until then the copies carry the ids of their sources, and in
    // the list they would clash with them.
    Renumber(copies, 0, nextId);
    copies[0]->SetName(name, codePage);
    k2200_item* root = copies[0].get();
    InsertRange(std::move(copies), position);
    if (out) *out = root;
    return RC_OK;
}

// Gives the item at position and its descendants new ids, parent first, counting nextId up by
// reference. An item 4 with children 5 and 6 and nextId 10 becomes 10, 11 and 12. Each child is
// numbered with its own subtree before its parentId is pointed at the new parent.
void ProjectAnalyser::Renumber(std::vector<std::unique_ptr<k2200_item>>& list, unsigned position, uint32_t& nextId) {
    if (position >= list.size()) return;
    const uint32_t newId = nextId++;
    // The child positions are collected first, because the loop below rewrites the ids and
    // parentIds that tie the list together.
    std::vector<unsigned> children;
    for (EnumeratorChildren e(list, position); e.IsValid(); e.Next()) children.push_back(e.Position());
    for (unsigned child : children) {
        Renumber(list, child, nextId);
        list[child]->parentId = newId;
    }
    k2200_item& item = *list[position];
    // Limits are kept in the extension under the item's id as text, so the copy gets its own
    // entry: that of "4" is repeated under "10" and the source keeps its own. The isMember tests
    // come first because operator[] on a changeable Json::Value would create a missing member.
    if (extension_->isObject() && extension_->isMember("limits") && (*extension_)["limits"].isObject()) {
        Json::Value& limits = (*extension_)["limits"];
        const std::string oldKey = std::to_string(item.id);
        if (limits.isMember(oldKey) && !limits[oldKey].isNull()) {
            limits[std::to_string(newId)] = Json::Value(limits[oldKey]);
            extensionModified_ = true;
        }
    }
    // The old id is overwritten last, since the lookup of the limits above still needs it.
    item.id = newId;
}

// Overwrites the stored item in place, so pointers to it stay good. Equal content returns early
// and sets no modified flag, which spares a save. Callers must therefore pass an edited copy: an
// edit made directly in the stored item would compare equal to itself and go unnoticed.
void ProjectAnalyser::StoreContent(unsigned position, const k2200_item& item, bool structural) {
    k2200_item& stored = *items_[position];
    if (stored.Equals(item)) return;
    stored = item;
    Link(stored);
    if (structural)
        SetStructureModified(true);
    else
        SetContentModified(true);
}

// Replaces the content of an existing item but does not move it: level and parent have to match
// the stored ones, as a change of either would no longer fit its place in the preorder. A
// measurement that has data may change its type parameters only to compatible ones, so that the
// data can still be read with them.
int ProjectAnalyser::Update(const k2200_item& item, bool structural) {
    const unsigned p = IndexOf(item.id);
    if (p >= GetItemCount()) return RC_ITEM_NOT_FOUND;
    const k2200_item& stored = *items_[p];
    if (stored.Kind() != item.Kind()) return RC_ITEM_BAD_LEVEL;
    if (stored.parentId != item.parentId) return RC_PARENT_NOT_FOUND;
    if (item.Kind() == kItemMeasurement && HasData(item.id, true) &&
        !stored.Cell().typeParam.IsCompatible(item.Cell().typeParam))
        return RC_BAD_ARGUMENT;
    StoreContent(p, item, structural);
    return RC_OK;
}

int ProjectAnalyser::RenameItem(uint32_t parentId, uint32_t id, std::string_view name, uint32_t codePage,
                                bool checkName) {
    const k2200_item* item = GetItem(id);
    if (!item) return RC_ITEM_NOT_FOUND;
    if (item->parentId != parentId || !IsKnown(parentId)) return RC_PARENT_NOT_FOUND;
    if (checkName && IsNameUsed(parentId, name, codePage)) return RC_EXISTS;
    k2200_item copy(*item);
    copy.SetName(name, codePage);
    return Update(copy, true);
}

int ProjectAnalyser::SwapItems(uint32_t parentId, uint32_t id1, uint32_t id2) {
    const unsigned p1 = IndexOf(id1);
    const unsigned p2 = IndexOf(id2);
    if (p1 >= GetItemCount() || p2 >= GetItemCount()) return RC_ITEM_NOT_FOUND;
    if (items_[p1]->parentId != parentId || items_[p2]->parentId != parentId) return RC_PARENT_NOT_FOUND;
    SwapAt(p1, p2);
    return RC_OK;
}

// No other entry changes its position, so two index entries are rewritten directly and ReindexFrom
// is not needed.
void ProjectAnalyser::SwapAt(unsigned position1, unsigned position2) {
    if (position1 >= GetItemCount() || position2 >= GetItemCount()) return;
    std::swap(items_[position1], items_[position2]);
    index_[items_[position1]->id] = position1;
    index_[items_[position2]->id] = position2;
    SetStructureModified(true);
}

// ---- clearing ----

void ProjectAnalyser::ResetStatus(k2200_item& item, bool freeResults, bool freePrevious) {
    // Without freeResults the readings stay and freePrevious has no effect. With it the last
    // reading goes, and the previous one is either dropped or replaced by the current reading.
    DataCell& cell = item.Cell();
    if (freeResults) {
        cell.lastReading.reset();
        if (freePrevious) {
            cell.prevReading.reset();
        } else if ((cell.reading.status & 3) == 3 && is_valid_value(cell.reading.valueB)) {
            if (!cell.prevReading) cell.prevReading = std::make_unique<CellReading>();
            *cell.prevReading = cell.reading;
        }
    }
    cell.status = 0;
    cell.reading.MarkUpdated();
}

// Removes what is stored under this id, then each shared folder that has become empty. An empty
// project folder means the project has no place on disk yet; without the first test the paths
// would be built from nothing. Failures are not reported.
void ProjectAnalyser::DeleteDataFiles(const std::string& projectFolder, uint32_t id) {
    if (projectFolder.empty()) return;
    remove_file(data_file_path(projectFolder, id), nullptr);
    remove_dir_if_empty(data_dir(projectFolder));
    if (path_exists(records_item_dir(projectFolder, id))) remove_dir(records_item_dir(projectFolder, id), nullptr);
    remove_dir_if_empty(records_dir(projectFolder));
    if (path_exists(images_item_dir(projectFolder, id))) remove_dir(images_item_dir(projectFolder, id), nullptr);
    remove_dir_if_empty(images_dir(projectFolder));
}

// Clears the subfolders of a project except notices, borders and references, which ClearAll leaves
// standing. Plain files, the item file among them, are not touched. It stops at the first folder
// that cannot be removed, so earlier ones may be gone when it returns false.
bool ProjectAnalyser::RemoveSideFolders(const std::string& directory, const std::string& name) {
    const std::string folder = path_join(directory, name);
    std::vector<DirEntry> entries;
    list_dir(entries, folder, "*");
    for (const DirEntry& entry : entries) {
        if (!is_dir_entry(entry)) continue;
        if (entry.name == kNoticesDirName || entry.name == kBordersDirName || entry.name == kRefDirName) continue;
        if (remove_dir(path_join(folder, entry.name), nullptr) != RC_OK) return false;
    }
    return true;
}

// Does the work behind all clearing and deleting, for the positions from up to but not including
// to. The options are independent, except that remove also takes the data, references, borders,
// limits and notices of each item with it.
void ProjectAnalyser::ClearItems(unsigned from, unsigned to, const ClearOptions& options) {
    to = std::min(to, GetItemCount());
    const bool haveFolder = !GetDirectory().empty() && !GetName().empty();
    const std::string folder = haveFolder ? GetPath() : std::string();
    const bool keep = !options.remove;
    // Runs backwards so that RemoveAt does not shift positions still to be visited: for 2 to 5 it
    // takes 4, 3, 2. Children also go before their parents this way.
    for (unsigned p = to; p-- > from;) {
        if (p >= GetItemCount()) continue;
        const uint32_t id = items_[p]->id;
        if (items_[p]->Kind() == kItemMeasurement) {
            // Status alone resets the check mark and keeps readings and files. Data resets the
            // cell and deletes the files. With remove the cell is not reset, since the item itself
            // goes, but its files are deleted whichever options are set.
            if (!options.data && options.status) {
                if (keep) {
                    k2200_item copy(*items_[p]);
                    copy.Cell().status = 0;
                    StoreContent(p, copy, false);
                } else {
                    DeleteDataFiles(folder, id);
                }
            } else if (!options.data && !options.status && keep) {
                // nothing of the measurement itself
            } else {
                if (keep) {
                    k2200_item copy(*items_[p]);
                    ResetStatus(copy, options.freeResults, options.freePrevious);
                    StoreContent(p, copy, false);
                }
                DeleteDataFiles(folder, id);
            }
            if ((options.references || options.remove) && haveFolder) {
                remove_file(ref_file_path(folder, id), nullptr);
                remove_dir_if_empty(ref_dir(folder));
            }
            // Borders and limits are entries of the extension in memory, so they are cleared even
            // when the project has no folder.
            if (options.borders || options.remove) RemoveExtensionEntry("borders", id);
            if (options.limits || options.remove) RemoveExtensionEntry("limits", id);
        }
        // Outside the measurement branch because items of every level can have notices.
        if ((options.notices || options.remove) && haveFolder) {
            remove_file(notices_file_path(folder, id), nullptr);
            remove_dir_if_empty(notices_dir(folder));
        }
        // Comes last: the steps above still need the item at this position.
        if (options.remove) RemoveAt(p);
    }
}

int ProjectAnalyser::ApplyToSubtree(uint32_t parentId, uint32_t id, const ClearOptions& options) {
    const unsigned p = IndexOf(id);
    if (p >= GetItemCount()) return RC_ITEM_NOT_FOUND;
    if (items_[p]->parentId != parentId) return RC_PARENT_NOT_FOUND;
    ClearItems(p, SubtreeEnd(p), options);
    return RC_OK;
}

int ProjectAnalyser::DeleteItem(uint32_t parentId, uint32_t id) {
    ClearOptions all;
    all.status = all.data = all.references = all.borders = all.limits = all.notices = all.remove = true;
    all.freeResults = all.freePrevious = true;
    return ApplyToSubtree(parentId, id, all);
}

int ProjectAnalyser::DeleteOrHide(uint32_t parentId, uint32_t id) { return DeleteOrHide(parentId, id, nullptr); }

// Deletes an item without data for good, but only hides a measurement that has some, so its files
// and readings stay until PurgeHidden. out is set only for the hidden case; RC_OK with a null out
// means the item was really deleted.
int ProjectAnalyser::DeleteOrHide(uint32_t parentId, uint32_t id, k2200_item** out) {
    if (out) *out = nullptr;
    if (!HasData(id, false)) return DeleteItem(parentId, id);
    const k2200_item* item = GetItem(id);
    if (!item) return RC_ITEM_NOT_FOUND;
    if (item->Kind() != kItemMeasurement) return RC_ITEM_BAD_LEVEL;
    if (item->parentId != parentId) return RC_PARENT_NOT_FOUND;
    k2200_item copy(*item);
    copy.Cell().valid = false;
    const int r = Update(copy, true);
    if (r == RC_OK && out) *out = GetItem(id);
    return r;
}

int ProjectAnalyser::ClearMeasurement(uint32_t parentId, uint32_t id, bool freeResults) {
    ClearOptions options;
    options.status = options.data = true;
    options.freeResults = freeResults;
    return ApplyToSubtree(parentId, id, options);
}

// Writes one line per clearing, made of time, id and outcome, such as "<time>;12;ok". The first
// part is written before apply runs, so an interrupted clearing leaves a line without outcome. If
// the log cannot be opened or written, nothing is cleared.
int ProjectAnalyser::LogClearChecks(const std::string& idText, const std::function<int()>& apply) {
    if (GetDirectory().empty() || GetName().empty()) return RC_WRITE;
    StreamFile log;
    if (!log.OpenAppend(ClearChecksLogPath())) return RC_WRITE;
    plat::FileTime now = 0;
    get_local_filetime(now);
    // The line break goes in front of a new entry, as the outcome written last does not end with
    // one.
    std::string line = log.Size() > 0 ? "\n" : "";
    line += filetime_to_text(now) + ";" + idText + ";";
    if (!log.Write(line.data(), static_cast<uint32_t>(line.size()))) return RC_WRITE;
    const int r = apply();
    const char* outcome = r == RC_OK ? "ok" : "err";
    log.Write(outcome, static_cast<uint32_t>(std::char_traits<char>::length(outcome)));
    log.Close();
    return r;
}

int ProjectAnalyser::ClearChecks(uint32_t parentId, uint32_t id) {
    ClearOptions options;
    options.status = true;
    return LogClearChecks(std::to_string(id), [&] { return ApplyToSubtree(parentId, id, options); });
}

int ProjectAnalyser::ClearAllChecks() {
    ClearOptions options;
    options.status = true;
    return LogClearChecks("-", [&] {
        ClearItems(0, GetItemCount(), options);
        return RC_OK;
    });
}

// Unlike ClearAllChecks this leaves no trace: the log itself is deleted. That happens first, so a
// log that cannot be removed leaves the items unchanged.
int ProjectAnalyser::ResetChecks() {
    const std::string log = ClearChecksLogPath();
    if (!GetDirectory().empty() && !GetName().empty() && path_exists(log) && remove_file(log, nullptr) != RC_OK)
        return RC_WRITE;
    ClearOptions options;
    options.status = true;
    ClearItems(0, GetItemCount(), options);
    return RC_OK;
}

// Files and folders go before the items, so on RC_WRITE the items are still as they were, though
// some folders may already be gone. References, borders, limits and notices are not among the
// options set and survive.
int ProjectAnalyser::ClearAll(bool freeResults, bool freePrevious) {
    const std::string log = ClearChecksLogPath();
    if (!GetDirectory().empty() && !GetName().empty()) {
        if (path_exists(log) && remove_file(log, nullptr) != RC_OK) return RC_WRITE;
        if (!RemoveSideFolders(GetDirectory(), GetName())) return RC_WRITE;
    }
    ClearOptions options;
    options.status = options.data = true;
    options.freeResults = freeResults;
    options.freePrevious = freePrevious;
    ClearItems(0, GetItemCount(), options);
    return RC_OK;
}

int ProjectAnalyser::PurgeHidden(uint32_t id) {
    // The ids are noted first, because DeleteItem frees items and the pointers from GetSubtree
    // would dangle. A failure ends the loop; measurements deleted before it stay deleted.
    std::vector<std::pair<uint32_t, uint32_t>> hidden;
    for (const k2200_item* item : GetSubtree(id))
        if (is_hidden_measurement(*item)) hidden.emplace_back(item->parentId, item->id);
    for (const auto& [parentId, hiddenId] : hidden)
        if (const int r = DeleteItem(parentId, hiddenId); r != RC_OK) return r;
    return RC_OK;
}

// no program calls this: measurements are cleared through ClearMeasurement
int ProjectAnalyser::ResetMeasurement(const k2200_item& item, bool freeResults, bool freePrevious) {
    k2200_item copy(item);
    ResetStatus(copy, freeResults, freePrevious);
    // The files are deleted only after the item was accepted, so a refused update loses no data.
    if (const int r = Update(copy, false); r != RC_OK) return r;
    if (!GetDirectory().empty() && !GetName().empty()) DeleteDataFiles(GetPath(), item.id);
    return RC_OK;
}

namespace {

// Loads a project, applies change, saves what changed and closes it; the
// load's failure is returned.
int change_project(const std::string& directory, const std::string& name,
                   const std::function<void(ProjectAnalyser&)>& change) {
    ProjectAnalyser project;
    if (const int r = project.Load(directory, name, false); r != RC_OK) return r;
    change(project);
    int result = RC_OK;
    // The flags tell what change did, so an untouched project is not written again. The extension
    // is saved even if saving the items failed, and the first error is the one returned.
    if (project.IsStructureModified() || project.IsContentModified()) result = project.Save();
    if (project.IsExtensionModified()) {
        const int r = project.SaveExtension();
        if (result == RC_OK) result = r;
    }
    project.Close();
    return result;
}

} // namespace

int ProjectAnalyser::ResetProject(const std::string& directory, const std::string& name) {
    // Frees the results but keeps complete readings as previous ones, see ResetStatus.
    return change_project(directory, name, [](ProjectAnalyser& p) { p.ClearAll(true, false); });
}

int ProjectAnalyser::ClearChecksOfProject(const std::string& directory, const std::string& name) {
    return change_project(directory, name, [](ProjectAnalyser& p) { p.ClearAllChecks(); });
}

} // namespace k2200
