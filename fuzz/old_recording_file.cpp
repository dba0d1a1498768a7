// An old single-file recording converted into a recording directory as the
// recorder screen converts it: settings record, the scan for the first block
// head, blocks and computed preview entries, the final renames. A converted
// recording must open.
#include <filesystem>
#include <string>
#include <system_error>

#include "core/recordings/ProjectRecorder.h"
#include "engine/recordings/RecConverter.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::quiet_log();
    if (size > (1u << 20)) return 0;
    const std::string folder = fuzz::work_dir() + "/old";
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
    std::filesystem::create_directories(folder, ec);
    fuzz::write_input(data, size, "old/rec");
    RecConverter job(folder, "rec", nullptr);
    if (job.Run() != k2200::RC_OK) return 0;
    if (!std::filesystem::is_directory(folder + "/rec")) fuzz::fail("a conversion reported done without its recording");
    k2200::ProjectRecorder rec;
    if (rec.Open(folder, "rec") != k2200::RC_OK) fuzz::fail("a converted recording does not open");
    return 0;
}
