#pragma once
// The hub of the online path in one measurement set: owns the cells (one per
// measurement taking part online), makes the current queue, owns the two
// engine-protocol servers and, as their command listener, turns commands into
// calls on the cells, the speed sources and the condition values.
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "engine/meas/EngineOnline.h"
#include "online/OnlineServer.h"
#include "processing/processors/ModuleInterfaces.h"

namespace k2200 {

class OnlineCell;

class OnlineInterface : public IOnlineServerCmdsListener,
                        public SignalAnalysis::EngineOnlineInterface,
                        public SignalAnalysis::OnlineInterface {
public:
    static constexpr const char* kFirstPort = "58161";
    static constexpr const char* kSecondPort = "58163";
    static constexpr uint32_t kServerRetryMs = 5000;

    // Loads the set's ids file into the online configuration; with useQueue
    // a new queue becomes current (files only for a data logger).
    OnlineInterface(std::string setName, bool dataLogger, bool useQueue);
    ~OnlineInterface() override;

    // A cell of one measurement; null (logged) when none can be made.
    OnlineCell* CreateCell(DataBuffer* buffer, SignalAnalysis::IOnlineCellCmdListener* listener,
                           const std::string& setName);
    void SetConditionValues(VexelValueContext* context) override { vexel_ = context; }
    // Makes both servers, retrying a failing maker every kServerRetryMs until
    // both exist, the interface closes or StopServerRetries is called.
    bool StartServers();
    // Ends a waiting StartServers from another thread (engine close, stop).
    void StopServerRetries();
    size_t CellCount() const { return cells_.size(); }
    // The cell of a measurement id; null when none.
    OnlineCell* FindCell(uint32_t id) const {
        const auto it = cellsById_.find(id);
        return it == cellsById_.end() ? nullptr : it->second;
    }
    // The set name the cells' logs are named with.
    const std::string& SetName() const { return setName_; }
    bool HasServers() const { return first_ && second_; }
    // The port a server listens on (0 while it does not).
    uint16_t FirstPort() const { return first_ ? first_->Port() : 0; }
    uint16_t SecondPort() const { return second_ ? second_->Port() : 0; }

    // ---- EngineOnlineInterface ----
    SignalAnalysis::OnlineInterface* Cells() override { return this; }
    void SetServerSpeedSources(const std::map<int32_t, std::shared_ptr<SignalAnalysis::SpeedSource>>& sources) override;
    void StartServer() override { StartServers(); }

    // ---- the processors' OnlineInterface ----
    SignalAnalysis::OnlineCell* NewCell(DataBuffer* buffer, SignalAnalysis::DataProcessor* processor,
                                        const std::string& name) override;

    // ---- commands ----
    void OneReading(const Ids& ids) override;
    void OneReadingAll() override;
    void OneReadingButton(const Ids& ids) override;
    void OneReadingButtonAll() override;
    void AllReadings(bool on, const Ids& ids, plat::FileTime until) override;
    void AllReadingsAll(bool on, plat::FileTime until) override;
    bool IsAllReadingsOn() override;
    void Button(uint32_t bits, const Ids& ids, plat::FileTime until) override;
    void ButtonAll(uint32_t bits, plat::FileTime until) override;
    int32_t GetButton() override;
    void SetSpeed(uint32_t id, double value) override;
    void GetVexelSerialized(std::vector<uint8_t>& out) override;
    void GetVexelCopied(std::vector<uint8_t>& out) override;
    void GetVexelText(std::string& out, int32_t argument) override;

private:
    template <typename Call>
    void ForIds(const Ids& ids, Call call);

    std::string setName_;
    std::vector<std::unique_ptr<OnlineCell>> cells_;
    std::unique_ptr<OnlineServer> first_;
    std::unique_ptr<OnlineServer> second_;
    std::map<uint32_t, OnlineCell*> cellsById_;
    std::map<int32_t, std::shared_ptr<SignalAnalysis::SpeedSource>> speeds_;
    VexelValueContext* vexel_ = nullptr;
    std::mutex retryLock_;
    std::condition_variable retryWake_;
    bool stopRetries_ = false;
};

// Installs the online unit's factories into the engine (the engine build
// calls it once at start-up): the online interface and the I/O boards of a set,
// and the reset board of the devices' watchdogs and the supervisor.
void register_online_factories();

// What the online interface of the next set is made with: the script's set
// name (its ids file is "regulators_<set name>.cfg" in the data folder).
// Whether the interface and the queue exist is the online configuration's.
struct OnlineRunSettings {
    std::string setName;
    // The queue folder; empty: "queue" in the data folder.
    std::string queueDirectory;
    // The servers' ports (tests give "0": any free port).
    std::string firstPort = OnlineInterface::kFirstPort;
    std::string secondPort = OnlineInterface::kSecondPort;
};

// "regulators_<set name>.cfg" in the data folder; empty for a set name that
// would leave the folder.
std::string regulator_ids_path(const std::string& setName);
OnlineRunSettings& online_run_settings();

} // namespace k2200
