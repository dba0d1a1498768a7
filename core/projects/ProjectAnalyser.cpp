// Construction, load and save of the analyser project.
#include "core/projects/ProjectAnalyser.h"

#include <json/json.h>

#include <algorithm>
#include <set>

#include "core/files/FileSystem.h"
#include "core/files/Paths.h"
#include "core/files/SafeFiles.h"
#include "core/json/JsonFile.h"
#include "core/log/Logger.h"
#include "core/streams/StreamFile.h"
#include "core/streams/StreamFileBuffered.h"
#include "core/time/FileTime.h"
#include "platform/ByteOrder.h"

namespace k2200 {

namespace {

// The byte order is fixed here, so the item file's header reads the same on a host of either
// endianness.
bool write_u32(Stream& stream, uint32_t value) {
    unsigned char bytes[4];
    plat::store_le(bytes, value);
    return stream.Write(bytes, 4);
}

bool read_u32(Stream& stream, uint32_t& value) {
    unsigned char bytes[4];
    if (!stream.Read(bytes, 4)) return false;
    value = plat::load_le<uint32_t>(bytes);
    return true;
}

// Keeps the stream's own error where it has one. The fallback covers a call that failed while
// lastResult still says RC_OK, which would otherwise be returned as success.
ResultCode code_or(ResultCode code, ResultCode fallback) { return code != RC_OK ? code : fallback; }

} // namespace

ProjectAnalyser::ProjectAnalyser() : extension_(std::make_unique<Json::Value>()) {}

// Members are destroyed in reverse order of declaration, so extension_ would go before items_.
// Clearing first destroys the items while the document they point to still exists.
ProjectAnalyser::~ProjectAnalyser() {
    Clear();
    references_.Close();
}

// ---- construction and reset ----

void ProjectAnalyser::Clear() {
    items_.clear();
    index_.clear();
    SetStructureModified(true);
}

// Clear raises the structural flag, so ResetProject has to come after it to leave all flags down.
// The location is emptied too: whoever needs directory and name afterwards must set them again, as
// Load does.
void ProjectAnalyser::Close() {
    Clear();
    Project::ResetProject();
    extensionModified_ = false;
    stoppedShort_ = false;
    *extension_ = Json::Value();
    references_.Close();
}

int ProjectAnalyser::New() {
    Close();
    SetOpen(true);
    return RC_OK;
}

// The root is copied with parent 0 and stays the caller's. Null gives an open, empty project whose
// structural flag is down, because only Append raises it.
int ProjectAnalyser::NewWithRoot(const k2200_item* root) {
    Close();
    if (root) Append(root, 0);
    SetOpen(true);
    return RC_OK;
}

// Makes a project of one measuring place and its direct measurements. The place must be the first
// entry of the list; otherwise the project stays open and empty, and the result is still RC_OK.
int ProjectAnalyser::BuildFromMeasuringPlace(const std::vector<k2200_item*>& list) {
    Close();
    SetOpen(true);
    if (list.empty() || !list[0] || list[0]->Kind() != kItemMeasPlace) return RC_OK;
    auto root = std::make_unique<k2200_item>(*list[0]);
    root->id = 0;
    root->parentId = 0;
    root->auxId = root->cellId = root->auxValue = 0;
    const uint32_t placeId = list[0]->id;
    const uint32_t rootId = root->id;
    Append(std::move(root));
    for (size_t i = 1; i < list.size(); ++i) {
        const k2200_item* entry = list[i];
        if (!entry || entry->Kind() != kItemMeasurement || entry->parentId != placeId) continue;
        auto copy = std::make_unique<k2200_item>(*entry);
        copy->auxId = copy->cellId = copy->auxValue = 0;
        // The new id is the position in the list, as the root has id 0. With measurements at
        // positions 1 and 3 and a foreign entry at 2, the ids are 1 and 3: gaps stay, but no id
        // repeats.
        copy->id = static_cast<uint32_t>(i) + rootId;
        copy->parentId = rootId;
        Append(std::move(copy));
    }
    return RC_OK;
}

// The item gets a plain pointer to this project's document. Load and Close assign new content to
// the same Json::Value instead of replacing the object, so the pointers stay good for the life of
// the project.
void ProjectAnalyser::Link(k2200_item& item) const { item.extensionDoc = extension_.get(); }

// Takes ownership and puts the item last, without checking for preorder or a repeated id; the
// caller answers for both. The index entry is written first, while the count still equals the new
// position and item is not yet moved from. For a repeated id the map then names the later item.
void ProjectAnalyser::Append(std::unique_ptr<k2200_item> item) {
    if (!item) return;
    Link(*item);
    index_[item->id] = GetItemCount();
    items_.push_back(std::move(item));
    SetStructureModified(true);
}

void ProjectAnalyser::Append(const k2200_item* item, uint32_t parentId) {
    if (!item) return;
    auto copy = std::make_unique<k2200_item>(*item);
    copy->parentId = parentId;
    Append(std::move(copy));
}

void ProjectAnalyser::RebuildIndex() {
    index_.clear();
    ReindexFrom(0);
}

// Has to run after an insertion in the middle, since every item from there on has moved. It only
// writes entries for items present: ids that have left the list stay in the map until RebuildIndex
// clears it.
void ProjectAnalyser::ReindexFrom(unsigned position) {
    for (unsigned p = position; p < GetItemCount(); ++p) index_[items_[p]->id] = p;
}

// ---- paths ----

std::string ProjectAnalyser::ScriptPath() const { return path_join(GetPath(), kScriptName); }
std::string ProjectAnalyser::ExtensionPath() const { return path_join(GetPath(), kExtensionName); }
std::string ProjectAnalyser::ClearChecksLogPath() const { return path_join(GetPath(), kClearChecksName); }

// ---- load ----

int ProjectAnalyser::CheckVersion(uint32_t version) {
    if (version == 5 || version == 6) return RC_OK;
    if (version == 3 || version == 4) return RC_OLD_VERSION;
    return RC_BAD_VERSION;
}

bool ProjectAnalyser::WriteHeader(Stream& stream, uint32_t version, uint32_t reserved) {
    return write_u32(stream, version) && write_u32(stream, reserved);
}

// Reads the extension document first, then the item file, and falls back on the backup in two
// ways. A file that was cut short is kept and completed from the backup; a file that cannot be
// read or ordered is set aside and replaced by it. Once reading has begun, each failure ends in
// Close, so no half-loaded project remains.
int ProjectAnalyser::Load(const std::string& directory, const std::string& name, bool ignoreLock) {
    Close();
    SetSaved(false);
    if (directory.empty() || name.empty()) return RC_NOTHING_TO_WORK_ON;
    if (!ignoreLock && IsLocked(directory, name)) return RC_PROJECT_LOCKED;
    SetLocation(directory, name);

    // A document that does not parse is set aside, so that a later
    // SaveExtension cannot replace the limits by an empty document.
    std::string error;
    Json::Value doc;
    // The path is built from the location, so SetLocation must have run by now. A project without
    // this file keeps the null document that Close left, and nothing is logged.
    const std::string extPath = ExtensionPath();
    const ResultCode ext = json_load_file(error, extPath, doc, false);
    if (ext == RC_OK && (doc.isNull() || doc.isObject())) {
        *extension_ = std::move(doc);
    } else if (path_exists(extPath)) {
        app_log().Logf(0, "Project %s: extension document not readable (%d %s), set aside", GetPath().c_str(),
                       static_cast<int>(ext), error.c_str());
        set_aside(extPath, kDamagedSuffix);
    }
    extensionModified_ = false;

    const std::string script = ScriptPath();
    const std::string backup = script + kBackupSuffix;
    int r = ReadScript(script);
    unsigned fromBackup = 0;
    // An older file is converted, not recovered. A file of no known version
    // stays as it is unless a backup can stand in for it.
    if (r == RC_OLD_VERSION || (r == RC_BAD_VERSION && !path_exists(backup))) {
        Close();
        return r;
    }
    if (r == RC_OK && stoppedShort_) {
        // The items after the cut are lost from this file; the backup may
        // still hold them.
        fromBackup = AddMissingFromBackup(backup);
        if (fromBackup > 0)
            app_log().Logf(0, "Project %s: item file cut short, %u items taken from the backup", GetPath().c_str(),
                           fromBackup);
    }
    if (r != RC_OK) {
        // This path also repairs a save interrupted between its two renames. The script is then
        // missing, its open fails, there is nothing to set aside, and the backup takes the
        // script's name.
        const int first = r;
        if (path_exists(script) && !set_aside(script, kDamagedSuffix)) {
            Close();
            return first;
        }
        if (!move_file(nullptr, backup, script)) {
            Close();
            return first;
        }
        // The first read may have left items behind: OrderTree runs after they were appended and
        // can still refuse them. Without this the backup's items would be added to those.
        items_.clear();
        index_.clear();
        r = ReadScript(script);
        if (r != RC_OK) {
            // The backup failed as well: it goes back to its own name.
            move_file(nullptr, script, backup);
            Close();
            return r;
        }
        app_log().Logf(0, "Project %s: item file damaged (%d), backup loaded", GetPath().c_str(), first);
    }
    // Items taken from the backup are written at the next save.
    SetStructureModified(fromBackup > 0);
    SetContentModified(false);
    SetOpen(true);
    references_.Open(path_join(GetPath(), kReferencesName));
    return RC_OK;
}

// Reads the backup into a second project, so a bad backup cannot disturb the items already loaded.
// A backup that is itself cut short adds nothing.
unsigned ProjectAnalyser::AddMissingFromBackup(const std::string& backup) {
    if (!path_exists(backup)) return 0;
    ProjectAnalyser other;
    other.SetLocation(GetDirectory(), GetName());
    if (other.ReadScript(backup) != RC_OK || other.stoppedShort_) return 0;
    unsigned added = 0;
    // The backup is in preorder, so a parent comes before its children. A lost branch is therefore
    // rebuilt from the top: once the parent is inserted, IndexOf finds it for the items below.
    for (auto& item : other.items_) {
        if (IsKnown(item->id)) continue;
        if (items_.empty()) {
            Append(std::move(item));
        } else {
            // Under its parent, after the parent's present subtree; an item
            // whose parent is gone has no place in this tree.
            const unsigned parent = IndexOf(item->parentId);
            if (parent >= GetItemCount() || item->parentId == item->id) continue;
            const unsigned at = SubtreeEnd(parent);
            // The item still points to the extension document of other, which is destroyed when
            // this function returns.
            Link(*item);
            items_.insert(items_.begin() + at, std::move(item));
            ReindexFrom(at);
        }
        ++added;
    }
    return added;
}

int ProjectAnalyser::ReadScript(const std::string& path) {
    StreamFileBuffered stream;
    if (!stream.OpenRead(path)) return code_or(stream.lastResult, RC_OPEN);
    uint32_t version = 0;
    uint32_t reserved = 0;
    if (!read_u32(stream, version) || !read_u32(stream, reserved)) return code_or(stream.lastResult, RC_READ);
    if (const int v = CheckVersion(version); v != RC_OK) return v;
    // The result is ignored on purpose of the format's recovery: items before a damaged block are
    // kept, and stoppedShort_ tells Load about the cut. Only the version and the tree order decide
    // the result here.
    ReadItems(stream);
    return OrderTree();
}

// Runs until the stream reports an error, which is also how a complete file ends, so the returned
// code is not RC_OK even then. Callers must look at stoppedShort_ to tell a full read from a cut
// one.
int ProjectAnalyser::ReadItems(Stream& stream) {
    const int64_t size = stream.Size();
    stoppedShort_ = false;
    for (;;) {
        const int64_t start = stream.Tell();
        stream.lastResult = RC_OK;
        auto item = std::make_unique<k2200_item>();
        if (!item->Read(stream)) {
            if (stream.lastResult != RC_OK) {
                // A normal end falls exactly on the end of the file.
                stoppedShort_ = start != size;
                return stream.lastResult;
            }
            // A block the stream read but the item refused: go on after it.
            uint32_t length = 0;
            // The length counts its own four bytes, so a refused block at offset 8 with length 100
            // is followed by one at 108. Requiring at least 4 guarantees progress; a length of 0
            // would read the same block forever.
            if (!stream.Seek(start) || !read_u32(stream, length) || length < 4 ||
                !stream.Seek(start + length)) {
                stoppedShort_ = true;
                return code_or(stream.lastResult, RC_SIZE_MISMATCH);
            }
            continue;
        }
        if (!IsMeasurementSkipped(*item)) Append(std::move(item));
    }
}

// A measurement with neither a valid cell nor data on disc is left out both when reading and when
// writing. Items of other kinds are never skipped.
bool ProjectAnalyser::IsMeasurementSkipped(const k2200_item& item) const {
    return item.Kind() == kItemMeasurement && !item.Cell().valid && !HasData(item.id, true);
}

// Restores preorder from the parent ids. For ids 0, 2, 1 with parents 0, 1, 0 the result is 0, 1,
// 2. The list changes only after all checks have passed, so a refused tree keeps its file order.
int ProjectAnalyser::OrderTree() {
    if (!IsOutOfOrder()) return RC_OK;
    const unsigned count = GetItemCount();
    std::set<uint32_t> ids;
    for (const auto& item : items_) ids.insert(item->id);
    int root = -1;
    std::map<uint32_t, std::vector<unsigned>> children;
    for (unsigned p = 0; p < count; ++p) {
        const k2200_item& item = *items_[p];
        // A root is its own parent or names a parent that is not in the list. Exactly one is
        // allowed: a second gives RC_EXISTS, and none at all means the parent ids form a loop.
        if (item.parentId == item.id || ids.count(item.parentId) == 0) {
            if (root >= 0) return RC_EXISTS;
            root = static_cast<int>(p);
        } else {
            children[item.parentId].push_back(p);
        }
    }
    if (root < 0) return RC_PARENT_NOT_FOUND;
    // Depth first, each item once: repeated ids must not make the walk loop.
    std::vector<unsigned> order;
    std::vector<bool> visited(count, false);
    std::vector<unsigned> stack{static_cast<unsigned>(root)};
    while (!stack.empty()) {
        const unsigned p = stack.back();
        stack.pop_back();
        if (visited[p]) continue;
        visited[p] = true;
        order.push_back(p);
        auto it = children.find(items_[p]->id);
        if (it == children.end()) continue;
        // Pushed in reverse, so that the first child is popped first and siblings keep their order
        // in the file.
        for (auto c = it->second.rbegin(); c != it->second.rend(); ++c)
            if (!visited[*c]) stack.push_back(*c);
    }
    // Items whose parents form a loop apart from the root are never reached. Going on would drop
    // them silently.
    if (order.size() != count) return RC_CORRUPTED;
    ItemList sorted;
    sorted.reserve(count);
    for (unsigned p : order) sorted.push_back(std::move(items_[p]));
    items_ = std::move(sorted);
    RebuildIndex();
    return RC_OK;
}

// ---- save ----

int ProjectAnalyser::SetAsideDamaged(const std::string& script) {
    return set_aside(script, kDamagedSuffix) ? RC_OK : RC_SYSTEM_ERROR;
}

// Writes a complete temporary file, then renames the old script to the backup and the temporary
// file to the script. Until the first rename the old file is untouched; after it the backup holds
// the last complete state. The extension document is not written here but by SaveExtension.
int ProjectAnalyser::Save() {
    if (GetDirectory().empty() || GetName().empty()) return RC_NOTHING_TO_WORK_ON;
    SetSaved(true);
    const std::string folder = GetPath();
    const std::string script = ScriptPath();
    const std::string tmp = script + kTmpSuffix;
    const std::string backup = script + kBackupSuffix;

    bool allDone = true;
    bool anyDone = false;
    bool anyMark = false;
    {
        StreamFileBuffered stream;
        if (!stream.Create(tmp)) return code_or(stream.lastResult, RC_OPEN);
        if (!WriteHeader(stream)) return code_or(stream.lastResult, RC_WRITE);
        for (const auto& item : items_) {
            if (IsMeasurementSkipped(*item)) continue;
            if (item->Kind() == kItemMeasurement) {
                const uint8_t status = item->Cell().status;
                if (!(status & 1)) allDone = false;
                if (status & 1) anyDone = true;
                if (status & 2) anyMark = true;
            }
            if (!item->Write(stream)) return code_or(stream.lastResult, RC_WRITE);
        }
        // Closed explicitly, because an error that shows only at closing must stop the save before
        // the old file is renamed.
        if (!stream.Close()) return code_or(stream.lastResult, RC_WRITE);
    }
    // The new file is on the medium before any name changes.
    if (!sync_file(tmp)) return RC_WRITE;
    if (path_exists(script)) {
        // After a load that stopped at a damaged block the file on disc is not
        // a complete copy: it is set aside and the backup is kept.
        if (stoppedShort_) {
            if (SetAsideDamaged(script) != RC_OK) return RC_SYSTEM_ERROR;
        } else if (!move_file(nullptr, script, backup)) {
            return RC_SYSTEM_ERROR;
        }
    }
    if (!move_file(nullptr, tmp, script)) return RC_SYSTEM_ERROR;
    sync_dir(folder);
    // The file on disc is complete again, so the next save may turn it into the backup.
    stoppedShort_ = false;

    ProjectSummary summary;
    // Without a measurement allDone is still true, hence the test of anyDone. Statuses 1 and 3
    // give flags 7; statuses 1 and 0 give 4; no measurement gives 0.
    if (allDone && anyDone) summary.flags |= 1;
    if (anyDone) summary.flags |= 4;
    if (anyMark) summary.flags |= 2;
    summary.rootKind = items_.empty() ? 3u : items_[0]->Kind();
    get_local_filetime(summary.time);
    WriteInfo(folder, summary);

    SetStructureModified(false);
    SetContentModified(false);
    return RC_OK;
}

// The new location stays in force afterwards, even when the save fails: later paths and saves
// refer to it.
int ProjectAnalyser::SaveAs(const std::string& directory, const std::string& name) {
    SetOpen(true);
    SetLocation(directory, name);
    return Save();
}

// no program calls this: no screen saves an emptied copy of a project
int ProjectAnalyser::SaveAsEmpty(const std::string& directory, const std::string& name) {
    // Clearing an existing folder would delete another project's data.
    if (path_exists(path_join(directory, name))) return RC_EXISTS;
    SetOpen(true);
    SetLocation(directory, name);
    if (const int r = make_dirs(GetPath()); r != RC_OK) return r;
    // The location already names the new folder at this point, so ClearAll does not work on the
    // folder the project came from. The items in memory are cleared as well.
    if (const int r = ClearAll(true, true); r != RC_OK) return r;
    if (const int r = Save(); r != RC_OK) return r;
    return SaveExtension();
}

int ProjectAnalyser::SaveExtension() {
    // Without a place the path would be relative to the working folder.
    if (GetDirectory().empty() || GetName().empty()) return RC_NOTHING_TO_WORK_ON;
    const int r = json_save_file(ExtensionPath(), *extension_);
    // After a failed write the flag stays up, so the change still counts as unsaved.
    if (r == RC_OK) extensionModified_ = false;
    return r;
}

// no program calls this: projects are written through Save
int ProjectAnalyser::WriteItems(Stream& stream) {
    for (const auto& item : items_) {
        if (IsMeasurementSkipped(*item)) continue;
        if (!item->Write(stream)) return code_or(stream.lastResult, RC_WRITE);
    }
    return RC_OK;
}

bool ProjectAnalyser::FindReference(uint32_t id, Stream*& out) {
    out = nullptr;
    Stream* stream = references_.Find(id);
    if (!stream) return false;
    out = stream;
    return true;
}

// ---- summary and lock ----

bool ProjectAnalyser::WriteInfo(const std::string& projectFolder, const ProjectSummary& summary) {
    StreamFileBuffered stream;
    if (!stream.Create(path_join(projectFolder, kInfoName))) return false;
    // 25 bytes are the magic and version (8) plus the block of 17, whose length field counts
    // itself: 4 + 1 + 4 + 8.
    unsigned char bytes[25];
    plat::store_le(bytes, kInfoMagic);
    plat::store_le(bytes + 4, kInfoVersion);
    plat::store_le(bytes + 8, uint32_t{17});
    bytes[12] = summary.flags;
    plat::store_le(bytes + 13, summary.rootKind);
    plat::store_le(bytes + 17, static_cast<int64_t>(summary.time));
    return stream.Write(bytes, sizeof bytes) && stream.Close();
}

bool ProjectAnalyser::ReadInfo(const std::string& projectFolder, ProjectSummary& summary) {
    StreamFileBuffered stream;
    if (!stream.OpenRead(path_join(projectFolder, kInfoName))) return false;
    unsigned char head[12];
    if (!stream.Read(head, sizeof head)) return false;
    if (plat::load_le<uint32_t>(head) != kInfoMagic || plat::load_le<uint32_t>(head + 4) != kInfoVersion) return false;
    const uint32_t length = plat::load_le<uint32_t>(head + 8);
    // A longer block is accepted and its extra bytes are left unread. The 13 bytes read next are
    // the 17 less the length field already taken in head.
    if (length < 17) return false;
    unsigned char body[13];
    if (!stream.Read(body, sizeof body)) return false;
    ProjectSummary read;
    read.length = length;
    read.flags = body[0];
    read.rootKind = plat::load_le<uint32_t>(body + 1);
    read.time = plat::load_le<int64_t>(body + 5);
    // Assigned only after everything was read, so the caller's summary is unchanged on failure.
    summary = read;
    return true;
}

bool ProjectAnalyser::IsLocked(const std::string& directory, const std::string& name) {
    return path_exists(path_join3(directory, name, kLockName));
}

int ProjectAnalyser::CreateLock(const std::string& directory, const std::string& name) {
    if (IsLocked(directory, name)) return RC_PROJECT_LOCKED;
    StreamFile stream;
    if (!stream.Create(path_join3(directory, name, kLockName))) return code_or(stream.lastResult, RC_OPEN);
    return RC_OK;
}

// Success means that the marker is gone, whoever removed it. A missing lock is therefore RC_OK,
// and the file is looked for again after the removal.
int ProjectAnalyser::RemoveLock(const std::string& directory, const std::string& name) {
    const std::string lock = path_join3(directory, name, kLockName);
    if (!path_exists(lock)) return RC_OK;
    remove_file(lock, nullptr);
    return path_exists(lock) ? RC_WRITE : RC_OK;
}

} // namespace k2200
