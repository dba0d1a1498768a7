// Loads a project whose extension document is the input and reads its limits,
// alarm levels and border files, then stores limits for every item.
#include <json/json.h>

#include "core/files/FileSystem.h"
#include "core/files/Paths.h"
#include "core/projects/ProjectAnalyser.h"
#include "core/records/ItemNaming.h"
#include "core/records/ProjectItem.h"
#include "core/streams/StreamFileBuffered.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::quiet_log();
    const std::string directory = fuzz::work_dir();
    const std::string folder = k2200::path_join(directory, "project_extension");
    // Files left by an earlier input would otherwise mix with this one and make the result depend
    // on the order of runs.
    k2200::remove_dir(folder, nullptr);
    k2200::make_dirs(folder);
    {
        // The item file is the same for every input: root 1, which is its own parent, and
        // measuring place 2 below it. Only the extension document varies.
        k2200::StreamFileBuffered script;
        script.Create(k2200::path_join(folder, "script"));
        k2200::ProjectAnalyser::WriteHeader(script);
        k2200::k2200_item root = k2200::k2200_item::Default();
        root.id = 1;
        root.parentId = 1;
        root.Write(script);
        k2200::k2200_item place;
        k2200::make_default_measplace_item(place);
        place.id = 2;
        place.parentId = 1;
        place.Write(script);
        // The stream is buffered, so it is closed before Load opens the same file.
        script.Close();
    }
    const std::string input = fuzz::write_input(data, size, "project_extension_input");
    k2200::move_file(nullptr, input, k2200::path_join(folder, "scriptex"));
    k2200::ProjectAnalyser project;
    if (project.Load(directory, "project_extension", false) != 0) return 0;
    const Json::Value levels = project.GetAlarmLevels();
    project.HasAlarmLevels();
    // The ids of the two items written above.
    for (uint32_t id : {1u, 2u}) {
        // A name in the document that climbs out with ".." or adds a subfolder gives another
        // parent path and fails here.
        for (const std::string& path : project.GetBorderFiles(id))
            if (k2200::parent_path(path) != k2200::borders_dir(folder)) fuzz::fail("a border file outside its folder");
        const Json::Value limits = project.GetLimits(id);
        project.GetItemJson(id);
        // An item without limits gives null, which is replaced by an empty object; otherwise its
        // own limits are stored back.
        project.SetLimits(id, limits.isNull() ? Json::Value(Json::objectValue) : limits, levels);
        // Stores the levels document in the place of limits, so SetLimits also meets a value that
        // GetLimits did not produce.
        project.SetLimits(id, levels, levels);
    }
    project.SaveExtension();
    return 0;
}
