/*
 * Creates axis objects that callers share through pointers to const, so one axis can serve several
 * holders without being copied.
 */
#include "core/signals/SignalAbscissa.h"

namespace k2200 {

std::shared_ptr<const SignalAbscissa> SignalAbscissa::Make(double start, double step, std::string label,
                                                           const k2200::Unit& unit) {
    // Filled through a non-const pointer; the return converts it to const.
    auto a = std::make_shared<SignalAbscissa>();
    a->start = start;
    a->step = step;
    a->label = std::move(label);
    a->unit = unit;
    return a;
}

const std::shared_ptr<const SignalAbscissa>& SignalAbscissa::Default() {
    // Built once, on the first call, even if several threads arrive together.
    static const std::shared_ptr<const SignalAbscissa> abscissa = std::make_shared<SignalAbscissa>();
    return abscissa;
}

} // namespace k2200
