// Prepares a working folder for measuring the demo signal on the analyser:
//   k2200_demo_project workdir:<folder> [project:<name>]
// The project folder gets a flat project (one measuring place with a
// spectrum and an overall value) written by the project store; the demo
// folder a profile playing a steady 250 Hz tone; and, unless the folder
// already has settings, settings that choose the demo source and open the
// analyser on the project. Code 0 on success.
#include <cstdio>
#include <string>

#include "core/files/FileSystem.h"
#include "core/files/Paths.h"
#include "engine/meas/RunnerBindings.h"
#include "programs/ProgramSwitches.h"
#include "settings/paths/AppPaths.h"

namespace {

int fail(const std::string& text) {
    std::fprintf(stderr, "%s\n", text.c_str());
    return 1;
}

bool write_text(const std::string& path, const std::string& text) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    const bool ok = std::fwrite(text.data(), 1, text.size(), f) == text.size();
    return std::fclose(f) == 0 && ok;
}

} // namespace

int main(int argc, char** argv) {
    const std::string work = switch_value(argc, argv, "workdir:");
    std::string project = switch_value(argc, argv, "project:");
    if (project.empty()) project = "Demo";
    if (work.empty()) return fail("usage: workdir:<folder> [project:<name>]");
    if (!k2200::is_safe_name(project)) return fail("the project name must be one folder name");
    AppPaths::Init(work, argc > 0 ? argv[0] : std::string());

    if (!k2200::is_dir(k2200::path_join(AppPaths::AnalyserDir(), project))) {
        k2200::make_dirs(AppPaths::AnalyserDir());
        const int32_t code = SignalAnalysis::CreateSpectrumPlaceProject(AppPaths::AnalyserDir(), project);
        if (code != 0) return fail("the project was not written (code " + std::to_string(code) + ")");
    }
    k2200::make_dirs(AppPaths::DemoDir());
    // One segment of a second: 250 Hz at the amplitude 1, repeated.
    if (!write_text(k2200::path_join(AppPaths::DemoDir(), "demo.txt"), "1000 250 1\n"))
        return fail("the demo profile was not written");
    if (!k2200::path_exists(AppPaths::MainCfg())) {
        const std::string settings = "[globals]\r\nfacelift=0\r\nopen=analyzer/" + project +
                                     "\r\n[SIGNAL SOURCE 0]\r\ntype=2\r\nname=demo.txt\r\n";
        if (!write_text(AppPaths::MainCfg(), settings)) return fail("the settings were not written");
    }
    std::printf("%s\n", k2200::path_join(AppPaths::AnalyserDir(), project).c_str());
    return 0;
}
