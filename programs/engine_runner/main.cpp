// Measures one stored record into an analyser project without any window:
//   k2200_engine_runner record:<name> proj:<folder/project> id:<set id> [workdir:<folder>]
// The exit code is the runner's error code (0 when the data were saved).
#include <cstdint>
#include <cstdlib>
#include <cstdio>
#include <string>

#include "core/log/Logger.h"
#include "engine/meas/EngineRunner.h"
#include "engine/meas/HwModulAdapter.h"
#include "engine/meas/RunnerBindings.h"
#include "engine/recordings/RecordProcessor.h"
#include "engine/recordings/StoredRecording.h"
#include "settings/instrument/Instrument.h"
#include "settings/paths/AppPaths.h"
#include "system/utils/PathText.h"

namespace {

// The value of a "key:" switch; empty when absent.
std::string switch_value(int argc, char** argv, const std::string& key) {
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg.compare(0, key.size(), key) == 0) return arg.substr(key.size());
    }
    return {};
}

} // namespace

int main(int argc, char** argv) {
    AppPaths::Init(switch_value(argc, argv, "workdir:"));
    k2200::app_log().Open(utils::CombinePath(AppPaths::LogDir(), "engine_runner.log"), 100000, 5);
    const std::string record = switch_value(argc, argv, "record:");
    const std::string project = switch_value(argc, argv, "proj:");
    const std::string idText = switch_value(argc, argv, "id:");
    const uint32_t id = static_cast<uint32_t>(std::strtoul(idText.c_str(), nullptr, 10));

    // Recordings and WAV files open as sources; recorder cells write.
    InstallPlayedRecordings();
    InstallRecordWriter();
    Instrument& instrument = Instrument::Global();
    if (instrument.slots.empty()) instrument.InitCnt(1, 1);
    SignalAnalysis::InstrumentEngineView engineView(instrument);
    SignalAnalysis::InstrumentRunnerSetup setup(instrument);
    SignalAnalysis::EngineRunner runner(record, project, id, std::make_unique<SignalAnalysis::AnalyserRunnerProject>(),
                                        setup, engineView);
    const int32_t code = runner.Run();
    std::printf("%s\n", SignalAnalysis::EngineRunner::ErrorText(code));
    return code;
}
