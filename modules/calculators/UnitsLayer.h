#pragma once
// The units converter: a quantity is picked, a value typed in "From" is shown
// in up to six other units at once, and typing into a result row converts
// back through "From". Each quantity's "From" unit and six result units are
// kept from one opening to the next in the JSON file "units" of the data
// folder.
#include <array>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/units/Unit.h"
#include "modules/calculators/CalculatorLayer.h"

namespace Json {
class Value;
}

struct UnitGroup {
    k2200::Unit from;
    std::vector<k2200::Unit> to;
};
using UnitGroups = std::map<int, UnitGroup>;

// The built-in groups.
UnitGroups DefaultUnitGroups();
// Members of the units file over the groups: a member named by a decimal
// quantity replaces that group's "from" and "to" where it holds them. Members
// that are not readable, and units that name no row of the unit table, are
// passed over.
void MergeUnitsJson(const Json::Value& root, UnitGroups& groups);
// One member per group in ascending quantity order.
void BuildUnitsJson(const UnitGroups& groups, Json::Value& root);

class UnitsLayer : public CalculatorLayer {
public:
    static constexpr int kResultRows = 6;

    UnitsLayer();
    // Keeps the shown group and writes the units file.
    ~UnitsLayer() override;

    void OnQuantityChanged();
    void SaveCurrentGroup();
    void SwapUnits(int row);
    // The units file in the data folder.
    static std::string UnitsFilePath();

    int currentQuantity = 0;
    smart::Display title;
    smart::SelectEntry<int> quantity;
    smart::Display fromTitle;
    smart::ValueEntry<double> from;
    std::array<smart::Display, kResultRows> rowTitles;
    std::array<smart::ValueEntry<double>, kResultRows> rows;
    std::array<smart::Button, kResultRows> swapButtons;
    std::vector<k2200::Unit> units;       // of the current quantity
    std::vector<k2200::Unit> resultUnits; // the same and no unit
    UnitGroups groups;

protected:
    void OnCreate() override;

private:
    void ReadUnitsFile();
    void WriteUnitsFile() const;
    void ConvertFromIntoRows();
    void OnFromChanged();
    template <int Row>
    void OnRowEdited() {
        RowEdited(Row);
    }
    template <int Row>
    void OnSwap() {
        SwapUnits(Row);
    }
    void RowEdited(int row);
    void OnQuantityEdited();

    FtionVoid<UnitsLayer> quantityCommand_, fromCommand_;
    std::array<std::unique_ptr<Ftion>, kResultRows> rowCommands_, swapCommands_;
};
