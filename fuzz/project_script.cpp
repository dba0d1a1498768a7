// Loads a project folder whose item file is the input: reading, ordering,
// recovery through the backup, then navigation over whatever loaded and a
// save that must load back to the same tree.
#include "core/files/FileSystem.h"
#include "core/files/Paths.h"
#include "core/projects/ProjectAnalyser.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::quiet_log();
    const std::string directory = fuzz::work_dir();
    const std::string folder = k2200::path_join(directory, "project_script");
    k2200::remove_dir(folder, nullptr);
    k2200::make_dirs(folder);
    const std::string script = fuzz::write_input(data, size, "project_script_input");
    k2200::move_file(nullptr, script, k2200::path_join(folder, "script"));
    k2200::ProjectAnalyser project;
    if (project.Load(directory, "project_script", false) != 0) return 0;
    if (project.IsOutOfOrder()) fuzz::fail("a loaded tree is out of order");
    for (k2200::k2200_item* item : project.GetItems()) {
        project.GetChildren(item->id);
        project.GetSubtreeStatus(item->id);
        project.GetMachine(item->id);
        project.GetParent(item->id);
    }
    const unsigned count = project.GetItemCount();
    if (project.Save() != 0) fuzz::fail("a loaded project does not save");
    k2200::ProjectAnalyser again;
    if (again.Load(directory, "project_script", false) != 0) fuzz::fail("a saved project does not load");
    if (again.GetItemCount() != count) fuzz::fail("a saved project loads with other items");
    return 0;
}
