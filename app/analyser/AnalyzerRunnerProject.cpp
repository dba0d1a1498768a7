/*
 * Passes the record runner's calls on to one Analyzer, which holds the project, the open place and
 * its buffers. OpenProject comes before LoadSet, because the data folder is derived from the
 * project path. LoadSet opens the data files for appending, and SaveData closes them and then
 * writes the project if it changed. The destructor closes the buffers too, for a run that ends
 * without a save.
 */
#include "app/analyser/AnalyzerRunnerProject.h"
#include "app/analyser/Analyzer.h"

#include "core/buffers/DataBuffer.h"
#include "core/files/FileSystem.h"
#include "core/log/Logger.h"
#include "core/projects/ProjectAnalyser.h"
#include "core/records/ItemNaming.h"
#include "core/records/ProjectItem.h"
#include "platform/ResultCodes.h"

AnalyzerRunnerProject::AnalyzerRunnerProject() : analyzer_(std::make_unique<Analyzer>()) {}

AnalyzerRunnerProject::~AnalyzerRunnerProject() {
    for (k2200::DataBuffer* b : GetBuffers()) b->Close();
}

bool AnalyzerRunnerProject::OpenProject(const std::string& folder, const std::string& file, int32_t& code,
                                        Errors& errors) {
    return analyzer_->OpenProject(folder, file, code, errors);
}

bool AnalyzerRunnerProject::LoadSet(uint32_t setId) {
    if (!analyzer_->OpenSet(setId)) return false;
    const std::string folder = k2200::data_dir(analyzer_->GetProjectPath());
    // A folder or data file that fails is logged only; the result stays true because the place
    // itself is open.
    if (!k2200::ensure_dir(folder)) k2200::app_log().Logf(0, "LoadSet: data folder not made");
    for (k2200::DataBuffer* b : analyzer_->GetBuffers())
        if (!b->OpenForAppend(folder)) k2200::app_log().Logf(0, "LoadSet: data file of item %u not opened", b->ItemId());
    return true;
}

std::string AnalyzerRunnerProject::GetSetName() const {
    const k2200::k2200_item* place = analyzer_->GetSetPlace();
    return place ? place->GetName() : std::string();
}

const k2200::MeasPlaceSettings* AnalyzerRunnerProject::GetPlaceSettings() const {
    return analyzer_->GetPlaceSettings();
}

std::vector<k2200::DataBuffer*> AnalyzerRunnerProject::GetBuffers() const { return analyzer_->GetBuffers(); }

bool AnalyzerRunnerProject::SaveData() {
    // The files are closed before the project is looked at, so this happens even when no project
    // is held or its save fails.
    for (k2200::DataBuffer* b : analyzer_->GetBuffers()) b->Close();
    k2200::ProjectAnalyser* project = analyzer_->GetProject();
    if (!project) return false;
    if (!project->IsStructureModified() && !project->IsContentModified()) return true;
    const int r = project->Save();
    if (r != k2200::RC_OK) k2200::app_log().Logf(0, "SaveData: project not saved (%d)", r);
    return r == k2200::RC_OK;
}
