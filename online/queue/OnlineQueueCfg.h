#pragma once
// The queue's configuration (section "Queue" of "online.cfg"): packet size,
// how many memory and file packets, and the byte-report interval. The values
// here are the defaults; the engine's configuration load sets them.
#include <cstdint>

namespace k2200 {

struct OnlineQueueCfg {
    uint32_t optimalPacket = 50000000;          // "optimal packet", bytes
    uint32_t memoryPackets = 10;                // "memory packets"
    uint32_t filePackets = 200;                 // "file packets"
    uint32_t reportingIntervalSec = 86400;      // "reporting interval [sec]"
    // Memory packets die with the process: a unit that must not lose
    // readings over a restart keeps everything in files, as a data logger does.
    bool filesOnly = false;

    void SetDefaults() { *this = OnlineQueueCfg(); }
};

// The process-wide configuration the queue reads at its construction.
OnlineQueueCfg& online_queue_cfg();

} // namespace k2200
