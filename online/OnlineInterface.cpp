/*
 * Owns the online cells of one measurement set and links them to the queue and two servers. The
 * constructor loads the regulator ids and sets up the queue before cells exist, because a cell
 * looks up its parameters and the current queue when it is built. NewCell adds the cells, and
 * StartServers then hands the servers the id map and this object. Commands come in as id lists,
 * where an empty list stands for all cells, and are passed to the chosen cells. The registration
 * at the end installs the makers that the engine, cells and servers are created through.
 */
#include "online/io/OnlineIO.h"
#include "online/OnlineInterface.h"

#include <cerrno>
#include <chrono>
#include <cstring>
#include <exception>

#include "core/buffers/DataBuffer.h"
#include "core/log/Logger.h"
#include "core/streams/StreamMem.h"
#include "online/OnlineCell.h"
#include "online/SerialResetator.h"
#include "online/queue/OnlineQueue.h"
#include "online/queue/OnlineQueueCfg.h"
#include "online/regulator/CellRegulator.h"
#include "online/server/OnlineServerFn.h"
#include "core/files/Paths.h"
#include "settings/paths/AppPaths.h"
#include "processing/processors/DataProcessor.h"
#include "processing/speed/SpeedSource.h"

namespace k2200 {

utils::ServiceSlot<OnlineServerMaker>& online_server_maker() {
    static utils::ServiceSlot<OnlineServerMaker> slot;
    return slot;
}

OnlineRunSettings& online_run_settings() {
    static OnlineRunSettings settings;
    return settings;
}

// Checks the whole file name, so set name "line1" is tested as "regulators_line1.cfg". An empty
// result means the name was refused, and the constructor then works without an ids file.
std::string regulator_ids_path(const std::string& setName) {
    // The set name comes from the script: never a path of its own.
    if (!is_safe_name("regulators_" + setName + ".cfg")) return {};
    return AppPaths::RegulatorsCfg(setName);
}

OnlineInterface::OnlineInterface(std::string setName, bool dataLogger, bool useQueue)
    : setName_(std::move(setName)) {
    OnlineQueueCfg& cfg = online_queue_cfg();
    const std::string ids = regulator_ids_path(setName_);
    if (ids.empty()) {
        // Entries of an earlier set would otherwise stay in the process-wide configuration and
        // apply to this one.
        cfg.entries.clear();
        app_log().Logf(0, "OnlineQueueCfg::loadIds: no ids file for project name %s", setName_.c_str());
    } else {
        cfg.loadIds(ids);
    }
    if (useQueue) {
        app_log().Logf(0, "OnlineInterface: creating OnlineQueue, ProjectName: %s, DataLogger: %d", setName_.c_str(),
                       dataLogger ? 1 : 0);
        CurrentOnlineQueue().Set(nullptr);  // the old queue's files are closed before the new one takes them up
        const std::string& folder = online_run_settings().queueDirectory;
        // The run settings may name a queue folder; when they leave it empty, the queue's
        // constructor without a folder argument is used.
        CurrentOnlineQueue().Set(folder.empty() ? std::make_shared<OnlineQueue>(dataLogger)
                                                : std::make_shared<OnlineQueue>(dataLogger, folder));
    } else {
        app_log().Log(0, "OnlineInterface: OnlineQueuenot used");
    }
}

// The servers were given cellsById_ and this object by reference, so they go before the map and
// the cells. The map holds bare pointers into cells_ and is therefore emptied first.
OnlineInterface::~OnlineInterface() {
    StopServerRetries();
    first_.reset();
    second_.reset();
    CurrentOnlineQueue().Set(nullptr);
    cellsById_.clear();
    cells_.clear();
}

// Returns null without a buffer or when the cell's constructor throws; the error is logged and the
// cells already made are not affected.
OnlineCell* OnlineInterface::CreateCell(DataBuffer* buffer, SignalAnalysis::IOnlineCellCmdListener* listener,
                                        const std::string& setName) {
    if (!buffer) {
        app_log().Log(0, "OnlineInterface: error data");
        return nullptr;
    }
    const uint32_t id = buffer->ItemId();
    app_log().Logf(0, "OnlineInterface: creating cell %d", static_cast<int>(id));
    std::unique_ptr<OnlineCell> cell;
    try {
        cell = std::make_unique<OnlineCell>(buffer, listener, setName);
    } catch (const std::exception& e) {
        app_log().Logf(0, "OnlineInterface: cell %d error: %s %s", static_cast<int>(id), e.what(),
                       std::strerror(errno));
        return nullptr;
    }
    // cells_ owns the cell. The pointer stays good while the vector grows, because only the
    // unique_ptr moves.
    OnlineCell* raw = cell.get();
    cells_.push_back(std::move(cell));
    cellsById_[id] = raw;  // a later cell of the same id takes the entry
    app_log().Logf(0, "OnlineInterface: cell %d created", static_cast<int>(id));
    return raw;
}

SignalAnalysis::OnlineCell* OnlineInterface::NewCell(DataBuffer* buffer, SignalAnalysis::DataProcessor* processor,
                                                     const std::string& name) {
    (void)name;  // the processor's display name; cells are named by the set
    return CreateCell(buffer, processor, setName_);
}

void OnlineInterface::SetServerSpeedSources(
    const std::map<int32_t, std::shared_ptr<SignalAnalysis::SpeedSource>>& sources) {
    speeds_ = sources;
}

// Blocks until both servers exist, the retries are stopped or no maker is installed; only the
// first case gives true. If the first server is made and the second throws, the next pass tries
// just the second. An empty maker slot is not retried.
bool OnlineInterface::StartServers() {
    for (;;) {
        {
            std::lock_guard guard(retryLock_);
            if (stopRetries_) return false;
        }
        app_log().Log(0, "OnlineInterface: creating OnlineServer");
        try {
            auto maker = online_server_maker().Get();
            if (!maker) {
                app_log().Log(0, "OnlineInterface: no server maker installed");
                return false;
            }
            const OnlineRunSettings& run = online_run_settings();
            // A server made in a pass that failed keeps its port: making it
            // again would find the port taken by itself and fail every pass.
            if (!first_) first_ = maker->Create(run.firstPort, cellsById_, *this);
            if (!second_) second_ = maker->Create(run.secondPort, cellsById_, *this);
            if (first_ && second_) {
                app_log().Log(0, "OnlineInterface: OnlineServer created");
                return true;
            }
        } catch (const std::exception& e) {
            app_log().Logf(0, "OnlineInterface: OnlineServer error: %s", e.what());
        } catch (...) {
            app_log().Log(0, "OnlineInterface: OnlineServer error");
        }
        // The wait ends early when StopServerRetries sets the flag. The predicate also covers a
        // flag set before the wait began and spurious wakeups; the check at the top of the loop
        // then returns false.
        std::unique_lock lock(retryLock_);
        retryWake_.wait_for(lock, std::chrono::milliseconds(kServerRetryMs), [this] { return stopRetries_; });
    }
}

// The flag is changed under the lock that the waiting thread uses, so the wakeup cannot fall
// between its test and its sleep. The flag stays set here, and a later StartServers returns false
// at once.
void OnlineInterface::StopServerRetries() {
    {
        std::lock_guard guard(retryLock_);
        stopRetries_ = true;
    }
    retryWake_.notify_all();
}

// Unknown ids are skipped, and an id listed twice is called twice. Each call has its own try
// block, so an exception from one cell is logged and the remaining ids are still served.
template <typename Call>
void OnlineInterface::ForIds(const Ids& ids, Call call) {
    for (const uint32_t id : ids) {
        OnlineCell* cell = FindCell(id);
        if (!cell) continue;
        try {
            call(*cell);
        } catch (const std::exception& e) {
            app_log().Logf(0, "OnlineInterface: cell %u: %s", id, e.what());
        }
    }
}

// Only an empty list means all cells: a list holding nothing but unknown ids reaches none. The
// other commands with an id list follow the same rule.
void OnlineInterface::OneReading(const Ids& ids) {
    if (ids.empty()) return OneReadingAll();
    ForIds(ids, [](OnlineCell& c) { c.OneReading(); });
}

void OnlineInterface::OneReadingAll() {
    for (auto& c : cells_) c->OneReading();
}

void OnlineInterface::OneReadingButton(const Ids& ids) {
    if (ids.empty()) return OneReadingButtonAll();
    ForIds(ids, [](OnlineCell& c) { c.OneReadingButton(); });
}

void OnlineInterface::OneReadingButtonAll() {
    for (auto& c : cells_) c->OneReadingButton();
}

void OnlineInterface::AllReadings(bool on, const Ids& ids, plat::FileTime until) {
    if (ids.empty()) return AllReadingsAll(on, until);
    ForIds(ids, [&](OnlineCell& c) { c.AllReadings(on, until); });
}

void OnlineInterface::AllReadingsAll(bool on, plat::FileTime until) {
    for (auto& c : cells_) c->AllReadings(on, until);
}

bool OnlineInterface::IsAllReadingsOn() {
    for (auto& c : cells_)
        if (c->IsAllReadingsOn()) return true;
    return false;
}

void OnlineInterface::Button(uint32_t bits, const Ids& ids, plat::FileTime until) {
    if (ids.empty()) return ButtonAll(bits, until);
    ForIds(ids, [&](OnlineCell& c) { c.Button(bits, until); });
}

void OnlineInterface::ButtonAll(uint32_t bits, plat::FileTime until) {
    for (auto& c : cells_) c->Button(bits, until);
}

// Returns 1 at the first cell that reports a button, without asking the cells after it.
int32_t OnlineInterface::GetButton() {
    for (auto& c : cells_)
        if (c->GetButton() != 0) return 1;
    return 0;
}

// The value is taken only if the id has a source and that source is a ValueSpeedSource; for an
// unknown id or another kind of source the call does nothing.
void OnlineInterface::SetSpeed(uint32_t id, double value) {
    const auto it = speeds_.find(static_cast<int32_t>(id));
    if (it == speeds_.end()) return;
    if (auto* source = dynamic_cast<SignalAnalysis::ValueSpeedSource*>(it->second.get())) source->SetValue(value);
}

// The output is cleared first, so callers get an empty vector and not old bytes when there is no
// vexel_. The two getters below do the same.
void OnlineInterface::GetVexelSerialized(std::vector<uint8_t>& out) {
    out.clear();
    if (!vexel_) return;
    StreamMem stream;
    if (stream.OpenVector(&out)) vexel_->WriteSerialized(stream);
}

void OnlineInterface::GetVexelCopied(std::vector<uint8_t>& out) {
    out.clear();
    if (vexel_) vexel_->CopyTo(out);
}

void OnlineInterface::GetVexelText(std::string& out, int32_t argument) {
    out.clear();
    if (vexel_) out = vexel_->ReportText(argument);
}

// ---- registration ----

namespace {

// Returning null is how the factory says that the unit runs without an online interface. The set
// name comes from the run settings, which must be filled in before Create is called.
class InterfaceFactory : public SignalAnalysis::OnlineInterfaceFactory {
public:
    std::unique_ptr<SignalAnalysis::EngineOnlineInterface> Create(std::shared_ptr<SignalAnalysis::ProcessorNaming>,
                                                                  bool onlineOption) override {
        // The engine's option is the script's data-logger flag; whether the
        // unit runs online at all is the online configuration's.
        if (!online_queue_cfg().UsesOnlineInterface()) return nullptr;
        const OnlineQueueCfg& cfg = online_queue_cfg();
        return std::make_unique<OnlineInterface>(online_run_settings().setName, onlineOption, cfg.UsesQueue());
    }
};

} // namespace

// Has to run before a set is started: a cell asks for the regulator maker once, in its
// constructor, and StartServers gives up when it finds no server maker.
void register_online_factories() {
    SignalAnalysis::online_interface_factory().Set(std::make_shared<InterfaceFactory>());
    SignalAnalysis::online_io_factory().Set(std::make_shared<OnlineIoBoardFactory>());
    register_reset_board();
    online_regulator_maker().Set(std::make_shared<CellRegulatorMaker>());
    online_server_maker().Set(std::make_shared<OnlineServerTcpMaker>());
}

} // namespace k2200
