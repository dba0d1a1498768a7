// Checks and converts a metafile picture: the record chain is walked first,
// and only a file that passes reaches the converter library.
#include <string>

#include "fuzz/FuzzSupport.h"
#include "platform/gui/Metafile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::quiet_log();
    plat::Metafile picture;
    picture.LoadBytes(std::string(reinterpret_cast<const char*>(data), size));
    return 0;
}
