// Services on whole analyser project folders: summaries, creation, copies,
// removal, comparison, the text dump and the rebuild from data files.
#include <json/json.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>

#include "core/cells/RecordIndex.h"
#include "core/files/FileSystem.h"
#include "core/files/Paths.h"
#include "core/files/SafeFiles.h"
#include "core/log/Logger.h"
#include "core/projects/ProjectAnalyser.h"
#include "core/recordings/ProjectRecorder.h"
#include "core/records/ItemNaming.h"
#include "core/records/MeasHeader.h"
#include "core/streams/StreamFileBuffered.h"
#include "core/time/FileTime.h"
#include "platform/ByteOrder.h"

namespace k2200 {

namespace {

// Reads the eight header bytes, of which the first four are the version in little-endian order.
// The rest is read but not looked at, which leaves the stream at the first item.
bool read_header(Stream& stream, uint32_t& version) {
    unsigned char bytes[8];
    if (!stream.Read(bytes, sizeof bytes)) return false;
    version = plat::load_le<uint32_t>(bytes);
    return true;
}

// A regular file, not a link to one.
bool is_plain_file(const std::string& path) {
    // symlink_status looks at the link itself instead of its target. With the error code a missing
    // file gives false and no exception.
    std::error_code ec;
    return std::filesystem::is_regular_file(std::filesystem::symlink_status(path, ec));
}

} // namespace

// Returns the stored summary if there is one; otherwise works it out from the item file and stores
// it with WriteInfo, so that the next call is quick. An unsafe name or a missing folder gives the
// default summary and writes nothing.
void ProjectAnalyser::ReadSummary(const std::string& directory, const std::string& name, ProjectSummary& out) {
    out = ProjectSummary();
    const std::string folder = path_join(directory, name);
    if (!is_safe_name(name) || !is_dir(folder)) return;
    if (ReadInfo(folder, out)) return;
    // Starts afresh, so that nothing a failed ReadInfo may have filled in is left over.
    out = ProjectSummary();
    StreamFileBuffered stream;
    if (stream.OpenRead(path_join(folder, kScriptName))) {
        uint32_t version = 0;
        k2200_item item;
        if (read_header(stream, version) && CheckVersion(version) == RC_OK && item.Read(stream)) {
            out.rootKind = item.Kind();
            // Without data on disk the status bits are not counted and the flags keep their
            // default.
            if (ProjectHasData(directory, name)) {
                int measurements = 0;
                int done = 0;
                bool marked = false;
                // The first item counts as well when it is a measurement.
                do {
                    // In a do loop continue jumps to the condition, which reads the next item, so
                    // skipping an item still moves on.
                    if (item.Kind() != kItemMeasurement) continue;
                    ++measurements;
                    if (item.Cell().status & 1) ++done;
                    if (item.Cell().status & 2) marked = true;
                } while (item.Read(stream));
                // Flag 1 means all measurements are done, 4 that some are, and 2 is added if any
                // is marked. Statuses 1, 3 and 0 make two of three done and one marked, which
                // gives 4 + 2 = 6. A project without measurements gets none of them.
                if (measurements > 0 && done == measurements)
                    out.flags |= 1;
                else if (done > 0)
                    out.flags |= 4;
                if (marked) out.flags |= 2;
            }
        }
    }
    get_local_filetime(out.time);
    WriteInfo(folder, out);
}

// Builds a project with one root item, lets fill add more if it is given, and saves it. An
// existing folder is refused, so the clean-up at the end can remove only a folder made by this
// call.
int ProjectAnalyser::CreateProject(const std::string& directory, const std::string& name, const k2200_item& root,
                                   const std::function<void(ProjectAnalyser&, const k2200_item&)>& fill) {
    if (!is_safe_name(name)) return RC_INVALID_NAME;
    const std::string folder = path_join(directory, name);
    if (path_exists(folder)) return RC_EXISTS;
    if (const int r = make_dirs(folder); r != RC_OK) return r;
    ProjectAnalyser project;
    project.New();
    project.SetLocation(directory, name);
    project.Append(&root, root.id);
    if (fill) fill(project, root);
    const int r = project.Save();
    if (r != RC_OK) remove_dir(folder, nullptr);
    return r;
}

// Writes the items straight into a new item file, without results, links to other records or
// hidden measurements. The ids stay the same, which is why the extension, whose entries are found
// by id, can be copied as it is.
int ProjectAnalyser::CopyStructure(const std::string& directory, const std::string& newName, const std::string& name) {
    if (!is_safe_name(newName) || !is_safe_name(name)) return RC_INVALID_NAME;
    ProjectAnalyser source;
    if (const int r = source.Load(directory, name, true); r != RC_OK) return r;
    const std::string target = path_join(directory, newName);
    // Never into an existing project.
    if (path_exists(target)) return RC_EXISTS;
    if (const int r = make_dirs(target); r != RC_OK) return r;
    int result = RC_OK;
    {
        // The stream lives in a block of its own, so it is gone before the folder may have to be
        // removed.
        StreamFileBuffered stream;
        if (!stream.Create(path_join(target, kScriptName)) || !WriteHeader(stream)) {
            result = stream.lastResult != RC_OK ? stream.lastResult : RC_WRITE;
        } else {
            for (const k2200_item* item : source.GetItems()) {
                if (item->Kind() == kItemMeasurement && !item->Cell().valid) continue;
                k2200_item copy(*item);
                copy.auxId = copy.cellId = 0;
                if (copy.Kind() == kItemMeasurement) copy.Cell().ClearResults();
                if (!copy.Write(stream)) {
                    result = stream.lastResult != RC_OK ? stream.lastResult : RC_WRITE;
                    break;
                }
            }
            // A failure at closing counts as a failed copy too, because buffered content may be
            // written only then.
            if (result == RC_OK && !stream.Close()) result = RC_WRITE;
        }
    }
    const std::string extension = path_join(source.GetPath(), kExtensionName);
    if (result == RC_OK && is_plain_file(extension))
        result = copy_file_to(extension, path_join(target, kExtensionName), true, nullptr, nullptr);
    // A half-made copy would be listed as a project.
    if (result != RC_OK) remove_dir(target, nullptr);
    return result;
}

// no program calls this: one of the project folder operations
int ProjectAnalyser::RemoveFolder(const std::string& directory, const std::string& name) {
    if (!is_safe_name(name)) return RC_INVALID_NAME;
    return remove_dir(path_join(directory, name), nullptr);
}

// Reads no further than the first item, which in preorder is the root, so the project need not be
// loaded. A file with an unsuitable version gives false like a missing one.
bool ProjectAnalyser::ReadFirstItem(const std::string& projectFolder, k2200_item& item) {
    StreamFileBuffered stream;
    if (!stream.OpenRead(path_join(projectFolder, kScriptName))) return false;
    uint32_t version = 0;
    if (!read_header(stream, version) || CheckVersion(version) != RC_OK) return false;
    return item.Read(stream);
}

int ProjectAnalyser::ReadRootKind(const std::string& directory, const std::string& name) {
    k2200_item item;
    // An unreadable project reports 3, which the comparison in IsMachineProject turns into "no".
    if (!is_safe_name(name) || !ReadFirstItem(path_join(directory, name), item)) return 3;
    return static_cast<int>(item.Kind());
}

// Goes through the whole item file and keeps the latest time of a complete reading. 0 stands for
// no such reading as well as for a project that cannot be read. An item that fails to read ends
// the search, with the times found so far counting.
plat::FileTime ProjectAnalyser::ReadLastReadingTime(const std::string& directory, const std::string& name) {
    plat::FileTime last = 0;
    StreamFileBuffered stream;
    if (!is_safe_name(name) || !stream.OpenRead(path_join(path_join(directory, name), kScriptName))) return last;
    uint32_t version = 0;
    if (!read_header(stream, version) || CheckVersion(version) != RC_OK) return last;
    for (k2200_item item; item.Read(stream);) {
        const CellReading& reading = item.Cell().reading;
        if (item.Kind() == kItemMeasurement && reading.IsComplete()) last = std::max(last, reading.time);
    }
    return last;
}

// no program calls this: one of the project folder queries beside ReadRootKind
bool ProjectAnalyser::IsMachineProject(const std::string& directory, const std::string& name) {
    return ReadRootKind(directory, name) < 2;
}

bool ProjectAnalyser::HasRootNotice(const std::string& directory, const std::string& name) {
    k2200_item item;
    if (!is_safe_name(name)) return false;
    const std::string folder = path_join(directory, name);
    return ReadFirstItem(folder, item) && path_exists(notices_file_path(folder, item.id));
}

// no program calls this: one of the project comparisons
bool ProjectAnalyser::SameAs(const ProjectAnalyser& other) const {
    if (GetItemCount() != other.GetItemCount()) return false;
    for (unsigned p = 0; p < GetItemCount(); ++p) {
        const k2200_item& a = *items_[p];
        const k2200_item& b = *other.items_[p];
        if (!a.Equals(b)) return false;
        if (a.Kind() == kItemMeasurement && HasData(a.id, true) != other.HasData(b.id, true)) return false;
    }
    for (const char* marker : {"script.qr7", kErrorMarker})
        if (path_exists(path_join(GetPath(), marker)) != path_exists(path_join(other.GetPath(), marker)))
            return false;
    return true;
}

// no program calls this: a diagnostic dump of the item tree
bool ProjectAnalyser::DumpToText() const {
    if (GetDirectory().empty() || GetName().empty()) return false;
    std::FILE* file = std::fopen(path_join(GetPath(), kDumpName).c_str(), "wb");
    if (!file) return false;
    for (unsigned p = 0; p < GetItemCount(); ++p) {
        const k2200_item& item = *items_[p];
        std::fprintf(file, "%2d", static_cast<int>(p));
        // Indents by five spaces for each level, four levels at most; an item of kind 2 gets ten
        // spaces.
        for (uint32_t level = 0; level < item.Kind() && level < 4; ++level) std::fputs("     ", file);
        // The name field may be filled to its last byte without a terminator, so its length is
        // limited to the field size.
        const std::string stored(item.name, strnlen(item.name, k2200_item::kNameSize));
        const int valid = item.Kind() == kItemMeasurement ? (item.Cell().valid ? 1 : 0) : 1;
        std::fprintf(file, "%s, id: %5d, cell id: %5d, parent: %5d, valid: %d, flags: %d, %s\n", stored.c_str(),
                     static_cast<int>(item.id), static_cast<int>(item.cellId), static_cast<int>(item.parentId), valid,
                     GetSubtreeStatus(item.id), item.GetName().c_str());
    }
    return std::fclose(file) == 0;
}

// no program calls this: no screen offers rebuilding a project from its data
int ProjectAnalyser::RebuildFromData() {
    if (GetDirectory().empty() || GetName().empty()) return RC_NOTHING_TO_WORK_ON;
    const std::string folder = GetPath();
    Clear();
    auto root = std::make_unique<k2200_item>();
    make_default_measplace_item(*root);
    root->SetName(GetName(), 65001);
    // The id is read before the move, as root is null afterwards.
    const uint32_t rootId = root->id;
    Append(std::move(root));

    std::vector<DirEntry> files;
    list_valid_files(files, data_dir(folder), "*");
    sort_dir_entries(files);
    for (const DirEntry& entry : files) {
        StreamFileBuffered stream;
        if (!stream.OpenRead(path_join(data_dir(folder), entry.name))) continue;
        MeasHeader header;
        DataCellTypeParam params;
        // The id and the type parameters come from the header in the file, not from its name. A
        // file that cannot be opened or has no readable header is passed over.
        if (!ReadHeaderAndParams(stream, header, params)) continue;
        auto item = std::make_unique<k2200_item>();
        make_default_measurement_item(*item);
        item->id = header.itemId;
        item->parentId = rootId;
        item->Cell().typeParam = params;
        item->SetAutoName(0);
        Append(std::move(item));
    }

    std::vector<DirEntry> folders;
    list_valid_dirs(folders, records_dir(folder), std::string(), "*");
    sort_dir_entries(folders);
    for (const DirEntry& entry : folders) {
        // The item id is the number behind the first underscore: "x_12" gives 12, while "x12",
        // "x_" and "x_0" are skipped.
        const size_t underscore = entry.name.find('_');
        if (underscore == std::string::npos) continue;
        int n = 0;
        if (std::sscanf(entry.name.c_str() + underscore + 1, "%d", &n) != 1 || n == 0) continue;
        const std::string itemFolder = path_join(records_dir(folder), entry.name);
        std::vector<DirEntry> recordings;
        list_valid_dirs(recordings, itemFolder, std::string(), "*");
        sort_dir_entries(recordings);
        for (const DirEntry& recording : recordings) {
            ProjectRecorder recorder;
            // The first recording that opens supplies the parameters, and the break below ends the
            // search, so a folder yields one item however many recordings it holds. If none opens,
            // the folder yields no item.
            if (recorder.Open(itemFolder, recording.name) != RC_OK) continue;
            auto item = std::make_unique<k2200_item>();
            make_default_measurement_item(*item);
            item->id = static_cast<uint32_t>(n);
            item->parentId = rootId;
            // The type has to be set before the record parameters are asked for, since they belong
            // to that type.
            item->Cell().typeParam.SetType(DataType::Record, 0, true);
            if (auto* record = item->Cell().typeParam.Member<RecordParams>()) {
                record->source = recorder.GetHeader().requested;
                record->recording = recorder.GetHeader().recorded;
            }
            item->SetAutoName(0);
            Append(std::move(item));
            break;
        }
    }
    // Save writes the rebuilt list in place of the old item file. The object is emptied afterwards
    // even if saving failed, so the caller has to load the project again to work with it.
    const int r = Save();
    Clear();
    return r;
}

} // namespace k2200
