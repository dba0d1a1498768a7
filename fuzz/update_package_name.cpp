// Reads an update package's kind and version from its file name (names come
// from the data disc): any bytes. Every version number has at most two
// digits, and the firmware gate answers for every name.
#include <string>

#include "app/screens/ScreenUtils.h"
#include "app/screens/UpdateList.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::quiet_log();
    const std::string name(fuzz::as_text(data, size));
    const std::vector<unsigned> version = screens::ParseNameVersion(name);
    for (unsigned v : version)
        if (v > 99) fuzz::fail("a version number above two digits");
    const update::Gate gate = update::CheckVersion(name, true);
    if (version.empty() != (gate == update::Gate::NoVersion)) fuzz::fail("gate disagrees with the version");
    if (update::CheckVersion(name, false) != update::Gate::Allowed) fuzz::fail("gate without the board");
    (void)update::IsDriverPackage(name);
    (void)update::VersionText(version);
    return 0;
}
