#include "engine/meas/EngineRunner.h"

#include <chrono>
#include <iterator>
#include <thread>

#include "core/buffers/DataBuffer.h"
#include "core/log/Logger.h"
#include "core/records/MeasHeader.h"
#include "settings/instrument/InstrumentStatus.h"

namespace SignalAnalysis {

namespace {

k2200::Logger& log() { return k2200::app_log(); }

std::string joined(const std::vector<std::string>& texts) {
    std::string out;
    for (size_t i = 0; i < texts.size(); ++i) {
        if (i) out += "\n";
        out += texts[i];
    }
    return out;
}

} // namespace

EngineRunner::EngineRunner(std::string recordName, std::string projectPath, uint32_t setId,
                           std::unique_ptr<RunnerProject> project, RunnerInstrument& runnerInstrument,
                           EngineInstrument& engineInstrument)
    : recordName_(std::move(recordName)),
      projectPath_(std::move(projectPath)),
      setId_(setId),
      project_(std::move(project)),
      instrument_(runnerInstrument),
      engine_(engineInstrument) {}

EngineRunner::~EngineRunner() { engine_.Close(); }

const char* EngineRunner::ErrorText(int32_t code) {
    static const char* const texts[] = {
        "No error",
        "Record path empty",
        "Record could not be opened",
        "Project path empty",
        "Project could not be opened",
        "Set could not be loaded",
        "Meas engine begin init error",
        "Nothing to measure",
        "Meas engine end init error",
        "Measuring could not be started",
        "Data could not be saved",
        "Nothing was measured",
    };
    return code >= 0 && code < int32_t(std::size(texts)) ? texts[code] : "Unknown error";
}

void EngineRunner::SetError(int32_t code) {
    errorCode_ = code;
    log().Logf(0, "Engine error: %s", ErrorText(code));
}

bool EngineRunner::SplitProjectPath(const std::string& path, std::string& folder, std::string& file) {
    const size_t cut = path.find_last_of("/\\");
    if (cut == std::string::npos) return false;
    folder = path.substr(0, cut);
    file = path.substr(cut + 1);
    return !folder.empty() && !file.empty();
}

int32_t EngineRunner::Run() {
    log().Logf(0, "Engine started (rec: %s; proj: %s; id: %u)", recordName_.c_str(), projectPath_.c_str(), setId_);
    void (EngineRunner::*const steps[])() = {
        &EngineRunner::OpenRecord,    &EngineRunner::OpenProject,     &EngineRunner::LoadSet,
        &EngineRunner::SetEnviroment, &EngineRunner::InitMeasEngine,  &EngineRunner::StartMeasuring,
        &EngineRunner::MeasLoop,      &EngineRunner::SaveData,
    };
    for (auto step : steps) {
        (this->*step)();
        if (errorCode_ != 0) break;
    }
    return errorCode_;
}

void EngineRunner::OpenRecord() {
    if (recordName_.empty()) return SetError(kRecordPathEmpty);
    if (!instrument_.OpenRecordAsSource(instrument_.RecordsFolder(), recordName_)) return SetError(kRecordNotOpened);
    log().Log(0, "OpenRecord OK");
}

void EngineRunner::OpenProject() {
    if (projectPath_.empty()) return SetError(kProjectPathEmpty);
    std::string folder, file;
    if (!SplitProjectPath(projectPath_, folder, file)) return SetError(kProjectPathEmpty);
    int32_t code = 0;
    std::vector<std::string> errors;
    if (!project_ || !project_->OpenProject(folder, file, code, errors)) return SetError(kProjectNotOpened);
    log().Log(0, "OpenProject OK");
}

void EngineRunner::LoadSet() {
    if (!project_->LoadSet(setId_)) return SetError(kSetNotLoaded);
    log().Log(0, "LoadSet OK");
}

void EngineRunner::SetEnviroment() {
    const k2200::MeasPlaceSettings* place = project_->GetPlaceSettings();
    if (!place) return SetError(kSetNotLoaded);
    instrument_.ApplyPlaceSettings(*place);
    log().Log(0, "SetEnviroment OK");
}

void EngineRunner::InitMeasEngine() {
    std::vector<std::string> errors, warnings;
    if (!engine_.Init(errors, project_->GetSetName(), nullptr)) return SetError(kBeginInitError);
    instrument_.SetSingleReadings();
    const std::vector<k2200::DataBuffer*> buffers = project_->GetBuffers();
    for (k2200::DataBuffer* buffer : buffers) {
        int32_t code = 0;
        const size_t warningsBefore = warnings.size();
        const bool ok = engine_.AddMeas(buffer, buffers, code, errors, warnings);
        const std::string name = buffer ? buffer->Item().GetName() : std::string();
        if (ok && warnings.size() == warningsBefore) {
            log().Logf(0, "Meas OK: %s", name.c_str());
        } else if (ok) {
            log().Logf(0, "Warning meas: %s (%s)\n%s", name.c_str(), buffer_error_name(code), joined(warnings).c_str());
        } else {
            log().Logf(0, "Error meas: %s (%s)\n%s", name.c_str(), buffer_error_name(code), joined(errors).c_str());
        }
    }
    if (!engine_.HasProcessors()) return SetError(kNothingToMeasure);
    if (!engine_.EndInitialisation(errors, false)) return SetError(kEndInitError);
    // A module whose set-up fails stores only stream-error readings.
    signalReadings_ = 0;
    for (k2200::DataBuffer* buffer : buffers)
        if (buffer)
            buffer->AddListener([this](const k2200::DataBuffer* stored) {
                if ((stored->CurrentHeader().status & k2200::MS_STREAM_ERROR) == 0) ++signalReadings_;
            });
    log().Log(0, "InitMeasEngine OK");
}

void EngineRunner::StartMeasuring() {
    if (!engine_.StartMeasuring()) return SetError(kNotStarted);
    log().Log(0, "StartMeasuring OK");
}

void EngineRunner::MeasLoop() {
    do {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
    } while (engine_.IsThreadRunning());
    endOfRecord_ = engine_.HasSourceEnded();
    // The modules' errors go with the modules at Close.
    std::string moduleErrors;
    for (size_t i = 0; i < engine_.ModuleCount(); ++i) {
        const std::shared_ptr<InstrumentStatus> status = engine_.Module(i)->Status();
        if (status && status->GetErrorCode() != 0)
            moduleErrors += "\nModule error " + std::to_string(status->GetErrorCode()) + ": " + status->GetErrorText();
    }
    engine_.Close();
    // A module that failed its set-up ends its thread at once: the set would
    // be saved with error readings only and reported as measured.
    if (signalReadings_ == 0) {
        log().Logf(0, "MeasLoop: no measurement took a reading%s", moduleErrors.c_str());
        return SetError(kNothingMeasured);
    }
    log().Log(0, "MeasLoop OK");
    if (endOfRecord_) log().Log(0, "END OF RECORD!!!");
}

void EngineRunner::SaveData() {
    if (!project_->SaveData()) return SetError(kNotSaved);
    log().Log(0, "SaveData OK");
}

} // namespace SignalAnalysis
