#pragma once
// The 0 dB references of units: the table's value, overridden by references
// configured in the instrument settings per unit text.
#include <map>
#include <string>

#include "core/units/Unit.h"

namespace k2200 {

// The process-wide configured references, keyed by the unit text that
// Unit::ToText gives (prefix included). The settings loader clears and refills
// it; everything else only reads it. Entries of 0 or less are ignored.
std::map<std::string, double>& db_reference_table();

// The configured reference of the unit's full text; else the configured
// reference of its display symbol divided by the prefix factor; else
// table_db_reference.
double db_reference(const Unit& unit);
// The table's reference divided by the prefix factor.
double table_db_reference(const Unit& unit);

} // namespace k2200
