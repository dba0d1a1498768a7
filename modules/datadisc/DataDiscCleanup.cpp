#include "modules/datadisc/DataDiscCleanup.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <ctime>

#include "core/files/Disks.h"
#include "core/files/FileSystem.h"
#include "core/files/LongProcess.h"
#include "core/files/Paths.h"
#include "core/files/SafeFiles.h"
#include "core/log/Logger.h"
#include "core/text/Format.h"
#include "core/text/StringUtils.h"
#include "core/texts/ButtonsSection.h"
#include "core/texts/CheckedFormat.h"
#include "core/texts/MessagesSection.h"
#include "settings/store/InstrumentGlobals.h"
#include "system/utils/FilesAndPaths.h"
#include "system/utils/UserPrompt.h"
#include "ui/dialogs/MsgDlg.h"
#include "ui/jobs/GuiLongProcessDlg.h"

namespace datadisc {

namespace {

bool LowerLess(const std::string& a, const std::string& b) { return k2200::ascii_compare_no_case(a, b) < 0; }

bool EndsWith(const std::string& name, const std::string& tail) {
    return name.size() > tail.size() && name.compare(name.size() - tail.size(), tail.size(), tail) == 0;
}

void DeleteInDialog(const std::vector<std::string>& paths) {
    GuiLongProcessDlg dlg;
    k2200::DeleterPaths job(&paths, &dlg);
    dlg.SetJob(utils::ToNextGenerationName(k2200::texts::Messages.ClearingDisk), &job);
    dlg.SetWaitForUsb(false);
    dlg.DoModal();
}

bool IsKind(const std::string& path, mode_t kind) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0 && (st.st_mode & S_IFMT) == kind;
}

void DeleteLogged(const std::string& path, k2200::ResultCode (*remove)(const std::string&, k2200::ILongProcessListener*)) {
    k2200::app_log().Log(0, k2200::format("Deleting %s...", path.c_str()));
    remove(path, nullptr);
    k2200::app_log().Log(0, k2200::format("%s deleted", path.c_str()));
}

// The names of the listing without those found in source (each found entry
// taken off the source list, so that a name counts once).
std::vector<std::string> NotIn(const std::vector<k2200::DirEntry>& entries, std::vector<std::string> source) {
    std::vector<std::string> missing;
    for (const k2200::DirEntry& e : entries) {
        const auto it = std::find(source.begin(), source.end(), e.name);
        if (it != source.end())
            source.erase(it);
        else if (k2200::is_safe_name(e.name))
            missing.push_back(e.name);
    }
    return missing;
}

std::vector<std::string> Names(const std::vector<k2200::DirEntry>& entries) {
    std::vector<std::string> names;
    for (const k2200::DirEntry& e : entries) names.push_back(e.name);
    return names;
}

// The entries of the folder that are not folders (links included, never followed).
std::vector<k2200::DirEntry> FileEntries(const std::string& folder) {
    std::vector<k2200::DirEntry> entries, files;
    k2200::list_dir(entries, folder, "*");
    for (k2200::DirEntry& e : entries)
        if (!IsKind(k2200::path_join(folder, e.name), S_IFDIR)) files.push_back(std::move(e));
    return files;
}

} // namespace

std::string GetUpdatesDir() {
    const std::string& path = InstrumentGlobals::Global().updatePath;
    return path.empty() ? utils::WaitForDataDisc() : path;
}

