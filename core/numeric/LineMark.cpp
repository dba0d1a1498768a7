#include "core/numeric/LineMark.h"

#include <stdexcept>

namespace k2200 {

// no program calls this: the marks are added one by one; kept for a pair of marks
void LineMarkList::AddSegment(const LineMark& a, const LineMark& b) {
    const auto first = static_cast<uint32_t>(marks.size());
    marks.push_back(a);
    marks.push_back(b);
    pairs.emplace_back(first, first + 1);
}

const LineMark& LineMarkList::FindByKind(int32_t kind) const {
    for (const auto& m : marks)
        if (m.kind == kind) return m;
    throw std::out_of_range("invalid vector subscript");
}

LineMark& LineMarkList::FindByKind(int32_t kind) {
    return const_cast<LineMark&>(std::as_const(*this).FindByKind(kind));
}

void LineMarkList::Clear() {
    marks.clear();
    pairs.clear();
}

} // namespace k2200
