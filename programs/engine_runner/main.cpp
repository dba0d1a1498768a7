// Measures one stored record into an analyser project without any window:
//   k2200_engine_runner record:<name> proj:<folder/project> id:<set id> [workdir:<folder>]
// The record is a recording of the recorder folder or, when none has the name,
// a file of the WAV folder.
// The exit code is the runner's error code (0 when the data were saved).
#include <cstdint>
#include <cstdlib>
#include <cstdio>
#include <string>

#include "core/log/Logger.h"
#include "engine/meas/EngineRunner.h"
#include "engine/meas/RunnerBindings.h"
#include "programs/ProgramSwitches.h"
#include "settings/paths/AppPaths.h"
#include "system/utils/PathText.h"

int main(int argc, char** argv) {
    AppPaths::Init(switch_value(argc, argv, "workdir:"));
    k2200::app_log().Open(utils::CombinePath(AppPaths::LogDir(), "engine_runner.log"), 100000, 5);
    const std::string record = switch_value(argc, argv, "record:");
    const std::string project = switch_value(argc, argv, "proj:");
    const std::string idText = switch_value(argc, argv, "id:");
    const uint32_t id = static_cast<uint32_t>(std::strtoul(idText.c_str(), nullptr, 10));

    const int32_t code = SignalAnalysis::RunRecordIntoProject(record, project, id);
    std::fprintf(code == 0 ? stdout : stderr, "%s\n", SignalAnalysis::EngineRunner::ErrorText(code));
    return code;
}
