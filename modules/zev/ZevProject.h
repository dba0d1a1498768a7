#pragma once
// The open deflection-shape project: one folder holding the module settings
// "zev", the project file "script" with its two items, "info", the model
// "mesh" and the data file "data/Data_%05d.bin" with one record per measured
// direction. It stores new measurements for the selected directions (in a
// frequency-response survey also averaging the reference, always the file's
// first record), keeps the index of the stored records and the values that
// animate each direction. Only orders (9), APS (10) and frequency-response
// (11) surveys exist; a new project is a frequency-response one.
//
// Errors throw zev::Exception (a shared result code and the step).
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "modules/zev/DataFile.h"
#include "modules/zev/DirectionResults.h"
#include "modules/zev/ProjectFile.h"
#include "modules/zev/Settings.h"

namespace k2200 {
class DataCell;
class MeasPlaceSettings;
struct GraphSettings;
struct SpecWindowSettings;
}

namespace zev {

class Record;
class RecordFresp;

class ZevProject {
public:
    ZevProject();
    ~ZevProject();
    ZevProject(const ZevProject&) = delete;
    ZevProject& operator=(const ZevProject&) = delete;

    // ---- folder and files ----
    void SetFolder(const std::string& folder) { folder_ = folder; }
    const std::string& Folder() const { return folder_; }
    // Settings (defaults without "zev"), the project file (default items
    // without "script"), then the data file; the change flags cleared.
    void Open(const std::string& folder);
    void Reload() { Open(folder_); }
    // The folder (with its parents), "zev" and "script".
    void Create(const std::string& folder);
    void Save() { Create(folder_); }
    void WriteSettings();
    void WriteProjectFile();
    std::string SettingsPath() const;
    std::string ProjectFilePath() const;
    std::string ModelPath() const;
    std::string DataFolder() const;
    std::string DataFilePath() const;
    bool HasDataFolder() const;

    // ---- state ----
    const Settings& GetSettings() const { return settings_; }
    // Equal settings change nothing. Another animation frequency empties the
    // results; another reference direction deletes the measurements.
    void SetSettings(const Settings& settings);
    const k2200::k2200_item& PlaceItem() const { return items_.place; }
    const k2200::k2200_item& MeasurementItem() const { return items_.measurement; }
    const k2200::DataCellTypeParam& ProjectParams() const { return items_.measurement.Cell().typeParam; }
    int32_t ProjectType() const;
    // The measurement cell: an equal cell changes nothing; a type other than
    // 9, 10, 11 is refused (27); other parameters delete the measurements.
    void SetCell(const k2200::DataCell& cell);
    void SetCellAndSettings(const k2200::DataCell& cell, const Settings& settings);
    void SetDisplayFlags(bool hideMeasured, bool blinkUnmeasured);
    // A different list is stored and written (not a change of the project).
    void SetSelectedDirections(const std::vector<uint32_t>& directions);
    // Different graph settings are copied and the project file written.
    void SetGraphSettings(const k2200::GraphSettings& graph);
    // Each given window that differs from the cell's first or second spectral
    // window replaces it (null keeps it; a window the type lacks is ignored).
    // The project file is written when anything changed or a change is
    // already pending.
    void SetWindows(const k2200::SpecWindowSettings* first, const k2200::SpecWindowSettings* second);
    static bool IsSupportedType(const k2200::DataCell& cell);
    bool CellParamsDiffer(const k2200::DataCell& cell) const;
    // Closes the data file; default items and settings.
    void ResetToDefaults();
    void ResetSettings() { settings_ = Settings(); }
    const std::vector<k2200::Sensor>& GetSensors();
    // No stored sensors, or every stored sensor of the record's unit.
    bool SensorsMatch(const IRecord& record);
    bool Changed() const { return changed_; }
    bool MeasurementsChanged() const { return measurementsChanged_; }

    // ---- measurements ----
    void Scan();
    void Close();
    bool HasMeasurement(uint32_t direction);
    std::set<uint32_t> MeasuredDirections() const;
    const std::map<uint32_t, std::vector<DirectionResult>>& GetResults();
    std::vector<DirectionResult> ResultsOf(uint32_t direction) const;
    // The direction's stored record into record: 29 without one, 27 when its
    // sensors do not match.
    void LoadMeasurement(uint32_t direction, IRecord& record);
    // Stores the record for each direction. Every check comes before anything
    // changes: a record with a status (30), other sensors or parameters or of
    // another item (27), in a frequency-response survey no reference spectrum
    // or the reference direction among the directions (28), a reference that
    // is not the file's first record (27).
    void StoreMeasurement(const std::vector<uint32_t>& directions, const IRecord& record,
                          const double* referenceSpectrum, const k2200::MeasPlaceSettings& place);
    // Deletes the "data" folder and the stored sensors.
    void ClearMeasurements();
    // The "data" folder deleted without touching the other files.
    void DeleteData();
    // no program calls this: the screens close projects keeping their sensors
    void CloseAndForgetSensors() {
        Close();
        sensors_.clear();
    }
    const IRecord* Reference() const;

private:
    void ReadProjectFile();
    void AddResult(uint32_t direction, const IRecord& record);
    std::unique_ptr<Record> MakeRecord() const;

    std::string folder_;
    Settings settings_;
    ProjectFile items_;
    std::vector<k2200::Sensor> sensors_;
    DataFile data_;
    std::unique_ptr<Record> reference_;
    std::map<uint32_t, RecordIndexEntry> index_;
    std::map<uint32_t, std::vector<DirectionResult>> results_;
    bool changed_ = false;
    bool measurementsChanged_ = false;
};

} // namespace zev
