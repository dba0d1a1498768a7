// Generators that read files, played: the input has five parts (see
// FuzzStreams.h), a generator object, a second generator file "b.json" for
// nested "from file" generators, a sines file "s.txt", and the "header" and
// "data" files of a recording "r" of the recorder folder for "from record".
// "$W/" in the two generator texts stands for the folder of these files. The
// generator is started and played for a few thousand samples, so every file
// it names is loaded, watched and played.
#include <json/json.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/json/Json.h"
#include "engine/generators/Generator.h"
#include "fuzz/FuzzStreams.h"
#include "fuzz/FuzzSupport.h"
#include "settings/paths/AppPaths.h"
#include "system/utils/UtilsError.h"

namespace {

// Two looks at the files (one per fs + 1 samples) after the first load.
constexpr double kFs = 1000.0;
constexpr int kSamples = 2100;

std::string placed(std::string_view text, const std::string& folder) {
    std::string out(text);
    for (size_t at = out.find("$W/"); at != std::string::npos; at = out.find("$W/", at + folder.size()))
        out.replace(at, 3, folder + "/");
    return out;
}

void write_file(const std::filesystem::path& path, std::string_view text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::quiet_log();
    namespace fs = std::filesystem;
    static const fs::path root = fs::path(fuzz::work_dir()) / "generator_play";
    static const bool paths = [] {
        AppPaths::Init((root / "work").string(), (root / "bin/prog").string());
        return true;
    }();
    (void)paths;
    const std::vector<std::string_view> parts = fuzz::split_parts(data, size, 5);
    const fs::path files = root / "files";
    const fs::path record = fs::path(AppPaths::RecorderDir()) / "r";
    std::error_code ec;
    fs::remove_all(files, ec);
    fs::remove_all(record, ec);
    fs::create_directories(files, ec);
    fs::create_directories(record, ec);
    const std::string folder = files.string();
    write_file(files / "b.json", placed(parts[1], folder));
    write_file(files / "s.txt", parts[2]);
    write_file(record / "header", parts[3]);
    write_file(record / "data", parts[4]);

    const std::string text = placed(parts[0], folder);
    Json::Value root_value;
    std::string error;
    if (!k2200::json_parse_text(error, text.data(), text.data() + text.size(), root_value)) return 0;
    GeneratorPtr g;
    try {
        g = CreateGenerator(root_value);
    } catch (const utils::UtilsError&) {
        return 0;
    }
    if (!g) return 0;
    g->Start(kFs, nullptr);
    for (int i = 0; i < kSamples; ++i) g->Next();
    // Started again, it plays what it holds (the files are looked at again).
    g->Start(kFs / 2, nullptr);
    for (int i = 0; i < kSamples / 4; ++i) g->Next();
    return 0;
}
