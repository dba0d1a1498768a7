#pragma once
// Analyser projects for the screen tests, written by the project store into
// the rig's work folder: a flat project (its top item is the measuring place)
// with the measurements asked for, and a tree of machines, places and
// measurements below a top level.
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "core/cells/BumpTestInRouteSettings.h"
#include "core/cells/DataCellTypeParam.h"
#include "core/projects/ProjectAnalyser.h"
#include "core/records/ProjectItem.h"
#include "core/units/Unit.h"

#include <gtest/gtest.h>

namespace apptest {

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
    cell.SetUnit(&k2200::kG);
    if (m.manual) cell.subtype = k2200::QR7_Subtype::ManualEntry;
    if (m.channel != 0) cell.SetChannel1(&m.channel);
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

} // namespace apptest
