#pragma once
// Small builders shared by the deflection-shape tests.
#include <functional>

#include "core/records/DataCell.h"
#include "core/records/ProjectItem.h"
#include "modules/zev/DataFile.h"

// The default measurement cell turned into the given type.
inline k2200::DataCell zev_cell_of(k2200::DataType type) {
    k2200::k2200_item item;
    k2200::make_default_measurement_item(item);
    item.Cell().typeParam.SetType(type, 0, true);
    return item.Cell();
}

// The step of the zev::Exception the body throws; 0 when it throws none.
inline int zev_error_line(const std::function<void()>& body) {
    try {
        body();
    } catch (const zev::Exception& e) {
        return e.Line();
    }
    return 0;
}
