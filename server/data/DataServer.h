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
#include <optional>
#include <string>
#include <vector>

#include "server/data/ServerMeas.h"
#include "server/data/StatusVariables.h"
#include "server/data/VexelTree.h"
#include "server/engine/DataServerSeam.h"
#include "server/engine/EngineLink.h"
#include "server/ua/UaHost.h"
#include "server/ua/UaPublisher.h"

namespace k2200::service {

// The unit status model: refreshed at most once a second, answers the Get
// Status record. Its maker gets the data server's status variables (see
// StatusVariables.h), through which it publishes its values.
class UnitStatusModel {
public:
    virtual ~UnitStatusModel() = default;
    virtual void Refresh() = 0;
    // The engine has ended: what its blocks held is not read until the next
    // Refresh, whatever they still hold.
    virtual void EngineAway() = 0;
    virtual std::vector<uint8_t> Record() = 0;
};
using UnitStatusMaker = std::function<std::unique_ptr<UnitStatusModel>(StatusVariables& variables)>;

class CK58DataServer : public EngineDataServer {
public:
    struct Options {
        std::string dataFolder;     // holds script.k58
        std::string limitsFile;
        std::string opcNamesFile;
        std::string vexelFile;      // script.vexel
        // General/LogBadBinary: the log folder that gets each undecodable
        // measurement block; empty: none are kept.
        std::string badBinaryFolder;
        EngineLink::Options link;
        bool removeIdAlterNames = false; // ua/custom_id == 0
        bool oldBehaviour = false;       // ua/oldbehaviour
        TickSource ticks;                // default: the system tick count
        UnitStatusMaker statusMaker;     // none: the "global invalid" record
        // The OPC UA side; none: no server (the data server still serves commands).
        struct Ua {
            UaHost::Options host;
            UaNaming naming;
            bool logSpeed = false;       // ua/loguaspeed
            bool additInfo = false;      // Vexel/AdditInfo
        };
        std::optional<Ua> ua;
    };

    explicit CK58DataServer(Options options);
    ~CK58DataServer() override;

    void Stop() override;
    void RefreshStatus() override;
    // Every variable of the engine's values (measurements, Vexel items) reads
    // 0 with BadNoCommunication until the engine's next values, and the unit
    // status is that of an engine whose blocks are gone; a reading fetched
    // before the call is not published after it. The next engine gets each
    // speed input's latest speed again (see QueueSpeedRequest).
    void EngineAway() override;
    // As EngineAway, and until EngineAnswers neither the status blocks nor
    // the link are read, nor anything published. The engine keeps the speeds
    // it took: it gets only those written meanwhile.
    void EngineStalled() override;
    // From now on the engine's values are published again: a reading it
    // took before (held while it stood) as of now, the moment it answers,
    // so that none goes back behind its BadNoCommunication sample; a value
    // not read yet reads BadWaitingForInitialData as of now. An engine that
    // went away meanwhile (ended as hung, started anew) is a new one: its
    // readings keep their times.
    void EngineAnswers() override;
    // A new engine is about to start: its values not read yet read
    // BadWaitingForInitialData as of now, before any reading it takes (its
    // status blocks were emptied before: empty_unit_status_blocks).
    void EngineStarting() override;
    // Compares the contents of the script, limits, names and Vexel files with
    // those that the model was built from.
    bool ConfigurationChanged() override;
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

    // What the unit status model writes through: the OPC UA side, or one that
    // adds and writes nothing when there is none.
    StatusVariables& StatusSink();

    EngineLink& Link() { return link_; }
    bool Running() const { return running_.load(); }
    // The OPC UA side, null without one.
    UaHost* Host() { return host_.get(); }
    UaPublisher* Publisher() { return publisher_.get(); }

