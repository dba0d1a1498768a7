// The version note that our programs carry, searched in any file's bytes.
#include <cstdint>

#include "fuzz/FuzzSupport.h"
#include "server/host/FileUtils.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::quiet_log();
    (void)k2200::service::FindVersionNote(fuzz::as_text(data, size));
    const std::string path = fuzz::write_input(data, size);
    (void)k2200::service::GetFileVersion(path);
    return 0;
}
