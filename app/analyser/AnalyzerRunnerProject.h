#pragma once
// The record runner's project over the analyser project holder: the runner
// opens the project and a measuring place through it, the buffers of the
// place append every reading to the measurement's data file while the record
// plays (continuous saving into the project's own data folder), and the save
// closes the files and writes the project when it changed.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/meas/EngineRunner.h"

class Analyzer;

class AnalyzerRunnerProject : public SignalAnalysis::RunnerProject {
public:
    AnalyzerRunnerProject();
    ~AnalyzerRunnerProject() override;

    bool OpenProject(const std::string& folder, const std::string& file, int32_t& code, Errors& errors) override;
    // The measuring place of that id with its measurements in the set;
    // false for another item kind or an id the project lacks.
    bool LoadSet(uint32_t setId) override;
    std::string GetSetName() const override;
    const k2200::MeasPlaceSettings* GetPlaceSettings() const override;
    std::vector<k2200::DataBuffer*> GetBuffers() const override;
    bool SaveData() override;

    Analyzer& Holder() { return *analyzer_; }

private:
    std::unique_ptr<Analyzer> analyzer_;
};