    // One cycle of the update thread: every published measurement, then,
    // when all were fetched, the Vexel values.
    void UpdateCycle();
    // A client wrote a speed input: the SPEED request goes out on the update
    // thread, never under the UA lock, each in the order written. One that
    // the engine cannot take now (it stands or is away) waits for it, only
    // the latest of each input: it reaches the engine once it answers, never
    // an older one after it. A new engine (after EngineAway) gets the latest
    // speed of each input that the last one took, once it answers; one that
    // an engine refused (an answer code) is never sent again.
    void QueueSpeedRequest(int32_t inputId, float hz);
    // The engine's copied condition values and the machines' advisor texts,
    // fetched without the UA lock, then published under it.
    bool FetchVexelValues();
    // The Vexel tree, null without one.
    const VexelTree* Vexel() const { return vexel_.get(); }
    void SendSpeedRequests();

private:
    void BuildVexelTree();
    void MarkAway(plat::FileTime now);
    // One fingerprint for each file that the model is built from (missing files included).
    std::vector<size_t> ConfigurationStamp() const;

    Options options_;
    EngineLink link_;
    std::unique_ptr<UaHost> host_;
    std::unique_ptr<UaPublisher> publisher_;
    std::unique_ptr<StatusVariables> noStatusVariables_;
    std::unique_ptr<VexelTree> vexel_;
    // The tree's records by item id, made with the tree (it never changes after).
    std::map<int32_t, VexelNodeValues*> vexelDestinations_;
    // The points' velocity bands: values of the tree file, not of the engine.
    std::vector<UaPublisher::Slot> fileValueSlots_;
    struct SpeedRequest {
        int32_t inputId = 0;
        float hz = 0.0f;
        bool waiting = false;       // the engine could not take it yet
        bool failureLogged = false; // its first failed send was logged
    };
    std::mutex speedMutex_;
    // In the order written: those not yet taken by the engine.
    std::vector<SpeedRequest> speedRequests_;
    // Each input's latest speed that an engine took: the next engine's too.
    std::map<int32_t, float> speedsTaken_;
    // Counts EngineAway calls, and the count for which the requests were last
    // made: the update thread queues the taken speeds again when they differ.
    uint64_t enginesGone_ = 0;
    uint64_t speedsFor_ = 0;
    std::atomic<bool> running_{true};
    std::mutex mapsMutex_;
    std::map<std::string, std::unique_ptr<CK58ServerMeas>> allMeas_;
    // The published ones of allMeas_, which the update cycle walks (made with it).
    std::map<std::string, CK58ServerMeas*> publishedMeas_;
    std::mutex statusMutex_;
    std::unique_ptr<UnitStatusModel> status_;
    bool statusRefreshed_ = false;
    uint32_t lastStatusRefresh_ = 0;
    // Counts EngineAway calls; changed only under the UA lock, so a reading
    // fetched before a call is dropped instead of published over its mark.
    std::atomic<uint64_t> awayCount_{0};
    std::atomic<bool> stalled_{false};
    // The away count that the last stall's mark left.
    std::atomic<uint64_t> stalledAway_{0};
    // The local time at which the engine answered again after its last
    // stall (0: none): a reading taken before it is published as of it.
    std::atomic<plat::FileTime> answeredAt_{0};
    // Since when the values not read yet have been waiting for the engine's
    // readings (0: as of each write): its start, or its answer after a stall.
    std::atomic<plat::FileTime> waitingSince_{0};
    // answeredAt_, dropped when the clock was set back behind it (times no
    // longer tell old from new).
    plat::FileTime ReadingFloor();
    // The away count at which the Vexel values were marked as of another
    // project (none: they were read); only the update thread uses them.
    std::optional<uint64_t> vexelMismatchMarked_;
    bool vexelMismatchLogged_ = false;
    std::vector<size_t> builtFrom_;
};

// Writes an undecodable block into folder + "blockerr_<n>.bin"; its path, or
// empty when it could not be written.
std::string DumpBadBlock(const std::string& folder, const std::vector<uint8_t>& block);

// The name field of an engine ACTUAL answer (127 bytes at most, up to the
// first zero); false when it is not valid UTF-8.
bool ReadAnswerName(const uint8_t* data, size_t length, std::string& name);

} // namespace k2200::service
