#pragma once
// Analyser projects for the screen tests, written by the project store into
// the rig's work folder: a flat project (its top item is the measuring place)
// with the measurements asked for, and a tree of machines, places and
// measurements below a top level.
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "core/cells/BumpTestInRouteSettings.h"
#include "core/cells/DataCellTypeParam.h"
#include "core/projects/OldProjectRecords.h"
#include "core/projects/ProjectAnalyser.h"
#include "core/records/ProjectItem.h"
#include "core/units/Unit.h"
#include "platform/ByteOrder.h"
#include "settings/instrument/ServiceState.h"

#include <gtest/gtest.h>

namespace apptest {

// The about dialog's test switch on for one test (the test run is offered
// only then), off again afterwards.
struct TestFunctionUnlocked {
    TestFunctionUnlocked() { testFunctionUnlocked = true; }
    ~TestFunctionUnlocked() { testFunctionUnlocked = false; }
};

struct MeasSpec {
    std::string name;
    k2200::DataType type = k2200::DataType::Wideband;
    // A value the user types instead of a measured one.
    bool manual = false;
    // The AC channel (0-based).
    uint8_t channel = 0;
    // Made in the maker's PC database (it carries a link id).
    bool linked = false;
    // The check flags the route shows (1 measured, 2 marked).
    uint32_t status = 0;
    // The readings averaged into one; 0 keeps the default.
    uint32_t averages = 0;
    // The cell's unit: the sensor's (g), or the DC channels' (mV) for a DC
    // measurement.
    k2200::Unit unit = k2200::kG;
};

// The link id of an item from the maker's PC database.
inline constexpr uint32_t kLinkId = 4711;

// One measurement below parentId; 0 or the store's code.
inline int AddMeasurementItem(k2200::ProjectAnalyser& p, uint32_t parentId, const MeasSpec& m) {
    k2200::k2200_item item;
    k2200::make_default_measurement_item(item);
    item.SetName(m.name, 0);
    k2200::DataCellTypeParam& cell = item.Cell().typeParam;
    cell.SetType(m.type, 0, true);
    cell.SetUnit(&m.unit);
    if (m.manual) cell.subtype = k2200::QR7_Subtype::ManualEntry;
    if (m.channel != 0) cell.SetChannel1(&m.channel);
    if (m.averages != 0) cell.SetAvgNum(&m.averages);
    if (m.linked) item.auxId = kLinkId;
    k2200::k2200_item* added = nullptr;
    const int code = p.Insert(&added, parentId, k2200::ProjectAnalyser::kNoId, item, true);
    // The store starts every new measurement unchecked.
    if (added) added->Cell().status = m.status;
    return code;
}

// folder/name with one measuring place holding the measurements, each in the
// sensor's unit (g) so that nothing is integrated; 0 or the store's code.
inline int MakeFlatProject(const std::string& folder, const std::string& name, const std::vector<MeasSpec>& meas) {
    k2200::ProjectAnalyser p;
    k2200::k2200_item root;
    k2200::make_default_measplace_item(root);
    root.id = 1;
    root.SetName(name, 0);
    int code = p.NewWithRoot(&root);
    for (const MeasSpec& m : meas) {
        if (code != 0) return code;
        code = AddMeasurementItem(p, 1, m);
    }
    if (code != 0) return code;
    std::filesystem::create_directories(std::filesystem::path(folder) / name);
    return p.SaveAs(folder, name);
}

struct PlaceSpec {
    std::string name;
    std::vector<MeasSpec> meas;
    bool bumpTest = false;
    bool linked = false;
};
struct MachineSpec {
    std::string name;
    std::vector<PlaceSpec> places;
    bool linked = false;
};

// folder/name whose top item is the top level (kind 0) holding the machines
// with their places and measurements, in the order given; 0 or the store's code.
inline int MakeTreeProject(const std::string& folder, const std::string& name,
                           const std::vector<MachineSpec>& machines) {
    k2200::ProjectAnalyser p;
    k2200::k2200_item root = k2200::k2200_item::Default();
    root.settings.kind = k2200::kItemRoot;
    root.id = 1;
    root.SetName(name, 0);
    int code = p.NewWithRoot(&root);
    for (const MachineSpec& m : machines) {
        if (code != 0) return code;
        k2200::k2200_item machine = k2200::k2200_item::Default();
        machine.settings.kind = k2200::kItemMachine;
        machine.SetName(m.name, 0);
        if (m.linked) machine.auxId = kLinkId;
        k2200::k2200_item* addedMachine = nullptr;
        code = p.Insert(&addedMachine, 1, k2200::ProjectAnalyser::kNoId, machine, true);
        if (code != 0 || !addedMachine) return code ? code : -1;
        const uint32_t machineId = addedMachine->id;
        for (const PlaceSpec& pl : m.places) {
            k2200::k2200_item place;
            k2200::make_default_measplace_item(place);
            place.SetName(pl.name, 0);
            if (pl.linked) place.auxId = kLinkId;
            if (pl.bumpTest) place.Place().bumpTest = std::make_unique<k2200::BumpTestInRouteSettings>();
            k2200::k2200_item* addedPlace = nullptr;
            code = p.Insert(&addedPlace, machineId, k2200::ProjectAnalyser::kNoId, place, true);
            if (code != 0 || !addedPlace) return code ? code : -1;
            const uint32_t placeId = addedPlace->id;
            for (const MeasSpec& ms : pl.meas)
                if ((code = AddMeasurementItem(p, placeId, ms)) != 0) return code;
        }
    }
    if (code != 0) return code;
    std::filesystem::create_directories(std::filesystem::path(folder) / name);
    return p.SaveAs(folder, name);
}

// The id of the first item of that name in the stored project; 0 when none.
inline uint32_t StoredItemId(const std::string& folder, const std::string& project, const std::string& item) {
    k2200::ProjectAnalyser p;
    if (p.Load(folder, project, true) != 0) return 0;
    for (unsigned i = 0; i < p.GetItemCount(); ++i)
        if (const k2200::k2200_item* it = p.GetItemAt(i); it && it->GetName() == item) return it->id;
    return 0;
}

// The spectrum and the overall value of the tone checks.
inline std::vector<MeasSpec> SpectrumAndOverall() {
    return {{"spectrum", k2200::DataType::Spec}, {"overall", k2200::DataType::Wideband}};
}

// The same with an overall value from the maker's PC database after them.
inline std::vector<MeasSpec> SpectrumOverallAndLinked() {
    std::vector<MeasSpec> meas = SpectrumAndOverall();
    meas.push_back({"linked", k2200::DataType::Wideband, false, 0, true});
    return meas;
}

// An item record of the older fixed-record format: the common fields, the
// kind's body filled by offset.
struct OldItemRecord {
    uint8_t bytes[k2200::kOldItemRecordSize] = {};
    OldItemRecord(uint32_t id, const char* itemName, uint32_t parent, uint32_t kind) {
        plat::store_le(bytes, id);
        std::memcpy(bytes + 4, itemName, std::strlen(itemName));
        plat::store_le(bytes + 54, parent);
        plat::store_le(bytes + 58, kind);
    }
    template <class T>
    void body(uint32_t at, T value) { plat::store_le(bytes + k2200::kOldItemBodyOffset + at, value); }
};
// folder/name as a project of the older fixed-record format (item file
// version 4: a top level, a place and its overall value, never measured);
// cutShort ends the file inside the last record, which no conversion accepts.
// The item file's bytes.
inline std::string WriteOldFormatProject(const std::string& folder, const std::string& name, bool cutShort = false) {
    using Record = OldItemRecord;
    Record top(1, "old top", 1, 0);
    Record place(2, "place", 1, 2);
    Record overall(3, "overall", 2, 3);
    overall.body(0, uint8_t{1});
    overall.body(2, 1);  // an overall value
    overall.body(27, 5.0f);
    overall.body(31, 2000.0f);
    overall.body(36, 2048);
    std::string script(8, '\0');
    plat::store_le(script.data(), uint32_t{4});
    plat::store_le(script.data() + 4, uint32_t{2});
    for (const Record* r : {&top, &place, &overall})
        script.append(reinterpret_cast<const char*>(r->bytes), k2200::kOldItemRecordSize);
    if (cutShort) script.resize(script.size() - 100);
    const std::filesystem::path dir = std::filesystem::path(folder) / name;
    std::filesystem::create_directories(dir);
    std::ofstream(dir / k2200::ProjectAnalyser::kScriptName, std::ios::binary) << script;
    return script;
}

} // namespace apptest
