// Records a generator file headless and prepares an analyser project for it:
//   k2200_generator_recorder gen:<generator file> record:<name> proj:<folder/project>
//                            [seconds:<length>] [workdir:<folder>]
// The file is copied into the generator folder and played on slot 1; one
// recorder cell writes it through the engine into the recorder folder as
// <name>. The project gets one set (a measuring place with an overall value
// and a spectrum); its id is printed as "id:<n>" for k2200_engine_runner.
//   k2200_generator_recorder check proj:<folder/project> id:<set id> [workdir:<folder>]
// prints the last stored reading of each measurement of the set (a spectrum's
// largest line and its frequency); code 0 when every measurement holds one.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "core/buffers/DataBuffer.h"
#include "core/cells/DataCellTypeParam.h"
#include "core/files/Paths.h"
#include "core/log/Logger.h"
#include "core/records/ItemNaming.h"
#include "core/sensors/Sensor.h"
#include "core/text/Format.h"
#include "engine/meas/EngineRunner.h"
#include "engine/meas/HwModulAdapter.h"
#include "engine/meas/RunnerBindings.h"
#include "programs/ProgramSwitches.h"
#include "engine/recordings/RecordProcessor.h"
#include "engine/recordings/RecorderRun.h"
#include "processing/processors/RecordingTarget.h"
#include "settings/instrument/Instrument.h"
#include "settings/instrument/SourceSlot.h"
#include "settings/paths/AppPaths.h"
#include "system/utils/PathText.h"

namespace fs = std::filesystem;
using namespace SignalAnalysis;

