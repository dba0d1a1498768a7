#pragma once
// The seam of the data server: the watchdog makes one when the engine first
// runs and has it refresh the unit status. When the engine ends the data
// server stays, with its OPC UA clients, and marks the engine's values as
// without communication until the engine is back; it is built again only when
// the files it was built from changed, and deleted when the watchdog stops.
// Commands that use it hold the data-server lock. The OPC UA side fills the
// maker; until then there is none and the watchdog runs without.
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>

namespace k2200::service {

class EngineDataServer {
public:
    virtual ~EngineDataServer() = default;
    // Ends its threads; called before it is deleted.
    virtual void Stop() = 0;
    // Reads the unit status blocks (at most once a second, by its own clock).
    virtual void RefreshStatus() = 0;
    // The engine has ended: its values read as without communication and its
    // links close; its next readings make them good again.
    virtual void EngineAway() {}
    // The engine runs but has stopped answering (its heartbeat stands): its
    // values read as without communication, as after EngineAway, and neither
    // its blocks nor its link are read until EngineAnswers.
    virtual void EngineStalled() {}
    // The stalled engine's heartbeat moves again: its next readings make its
    // values good.
    virtual void EngineAnswers() {}
    // An engine is about to be started: no reading it takes is older.
    virtual void EngineStarting() {}
    // True when the files that it was built from changed since.
    virtual bool ConfigurationChanged() { return false; }
};

using DataServerMaker = std::function<std::unique_ptr<EngineDataServer>()>;

// The current data server and its lock (created, used and deleted under it).
struct DataServerSlot {
    std::mutex mutex;
    std::unique_ptr<EngineDataServer> server;
    DataServerMaker maker;
    // Set by the watchdog, without the lock, from the moment it finds the
    // engine's heartbeat standing until it moves again or the engine is
    // gone: the engine link asks nothing meanwhile, so a command that waits
    // on the engine under the lock ends at once and nothing waits behind it.
    std::atomic<bool> engineStalled{false};
};

} // namespace k2200::service
