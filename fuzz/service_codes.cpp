// Reads the service secrets from the text of their file: any bytes. A parsed
// sequence holds only key numbers 1-255 and is never longer than 32 keys.
#include <string>

#include "fuzz/FuzzSupport.h"
#include "settings/store/ServiceCodes.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::quiet_log();
    const ServiceCodes codes = ServiceCodes::Parse(fuzz::as_text(data, size));
    for (const auto* sequence : {&codes.softSequence, &codes.hwSequence}) {
        if (sequence->size() > 32) fuzz::fail("sequence too long");
        for (int vk : *sequence)
            if (vk < 1 || vk > 255) fuzz::fail("key out of range");
    }
    return 0;
}
