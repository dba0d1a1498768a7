#pragma once
// Measures one stored record through the measurement engine without a
// window: the record becomes the signal source, one measurement set of an
// analyser project is loaded, measured from the record and saved into the
// project. The program's exit code is the runner's error code.
//
// The project and the instrument are reached through two small interfaces
// (the analyser project holder and the instrument's set-up calls), so the
// program gives the real ones and tests give fakes.
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/meas/MeasEngine.h"

namespace k2200 {
class DataBuffer;
class MeasPlaceSettings;
} // namespace k2200

namespace SignalAnalysis {

class RunnerProject {
public:
    using Errors = std::vector<std::string>;
    virtual ~RunnerProject() = default;
    virtual bool OpenProject(const std::string& folder, const std::string& file, int32_t& code, Errors& errors) = 0;
    virtual bool LoadSet(uint32_t setId) = 0;
    virtual std::string GetSetName() const = 0;
    // The measuring-place settings of the loaded set; null without.
    virtual const k2200::MeasPlaceSettings* GetPlaceSettings() const = 0;
    // The measurement buffers of the loaded set, in order.
    virtual std::vector<k2200::DataBuffer*> GetBuffers() const = 0;
    virtual bool SaveData() = 0;
};

class RunnerInstrument {
public:
    virtual ~RunnerInstrument() = default;
    virtual std::string RecordsFolder() const = 0;
    virtual bool OpenRecordAsSource(const std::string& folder, const std::string& name) = 0;
    // Copies the loaded set's measuring-place settings into the instrument.
    virtual void ApplyPlaceSettings(const k2200::MeasPlaceSettings& place) = 0;
    // Every slot takes single readings without speed source.
    virtual void SetSingleReadings() = 0;
};

class EngineRunner {
public:
    static constexpr int32_t kOk = 0;
    static constexpr int32_t kRecordPathEmpty = 1;
    static constexpr int32_t kRecordNotOpened = 2;
    static constexpr int32_t kProjectPathEmpty = 3;
    static constexpr int32_t kProjectNotOpened = 4;
    static constexpr int32_t kSetNotLoaded = 5;
    static constexpr int32_t kBeginInitError = 6;
    static constexpr int32_t kNothingToMeasure = 7;
    static constexpr int32_t kEndInitError = 8;
    static constexpr int32_t kNotStarted = 9;
    static constexpr int32_t kNotSaved = 10;
    // The measurement ran but no measurement of the set stored a reading
    // other than a stream error (a module that failed its set-up, a source
    // that gave no data).
    static constexpr int32_t kNothingMeasured = 11;

    EngineRunner(std::string recordName, std::string projectPath, uint32_t setId,
                 std::unique_ptr<RunnerProject> project, RunnerInstrument& runnerInstrument,
                 EngineInstrument& engineInstrument);
    ~EngineRunner();

    // Runs the steps until the first failure; the error code.
    int32_t Run();
    void SetError(int32_t code);
    int32_t ErrorCode() const { return errorCode_; }
    bool EndOfRecord() const { return endOfRecord_; }
    static const char* ErrorText(int32_t code);
    // The folder and the file of a project path, split at the last '/' or
    // backslash; false when either is empty.
    static bool SplitProjectPath(const std::string& path, std::string& folder, std::string& file);

    void OpenRecord();
    void OpenProject();
    void LoadSet();
    void SetEnviroment();
    void InitMeasEngine();
    void StartMeasuring();
    void MeasLoop();
    void SaveData();

    MeasEngine& Engine() { return engine_; }

private:
    std::string recordName_;
    std::string projectPath_;
    uint32_t setId_;
    int32_t errorCode_ = 0;
    bool endOfRecord_ = false;
    // Readings of the set stored in this run that carry no stream error
    // (counted on the module threads).
    std::atomic<int32_t> signalReadings_{0};
    std::unique_ptr<RunnerProject> project_;
    RunnerInstrument& instrument_;
    MeasEngine engine_;
};

} // namespace SignalAnalysis
