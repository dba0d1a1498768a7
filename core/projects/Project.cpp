#include "core/projects/Project.h"

#include "core/files/Paths.h"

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

} // namespace k2200
