#pragma once
// Processor and memory load of the whole machine from /proc, for the
// supervisor's ready log.
#include <cstdint>
#include <string>

namespace k2200 {

// Cumulative processor times in clock ticks; kernel includes idle, as the
// load formula expects.
struct CpuTimes {
    uint64_t idle = 0;
    uint64_t kernel = 0;
    uint64_t user = 0;
    bool IsSet() const { return idle != 0 && kernel != 0 && user != 0; }
};

bool read_cpu_times(CpuTimes& out, const std::string& procRoot = "/proc");
// Percent of the machine's memory in use (total less available); false when
// /proc/meminfo cannot be read.
bool read_memory_load(int32_t& percent, const std::string& procRoot = "/proc");
// (1 - idle / (kernel + user)) x 100 over the interval; false when either
// reading is unset or no time passed.
bool cpu_load_percent(const CpuTimes& earlier, const CpuTimes& later, double& percent);

} // namespace k2200
