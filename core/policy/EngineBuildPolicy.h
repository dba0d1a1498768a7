#pragma once
// The places where the online unit's engine behaves otherwise than the
// instrument program. Both programs link the same libraries; the engine
// installs this policy at start and the shared code consults it. The
// instrument program installs none, and every place then keeps its own
// behaviour. (The tree has no module range check, so that difference of the
// engine has no field here.)
#include <cstdint>
#include <functional>

namespace k2200 {

struct EngineBuildPolicy {
    // Each block is stamped with the wall clock when it is complete, before
    // the module processes it (instead of advancing by the block duration).
    bool wallClockBlockTimes = true;
    // An ICP error ends the device's loop when "stop if icp error" is on.
    bool stopOnIcpError = false;
    // An unchanged reading is dropped only when it is not earlier than the
    // stored one and less than this many 100-ns units after it; 0: always.
    int64_t unchangedReadingSpan = 10'000'000;
    // Readings are estimated and followed by the measurement count-down.
    bool countDown = false;
    // The online queue keeps readings in memory packets (lost on a kill).
    bool queueMemoryPackets = false;
    // "online.cfg" is written back with every key after it was loaded.
    bool writeBackOnlineCfg = true;
    // Wireless devices exist (pool, sources).
    bool wireless = false;
    // The data disc: only the instrument disc, and only while this answers
    // true ("use flash"); never the program's own fallback folder. Empty:
    // the disc when found, else the fallback folder.
    std::function<bool()> discAllowed;
    // The end of a board reading sets the module channels up again when no
    // multiplexer is configured.
    bool channelSetupAtReadingEnd = false;
    // A module's audio monitor makes, feeds and drops its own player.
    bool monitorManagesPlayer = true;
    // Texts naming the product keep the product word as written (the
    // instrument program shows its next generation's word).
    bool productWordUnchanged = true;
};

// The installed policy; null in the instrument program. The caller keeps the
// installed object alive while it is installed.
const EngineBuildPolicy* engine_build_policy();
void install_engine_build_policy(const EngineBuildPolicy* policy);

} // namespace k2200
