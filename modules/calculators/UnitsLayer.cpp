/*
 * Converts one typed value into six result rows and remembers, per quantity, which units were on
 * show. The constructor starts from the built-in groups and lays the stored JSON over them,
 * OnCreate builds the widgets and shows the first quantity, and the destructor stores the units on
 * show and writes the groups back. Conversions go through the "from" row: an edited result row is
 * converted into it first, then out to the other rows. The groups map is the shared state, and a
 * change of quantity must save the old selections into it before the unit selectors are refilled.
 */
#include "modules/calculators/UnitsLayer.h"

#include <json/value.h>

#include <cerrno>
#include <cstdlib>
#include <exception>
#include <utility>

#include "core/json/JsonFile.h"
#include "core/texts/CalculatorSection.h"
#include "core/units/UnitTable.h"
#include "modules/calculators/ValueRows.h"
#include "settings/paths/AppPaths.h"
#include "system/utils/UtilsError.h"
#include "ui/text/UnitTexts.h"
#include "ui/widgets/PercentGrid.h"

namespace {

constexpr uint32_t kMilliPrefix = 5, kMicroPrefix = 6, kKiloPrefix = 3;
// The quantities the selector offers, in this order. The list is narrower than the built-in
// groups: 5, 6, 13, 18 and 20 have a default group but are not offered.
constexpr int kQuantities[] = {2, 3, 4, 7, 8, 9, 10, 11, 12, 14, 16, 17, 19, 22};
constexpr int kUnitsPrecision = 8;

k2200::Unit Plain(uint32_t id) { return k2200::Unit(id, k2200::kNoPrefix); }

// A unit the program can show: a row of the unit table and a known prefix.
bool KnownUnit(const k2200::Unit& u) { return u.id < k2200::kUnitCount && u.prefix < k2200::kPrefixCount; }

// out is written only after the whole unit has been read and checked, so on false the caller's
// unit stays as it was. MergeUnitsJson relies on this to keep the earlier "from" unit when the
// stored one is unusable.
bool ReadUnit(const Json::Value& value, k2200::Unit& out) {
    k2200::Unit u; // read starting from a zeroed unit
    u.prefix = 0;
    if (!u.FromJson(value) || !KnownUnit(u)) return false;
    out = u;
    return true;
}

// A member name as a decimal quantity number.
bool ReadQuantity(const std::string& name, int& out) {
    // Nine digits at most keep atoi within a 32-bit int: "999999999" passes, a tenth digit is
    // refused. The empty name needs its own test because the digit loop below would let it
    // through.
    if (name.empty() || name.size() > 9) return false;
    for (char c : name)
        if (c < '0' || c > '9') return false;
    out = std::atoi(name.c_str());
    return true;
}

std::string ErrorText(const char* what) {
    return k2200::texts::Calculator.UnitsConverter + ": " + what;
}

} // namespace

// An entry reads quantity, "from" unit, result units. Quantity 3, for example, starts from unit 5
// with the milli prefix and shows unit 6 without a prefix.
UnitGroups DefaultUnitGroups() {
    return {
        {2, {k2200::Unit(2, kMicroPrefix), {Plain(4)}}},   {3, {k2200::Unit(5, kMilliPrefix), {Plain(6)}}},
        {4, {Plain(7), {Plain(8)}}},                        {5, {Plain(10), {Plain(27)}}},
        {6, {k2200::Unit(12, kMilliPrefix), {Plain(12)}}},  {7, {Plain(13), {Plain(14)}}},
        {8, {k2200::Unit(18, kKiloPrefix), {Plain(26)}}},   {9, {Plain(19), {Plain(33)}}},
        {10, {Plain(20), {Plain(30)}}},                     {11, {Plain(21), {Plain(108)}}},
        {12, {Plain(22), {Plain(91)}}},                     {13, {k2200::Unit(23, kMilliPrefix), {Plain(23)}}},
        {14, {Plain(31), {Plain(41)}}},                     {16, {Plain(79), {Plain(86)}}},
        {17, {Plain(55), {Plain(63)}}},                     {18, {Plain(0), {Plain(8)}}},
        {19, {Plain(88), {Plain(90)}}},                     {20, {Plain(99), {Plain(103)}}},
    };
}

void MergeUnitsJson(const Json::Value& root, UnitGroups& groups) {
    if (!root.isObject()) return;
    for (const std::string& name : root.getMemberNames()) {
        int q = 0;
        if (!ReadQuantity(name, q)) continue;
        const Json::Value& member = root[name];
        if (!member.isObject()) continue;
        // operator[] adds a group for a quantity that has none, so the file can bring in
        // quantities beyond the built-in ones.
        UnitGroup& group = groups[q];
        if (member.isMember("from")) ReadUnit(member["from"], group.from);
        if (member.isMember("to")) {
            // Cleared before the type is looked at: a "to" that is present but is no array leaves
            // the group without result units, while an absent "to" keeps the former ones. An
            // unreadable element is dropped and those after it move up one place.
            group.to.clear();
            const Json::Value& to = member["to"];
            if (!to.isArray()) continue;
            for (const Json::Value& element : to) {
                k2200::Unit u;
                if (ReadUnit(element, u)) group.to.push_back(u);
            }
        }
    }
}