namespace {

constexpr uint32_t kRecorderItem = 1;
constexpr int32_t kSamplingRate = 65536;

int fail(const std::string& text) {
    std::fprintf(stderr, "%s\n", text.c_str());
    k2200::app_log().Logf(0, "generator recorder: %s", text.c_str());
    return 1;
}

int Record(const std::string& generator, const std::string& record, const std::string& projectPath, double seconds) {
    std::string folder, file;
    if (generator.empty() || record.empty() || !EngineRunner::SplitProjectPath(projectPath, folder, file))
        return fail("usage: gen:<generator file> record:<name> proj:<folder/project> [seconds:<length>]");
    // The name becomes a folder of the recorder folder.
    if (!k2200::is_safe_name(record)) return fail("recording name refused: " + record);
    // The generator source reads only from the generator folder.
    std::error_code error;
    const fs::path genName = fs::path(generator).filename();
    fs::create_directories(AppPaths::GeneratorDir(), error);
    fs::copy_file(generator, fs::path(AppPaths::GeneratorDir()) / genName, fs::copy_options::overwrite_existing, error);
    if (error) return fail("generator file " + generator + " not copied: " + error.message());
    const fs::path recorded = fs::path(AppPaths::RecorderDir()) / record;
    if (fs::exists(recorded)) return fail("recording " + recorded.string() + " exists");

    uint32_t setId = 0;
    if (const int32_t code = CreateAnalyserSetProject(folder, file, setId); code != 0)
        return fail("project " + projectPath + " not created (" + std::to_string(code) + ")");

    Instrument& instrument = Instrument::Global();
    if (instrument.slots.empty()) instrument.InitCnt(1, 1);
    instrument.slots[0]->SetGenerator(genName.string());
    k2200::Sensor sensor;
    sensor.sensitivity = 100.0f;
    instrument.slots[0]->SetStoredAcChannel(0, &sensor);
    // The recorder writes into the records of the project's folder; the
    // finished recording moves into the recorder folder.
    const fs::path projectFolder = fs::path(folder) / file;
    RecordingTarget::Set(projectFolder.string(), record);
    auto cell = MakeRecorderCell(kRecorderItem, float(seconds / 60.0), kSamplingRate);
    if (!cell) return fail("no recorder cell");
    InstrumentEngineView view(instrument);
    std::string reason;
    const bool measured = MeasureOneCell(view, cell.get(), int32_t(seconds * 1000.0) + 60000, reason);
    RecordingTarget::Set("", "");
    if (!measured) return fail("recording failed: " + reason);
    const fs::path written = fs::path(k2200::records_item_dir(projectFolder.string(), kRecorderItem)) / record;
    if (!fs::is_directory(written)) return fail("no recording written (" + written.string() + ")");
    fs::create_directories(AppPaths::RecorderDir(), error);
    fs::rename(written, recorded, error);
    if (error) {  // another file system: copy, then remove the original
        error.clear();
        fs::copy(written, recorded, fs::copy_options::recursive, error);
        if (!error) fs::remove_all(written, error);
    }
    if (error) return fail("recording not moved into " + recorded.string() + ": " + error.message());
    std::printf("recording: %s\nid:%u\n", recorded.string().c_str(), setId);
    return 0;
}

// The stored reading shown: a single value, or the largest line of an array
// reading and where it lies (its frequency on a spectrum).
std::string ReadingText(k2200::DataBuffer& buffer) {
    if (!buffer.HasArrayRecords()) {
        // Some result records hold no single value.
        const double* value = buffer.GetData();
        return value ? k2200::format("%.6g", value[0]) : std::string("a record without a single value");
    }
    const double* values = buffer.GetSignalData() ? buffer.GetSignalData() : buffer.values;
    const uint32_t count = buffer.ValueCount();
    if (!values || count == 0) return "empty";
    uint32_t peak = 0;
    for (uint32_t i = 1; i < count; ++i)
        if (std::fabs(values[i]) > std::fabs(values[peak])) peak = i;
    switch (buffer.CellParams().GetEffectiveType()) {
    case k2200::DataType::Spec:
    case k2200::DataType::DemodSpec:
    case k2200::DataType::VfdBearingSpec: {
        // The first line's frequency is in the header (a zoom's start).
        const double first = std::max(0.0, buffer.CurrentHeader().spectrumValue);
        return k2200::format("peak %.6g at %.6g Hz", values[peak],
                             first + peak * buffer.CellParams().GetAbscissaStep());
    }
    default: return k2200::format("peak %.6g at point %u", values[peak], peak);
    }
}

int Check(const std::string& projectPath, uint32_t setId) {
    std::string folder, file;
    if (!EngineRunner::SplitProjectPath(projectPath, folder, file)) return fail("usage: check proj:<folder/project> id:<set id>");
    AnalyserRunnerProject project;
    int32_t code = 0;
    std::vector<std::string> errors;
    if (!project.OpenProject(folder, file, code, errors)) return fail("project " + projectPath + " not opened");
    if (!project.LoadSet(setId)) return fail("set " + std::to_string(setId) + " not loaded");
    if (project.GetBuffers().empty()) return fail("the set has no measurement");
    int result = 0;
    for (k2200::DataBuffer* buffer : project.GetBuffers()) {
        buffer->Close();
        const std::string name = buffer->Item().GetName();
        // The readings are in the project's data folder. The last one is
        // shown as the analyser shows a stored reading: its arrays sized by
        // its own header (a fresh array buffer has none).
        const uint32_t count =
            buffer->Open(k2200::data_dir(projectPath), file) ? uint32_t(buffer->Index().Count()) : 0u;
        if (count == 0 || !buffer->SelectRecord(count - 1)) {
            std::printf("%s: no reading\n", name.c_str());
            result = 1;
            continue;
        }
        std::printf("%s: %u readings, last %s\n", name.c_str(), count, ReadingText(*buffer).c_str());
        buffer->Close();
    }
    return result;
}

} // namespace

int main(int argc, char** argv) {
    AppPaths::Init(switch_value(argc, argv, "workdir:"));
    k2200::app_log().Open(utils::CombinePath(AppPaths::LogDir(), "generator_recorder.log"), 100000, 5);
    const std::string project = switch_value(argc, argv, "proj:");
    if (argc > 1 && std::string(argv[1]) == "check")
        return Check(project, uint32_t(std::strtoul(switch_value(argc, argv, "id:").c_str(), nullptr, 10)));
    InstallRecordWriter();
    const std::string secondsText = switch_value(argc, argv, "seconds:");
    const double seconds = secondsText.empty() ? 3.0 : std::strtod(secondsText.c_str(), nullptr);
    if (!(seconds > 0.0 && seconds <= 600.0)) return fail("seconds: between 0 and 600");
    return Record(switch_value(argc, argv, "gen:"), switch_value(argc, argv, "record:"), project, seconds);
}
