// Loads a thermal image file made of the input; what loads must save and load
// back to the same bytes, and its factor must update in place.
#include <vector>

#include "core/records/ThermalImage.h"
#include "core/streams/StreamMem.h"
#include "fuzz/FuzzSupport.h"

namespace {

std::vector<uint8_t> written(k2200::ThermalImage image) {
    std::vector<uint8_t> bytes;
    k2200::StreamMem out;
    out.OpenVector(&bytes);
    if (!image.Write(out)) fuzz::fail("an image that was read does not write");
    return bytes;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::quiet_log();
    const std::string path = fuzz::write_input(data, size, "image.img");
    k2200::ThermalImage image;
    if (image.LoadFromFile(path) != k2200::RC_OK) {
        // Whatever the file holds, an update never makes a file of another kind
        // into an image.
        (void)image.UpdateFactor(path);
        return 0;
    }
    const std::vector<uint8_t> first = written(image);
    if (image.SaveToFile(path) != k2200::RC_OK) fuzz::fail("an image that was read does not save");
    k2200::ThermalImage back;
    if (back.LoadFromFile(path) != k2200::RC_OK) fuzz::fail("a saved image does not load");
    if (written(back) != first) fuzz::fail("a saved image loads different");
    back.settings.factor = 0.5f;
    if (back.UpdateFactor(path) != k2200::RC_OK) fuzz::fail("the factor of a saved image does not update");
    k2200::ThermalImage updated;
    if (updated.LoadFromFile(path) != k2200::RC_OK || updated.settings.factor != 0.5f)
        fuzz::fail("the updated factor does not read back");
    return 0;
}
