// The alive program's pid file and the process status line its start time is
// read from: any text gives a stamp or nothing, a stamp is a positive id, and
// a stamp written back reads the same.
#include <cstdint>
#include <string_view>

#include "fuzz/FuzzSupport.h"
#include "online/AliveProgram.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::quiet_log();
    const std::string_view text = fuzz::as_text(data, size);
    if (const auto stamp = k2200::parse_pid_file(text)) {
        if (stamp->pid <= 0) fuzz::fail("a pid file named no process");
        if (k2200::parse_pid_file(k2200::format_pid_file(*stamp)) != stamp) fuzz::fail("a stamp read back differs");
    }
    k2200::parse_stat_start_ticks(text);
    return 0;
}
