#pragma once
// Analyser projects for the screen tests, written by the project store into
// the rig's work folder: a flat project (its top item is the measuring place)
// with the measurements asked for.
#include <filesystem>
#include <string>
#include <vector>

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
};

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
        k2200::k2200_item item;
        k2200::make_default_measurement_item(item);
        item.SetName(m.name, 0);
        k2200::DataCellTypeParam& cell = item.Cell().typeParam;
        cell.SetType(m.type, 0, true);
        cell.SetUnit(&k2200::kG);
        if (m.manual) cell.subtype = k2200::QR7_Subtype::ManualEntry;
        if (m.channel != 0) cell.SetChannel1(&m.channel);
        k2200::k2200_item* added = nullptr;
        code = p.Insert(&added, 1, k2200::ProjectAnalyser::kNoId, item, true);
    }
    if (code != 0) return code;
    std::filesystem::create_directories(std::filesystem::path(folder) / name);
    return p.SaveAs(folder, name);
}

// The spectrum and the overall value of the tone checks.
inline std::vector<MeasSpec> SpectrumAndOverall() {
    return {{"spectrum", k2200::DataType::Spec}, {"overall", k2200::DataType::Wideband}};
}

} // namespace apptest
