#pragma once
// The queue's configuration (section "Queue" of "online.cfg"): packet size,
// how many memory and file packets, and the byte-report interval. The values
// here are the defaults; the engine's configuration load sets them.
#include <cstdint>
#include <vector>

#include "online/regulator/RegulatorParams.h"

namespace k2200 {

struct OnlineQueueCfg {
    uint32_t optimalPacket = 50000000;          // "optimal packet", bytes
    uint32_t memoryPackets = 10;                // "memory packets"
    uint32_t filePackets = 200;                 // "file packets"
    uint32_t reportingIntervalSec = 86400;      // "reporting interval [sec]"
    // Memory packets die with the process: a unit that must not lose
    // readings over a restart keeps everything in files, as a data logger does.
    bool filesOnly = false;

    // Regulator settings: one record for every id, and records of id lists.
    struct RegulatorEntry {
        std::vector<int32_t> ids;
        RegulatorParams params;
    };
    RegulatorParams defaults;
    std::vector<RegulatorEntry> entries;
    // The first entry that lists the id, else the defaults.
    const RegulatorParams& FindParams(uint32_t id) const {
        for (const RegulatorEntry& e : entries)
            for (const int32_t listed : e.ids)
                if (static_cast<uint32_t>(listed) == id) return e.params;
        return defaults;
    }

    void SetDefaults() { *this = OnlineQueueCfg(); }
};

// The process-wide configuration the queue reads at its construction.
OnlineQueueCfg& online_queue_cfg();

} // namespace k2200
