// A user's list order file and the engine runner's set loading. The input has
// three parts (see FuzzStreams.h); the first byte of the first part picks:
//   even: the order file is part 2 and the available names the lines of part
//     3; the order applied must be the available names rearranged, and once
//     saved it must load back the same;
//   odd: an analyser project whose item file is part 2 and every measurement's
//     data file part 3; each measuring place among the first ids is loaded as
//     the runner's set, its buffers and settings taken, and the data saved.
#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/buffers/DataBuffer.h"
#include "core/files/FileSystem.h"
#include "core/files/Paths.h"
#include "core/records/ItemNaming.h"
#include "engine/meas/RunnerBindings.h"
#include "fuzz/FuzzStreams.h"
#include "fuzz/FuzzSupport.h"
#include "system/utils/ListOrderFile.h"

namespace {

void write_file(const std::string& path, std::string_view text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
}

std::vector<std::string> lines_of(std::string_view text) {
    std::vector<std::string> lines;
    while (!text.empty()) {
        const size_t end = std::min(text.find('\n'), text.size());
        lines.emplace_back(text.substr(0, end));
        text.remove_prefix(std::min(end + 1, text.size()));
    }
    return lines;
}

void Order(std::string_view file, std::string_view names) {
    const std::string folder = fuzz::work_dir() + "/order";
    k2200::remove_dir(folder, nullptr);
    k2200::make_dirs(folder);
    const std::string path = folder + "/order.txt";
    write_file(path, file);
    // The names of a listing: each once.
    std::vector<std::string> available;
    for (std::string& name : lines_of(names))
        if (std::find(available.begin(), available.end(), name) == available.end()) available.push_back(std::move(name));
    utils::ListOrderFile order;
    const std::vector<std::string> shown = order.Load(path, available);
    std::vector<std::string> a = available, b = shown;
    std::sort(a.begin(), a.end());
    std::sort(b.begin(), b.end());
    if (a != b) fuzz::fail("the ordered list is not the available names");
    // A name that is one line of its own is stored as it is.
    for (const std::string& name : available)
        if (name.empty() || name.find_first_of("\r\n") != std::string::npos) return;
    if (order.Save(shown) != 0) return;
    utils::ListOrderFile again;
    if (again.Load(path, available) != shown) fuzz::fail("a saved order loads back different");
}

void Sets(std::string_view script, std::string_view dataFile) {
    const std::string directory = fuzz::work_dir();
    const std::string folder = k2200::path_join(directory, "runner_set");
    k2200::remove_dir(folder, nullptr);
    k2200::make_dirs(k2200::data_dir(folder));
    write_file(k2200::path_join(folder, "script"), script);
    constexpr uint32_t kIds = 16;
    for (uint32_t id = 1; id <= kIds; ++id) write_file(k2200::data_file_path(folder, id), dataFile);
    SignalAnalysis::AnalyserRunnerProject project;
    int32_t code = 0;
    std::vector<std::string> errors;
    if (!project.OpenProject(directory, "runner_set", code, errors)) return;
    for (uint32_t id = 0; id <= kIds; ++id) {
        if (!project.LoadSet(id)) {
            if (project.GetPlaceSettings()) fuzz::fail("a set that did not load has settings");
            continue;
        }
        if (!project.GetPlaceSettings()) fuzz::fail("a loaded set has no settings");
        project.GetSetName();
        for (k2200::DataBuffer* buffer : project.GetBuffers())
            if (!buffer) fuzz::fail("a loaded set has an empty buffer");
        project.SaveData();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::quiet_log();
    const std::vector<std::string_view> parts = fuzz::split_parts(data, size, 3);
    const bool sets = !parts[0].empty() && (parts[0][0] & 1);
    if (sets)
        Sets(parts[1], parts[2]);
    else
        Order(parts[1], parts[2]);
    return 0;
}
