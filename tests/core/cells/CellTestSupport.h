#pragma once
// Cell records of a type with that type's default member.
#include "core/cells/DataCellTypeParam.h"

namespace celltest {

inline k2200::DataCellTypeParam cell_of_type(int type, int source = 0) {
    k2200::DataCellTypeParam p;
    p.type = k2200::DataType(type);
    p.sourcetype = k2200::DataType(source ? source : 1);
    p.params = k2200::default_member(p.GetEffectiveType());
    return p;
}

template <class M, class F>
k2200::DataCellTypeParam cell_with(int type, F change) {
    k2200::DataCellTypeParam p = cell_of_type(type);
    change(std::get<M>(p.params));
    return p;
}

} // namespace celltest
