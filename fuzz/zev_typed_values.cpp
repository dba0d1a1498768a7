// Texts typed into the deflection-shape dialogs: a direction number, which is
// taken only as a whole unsigned decimal number, and the scale and frequency
// numbers, which are read leniently but never come out infinite or NaN.
#include <cmath>
#include <cstdint>
#include <string>

#include "core/exceptions/TextConversionError.h"
#include "fuzz/FuzzSupport.h"
#include "modules/zev/ZevDialog.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 4096) return 0;
    fuzz::quiet_log();
    const std::string text(fuzz::as_text(data, size));
    try {
        const uint32_t n = zev::ParseDirectionNumber(text);
        if (text.find_first_not_of(" \t+0123456789") != std::string::npos)
            fuzz::fail("a direction number was taken from a text with other characters");
        if (zev::ParseDirectionNumber(std::to_string(n)) != n) fuzz::fail("a direction number does not read back");
    } catch (const k2200::Exceptions::TextConversionError&) {
    }
    double v = 0.5;
    if (zev::ReadTypedNumber(text, v) && !std::isfinite(v)) fuzz::fail("a typed number came out not finite");
    if (!std::isfinite(v)) fuzz::fail("a refused typed number changed the value");
    return 0;
}
