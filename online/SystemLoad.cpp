/*
 * Turns /proc/stat and /proc/meminfo into load percentages; processor load needs two snapshots
 * from read_cpu_times, passed in time order to cpu_load_percent.
 */
#include "online/SystemLoad.h"

#include <fstream>
#include <sstream>

namespace k2200 {

bool read_cpu_times(CpuTimes& out, const std::string& procRoot) {
    std::ifstream in(procRoot + "/stat");
    std::string label;
    uint64_t user = 0, nice = 0, system = 0, idle = 0, iowait = 0, irq = 0, softirq = 0;
    if (!(in >> label) || label != "cpu" || !(in >> user >> nice >> system >> idle)) return false;
    in >> iowait >> irq >> softirq;  // absent in old kernels
    // Waiting for I/O counts as idle; fields that are absent stay 0.
    out.idle = idle + iowait;
    out.kernel = system + irq + softirq + out.idle;
    out.user = user + nice;
    return true;
}

bool read_memory_load(int32_t& percent, const std::string& procRoot) {
    std::ifstream in(procRoot + "/meminfo");
    std::string line;
    uint64_t total = 0, available = 0;
    bool haveTotal = false, haveAvailable = false;
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        std::string key;
        uint64_t kb = 0;
        if (!(fields >> key >> kb)) continue;
        // A total of 0 counts as missing, which also keeps the division below from dividing by
        // zero.
        if (key == "MemTotal:") haveTotal = (total = kb) > 0;
        else if (key == "MemAvailable:") haveAvailable = true, available = kb;
    }
    if (!haveTotal || !haveAvailable || available > total) return false;
    percent = static_cast<int32_t>((total - available) * 100 / total);
    return true;
}

bool cpu_load_percent(const CpuTimes& earlier, const CpuTimes& later, double& percent) {
    if (!earlier.IsSet() || !later.IsSet()) return false;
    const double idle = static_cast<double>(later.idle - earlier.idle);
    // Despite its name this is the whole time passed, idle included: idle +300, kernel +350 and
    // user +50 give 400, so the load is (1 - 300/400) x 100 = 25.
    const double busy = static_cast<double>(later.kernel - earlier.kernel) + static_cast<double>(later.user - earlier.user);
    if (busy <= 0 || later.idle < earlier.idle) return false;
    percent = (1.0 - idle / busy) * 100.0;
    if (percent < 0) percent = 0;
    return true;
}

} // namespace k2200
