#pragma once
// The default work of a fresh engine, so that it measures without hardware
// on its first start: source slot 0 on the demo source with its profile
// (the machine's speed found from its spectrum), "online.cfg" with a small
// queue (the packets below), a condition project "script.vexel" (a
// machine, a part and one point, on AC channel 0, the one the demo feeds) and
// a "script.k58" with one card (only that channel enabled), an overall value
// and a spectrum. Files that exist are never replaced. The engine's first
// start and the service's --write-defaults both write it.
#include <cstdint>
#include <string>

#include "platform/ResultCodes.h"

namespace k2200 {

// The default work's queue: at most this many file packets of this size.
inline constexpr int32_t kDefaultQueuePacketBytes = 1'000'000;
inline constexpr int32_t kDefaultQueuePackets = 8;

struct EngineDefaultFiles {
    // Where the engine reads its settings (the data folder's "QR7.cfg").
    std::string settingsFile;
    // The data folder: "demo/", "online.cfg", "script.vexel", "script.k58".
    std::string dataFolder;
};

// 0, or the result code of the first file that could not be written (the
// files before it stay).
ResultCode write_engine_defaults(const EngineDefaultFiles& files);

} // namespace k2200
