// A path from a command client resolved against an installation root that
// holds folders and symbolic links out of it: whatever is accepted must lie
// below the root.
#include <cstdint>
#include <filesystem>
#include <string>

#include "fuzz/FuzzSupport.h"
#include "server/host/FileUtils.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::quiet_log();
    static const std::string root = [] {
        const std::string r = fuzz::work_dir() + "/root";
        std::error_code e;
        std::filesystem::create_directories(r + "/Data/queue", e);
        std::filesystem::create_directory_symlink("/etc", r + "/Data/etc", e);
        return std::filesystem::canonical(r).string();
    }();
    const std::string text(fuzz::as_text(data, size));
    const auto resolved = k2200::service::ResolveClientPath(root, text);
    if (resolved && resolved->compare(0, root.size(), root) != 0) fuzz::fail("a path outside the root");
    if (resolved && resolved->find("/../") != std::string::npos) fuzz::fail("a parent step kept");
    if (const auto wide = k2200::service::DecodeUtf16Path(fuzz::as_text(data, size)))
        (void)k2200::service::ResolveClientPath(root, *wide);
    return 0;
}
