#include "settings/projects/ProjectManager.h"

#include <filesystem>

#include "core/files/FileSystem.h"
#include "core/files/Paths.h"
#include "core/files/SafeFiles.h"
#include "core/log/Logger.h"
#include "core/projects/Project.h"
#include "platform/ResultCodes.h"
#include "system/text/TextLines.h"

namespace k2200 {

namespace {

bool is_link(const std::string& path) {
    std::error_code ec;
    return std::filesystem::is_symlink(std::filesystem::symlink_status(path, ec));
}

} // namespace

void ProjectManager::AddToList(SelectionList& dialog, const std::string& name) { dialog.AddItem(name); }

std::string ProjectManagerForDirectories::GetPath(const std::string& name) const {
    return path_join(GetBaseDirectory(), name);
}

void ProjectManagerForDirectories::FillList(SelectionList& dialog) {
    std::vector<DirEntry> entries;
    list_valid_dirs(entries, GetBaseDirectory(), std::string(), "*");
    std::vector<std::string> names;
    names.reserve(entries.size());
    for (const DirEntry& entry : entries) names.push_back(entry.name);
    utils::SortStrings(names);
    for (const std::string& name : names) AddToList(dialog, name);
}

int ProjectManagerForDirectories::Create(const std::string& name) {
    if (!is_safe_name(name)) return RC_INVALID_NAME;
    const std::string path = GetPath(name);
    if (path_exists(path)) return RC_EXISTS;
    return make_dirs(path);
}

int ProjectManagerForDirectories::Copy(const std::string& source, const std::string& target) {
    if (!is_safe_name(source) || !is_safe_name(target)) return RC_INVALID_NAME;
    const std::string to = GetPath(target);
    if (path_exists(to)) return RC_EXISTS;
    if (const int r = make_dirs(to); r != RC_OK) return r;
    const int r = copy_directory(GetPath(source), to, nullptr, nullptr);
    // A half-made copy would be listed as a project.
    if (r != RC_OK) remove_dir(to, nullptr);
    return r;
}

int ProjectManagerForDirectories::Rename(const std::string& oldName, const std::string& newName) {
    return Project::Rename(GetBaseDirectory(), newName, oldName);
}

int ProjectManagerForDirectories::Delete(const std::string& name) {
    if (!is_safe_name(name)) return RC_INVALID_NAME;
    return remove_dir(GetPath(name), nullptr);
}

int ProjectManagerForDirectories::Empty(const std::string& name) {
    if (!is_safe_name(name)) return RC_INVALID_NAME;
    const std::string path = GetPath(name);
    // A linked project folder is never emptied through the link.
    if (is_link(path)) return RC_WRITE;
    return clear_directory_except(path, std::string(), nullptr, nullptr) == RC_OK ? RC_OK : RC_WRITE;
}

bool ProjectManagerForDirectories::HasContent(const std::string& name) const {
    return is_safe_name(name) && !is_dir_empty(GetPath(name));
}

void ProjectManagerForDirectories::Import() {
    if (jobs_ && is_safe_name(GetModuleFolder())) jobs_->ImportFromDataDisc(GetModuleFolder(), GetBaseDirectory());
}

int ProjectManagerForDirectories::Export(const std::vector<std::string>& names) {
    if (names.empty()) return RC_OK;
    if (!is_safe_name(GetModuleFolder())) return RC_INVALID_NAME;
    for (const std::string& name : names) {
        if (!is_safe_name(name)) {
            app_log().Logf(0, "Project export refused: bad project name");
            return RC_INVALID_NAME;
        }
    }
    if (!jobs_) return RC_WRITE;
    return jobs_->ExportToDataDisc(GetModuleFolder(), GetBaseDirectory(), names) ? RC_OK : RC_WRITE;
}

void ProjectManagerForDirectories::PrepareDiscFolder(const std::string& name) {
    if (jobs_ && is_safe_name(GetModuleFolder()) && is_safe_name(name)) jobs_->PrepareDiscFolder(GetModuleFolder(), name);
}

} // namespace k2200
