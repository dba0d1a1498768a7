#pragma once
// The online unit's objects as the engine sees them: the IO boards (binary
// inputs, relays, loops) and the online interface that serves the set. The
// online build installs their factories; with none installed a set has no IO
// board and no online interface.
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/Time.h"
#include "system/utils/ServiceSlot.h"

namespace k2200 {
class DataBuffer;
class VexelValueContext;
}

class InstrumentStatus;

namespace SignalAnalysis {

class OnlineInterface;
class ProcessorNaming;
class SpeedSource;

class OnlineIoBoard {
public:
    using Errors = std::vector<std::string>;
    virtual ~OnlineIoBoard() = default;
    virtual bool AddBinaryInput(k2200::DataBuffer* buffer, int32_t& errorCode, Errors& errors) = 0;
    virtual void RegisterBuffer(k2200::DataBuffer* buffer) = 0;
    virtual bool HasInputs() const = 0;
    virtual void EndInitialisation(OnlineInterface* online, std::shared_ptr<ProcessorNaming> conditions,
                                   const std::vector<std::shared_ptr<InstrumentStatus>>& statuses) = 0;
    // Starts the board's thread; false when none was started.
    virtual bool StartThread() = 0;
    virtual void WaitThread() = 0;
    virtual void Stop() = 0;
    virtual void CycleDone() = 0;
    virtual void SetReferenceTime(plat::FileTime time, int32_t bias) = 0;
    virtual std::recursive_mutex& Lock() = 0;
};

// Makes the boards of the "ONLINE BOARD" sections: none, one (serving every
// binary input) or two (inputs 0-3 on the first).
class OnlineIoFactory {
public:
    virtual ~OnlineIoFactory() = default;
    virtual std::vector<std::unique_ptr<OnlineIoBoard>> CreateBoards() = 0;
};

class EngineOnlineInterface {
public:
    virtual ~EngineOnlineInterface() = default;
    // The cells' side that the processors use.
    virtual OnlineInterface* Cells() = 0;
    virtual void SetServerSpeedSources(const std::map<int32_t, std::shared_ptr<SpeedSource>>& sources) = 0;
    virtual void StartServer() = 0;
    // The condition values the engine protocol serves (may be null).
    virtual void SetConditionValues(k2200::VexelValueContext* context) { (void)context; }
};

// Null when the online configuration does not enable the online mode.
class OnlineInterfaceFactory {
public:
    virtual ~OnlineInterfaceFactory() = default;
    virtual std::unique_ptr<EngineOnlineInterface> Create(std::shared_ptr<ProcessorNaming> conditions,
                                                          bool onlineOption) = 0;
};

utils::ServiceSlot<OnlineIoFactory>& online_io_factory();
utils::ServiceSlot<OnlineInterfaceFactory>& online_interface_factory();

} // namespace SignalAnalysis
