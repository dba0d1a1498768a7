/*
 * Keeps a project's state flags, folder and name together, and renames a project on disc without
 * touching any loaded object. Both names are checked before a path is built from them.
 */
#include "core/projects/Project.h"

#include <errno.h>
#include <fcntl.h>
#include <stdio.h>

#include "core/files/FileSystem.h"
#include "core/files/Paths.h"
#include "platform/ResultCodes.h"

namespace k2200 {

std::string Project::GetPath() const {
    if (directory_.empty() || name_.empty()) return std::string();
    return path_join(directory_, name_);
}

void Project::ResetProject() {
    structureModified_ = contentModified_ = open_ = saved_ = false;
    directory_.clear();
    name_.clear();
}

int Project::Rename(const std::string& directory, const std::string& newName, const std::string& oldName) {
    if (!is_safe_name(newName) || !is_safe_name(oldName)) return RC_INVALID_NAME;
    const std::string target = path_join(directory, newName);
    if (path_exists(target)) return RC_EXISTS;
    // The kernel refuses to replace: a name that appears meanwhile stays.
    if (::renameat2(AT_FDCWD, path_join(directory, oldName).c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) ==
        0)
        return RC_OK;
    // A target created after the check above ends here with EEXIST, so the caller gets the same
    // RC_EXISTS either way.
    return errno == EEXIST ? RC_EXISTS : RC_WRITE;
}

} // namespace k2200
