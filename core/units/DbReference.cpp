/*
 * Finds a unit's 0 dB reference, a configured entry above 0 winning over the table's row.
 */
#include "core/units/DbReference.h"

namespace k2200 {

namespace {

bool configured(const std::string& text, double& value) {
    const auto& table = db_reference_table();
    const auto it = table.find(text);
    // The negated test turns away NaN as well.
    if (it == table.end() || !(it->second > 0.0)) return false;
    value = it->second;
    return true;
}

} // namespace

std::map<std::string, double>& db_reference_table() {
    static std::map<std::string, double> table;
    return table;
}

double db_reference(const Unit& unit) {
    double value = 0.0;
    if (configured(unit.ToText(), value)) return value;
    // An entry for the bare symbol counts in unprefixed units: 1e-6 for m/s becomes 1e-3 for mm/s.
    if (configured(unit.Row().display, value)) return value / unit.PrefixFactor();
    return table_db_reference(unit);
}

double table_db_reference(const Unit& unit) {
    return unit.Row().dbReference / unit.PrefixFactor();
}

} // namespace k2200
