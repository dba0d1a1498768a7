#include "core/cells/FrfFormatUnits.h"

#include "core/cells/GraphSettings.h"

namespace k2200 {

std::pair<Unit, Unit> GetFrfFormatUnits(int format, const Unit& first, const Unit& second,
                                        const GraphPropertiesGlobals& globals) {
    if (format < 1 || format > 6) return {first, second};
    return GetFrespAxisUnits(uint32_t(format), first, second, &globals);
}

} // namespace k2200
