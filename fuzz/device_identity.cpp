// The device identity file "info", read from a path as the program reads it.
// What was read must save and read back equal.
#include <filesystem>

#include "fuzz/FuzzSupport.h"
#include "settings/instrument/DeviceIdentity.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::quiet_log();
    const std::string path = fuzz::write_input(data, size, "info");
    DeviceIdentity first;
    if (first.Load(path) != k2200::RC_OK) return 0;
    const std::string folder = fuzz::work_dir() + "/saved";
    std::filesystem::create_directories(folder);
    std::filesystem::remove(folder + "/info");
    if (first.SaveIfChanged(folder) != k2200::RC_OK) fuzz::fail("a loaded identity does not save");
    DeviceIdentity second;
    // A record at its defaults writes nothing over a missing file.
    if (std::filesystem::exists(folder + "/info") && second.Load(folder + "/info") != k2200::RC_OK)
        fuzz::fail("a saved identity does not load");
    if (second != first) fuzz::fail("a saved identity loads back different");
    return 0;
}
