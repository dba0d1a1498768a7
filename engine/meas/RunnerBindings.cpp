/*
 * Connects the engine runner to an analyser project and to the instrument. AnalyserRunnerProject
 * loads a project, makes one open data buffer per valid measurement of the chosen place, and
 * closes and saves them at the end; OpenProject has to succeed before LoadSet can find the place.
 * InstrumentRunnerSetup passes the runner's requests on to the instrument. RunRecordIntoProject
 * puts both together for one run, and the two Create functions build small projects in memory
 * before saving them.
 */
#include "engine/meas/RunnerBindings.h"
#include "engine/meas/EngineRunner.h"
#include "engine/meas/HwModulAdapter.h"
#include "engine/recordings/RecordProcessor.h"
#include "engine/recordings/StoredRecording.h"

#include <filesystem>

#include "core/buffers/CellWrapper.h"
#include "core/buffers/DataBuffer.h"
#include "core/cells/DataCellTypeParam.h"
#include "core/files/FileSystem.h"
#include "core/files/Paths.h"
#include "core/log/Logger.h"
#include "core/records/ItemNaming.h"
#include "core/projects/ProjectAnalyser.h"
#include "core/records/ProjectItem.h"
#include "core/units/Unit.h"
#include "settings/instrument/Instrument.h"
#include "settings/instrument/PlayedRecording.h"
#include "settings/paths/AppPaths.h"

