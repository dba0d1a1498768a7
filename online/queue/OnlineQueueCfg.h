#pragma once
// The configuration of the online path: whether the online interface and the
// queue are used, the queue's sizes, and the regulator settings of every
// measurement id. Filled from "online.cfg" (sections "Queue" and "Regulator")
// and the ids file "regulators_<project>.cfg" (one section per id list, named
// "[3,7,12]"), both INI files in the data folder. Loaded on the engine's
// initialising thread before any cell or queue exists, only read afterwards:
// no lock.
#include <cstdint>
#include <string>
#include <vector>

#include "online/queue/RegulatorParams.h"

namespace k2200 {

struct OnlineQueueCfg {
    struct Entry {
        std::vector<int32_t> ids;
        RegulatorParams params;
    };

    RegulatorParams defaults;
    std::vector<Entry> entries;
    int32_t useQueue = 1;                 // "use queue": above 1 the queue is used
    int32_t useOpc = 1;                   // "use opc"
    int32_t optimalPacket = 50000000;     // "optimal packet", bytes per packet
    int32_t memoryPackets = 10;           // "memory packets"
    int32_t filePackets = 200;            // "file packets", at least this many
    uint32_t reportingIntervalSec = 86400;  // "reporting interval [sec]"
    // Memory packets die with the process: a unit that must not lose
    // readings over a restart keeps everything in files, as a data logger does.
    bool filesOnly = false;

    // Built-in values throughout (no entries).
    void SetDefaults() { *this = OnlineQueueCfg(); }
    // Resets the defaults record and the queue values, then reads sections
    // "Queue" and "Regulator". The entries stay.
    void LoadOnlineCfg(const std::string& path);
    // Reads section "Regulator" over the defaults record.
    void LoadRegulatorDefaults(const std::string& path);
    // Replaces the entries with the sections of an ids file; each starts as a
    // copy of the defaults record. A missing file leaves no entries (logged).
    void loadIds(const std::string& path);
    // The first entry naming the id, else the defaults record.
    const RegulatorParams& FindParams(int32_t id) const;
    bool UsesOnlineInterface() const { return useQueue > 1 || useOpc > 1; }
    bool UsesQueue() const { return useQueue > 1; }
    // Sections "Queue" and "Regulator" (every key but "check heads"); false
    // when the file could not be written.
    bool SaveOnlineCfg(const std::string& path) const;
    bool SaveRegulatorDefaults(const std::string& path) const;

    // The queue values as the queue uses them (negative counts give 0).
    uint32_t PacketCapacity() const { return optimalPacket > 0 ? static_cast<uint32_t>(optimalPacket) : 0; }
    uint32_t MemoryPacketCount() const { return memoryPackets > 0 ? static_cast<uint32_t>(memoryPackets) : 0; }
    uint32_t FilePacketCount() const { return filePackets > 0 ? static_cast<uint32_t>(filePackets) : 0; }
};

// The program's one configuration.
OnlineQueueCfg& online_queue_cfg();

// The ids of a section name such as "3,7,12": pieces split at commas, empty
// ones skipped, each read leniently (leading blanks, a sign, digits up to the
// first other character; 0 when there is none).
std::vector<int32_t> ParseRegulatorIds(const std::string& sectionName);
// The section name of an ids-file line: the text between its first "[" and
// the first "]" after it, blanks trimmed from the line first; empty when the
// line names none.
std::string RegulatorSectionName(const std::string& line);

} // namespace k2200