void BuildUnitsJson(const UnitGroups& groups, Json::Value& root) {
    root = Json::Value(Json::objectValue);
    for (const auto& [q, group] : groups) {
        Json::Value member(Json::objectValue);
        group.from.ToJson(member["from"]);
        Json::Value to(Json::arrayValue);
        for (const k2200::Unit& u : group.to) {
            Json::Value unit;
            u.ToJson(unit);
            to.append(unit);
        }
        member["to"] = to;
        root[std::to_string(q)] = member;
    }
}

// The bound methods take no argument, so a row's number travels as a template argument and every
// row gets a command object of its own. groups is initialized before the body runs, so the file is
// merged over the defaults.
UnitsLayer::UnitsLayer()
    : groups(DefaultUnitGroups()), quantityCommand_(this, &UnitsLayer::OnQuantityEdited, false),
      fromCommand_(this, &UnitsLayer::OnFromChanged, false),
      rowCommands_(MakeIndexedCommands<UnitsLayer, kResultRows>(
          this, [](auto i) { return &UnitsLayer::OnRowEdited<decltype(i)::value>; })),
      swapCommands_(MakeIndexedCommands<UnitsLayer, kResultRows>(
          this, [](auto i) { return &UnitsLayer::OnSwap<decltype(i)::value>; })) {
    ReadUnitsFile();
}

UnitsLayer::~UnitsLayer() {
    // Must precede the write: the latest unit selections live only in the widgets until they are
    // copied into groups.
    SaveCurrentGroup();
    WriteUnitsFile();
}

std::string UnitsLayer::UnitsFilePath() { return AppPaths::DataDir() + "/units"; }

void UnitsLayer::ReadUnitsFile() {
    Json::Value root;
    std::string error;
    try {
        // A failed load is thrown and shown within this method, with the loader's own text passed
        // along. The merge is then skipped and the built-in groups stay. The empty handler below
        // lets the constructor finish on other standard exceptions.
        if (k2200::json_load_file(error, UnitsFilePath(), root, false) != 0)
            throw utils::UtilsError(ErrorText("Error while reading units"), std::string(),
                                    utils::UtilsError(error, std::string()));
        MergeUnitsJson(root, groups);
    } catch (const utils::UtilsError& e) {
        e.Show();
    } catch (const std::exception&) {
    }
}

void UnitsLayer::WriteUnitsFile() const {
    Json::Value root;
    BuildUnitsJson(groups, root);
    try {
        // Called from the destructor, so a failed save is shown here and not passed on; an
        // exception leaving a destructor would end the program.
        if (k2200::json_save_file(UnitsFilePath(), root) != 0)
            throw utils::UtilsError(ErrorText("Error while writing units"), std::string(),
                                    utils::UtilsError(UnitsFilePath(), std::string()));
    } catch (const utils::UtilsError& e) {
        e.Show();
    }
}

void UnitsLayer::OnCreate() {
    using k2200::texts::Calculator;
    CalculatorLayer::OnCreate();
    const smart::DisplayStyle label = LabelStyle(), value = ValueStyle(), unit = UnitStyle();
    // Below the selector, columns 0 and 1 hold the "from" number and unit, column 3 the swap
    // button, and 5 and 6 the result number and unit. Columns 2 and 4 are the gaps.
    const PercentGrid grid(PercentGrid::FromWeights({2, 1.5, 0.5, 1, 0.5, 2, 1.5}, 0, 100),
                           PercentGrid::Linspace(16, 0, 100));
    AddText(title, TitleStyle(), Calculator.UnitsConverter);
    Place(title, grid.Range(0, 0, 7, 1));

    quantity.displayText = [](const int& q) { return ui::QuantityToText(&q); };
    quantity.SetOptions(kQuantities, std::size(kQuantities));
    quantity.showMark = true;
    quantity.Create(this, {}, UnitStyle(), std::string());
    quantity.SetChangeCommand(&quantityCommand_);
    quantity.Select(2);
    Place(quantity, grid.Range(0, 2, 4, 3));

    AddText(fromTitle, label, Calculator.From);
    Place(fromTitle, grid.Cell(0, 4));
    from.Create(this, {}, {}, value, unit, k2200::Unit(), Calculator.From, &fromCommand_, &fromCommand_);
    from.SetPrecision(kUnitsPrecision);
    Place(from.number, grid.Cell(0, 5));
    Place(from.unit, grid.Cell(1, 5));
    for (int i = 0; i < kResultRows; ++i) {
        const size_t n = static_cast<size_t>(i);
        const std::string rowTitle = i == 0 ? Calculator.To : std::string();
        AddText(rowTitles[n], label, rowTitle);
        // A result row takes two bands, its title at 4 + 2i and its number at 5 + 2i, so the last
        // one (i = 5) uses bands 14 and 15.
        Place(rowTitles[n], grid.Cell(5, 4 + 2 * i));
        // The row's own command converts a typed number back through "from". The shared
        // fromCommand_ recomputes the rows out of "from", so a changed result unit does not alter
        // the source value.
        rows[n].Create(this, {}, {}, value, unit, k2200::Unit(), rowTitle, rowCommands_[n].get(), &fromCommand_);
        rows[n].SetPrecision(kUnitsPrecision);
        Place(rows[n].number, grid.Cell(5, 5 + 2 * i));
        Place(rows[n].unit, grid.Cell(6, 5 + 2 * i));
        smart::DisplayStyle button = ValueStyle();
        button.format = plat::DT_CENTER | plat::DT_VCENTER;
        swapButtons[n].Create(this, {}, button, "\u21C4");
        swapButtons[n].SetChangeCommand(swapCommands_[n].get());
        Place(swapButtons[n], grid.Cell(3, 5 + 2 * i));
    }
    // Comes last because it fills the selectors of rows that must have been created by then, and
    // reads the quantity selected above.
    OnQuantityChanged();
}

