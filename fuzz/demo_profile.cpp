// Demo profiles: the text read as the demo source reads its files, then
// sampled for a while; a read either builds a profile or throws its line error.
#include <cstdint>
#include <sstream>
#include <stdexcept>
#include <string>

#include "fuzz/FuzzSupport.h"
#include "processing/tools/DemoProfile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::quiet_log();
    std::istringstream in{std::string(fuzz::as_text(data, size))};
    try {
        SignalAnalysis::DemoProfile profile(65536, in);
        for (int i = 0; i < 4096; ++i)
            profile.Next();
    } catch (const std::runtime_error& e) {
        if (std::string(e.what()).rfind("error reading line ", 0) != 0)
            fuzz::fail("unexpected error text");
    }
    return 0;
}
