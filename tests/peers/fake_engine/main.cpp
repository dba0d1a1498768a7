// A stand-in for the engine program in the watchdog tests: holds the engine's
// single-instance lock, rewrites its heartbeat block and polls the stop
// request, in one of four modes:
//   normal       heartbeat every 20 ms, ends on a stop request
//   hang         one heartbeat, then none; ends on a stop request
//   crash        heartbeat for 200 ms, then aborts
//   ignore-stop  heartbeat, never ends by itself
// Arguments: <mode> <shared-memory name prefix> <lock folder>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "online/SharedMemBlock.h"
#include "platform/SharedMemory.h"
#include "system/process/SingleInstance.h"

int main(int argc, char** argv) {
    if (argc < 4) return 2;
    const std::string mode = argv[1];
    plat::shared_memory_settings().namePrefix = argv[2];
    utils::SingleInstance instance;
    if (!instance.Acquire("kolvane", argv[3])) return 3;
    k2200::SharedMemBlock heartbeat("K5800_WATCHDOG");
    k2200::SharedMemBlock stop("K5800_STOP_RQ");
    if (!heartbeat.Create(8)) return 4;
    uint64_t beat = 0;
    for (int step = 0;; ++step) {
        if (mode != "hang" || step == 0) {
            ++beat;
            uint8_t bytes[8];
            for (int i = 0; i < 8; ++i) bytes[i] = uint8_t(beat >> (8 * i));
            heartbeat.Write(bytes, 8);
        }
        if (mode == "crash" && step >= 10) std::abort();
        if (mode != "ignore-stop" && stop.Exists() && stop.Open(k2200::SharedMemBlock::kModeRead, false)) {
            uint8_t bytes[4] = {};
            int32_t length = 4;
            if (stop.Read(bytes, length) && length == 4 && bytes[0] > 0) return 0;
            stop.Close();
        }
        ::usleep(20'000);
    }
}