void UnitsLayer::OnQuantityChanged() {
    from.Clear();
    for (auto& row : rows) row.Clear();
    // Reads the selections under the old currentQuantity, so it has to run before the options are
    // withdrawn and before currentQuantity moves on.
    SaveCurrentGroup();
    // The options are withdrawn before units and resultUnits are reassigned, so that no selector
    // can be left with a pointer into a buffer the assignment has freed.
    from.unit.SetOptions(nullptr, 0);
    for (auto& row : rows) row.unit.SetOptions(nullptr, 0);
    currentQuantity = quantity.value.value_or(0);
    units = k2200::units_of_quantity(static_cast<uint32_t>(currentQuantity), k2200::kSystemBoth);
    if (units.empty()) return;
    resultUnits = units;
    // The extra default Unit lets a result row be set to no unit; "from" is given the list without
    // it.
    resultUnits.push_back(k2200::Unit());
    from.unit.SetOptions(units.data(), units.size());
    for (auto& row : rows) row.unit.SetOptions(resultUnits.data(), resultUnits.size());
    // Creates an empty group for a quantity that has none yet, such as 22 when the file does not
    // name it.
    const UnitGroup& group = groups[currentQuantity];
    from.SelectUnit(group.from);
    // Rows beyond the stored list get no unit: with a single stored result, row 0 takes it and
    // rows 1 to 5 are set to none.
    for (size_t i = 0; i < rows.size(); ++i) rows[i].SelectUnit(i < group.to.size() ? group.to[i] : k2200::Unit());
}

void UnitsLayer::SaveCurrentGroup() {
    // 0 stands for no quantity. Going on would add a group 0, which would then be written to the
    // file.
    if (currentQuantity == 0) return;
    UnitGroup& group = groups[currentQuantity];
    group.from = from.Unit();
    group.to.clear();
    for (const auto& row : rows) group.to.push_back(row.Unit());
}

void UnitsLayer::ConvertFromIntoRows() {
    // An unreadable "from" is cleared by the first conversion together with that row, and the
    // following ones then blank the remaining rows.
    for (auto& row : rows) ConvertEntryToEntry(from, row);
    FitDisplayFonts();
}

void UnitsLayer::SwapUnits(int row) {
    if (row < 0 || row >= kResultRows) return;
    smart::ValueEntry<double>& r = rows[static_cast<size_t>(row)];
    // Only the units change places; the number in "from" stays and is read in its new unit. With 5
    // in "from" as mm and the row in inches, the swap converts 5 inches and the row shows 127 mm.
    const k2200::Unit former = from.Unit();
    from.SelectUnit(r.Unit());
    r.SelectUnit(former);
    ConvertFromIntoRows();
}

void UnitsLayer::OnFromChanged() { ConvertFromIntoRows(); }

void UnitsLayer::RowEdited(int row) {
    smart::ValueEntry<double>& r = rows[static_cast<size_t>(row)];
    // "from" must be up to date before it feeds the others. The edited row is left out of the loop
    // so that its typed text is not replaced by a value that has gone through "from" and back.
    ConvertEntryToEntry(r, from);
    for (int i = 0; i < kResultRows; ++i)
        if (i != row) ConvertEntryToEntry(from, rows[static_cast<size_t>(i)]);
}

void UnitsLayer::OnQuantityEdited() {
    OnQuantityChanged();
    FitDisplayFonts();
}
