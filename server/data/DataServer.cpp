#include "server/data/DataServer.h"

#include <cstdio>
#include <cstring>
#include <fstream>
#include <memory>
#include <sstream>
#include <string_view>

#include "core/buffers/VexelValueNode.h"
#include "core/files/Paths.h"
#include "core/files/SafeFiles.h"
#include "core/streams/StreamMem.h"
#include "online/MeasScript.h"
#include "platform/Encoding.h"
#include "platform/Time.h"
#include "processing/speed/SpeedSource.h"
#include "server/host/ServiceLog.h"
#include "server/ua/UaStatusCodes.h"
#include "system/log/LogThrottle.h"

namespace k2200::service {
namespace {
constexpr uint32_t kStatusRefreshMs = 1000;

// The status variables of a data server without an OPC UA side.
class NoStatusVariables : public StatusVariables {
public:
    bool Add(const std::string&, const std::string&, Type) override { return false; }
    bool Write(const std::string&, const std::string&, const Value&, uint32_t, int64_t) override { return false; }
    void Remove(const std::string&, const std::string&) override {}
};
} // namespace

std::string DumpBadBlock(const std::string& folder, const std::vector<uint8_t>& block) {
    // Numbered from the local time of day at the first dump, so the dumps of
    // one day stay apart across restarts as well.
    static std::atomic<int32_t> next{-1};
    int32_t expected = -1;
    if (next.load() < 0) {
        const plat::FileTime local = LocalNow();
        next.compare_exchange_strong(expected, int32_t((local / 10'000) % 86'400'000));
    }
    char name[64];
    std::snprintf(name, sizeof name, "blockerr_%d.bin", next.fetch_add(1));
    const std::string path = folder + name;
    if (write_file_safe(path, std::string_view(reinterpret_cast<const char*>(block.data()), block.size())) != 0)
        return {};
    return path;
}

bool ReadAnswerName(const uint8_t* data, size_t length, std::string& name) {
    if (!data || length < kNameFieldSize) return false;
    const size_t n = ::strnlen(reinterpret_cast<const char*>(data), kNameFieldSize - 1);
    name.assign(reinterpret_cast<const char*>(data), n);
    return plat::is_valid_utf8(name);
}

CK58DataServer::CK58DataServer(Options options) : options_(std::move(options)), link_(options_.link) {
    if (!options_.ticks) options_.ticks = plat::tick_count;
    if (options_.ua) {
        UaHost::Options host = options_.ua->host;
        host.updateCycle = [this] { UpdateCycle(); };
        host.betweenCycles = [this] { SendSpeedRequests(); };
        host_ = std::make_unique<UaHost>(std::move(host));
        publisher_ = std::make_unique<UaPublisher>(host_->Server(), host_->Lock(), options_.ua->naming);
    }
    BuildModel();
    if (options_.statusMaker) {
        std::lock_guard<std::mutex> hold(statusMutex_);
        status_ = options_.statusMaker(StatusSink());
    }
    // What was written so far no client has read: the first readings keep
    // their own times behind the values' first samples.
    if (publisher_) publisher_->OpenToClients();
    if (host_) host_->Start();
}

CK58DataServer::~CK58DataServer() {
    {
        // Its items remove their variables while the server still exists.
        std::lock_guard<std::mutex> hold(statusMutex_);
        status_.reset();
    }
    Stop();
    std::lock_guard<std::mutex> hold(mapsMutex_);
    allMeas_.clear();
}

void CK58DataServer::Stop() {
    running_ = false;
    // An exchange that waits on a stalled engine ends now, not at its time-out,
    // so the threads are joined at once.
    link_.Cancel();
    if (host_) {
        host_->Stop();
    } else {
        WriteOpcLog("Stopping UA");
        WriteOpcLog("UA stopped");
    }
    link_.CloseSockets();
}

void CK58DataServer::UpdateCycle() {
    // A stalled engine would answer a request only when it runs again, with
    // what it held before: nothing is asked of it meanwhile.
    if (stalled_.load()) return;
    int error = 0;
    if (!RefreshReadings(publishedMeas_, error)) return;
    if (vexel_) FetchVexelValues();
}

namespace {
// Requests the engine could not take, with those written meanwhile after
// them: they wait for it, each input's latest alone.
template <typename Request>
std::vector<Request> waiting_for_engine(std::vector<Request> held, const std::vector<Request>& meanwhile) {
    held.insert(held.end(), meanwhile.begin(), meanwhile.end());
    std::vector<Request> latest;
    for (size_t k = 0; k < held.size(); ++k) {
        bool newer = false;
        for (size_t j = k + 1; j < held.size() && !newer; ++j) newer = held[j].inputId == held[k].inputId;
        if (newer) continue;
        latest.push_back(held[k]);
        latest.back().waiting = true;
    }
    return latest;
}
} // namespace

void CK58DataServer::QueueSpeedRequest(int32_t inputId, float hz) {
    {
        std::lock_guard<std::mutex> hold(speedMutex_);
        // One waiting for the engine is older than this: it never goes. A
        // standing engine takes none now: this one waits for it too.
        std::erase_if(speedRequests_, [inputId](const SpeedRequest& r) { return r.waiting && r.inputId == inputId; });
        speedRequests_.push_back(SpeedRequest{inputId, hz, stalled_.load()});
    }
    // The update thread sleeps until its next cycle: the request goes out now.
    if (host_) host_->WakeUpdate();
}

void CK58DataServer::SendSpeedRequests() {
    std::vector<SpeedRequest> requests;
    {
        std::lock_guard<std::mutex> hold(speedMutex_);
        if (speedsFor_ != enginesGone_) {
            // A new engine: it gets each input's latest speed that the last
            // one took, unless one written since (or not taken yet) is newer.
            std::vector<SpeedRequest> taken;
            for (const auto& [inputId, hz] : speedsTaken_) taken.push_back(SpeedRequest{inputId, hz, true});
            speedRequests_ = waiting_for_engine(std::move(taken), speedRequests_);
            speedsFor_ = enginesGone_;
        }
        // A standing engine is not asked: its speeds wait until it answers.
        if (stalled_.load()) {
            speedRequests_ = waiting_for_engine(std::move(speedRequests_), {});
            return;
        }
        requests.swap(speedRequests_);
    }
    if (requests.empty()) return;
    const bool logSpeed = options_.ua && options_.ua->logSpeed;
    std::vector<SpeedRequest> taken;
    size_t k = 0;
    for (; k < requests.size(); ++k) {
        SpeedRequest& request = requests[k];
        int error = 0;
        const bool sent = link_.SendSpeed(request.inputId, request.hz, error);
        // Not taken (no engine, a standing one, a broken link): it and those
        // after it wait for the engine. One it refused would be refused again.
        const bool again = !sent && error != kLinkAnswerCode && running_.load();
        if (logSpeed && !(again && request.failureLogged))
            WriteOpcLog("Set speed id %d value %g Hz - return %d/%d ", request.inputId, double(request.hz),
                        sent ? 1 : 0, error);
        if (sent) taken.push_back(request);
        if (!again) continue;
        request.failureLogged = true;
        break;
    }
    std::lock_guard<std::mutex> hold(speedMutex_);
    // Taken, perhaps by an engine that went meanwhile: the next one gets them too.
    for (const SpeedRequest& request : taken) speedsTaken_[request.inputId] = request.hz;
    if (k == requests.size()) return;
    speedRequests_ = waiting_for_engine(std::vector<SpeedRequest>(requests.begin() + long(k), requests.end()),
                                        speedRequests_);
}

StatusVariables& CK58DataServer::StatusSink() {
    if (publisher_) return *publisher_;
    if (!noStatusVariables_) noStatusVariables_ = std::make_unique<NoStatusVariables>();
    return *noStatusVariables_;
}

void CK58DataServer::RefreshStatus() {
    // A stalled engine's blocks hold what it wrote before it stopped.
    if (stalled_.load()) return;
    std::lock_guard<std::mutex> hold(statusMutex_);
    if (!status_) return;
    const uint32_t now = options_.ticks();
    if (statusRefreshed_ && uint32_t(now - lastStatusRefresh_) < kStatusRefreshMs) return;
    statusRefreshed_ = true;
    lastStatusRefresh_ = now;
    status_->Refresh();
}

void CK58DataServer::EngineAway() {
    {
        // The update thread hands the next engine its speeds, after those under way.
        std::lock_guard<std::mutex> hold(speedMutex_);
        ++enginesGone_;
    }
    MarkAway(LocalNow());
}

void CK58DataServer::MarkAway(plat::FileTime now) {
    // Until the next engine starts or answers, a value not read yet waits as of its write.
    waitingSince_ = 0;
    {
        // The status lock before the UA lock, as every status write takes them.
        std::lock_guard<std::mutex> hold(statusMutex_);
        if (status_) status_->EngineAway();
    }
    std::lock_guard<std::mutex> maps(mapsMutex_);
    std::unique_lock<std::recursive_mutex> ua;
    if (host_) ua = std::unique_lock<std::recursive_mutex>(host_->Lock());
    ++awayCount_;
    if (publisher_) publisher_->MarkEngineValuesAway(now, fileValueSlots_);
}

void CK58DataServer::EngineStalled() {
    // Set before the values are marked: an answer on its way is dropped.
    stalled_ = true;
    MarkAway(LocalNow());
    stalledAway_ = awayCount_.load();
}

plat::FileTime CK58DataServer::ReadingFloor() {
    plat::FileTime mark = answeredAt_.load();
    // The clock went back behind the mark: times no longer tell old from new.
    if (mark != 0 && LocalNow() < mark && answeredAt_.compare_exchange_strong(mark, 0)) return 0;
    return answeredAt_.load();
}

void CK58DataServer::EngineAnswers() {
    // Set before the stall ends: nothing is published without them.
    if (awayCount_.load() == stalledAway_.load()) {
        const plat::FileTime now = LocalNow();
        answeredAt_ = now;
        waitingSince_ = now;
    }
    stalled_ = false;
    if (host_) host_->WakeUpdate();
}

void CK58DataServer::EngineStarting() { waitingSince_ = LocalNow(); }

std::vector<size_t> CK58DataServer::ConfigurationStamp() const {
    std::vector<size_t> stamp;
    for (const std::string& path : {path_join(options_.dataFolder, MeasScript::kFileName), options_.limitsFile,
                                     options_.opcNamesFile, options_.vexelFile}) {
        std::ifstream file(path, std::ios::binary);
        if (!file) {
            stamp.push_back(0);
            continue;
        }
        std::ostringstream bytes;
        bytes << file.rdbuf();
        // The size beside the hash: a missing file and an empty one differ too.
        stamp.push_back(std::hash<std::string>{}(bytes.str()));
        stamp.push_back(bytes.str().size() + 1);
    }
    return stamp;
}

bool CK58DataServer::ConfigurationChanged() { return ConfigurationStamp() != builtFrom_; }

std::vector<uint8_t> CK58DataServer::GetStatusRecord() {
    std::lock_guard<std::mutex> hold(statusMutex_);
    if (status_) return status_->Record();
    // No status model: "global invalid".
    return std::vector<uint8_t>(4, 0);
}

void CK58DataServer::BuildModel() {
    // Taken before the files are read: a change in between is seen as one.
    builtFrom_ = ConfigurationStamp();
    MeasScript script;
    const bool loaded = script.LoadFromDirectory(options_.dataFolder) == 0;
    const std::vector<LimitLine> limits = LoadLimitLines(options_.limitsFile);
    const std::map<std::string, std::string> names = LoadOpcNames(options_.opcNamesFile);
    std::map<std::string, std::unique_ptr<CK58ServerMeas>> built;
    if (loaded) {
        for (const ScriptMeas& m : script.Meases) {
            const MeasClass c = MeasClassForType(int32_t(m.Item.Cell().typeParam.type));
            auto meas = std::make_unique<CK58ServerMeas>(m.Item, c, options_.ticks);
            if (meas->Published()) {
                meas->SetOpcName(OpcNameFor(names, meas->GetName(), options_.removeIdAlterNames));
                if (c == MeasClass::Double)
                    if (const LimitLine* line = FindLimitLine(limits, meas->GetName())) meas->SetLimit(line->lim);
            }
            // A later measurement of the same name replaces the earlier.
            const std::string key = meas->GetWideName();
            built[key] = std::move(meas);
        }
    }
    std::map<std::string, CK58ServerMeas*> all;
    {
        std::lock_guard<std::mutex> hold(mapsMutex_);
        WriteOpcLog("Free Map...");
        allMeas_ = std::move(built);
        publishedMeas_.clear();
        for (auto& [name, meas] : allMeas_) {
            all[name] = meas.get();
            if (meas->Published()) publishedMeas_[name] = meas.get();
            if (publisher_ && meas->Published()) publisher_->CreateMeasNodes(*meas);
        }
    }
    BuildVexelTree();
    int error = 0;
    RefreshReadings(all, error);
}

void CK58DataServer::BuildVexelTree() {
    std::unique_ptr<VexelTree> tree;
    if (options_.vexelFile.empty() || !LoadVexelTree(options_.vexelFile, tree)) return;
    vexel_ = std::move(tree);
    if (vexel_) vexelDestinations_ = VexelDestinations(*vexel_);
    if (!vexel_ || !publisher_) return;
    // CFGVEXEL refuses such a project; one that came another way says so here.
    if (const std::string why = VexelTreeNameTooLong(*vexel_); !why.empty())
        WriteLog("Vexel: %s: %s: that item and all below it are left out", options_.vexelFile.c_str(), why.c_str());
    const bool logSpeed = options_.ua->logSpeed;
    PublishVexelTree(*vexel_, *publisher_, options_.ua->additInfo,
                     [this, logSpeed, refusals = std::make_shared<utils::LogThrottle>()](
                         const VexelSpeedInput& input, const float* value) {
                         if (!value) {
                             if (logSpeed) WriteOpcLog("UA Speed input - no value?");
                             return true;
                         }
                         const double hz = input.Hz(*value);
                         if (logSpeed) WriteOpcLog("UA Speed input (%d) - %g Hz", input.inputId, hz);
                         if (!SignalAnalysis::is_entered_speed(hz)) {
                             // Not a speed: the engine would compute with it.
                             const auto decision = refusals->Take(plat::tick_count());
                             if (decision.suppressed)
                                 WriteOpcLog("UA Speed input - %u more refused", unsigned(decision.suppressed));
                             if (decision.log)
                                 WriteOpcLog("UA Speed input (%d) - %g Hz refused: not from 0 to %g Hz", input.inputId,
                                             hz, SignalAnalysis::kMaxEnteredSpeedHz);
                             return false;
                         }
                         QueueSpeedRequest(input.inputId, float(hz));
                         return true;
                     });
    fileValueSlots_.clear();
    // Every item's band variables, whether the file gives it a band or not:
    // the engine never writes them, so none may be marked by its absence.
    std::function<void(const VexelItem&)> bands = [&](const VexelItem& item) {
        for (const char* suffix : {"-vel_band_min_hz", "-vel_band_max_hz"})
            if (const UaPublisher::Slot slot = publisher_->FindSlot(&item, VexelNodeName(*vexel_, item) + suffix);
                slot != UaPublisher::kNoSlot)
                fileValueSlots_.push_back(slot);
        for (const auto& child : item.children) bands(*child);
    };
    for (const auto& machine : vexel_->machines) bands(*machine);
}

bool CK58DataServer::FetchVexelValues() {
    if (!vexel_) return false;
    const bool logComm = options_.link.logComm;
    if (logComm) WriteLog("get vexel data");
    const uint64_t away = awayCount_.load();
    std::vector<uint8_t> answer;
    int error = 0;
    if (!link_.GetVexelCopied(answer, error)) {
        if (logComm) WriteLog("get vexel data err");
        return false;
    }
    if (logComm) WriteLog("get data sz %d", int(answer.size()));
    if (answer.empty()) return true;
    StreamMem stream;
    if (logComm) WriteLog("opening streammem");
    if (!stream.OpenReadOnly(answer.data(), uint32_t(answer.size()))) return false;
    if (logComm) WriteLog("streammem opened");
    const std::map<int32_t, VexelNodeValues*>& destinations = vexelDestinations_;
    if (logComm) WriteLog("get decopy (%d)", int(destinations.size()));
    // A record for an item the service does not know fails the read: the
    // engine's tree and the service's were built from different projects.
    if (!ReadCopiedValues(stream, destinations, UnknownCopiedId::Fail)) {
        if (logComm) WriteLog("decopy err");
        // Some of this answer's records may be in the tree now: no value of
        // it is what it says, and none keeps its last one as good.
        if (!vexelMismatchLogged_)
            WriteLog("Vexel values not read: the engine sends items that the service's tree does not hold "
                     "(another project) - every Vexel value reads bad");
        vexelMismatchLogged_ = true;
        if (publisher_) {
            std::lock_guard<std::recursive_mutex> hold(host_->Lock());
            if (awayCount_.load() == away && vexelMismatchMarked_ != away) {
                publisher_->MarkVexelValuesBad(LocalNow(), fileValueSlots_, UaStatus::BadConfigurationError);
                vexelMismatchMarked_ = away;
            }
        }
        return false;
    }
    if (vexelMismatchLogged_) WriteLog("Vexel values read again: the engine's items match the service's tree");
    vexelMismatchLogged_ = false;
    vexelMismatchMarked_.reset();
    if (logComm) WriteLog("decopy passed");
    for (auto& machine : vexel_->machines) {
        std::string text;
        if (!link_.GetVexelText(machine->id, text, error)) text = "ME Err:" + std::to_string(error);
        machine->advisorText = std::move(text);
    }
    if (publisher_) {
        std::lock_guard<std::recursive_mutex> hold(host_->Lock());
        if (awayCount_.load() == away && !stalled_.load())
            UpdateVexelTree(*vexel_, *publisher_, options_.ua->additInfo, ReadingFloor(), waitingSince_.load());
    }
    if (logComm) WriteLog("updating values");
    return true;
}

bool CK58DataServer::CopyMeasList(std::map<std::string, CK58ServerMeas*>& out) {
    std::lock_guard<std::mutex> hold(mapsMutex_);
    for (auto& [name, meas] : allMeas_) out[name] = meas.get();
    return true;
}

CK58ServerMeas* CK58DataServer::FindMeas(const std::string& name) {
    std::lock_guard<std::mutex> hold(mapsMutex_);
    const auto it = allMeas_.find(name);
    return it == allMeas_.end() ? nullptr : it->second.get();
}

bool CK58DataServer::RefreshReadings(const std::map<std::string, CK58ServerMeas*>& meases, int& error) {
    error = 0;
    for (const auto& [name, meas] : meases) {
        if (!meas || !FetchMeas(*meas, error)) return false;
    }
    return true;
}

bool CK58DataServer::FetchMeas(CK58ServerMeas& meas, int& error) {
    error = 0;
    if (meas.IsFresh()) return true;
    const uint64_t away = awayCount_.load();
    std::vector<uint8_t> answer;
    if (!link_.GetActual(int32_t(meas.GetId()), answer, error)) return false;
    // An answer without a reading counts as a fetch too, or every poll of a
    // measurement without data would reach the engine.
    meas.MarkFetched();
    if (answer.empty()) {
        meas.SetNoData();
        return true;
    }
    if (answer.size() <= kNameFieldSize) {
        WriteLog("Err decoding bytes - !len %d", int(answer.size()));
        return false;
    }
    std::string name;
    if (!ReadAnswerName(answer.data(), answer.size(), name)) {
        WriteLog("Err decoding bytes - len %d err %d pos %d", int(answer.size()), error, int(kNameFieldSize));
        if (!options_.badBinaryFolder.empty()) DumpBadBlock(options_.badBinaryFolder, answer);
        return false;
    }
    if (name != meas.GetWideName()) {
        meas.SetNoData();
        return true;
    }
    size_t consumed = 0;
    if (meas.SetEngineReading(answer.data() + kNameFieldSize, answer.size() - kNameFieldSize, consumed,
                              options_.oldBehaviour)) {
        // Decoded outside the UA lock; only the writes take it. An answer
        // of a standing engine, or one fetched before it went away or
        // stood, is not published.
        if (publisher_) {
            std::lock_guard<std::recursive_mutex> hold(host_->Lock());
            if (awayCount_.load() == away && !stalled_.load())
                publisher_->UpdateMeasNodes(meas, ReadingFloor(), waitingSince_.load());
        }
        return true;
    }
    WriteLog("Err set data - %s ", name.c_str());
    return false;
}

} // namespace k2200::service
