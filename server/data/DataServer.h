#pragma once
// The data server: while the engine runs it holds the measurement model built
// from the engine script, the unit status model (through a slot; without one
// the status record is the 4-byte "global invalid" one) and the engine link,
// and serves the engine-data commands. Engine exchanges never run under the
// model's locks: a stalled engine stalls only the caller that asked.
#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "server/data/ServerMeas.h"
#include "server/engine/DataServerSeam.h"
#include "server/engine/EngineLink.h"

namespace k2200::service {

// The unit status model: refreshed at most once a second, answers the Get
// Status record.
class UnitStatusModel {
public:
    virtual ~UnitStatusModel() = default;
    virtual void Refresh() = 0;
    virtual std::vector<uint8_t> Record() = 0;
};
using UnitStatusMaker = std::function<std::unique_ptr<UnitStatusModel>()>;

class CK58DataServer : public EngineDataServer {
public:
    struct Options {
        std::string dataFolder;     // holds script.k58
        std::string limitsFile;
        std::string opcNamesFile;
        EngineLink::Options link;
        bool removeIdAlterNames = false; // ua/custom_id == 0
        bool oldBehaviour = false;       // ua/oldbehaviour
        TickSource ticks;                // default: the system tick count
        UnitStatusMaker statusMaker;     // none: the "global invalid" record
    };

    explicit CK58DataServer(Options options);
    ~CK58DataServer() override;

    void Stop() override;
    void RefreshStatus() override;
    std::vector<uint8_t> GetStatusRecord();

    // Replaces the measurements by those of the engine script.
    void BuildModel();
    // Adds every name/measurement pair to out (existing keys get the new pointer).
    bool CopyMeasList(std::map<std::string, CK58ServerMeas*>& out);
    CK58ServerMeas* FindMeas(const std::string& name);
    // Fetches each stale measurement of the map in order; stops at the first
    // failure with its link error (0 for one that is not a link error).
    bool RefreshReadings(const std::map<std::string, CK58ServerMeas*>& meases, int& error);
    bool FetchMeas(CK58ServerMeas& meas, int& error);

    EngineLink& Link() { return link_; }
    bool Running() const { return running_.load(); }

private:
    Options options_;
    EngineLink link_;
    std::atomic<bool> running_{true};
    std::mutex mapsMutex_;
    std::map<std::string, std::unique_ptr<CK58ServerMeas>> allMeas_;
    std::mutex statusMutex_;
    std::unique_ptr<UnitStatusModel> status_;
    bool statusRefreshed_ = false;
    uint32_t lastStatusRefresh_ = 0;
};

// The name field of an engine ACTUAL answer (127 bytes at most, up to the
// first zero); false when it is not valid UTF-8.
bool ReadAnswerName(const uint8_t* data, size_t length, std::string& name);

} // namespace k2200::service