void ListUpdatePackagesIn(const std::string& folder, std::vector<std::string>& names, bool boardUpdate) {
    std::vector<std::string> extensions = {".up3", ".driver"};
    if (boardUpdate) extensions.push_back(".extif");
    std::vector<std::string> found;
    std::vector<k2200::DirEntry> entries;
    k2200::list_dir(entries, folder, "*");
    for (const std::string& extension : extensions)
        for (const k2200::DirEntry& e : entries) {
            struct stat st {};
            if (!EndsWith(e.name, extension) || !k2200::is_safe_name(e.name)) continue;
            if (::lstat(k2200::path_join(folder, e.name).c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
            found.push_back(e.name);
        }
    std::stable_sort(found.begin(), found.end(), LowerLess);
    names.insert(names.end(), found.begin(), found.end());
}

// no program calls this: the update list reads a given folder (ListUpdatePackagesIn)
void ListUpdatePackages(std::vector<std::string>& names) {
    const std::string folder = GetUpdatesDir();
    if (!folder.empty()) ListUpdatePackagesIn(folder, names);
}

bool IsProjectObsolete(const std::string& path, int64_t now, int64_t ageSeconds) {
    for (const char* marker : kProjectMarkers) {
        const std::string file = k2200::path_join(path, marker);
        struct stat st {};
        if (::lstat(file.c_str(), &st) != 0) {
            if (errno == ENOENT) continue;
            return false; // status not readable
        }
        if (now - int64_t(st.st_mtime) <= ageSeconds) return false;
    }
    return true;
}

void CollectObsoleteProjects(const std::string& folder, int64_t ageSeconds, std::vector<std::string>& paths) {
    const int64_t now = int64_t(std::time(nullptr));
    std::vector<k2200::DirEntry> entries;
    k2200::list_dir(entries, folder, "*");
    for (const k2200::DirEntry& e : entries) {
        if (!k2200::is_safe_name(e.name)) continue;
        const std::string path = k2200::path_join(folder, e.name);
        struct stat st {};
        if (::lstat(path.c_str(), &st) != 0) continue;
        if (S_ISDIR(st.st_mode) && !IsProjectObsolete(path, now, ageSeconds)) continue;
        k2200::app_log().Log(0, k2200::format("Pushing %s to delete", path.c_str()));
        paths.push_back(path);
    }
}

bool IsOlderThan(const std::string& path, int64_t now, int64_t ageSeconds) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0 && now - int64_t(st.st_mtime) > ageSeconds;
}

// no program calls this: a clean-up kept beside the start-up's, which no step uses
void DeleteObsoleteProjectFolders(const std::string& folder, int64_t ageSeconds, const std::string& kind, bool ask,
                                  bool& stopAll) {
    using k2200::texts::Messages;
    const int64_t now = int64_t(std::time(nullptr));
    std::vector<k2200::DirEntry> entries;
    k2200::list_dir(entries, folder, "*");
    for (const k2200::DirEntry& e : entries) {
        const std::string path = k2200::path_join(folder, e.name);
        if (!k2200::is_safe_name(e.name) || !IsKind(path, S_IFDIR)) continue;
        const std::string script = k2200::path_join(path, "script");
        struct stat st {};
        if (::lstat(script.c_str(), &st) == 0) {
            if (!IsOlderThan(script, now, ageSeconds)) continue;
            if (ask) {
                const std::string quoted = "\"" + kind + "/" + e.name + "\"";
                const std::string caption =
                    k2200::FormatChecked(utils::ToNextGenerationName(Messages.DeleteFromFlashQuestion),
                                         k2200::SectionDefault(Messages, Messages.DeleteFromFlashQuestion), quoted);
                CMsgDlg box(caption, msgbits::kYes | msgbits::kNo | msgbits::kCustom80000, 0,
                            utils::ToNextGenerationName(Messages.DeleteFromFlashNotification));
                box.customCaption80000 = &k2200::texts::Buttons.SkipAll;
                const int answer = box.DoModal();
                if (answer == msgbits::kCustom80000) {
                    stopAll = true;
                    return;
                }
                if (answer != msgbits::kYes) continue;
            }
        } else if (errno != ENOENT) {
            continue; // a status that cannot be read tells nothing about the age
        }
        DeleteLogged(path, k2200::delete_dir_safe);
    }
}

// no program calls this: a clean-up kept beside the start-up's, which no step uses
void DeleteOldFiles(const std::string& folder, int64_t ageSeconds) {
    const int64_t now = int64_t(std::time(nullptr));
    std::vector<k2200::DirEntry> entries;
    k2200::list_dir(entries, folder, "*");
    for (const k2200::DirEntry& e : entries) {
        const std::string path = k2200::path_join(folder, e.name);
        if (!k2200::is_safe_name(e.name) || IsKind(path, S_IFDIR) || !IsOlderThan(path, now, ageSeconds)) continue;
        DeleteLogged(path, k2200::delete_file_safe);
    }
}

// no program calls this: a clean-up kept beside the start-up's, which no step uses
void RemoveFoldersNotInSource(const std::string& destination, const std::string& source) {
    std::vector<k2200::DirEntry> there, here;
    k2200::list_valid_dirs(there, destination, "", "*");
    k2200::list_valid_dirs(here, source, "", "*");
    for (const std::string& name : NotIn(there, Names(here))) {
        const std::string path = k2200::path_join(destination, name);
        if (!k2200::path_exists(k2200::path_join(path, "script.quessel"))) k2200::delete_dir_safe(path);
    }
}

// no program calls this: a clean-up kept beside the start-up's, which no step uses
void RemoveFilesNotInSource(const std::string& destination, const std::string& source) {
    // Both listings only read: a folder among the files is left alone.
    std::vector<k2200::DirEntry> there = FileEntries(destination), here = FileEntries(source);
    for (const std::string& name : NotIn(there, Names(here))) k2200::delete_file_safe(k2200::path_join(destination, name));
}

void ClearDataDiscAt(const std::string& root, const CleanupSettings& s,
                     void (*deleteProjects)(const std::vector<std::string>& paths)) {
    if (root.empty()) return;
    if (s.maxUpdateFiles != 0) {
        std::vector<std::string> names;
        ListUpdatePackagesIn(s.updatesDir, names, s.boardUpdate);
        if (names.size() > size_t(s.maxUpdateFiles)) {
            k2200::app_log().Log(0, "Clearing updates");
            for (size_t i = 0; i + size_t(s.maxUpdateFiles) < names.size(); ++i)
                k2200::remove_file(k2200::path_join(s.updatesDir, names[i]), nullptr);
            k2200::app_log().Log(0, "Updates cleared");
        }
    }
    uint64_t freeBytes = 0, totalBytes = 0;
    if (!k2200::disk_free_space(root, freeBytes, totalBytes) || totalBytes == 0) {
        // Without the sizes nobody can tell whether the disc is full.
        k2200::app_log().Log(0, "Disc size unknown: obsolete projects kept");
        return;
    }
    const int percent = int(double(freeBytes) / double(totalBytes) * 100.0);
    if (percent >= s.obsoleteProjectSpace) return;
    k2200::app_log().Log(0, "Clearing obsolete projects...");
    const int64_t age = int64_t(s.obsoleteProjectDays) * 24 * 3600;
    std::vector<std::string> paths;
    for (const char* folder : kCleanedProjectFolders) CollectObsoleteProjects(k2200::path_join(root, folder), age, paths);
    if (!paths.empty() && deleteProjects) deleteProjects(paths);
}

void ClearDataDisc() {
    const std::string root = utils::WaitForDataDisc();
    if (root.empty()) return;
    const InstrumentGlobals& g = InstrumentGlobals::Global();
    CleanupSettings s;
    s.maxUpdateFiles = g.maxUpdateFiles;
    if (s.maxUpdateFiles != 0) s.updatesDir = GetUpdatesDir();
    s.obsoleteProjectSpace = g.obsoleteProjectSpace;
    s.obsoleteProjectDays = g.obsoleteProjectDays;
    ClearDataDiscAt(root, s, DeleteInDialog);
}

} // namespace datadisc
