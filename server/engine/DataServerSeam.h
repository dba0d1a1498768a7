#pragma once
// The seam of the data server: the watchdog keeps one while the engine runs,
// has it refresh the unit status, and stops and deletes it when the engine is
// gone; commands that use it hold the data-server lock. The OPC UA side fills
// the maker; until then there is none and the watchdog runs without.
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
};

using DataServerMaker = std::function<std::unique_ptr<EngineDataServer>()>;

// The current data server and its lock (created, used and deleted under it).
struct DataServerSlot {
    std::mutex mutex;
    std::unique_ptr<EngineDataServer> server;
    DataServerMaker maker;
};

} // namespace k2200::service
