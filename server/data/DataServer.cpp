#include "server/data/DataServer.h"

#include <cstring>

#include "online/MeasScript.h"
#include "platform/Encoding.h"
#include "platform/Time.h"
#include "server/host/ServiceLog.h"

namespace k2200::service {
namespace {
constexpr uint32_t kStatusRefreshMs = 1000;
}

bool ReadAnswerName(const uint8_t* data, size_t length, std::string& name) {
    if (!data || length < kNameFieldSize) return false;
    const size_t n = ::strnlen(reinterpret_cast<const char*>(data), kNameFieldSize - 1);
    name.assign(reinterpret_cast<const char*>(data), n);
    return plat::is_valid_utf8(name);
}

CK58DataServer::CK58DataServer(Options options) : options_(std::move(options)), link_(options_.link) {
    if (!options_.ticks) options_.ticks = plat::tick_count;
    BuildModel();
    if (options_.statusMaker) status_ = options_.statusMaker();
}

CK58DataServer::~CK58DataServer() {
    Stop();
    {
        std::lock_guard<std::mutex> hold(statusMutex_);
        status_.reset();
    }
    std::lock_guard<std::mutex> hold(mapsMutex_);
    allMeas_.clear();
}

void CK58DataServer::Stop() {
    WriteOpcLog("Stopping UA");
    running_ = false;
    link_.CloseSockets();
    WriteOpcLog("UA stopped");
}

void CK58DataServer::RefreshStatus() {
    std::lock_guard<std::mutex> hold(statusMutex_);
    if (!status_) return;
    const uint32_t now = options_.ticks();
    if (statusRefreshed_ && uint32_t(now - lastStatusRefresh_) < kStatusRefreshMs) return;
    statusRefreshed_ = true;
    lastStatusRefresh_ = now;
    status_->Refresh();
}

std::vector<uint8_t> CK58DataServer::GetStatusRecord() {
    std::lock_guard<std::mutex> hold(statusMutex_);
    if (status_) return status_->Record();
    // No status model: "global invalid".
    return std::vector<uint8_t>(4, 0);
}

void CK58DataServer::BuildModel() {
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
        for (auto& [name, meas] : allMeas_) all[name] = meas.get();
    }
    int error = 0;
    RefreshReadings(all, error);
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
        return false;
    }
    if (name != meas.GetWideName()) {
        meas.SetNoData();
        return true;
    }
    size_t consumed = 0;
    if (meas.SetEngineReading(answer.data() + kNameFieldSize, answer.size() - kNameFieldSize, consumed,
                              options_.oldBehaviour))
        return true;
    WriteLog("Err set data - %s ", name.c_str());
    return false;
}

} // namespace k2200::service