namespace SignalAnalysis {

AnalyserRunnerProject::AnalyserRunnerProject() : project_(std::make_unique<k2200::ProjectAnalyser>()) {}

// The buffers were created with pointers to the project and its items, so they go first.
AnalyserRunnerProject::~AnalyserRunnerProject() {
    buffers_.clear();
    project_.reset();
}

bool AnalyserRunnerProject::OpenProject(const std::string& folder, const std::string& file, int32_t& code,
                                        Errors& errors) {
    // code gets the result of Load in either case; only a value other than 0 adds a message and
    // fails.
    code = project_->Load(folder, file, true);
    if (code != 0) {
        errors.push_back("project " + file + " could not be loaded (" + std::to_string(code) + ")");
        return false;
    }
    return true;
}

// The old set is dropped before anything is checked, so after a false return there are no buffers,
// and loaded_ keeps the stale setId_ from being used. True means that the place was found, not
// that every measurement got a buffer: the list may be shorter than the set or empty.
bool AnalyserRunnerProject::LoadSet(uint32_t setId) {
    buffers_.clear();
    loaded_ = false;
    k2200::k2200_item* place = project_->GetItem(setId);
    if (!place || place->Kind() != k2200::kItemMeasPlace) return false;
    // The project's data folder, where the analyser reads them back.
    const std::string folder = k2200::data_dir(project_->GetPath());
    // A folder that cannot be made is only logged, and loading goes on.
    if (!k2200::ensure_dir(folder)) k2200::app_log().Logf(0, "LoadSet: data folder not made");
    for (k2200::k2200_item* child : project_->GetChildren(setId)) {
        // A measurement taken out of the set (kept only for its stored
        // readings) is not measured.
        if (!child || child->Kind() != k2200::kItemMeasurement || !child->Cell().valid) continue;
        std::unique_ptr<k2200::DataBuffer> buffer = k2200::create_buffer_for_item(child, project_.get());
        if (!buffer) {
            k2200::app_log().Logf(0, "LoadSet: no buffer for item %u", child->id);
            continue;
        }
        // A buffer whose file did not open is still kept in the list; only a measurement without a
        // buffer is left out.
        if (!buffer->OpenForAppend(folder))
            k2200::app_log().Logf(0, "LoadSet: data file of item %u not opened", child->id);
        buffers_.push_back(std::move(buffer));
    }
    setId_ = setId;
    loaded_ = true;
    return true;
}

std::string AnalyserRunnerProject::GetSetName() const {
    // The item is looked up by id on each call instead of keeping a pointer to it. Without a
    // loaded set the name is empty and GetPlaceSettings gives null.
    const k2200::k2200_item* place = loaded_ ? project_->GetItem(setId_) : nullptr;
    return place ? place->GetName() : std::string();
}

const k2200::MeasPlaceSettings* AnalyserRunnerProject::GetPlaceSettings() const {
    const k2200::k2200_item* place = loaded_ ? project_->GetItem(setId_) : nullptr;
    return place ? &place->Place() : nullptr;
}

// The pointers are borrowed and follow the order of the place's children. The next LoadSet or the
// destructor ends their life.
std::vector<k2200::DataBuffer*> AnalyserRunnerProject::GetBuffers() const {
    std::vector<k2200::DataBuffer*> list;
    for (const auto& b : buffers_) list.push_back(b.get());
    return list;
}

bool AnalyserRunnerProject::SaveData() {
    // The files are closed before the project is saved. The result tells only whether Save gave 0.
    for (auto& b : buffers_) b->Close();
    return project_->Save() == 0;
}

namespace {

// A measurement of that type in g (the unit of the default sensor, so nothing
// is integrated) appended to the place parentId.
int32_t insert_g_measurement(k2200::ProjectAnalyser& p, uint32_t parentId, const char* name, k2200::DataType type) {
    k2200::k2200_item item;
    k2200::make_default_measurement_item(item);
    item.SetName(name, 0);
    item.Cell().typeParam.SetType(type, 0, true);
    item.Cell().typeParam.SetUnit(&k2200::kG);
    return p.Insert(nullptr, parentId, k2200::ProjectAnalyser::kNoId, item, true);
}

int32_t save_new_project(k2200::ProjectAnalyser& p, const std::string& folder, const std::string& file) {
    std::error_code failed;
    // The error_code overload reports a file system error without throwing; the caller's result is
    // the code of SaveAs.
    std::filesystem::create_directories(std::filesystem::path(folder) / file, failed);
    return p.SaveAs(folder, file);
}

} // namespace

// Builds root (id 1), "pump", "route" and then the two measurements "overall" and "spectrum" under
// "route". Each step runs only while code is 0, so machine and place are not read after a failed
// AddNew.
int32_t CreateAnalyserSetProject(const std::string& folder, const std::string& file, uint32_t& setId) {
    using k2200::ProjectAnalyser;
    ProjectAnalyser p;
    k2200::k2200_item root = k2200::k2200_item::Default();
    root.id = 1;
    int32_t code = p.NewWithRoot(&root);
    k2200::k2200_item* machine = nullptr;
    if (code == 0) code = p.AddNew(&machine, 1, ProjectAnalyser::kNoId, "pump", 0, true);
    k2200::k2200_item* place = nullptr;
    if (code == 0) code = p.AddNew(&place, machine->id, ProjectAnalyser::kNoId, "route", 0, true);
    k2200::k2200_item* measurement = nullptr;
    if (code == 0) code = p.AddNew(&measurement, place->id, ProjectAnalyser::kNoId, "overall", 0, true);
    if (code == 0) code = insert_g_measurement(p, place->id, "spectrum", k2200::DataType::Spec);
    if (code != 0) return code;
    // Set once the whole tree stands but before saving, so the caller must go by the returned
    // code.
    setId = place->id;
    return save_new_project(p, folder, file);
}

int32_t CreateSpectrumPlaceProject(const std::string& folder, const std::string& file) {
    using k2200::ProjectAnalyser;
    ProjectAnalyser p;
    k2200::k2200_item place;
    k2200::make_default_measplace_item(place);
    // The place itself is the root here, so the measurements are inserted directly under id 1.
    place.id = 1;
    place.SetName(file, 0);
    int32_t code = p.NewWithRoot(&place);
    if (code == 0) code = insert_g_measurement(p, place.id, "spectrum", k2200::DataType::Spec);
    if (code == 0) code = insert_g_measurement(p, place.id, "overall", k2200::DataType::Wideband);
    if (code != 0) return code;
    return save_new_project(p, folder, file);
}

std::string InstrumentRunnerSetup::RecordsFolder() const { return AppPaths::RecorderDir(); }

// folder counts only for recordings; the fallback looks for the same name in the WAV folder. The
// name is checked before it is joined to a path, and a file that OpenRecordWav cannot open gives
// false.
bool InstrumentRunnerSetup::OpenRecordAsSource(const std::string& folder, const std::string& name) {
    if (instrument_.OpenRecordAsSource(folder, name, false)) return true;
    // A file of the WAV folder plays like a recording when no recording has that name.
    if (!k2200::is_safe_name(name) || !k2200::path_exists(k2200::path_join(AppPaths::WavDir(), name))) return false;
    std::shared_ptr<RecordWav> wav = OpenRecordWav(name);
    return wav && instrument_.SetWavAll(std::move(wav));
}

void InstrumentRunnerSetup::ApplyPlaceSettings(const k2200::MeasPlaceSettings& place) {
    instrument_.SetSourceSettings(0, place);
}

void InstrumentRunnerSetup::SetSingleReadings() { instrument_.SetTrigAll(0); }

int32_t RunRecordIntoProject(const std::string& record, const std::string& project, uint32_t id,
                             std::unique_ptr<RunnerProject> holder) {
    // Both installs come before the runner, which opens the source and stores the cells.
    InstallPlayedRecordings();
    InstallRecordWriter();
    Instrument& instrument = Instrument::Global();
    // An instrument that already has slots keeps its set-up.
    if (instrument.slots.empty()) instrument.InitCnt(1, 1);
    // The view and the setup are declared before the runner, so they are destroyed after it.
    InstrumentEngineView engineView(instrument);
    InstrumentRunnerSetup setup(instrument);
    if (!holder) holder = std::make_unique<AnalyserRunnerProject>();
    EngineRunner runner(record, project, id, std::move(holder), setup, engineView);
    return runner.Run();
}

} // namespace SignalAnalysis
