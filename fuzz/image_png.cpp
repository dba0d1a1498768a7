// Decodes a PNG picture file; the format is told by the first bytes, so
// every target reaches every decoder, each starting from seeds of its own format.
#include <string>

#include "fuzz/FuzzSupport.h"
#include "platform/gui/Image.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::quiet_log();
    plat::Bitmap image;
    plat::decode_image(std::string(reinterpret_cast<const char*>(data), size), image);
    return 0;
}
