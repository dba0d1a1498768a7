#pragma once
// The engine runner's project and instrument as the programs give them: an
// analyser project (core/projects) whose measuring place is the set, with a
// data buffer per measurement of the set appending to the cell's data file in
// the project's data folder, and the instrument of settings/instrument. The
// one holder of every program that measures a record into a project (the
// instrument program's -proj:, the engine build, the runner tool): it needs
// no window code. It is not an adapter over the analyser screen's Analyzer:
// that would pull message boxes and title texts into the engine build, and a
// run needs none of the screen's questions.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/meas/EngineRunner.h"

class Instrument;

namespace k2200 {
class ProjectAnalyser;
}

namespace SignalAnalysis {

class AnalyserRunnerProject : public RunnerProject {
public:
    AnalyserRunnerProject();
    ~AnalyserRunnerProject() override;
    bool OpenProject(const std::string& folder, const std::string& file, int32_t& code, Errors& errors) override;
    // The measuring place of that id with the measurements of its set; false
    // for another item kind or an id the project lacks.
    bool LoadSet(uint32_t setId) override;
    std::string GetSetName() const override;
    const k2200::MeasPlaceSettings* GetPlaceSettings() const override;
    std::vector<k2200::DataBuffer*> GetBuffers() const override;
    // Closes every data file (the buffers append as they store) and saves the project.
    bool SaveData() override;

private:
    std::unique_ptr<k2200::ProjectAnalyser> project_;
    uint32_t setId_ = 0;
    bool loaded_ = false;
    std::vector<std::unique_ptr<k2200::DataBuffer>> buffers_;
};

// A new analyser project <folder>/<file> (its folder is made) with one
// machine, one measuring place (the set) and one overall measurement in it;
// 0 with the set's id, else the project's result code.
int32_t CreateAnalyserSetProject(const std::string& folder, const std::string& file, uint32_t& setId);

// A new flat analyser project <folder>/<file>: its top item is one measuring
// place holding a spectrum and an overall value, both in g (the unit of the
// default sensor, so nothing is integrated). 0, else the project's result code.
int32_t CreateSpectrumPlaceProject(const std::string& folder, const std::string& file);

class InstrumentRunnerSetup : public RunnerInstrument {
public:
    explicit InstrumentRunnerSetup(Instrument& instrument) : instrument_(instrument) {}
    std::string RecordsFolder() const override;
    bool OpenRecordAsSource(const std::string& folder, const std::string& name) override;
    void ApplyPlaceSettings(const k2200::MeasPlaceSettings& place) override;
    void SetSingleReadings() override;

private:
    Instrument& instrument_;
};

// Measures one stored record into an analyser project without any window, on
// the global instrument (one slot made when it has none): recordings and WAV
// files open as sources, recorder cells write. The runner's result code.
// holder: another project holder (tests); null takes AnalyserRunnerProject.
int32_t RunRecordIntoProject(const std::string& record, const std::string& project, uint32_t id,
                             std::unique_ptr<RunnerProject> holder = nullptr);

} // namespace SignalAnalysis
