/*
 * Keeps a project's folder and its state in memory in step: a settings file, a project file and,
 * once something is measured, a data folder. Open reads the two files and then runs Scan, which
 * rebuilds the index and the results from the data file. HasMeasurement and LoadMeasurement scan
 * again when that file is closed, GetResults when there are no results. StoreMeasurement adds
 * records; ClearMeasurements deletes them when the reference direction or the measurement
 * parameters change. Failed file operations and refused arguments are thrown as Exception.
 */
#include "modules/zev/ZevProject.h"

#include <algorithm>
#include <cfloat>
#include <cstdio>

#include "core/files/FileSystem.h"
#include "core/files/Paths.h"
#include "core/numeric/FftWindowSettings.h"
#include "core/numeric/NumericHelpers.h"
#include "core/cells/GraphSettings.h"
#include "core/records/DataCell.h"
#include "core/records/MeasPlaceSettings.h"
#include "modules/zev/Records.h"

namespace zev {

using k2200::ResultCode;

namespace {


// Turns a failed result code into an Exception and lets RC_OK pass, so calls can be wrapped
// directly. The number goes into the exception and tells the call sites apart.
void raise(ResultCode rc, int line) {
    if (rc != k2200::RC_OK) throw Exception(rc, line);
}

} // namespace

ZevProject::ZevProject() = default;
ZevProject::~ZevProject() = default;

std::string ZevProject::SettingsPath() const { return k2200::path_join(folder_, SettingsFile::kFileName); }
std::string ZevProject::ProjectFilePath() const { return k2200::path_join(folder_, ProjectFile::kFileName); }
std::string ZevProject::ModelPath() const { return k2200::path_join(folder_, "mesh"); }
std::string ZevProject::DataFolder() const { return k2200::path_join(folder_, "data"); }

std::string ZevProject::DataFilePath() const {
    char name[32];
    // The id is padded to five digits, so 7 gives "Data_00007.bin"; a longer id widens the name
    // and still fits the buffer.
    std::snprintf(name, sizeof name, "Data_%05u.bin", items_.measurement.id);
    return k2200::path_join(DataFolder(), name);
}

bool ZevProject::HasDataFolder() const { return k2200::is_dir(DataFolder()); }

int32_t ZevProject::ProjectType() const { return static_cast<int32_t>(ProjectParams().GetEffectiveType()); }

// ---- files ----

void ZevProject::Open(const std::string& folder) {
    // The order matters: Scan needs the measurement id for the file name, the type for the
    // records, the sensors for the unit check and the settings for the results, so both files are
    // read before it.
    Close();
    folder_ = folder;
    changed_ = measurementsChanged_ = false;
    SettingsFile file;
    // Without a settings file the default-constructed one supplies the settings and the sensors.
    if (k2200::path_exists(SettingsPath())) raise(file.Load(SettingsPath()), 627);
    settings_ = file.settings;
    sensors_ = file.sensors;
    ReadProjectFile();
    Scan();
}

void ZevProject::Create(const std::string& folder) {
    folder_ = folder;
    changed_ = measurementsChanged_ = false;
    // Nothing is reset here: the settings and items now in memory are what the new folder
    // receives.
    if (!k2200::is_dir(folder_)) raise(k2200::make_dirs(folder_), 205);
    WriteSettings();
    WriteProjectFile();
}

void ZevProject::WriteSettings() {
    SettingsFile file;
    file.settings = settings_;
    file.sensors = sensors_;
    raise(file.Save(SettingsPath()), 895);
    // The settings are taken back after Save, so memory holds them as Save left them.
    settings_ = file.settings;
}

void ZevProject::WriteProjectFile() { raise(items_.Save(folder_), 932); }

void ZevProject::ReadProjectFile() {
    if (!k2200::path_exists(ProjectFilePath())) {
        items_.ResetItems();
        return;
    }
    const ResultCode rc = items_.Load(folder_);
    raise(rc, rc == k2200::RC_OLD_VERSION || rc == k2200::RC_BAD_VERSION ? 941 : 945);
}

void ZevProject::SetSettings(const Settings& settings) {
    if (settings == settings_) return;
    changed_ = true;
    // The results depend on the animation frequency. Emptying them is enough, as GetResults scans
    // the data file again when it finds none; two NaN values count as no change.
    if (!k2200::equal_or_both_nan(settings.animationFrequency, settings_.animationFrequency)) results_.clear();
    // A new reference direction deletes the stored measurements from disk, not just from memory.
    if (settings.referenceDirection != settings_.referenceDirection) ClearMeasurements();
    settings_ = settings;
    WriteSettings();
}

void ZevProject::SetCell(const k2200::DataCell& cell) {
    if (cell == items_.measurement.Cell()) return;
    // The check comes before any change, so a refused cell leaves the project and its files as
    // they were.
    if (!IsSupportedType(cell)) throw Exception(kIncompatible, 308);
    changed_ = true;
    if (CellParamsDiffer(cell)) ClearMeasurements();
    items_.measurement.Cell() = cell;
    WriteProjectFile();
}

void ZevProject::SetCellAndSettings(const k2200::DataCell& cell, const Settings& settings) {
    SetSettings(settings);
    SetCell(cell);
}

// no program calls this: the screens change the display flags through SetSettings
void ZevProject::SetDisplayFlags(bool hideMeasured, bool blinkUnmeasured) {
    Settings s = settings_;
    s.hideMeasured = hideMeasured;
    s.blinkUnmeasured = blinkUnmeasured;
    SetSettings(s);
}

void ZevProject::SetSelectedDirections(const std::vector<uint32_t>& directions) {
    if (directions == settings_.selectedDirections) return;
    // The selection is saved at once but does not set changed_, unlike the other settings.
    settings_.selectedDirections = directions;
    WriteSettings();
}

void ZevProject::SetGraphSettings(const k2200::GraphSettings& graph) {
    if (graph == items_.measurement.Cell().graph) return;
    items_.measurement.Cell().graph = graph;
    changed_ = true;
    WriteProjectFile();
}

void ZevProject::SetWindows(const k2200::SpecWindowSettings* first, const k2200::SpecWindowSettings* second) {
    k2200::DataCellTypeParam& params = items_.measurement.Cell().typeParam;
    bool any = false;
    // A null pointer leaves that window alone. The setter stands to the left of || so that it runs
    // whatever any already holds.
    if (const auto* current = params.GetWindow(); first && current && !(*current == *first))
        any = params.SetWindow(first) || any;
    if (const auto* current = params.GetSecondWindow(); second && current && !(*current == *second))
        any = params.SetSecondWindow(second) || any;
    if (any) changed_ = true;
    if (changed_) WriteProjectFile();
}

// Accepts the three type numbers for which MakeRecord can build a record.
bool ZevProject::IsSupportedType(const k2200::DataCell& cell) {
    const auto type = static_cast<int32_t>(cell.typeParam.GetEffectiveType());
    return type >= 9 && type <= 11;
}

// Compares the type parameters only, so a cell that differs in its graph settings alone keeps the
// measurements.
bool ZevProject::CellParamsDiffer(const k2200::DataCell& cell) const { return !cell.typeParam.IsEqual(ProjectParams()); }

void ZevProject::ResetToDefaults() {
    Close();
    items_.ResetItems();
    settings_ = Settings();
}

// no program calls this: part of the project's interface; no screen deletes only the data
void ZevProject::DeleteData() {
    Close();
    if (HasDataFolder()) raise(k2200::remove_dir(DataFolder(), nullptr), 243);
    Close();
    sensors_.clear();
}

const std::vector<k2200::Sensor>& ZevProject::GetSensors() {
    // Without a data folder no sensor is binding: the list is emptied, and SensorsMatch then
    // accepts the first measurement with any units.
    if (!HasDataFolder()) sensors_.clear();
    return sensors_;
}

bool ZevProject::SensorsMatch(const IRecord& record) {
    const std::vector<k2200::Sensor>& stored = GetSensors();
    for (size_t i = 0; i < stored.size(); ++i)
        if (stored[i].GetUnit() != record.GetSensor(static_cast<unsigned>(i)).GetUnit()) return false;
    return true;
}

// ---- measurements ----

std::unique_ptr<Record> ZevProject::MakeRecord() const {
    const int32_t length = ProjectParams().GetDataLength();
    const unsigned n = length > 0 ? static_cast<unsigned>(length) : 0;
    std::unique_ptr<Record> r;
    switch (ProjectType()) {
    case 9:
    case 10: r = std::make_unique<RecordOrda>(1, 2, n); break;
    case 11: r = std::make_unique<RecordFresp>(2, 3, n); break;
    default: throw Exception(k2200::RC_INVALID_ITEM, 707);
    }
    r->Params() = ProjectParams();
    return r;
}

// Drops what was read from the data file but keeps the settings, the items and the sensors, so
// Scan can rebuild the rest.
void ZevProject::Close() {
    reference_.reset();
    data_.Close();
    index_.clear();
    results_.clear();
}

void ZevProject::Scan() {
    Close();
    if (!HasDataFolder()) return;
    data_.Open(DataFilePath());
    std::unique_ptr<Record> working = MakeRecord();
    if (ProjectType() == 11) reference_ = MakeRecord();
    bool first = true;
    while (!data_.AtEnd()) {
        // For type 11 the first record in the file is the reference. It is kept in reference_, as
        // AddResult needs it for the directions that follow; the other records share one working
        // buffer.
        Record& into = first && reference_ ? *reference_ : *working;
        first = false;
        RecordIndexEntry entry;
        uint32_t direction = 0;
        data_.ReadRecord(direction, into, entry);
        if (!SensorsMatch(into)) throw Exception(kIncompatible, 721);
        index_[direction] = entry;
        AddResult(direction, into);
    }
}

void ZevProject::AddResult(uint32_t direction, const IRecord& record) {
    std::vector<DirectionResult>& list = results_[direction];
    // The list is emptied but its entry stays, so a direction whose record gives no result still
    // has an empty list in results_.
    list.clear();
    ResultContext c;
    c.projectType = ProjectType();
    c.animationFrequency = settings_.animationFrequency;
    c.lineSpacing = ProjectParams().GetAbscissaStep();
    k2200::FrespResult form = k2200::FrespResult::H1;
    c.pas = ProjectParams().GetFrespResult(form) && form == k2200::FrespResult::Pas;
    c.isReferenceDirection = direction == settings_.referenceDirection;
    c.reference = reference_.get();
    if (const auto r = direction_result(record, c)) list.push_back(*r);
}

bool ZevProject::HasMeasurement(uint32_t direction) {
    if (!data_.IsOpen()) Scan();
    // The lookup adds an unknown entry for a direction never seen, which is why MeasuredDirections
    // tests Known for each entry.
    return index_[direction].Known();
}

std::set<uint32_t> ZevProject::MeasuredDirections() const {
    std::set<uint32_t> out;
    for (const auto& [direction, entry] : index_)
        if (entry.Known()) out.insert(direction);
    return out;
}

const std::map<uint32_t, std::vector<DirectionResult>>& ZevProject::GetResults() {
    if (results_.empty()) Scan();
    return results_;
}

// Reads only what is in memory and never scans; a direction without an entry gives an empty list.
std::vector<DirectionResult> ZevProject::ResultsOf(uint32_t direction) const {
    const auto it = results_.find(direction);
    return it == results_.end() ? std::vector<DirectionResult>() : it->second;
}

const IRecord* ZevProject::Reference() const { return reference_.get(); }

void ZevProject::LoadMeasurement(uint32_t direction, IRecord& record) {
    if (!data_.IsOpen()) Scan();
    RecordIndexEntry& entry = index_[direction];
    if (!entry.Known()) throw Exception(kNoData, 550);
    // ReadRecord takes the direction by reference and also reports it there, so it gets a copy.
    uint32_t id = direction;
    data_.ReadRecord(id, record, entry);
    if (!SensorsMatch(record)) throw Exception(kIncompatible, 555);
}

void ZevProject::StoreMeasurement(const std::vector<uint32_t>& directions, const IRecord& record,
                                  const double* referenceSpectrum, const k2200::MeasPlaceSettings& place) {
    // Every check first: a refused measurement changes no flag, sensor or file.
    if (record.Header().status != 0) throw Exception(k2200::RC_CORRUPTED, 447);
    if (!SensorsMatch(record)) throw Exception(kIncompatible, 449);
    if (!record.Params().IsEqual(ProjectParams())) throw Exception(kIncompatible, 450);
    if (record.Header().itemId != items_.measurement.id) throw Exception(kIncompatible, 462);
    const bool frequencyResponse = ProjectType() == 11;
    if (frequencyResponse) {
        if (!referenceSpectrum) throw Exception(k2200::RC_INVALID_ARGUMENT, 477);
        // The reference direction is written separately below from the averaged spectrum, so it
        // may not be among the measured ones.
        if (std::find(directions.begin(), directions.end(), settings_.referenceDirection) != directions.end())
            throw Exception(k2200::RC_INVALID_ARGUMENT, 481);
    }
    // The index must reflect the file before the position of the reference is tested.
    if (HasDataFolder() && !data_.IsOpen()) Scan();
    if (frequencyResponse) {
        const auto it = index_.find(settings_.referenceDirection);
        // Scan takes the first record as the reference, so a reference direction stored anywhere
        // but at position 0 would be misread later.
        if (it != index_.end() && it->second.Known() && it->second.recordPosition != 0)
            throw Exception(kIncompatible, 506);
    }

    changed_ = measurementsChanged_ = true;
    sensors_.clear();
    for (unsigned i = 0; i < record.SensorCount(); ++i) sensors_.push_back(record.GetSensor(i));
    WriteSettings();
    // The folder must exist before Scan compares units, because GetSensors empties the list just
    // filled while there is none. Closing the file first makes the scan below open it anew.
    if (!HasDataFolder()) {
        data_.Close();
        raise(k2200::make_dirs(DataFolder()), 467);
    }
    if (!data_.IsOpen()) Scan();

    if (reference_) {
        const uint32_t count = reference_->Header().avgCount;
        // At UINT32_MAX the next count would wrap to 0, so the stored average is left as it is
        // from then on.
        if (count != UINT32_MAX) {
            const uint32_t n = count + 1;
            // The whole header is replaced, the count with it, so the new count is put back right
            // after: with 3 averages stored, n = 4 goes into the header and the averaging.
            reference_->Header() = record.Header();
            reference_->Header().avgCount = n;
            for (unsigned i = 0; i < reference_->SensorCount() && i < record.SensorCount(); ++i)
                reference_->SetSensor(i, record.GetSensor(i));
            const unsigned length = reference_->Length();
            running_rms(reference_->ChannelForWrite(0), referenceSpectrum, length, n);
            if (const double* added = record.Channel(2)) running_mean(reference_->ChannelForWrite(2), added, length, n);
            // Written before the directions, so that in a new file the reference comes first,
            // where Scan looks for it.
            data_.WriteRecord(settings_.referenceDirection, *reference_, index_[settings_.referenceDirection]);
        }
        AddResult(settings_.referenceDirection, *reference_);
    }

    // Each direction gets the same record. The cell's status and reading are set inside the loop,
    // so an empty list of directions leaves them unchanged.
    for (uint32_t direction : directions) {
        data_.WriteRecord(direction, record, index_[direction]);
        AddResult(direction, record);
        items_.place.Place() = place;
        k2200::DataCell& cell = items_.measurement.Cell();
        cell.status = 1;
        k2200::CellReading reading;
        reading.time = record.Header().timeStamp;
        reading.valueA = record.Header().speed;
        // Only a record of one value in each of three channels fills the three values; a spectrum
        // of 800 lines leaves them at DBL_MAX, with its time and speed still kept.
        const bool single = record.Length() == 1 && record.ChannelCount() == 3;
        reading.valueB = single ? record.Channel(0)[0] : DBL_MAX;
        reading.valueC = single ? record.Channel(1)[0] : DBL_MAX;
        reading.valueD = single ? record.Channel(2)[0] : DBL_MAX;
        reading.status = static_cast<uint8_t>(record.Header().status);
        reading.count = 3;
        cell.SetLastReading(reading);
    }
    WriteProjectFile();
}

void ZevProject::ClearMeasurements() {
    // Without a data folder there is nothing to delete, and neither the flags nor the files are
    // touched.
    if (!HasDataFolder()) return;
    changed_ = measurementsChanged_ = true;
    // The data file is closed before its folder is removed, as an open file can block the removal
    // on some platforms.
    Close();
    sensors_.clear();
    raise(k2200::remove_dir(DataFolder(), nullptr), 230);
    k2200::DataCell& cell = items_.measurement.Cell();
    cell.status = 0;
    cell.FreeLastReading();
    WriteProjectFile();
    WriteSettings();
}

} // namespace zev
