#include "core/cells/FrfFormatUnits.h"

#include <memory>
#include <mutex>

namespace k2200 {

namespace {

std::mutex g_lock;
std::shared_ptr<const FrfFormatUnitsFn> g_fn;

} // namespace

std::pair<Unit, Unit> GetFrfFormatUnits(int format, const Unit& first, const Unit& second,
                                        const GraphPropertiesGlobals& globals) {
    std::shared_ptr<const FrfFormatUnitsFn> fn;
    {
        std::lock_guard<std::mutex> guard(g_lock);
        fn = g_fn;
    }
    if (fn) return (*fn)(format, first, second, globals);
    return {first, second};
}

void SetFrfFormatUnits(FrfFormatUnitsFn fn) {
    std::lock_guard<std::mutex> guard(g_lock);
    g_fn = fn ? std::make_shared<const FrfFormatUnitsFn>(std::move(fn)) : nullptr;
}

} // namespace k2200
