#include "server/ua/UaHost.h"

#include <poll.h>

#include <algorithm>
#include <chrono>

#include "opcua/UaServer.h"
#include "platform/Time.h"
#include "server/host/FileUtils.h"
#include "server/host/ServiceLog.h"
#include "server/host/ServiceSettings.h"
#include "server/ua/UaPublisher.h"
#include "system/log/LogThrottle.h"
#include "system/net/PeerOwner.h"

namespace k2200::service {
namespace {
constexpr uint32_t kUpdatePauseMs = 50;
// What one client may make the unit hold besides its items: values queued
// per item, subscriptions, and answers kept for a republish.
constexpr uint32_t kMaxQueueSize = 10;
constexpr uint32_t kMaxSubscriptions = 100, kMaxSubscriptionsPerSession = 10;
constexpr uint32_t kMaxRetransmissionBytes = 256u << 10;
} // namespace

int32_t UaIterationPeriodMs(int32_t updateRateMs) { return std::max(updateRateMs, 50); }

double UaMinimumIntervalMs(int32_t updateRateMs) { return double(std::min(std::max(updateRateMs, 50), 100)); }

UaHost::Options UaHostOptions(ServiceSettings& settings, const std::string& loginsFile) {
    UaHost::Options o;
    o.bindAddress = settings.GetUaBind();
    o.port = uint16_t(settings.GetUaPort());
    o.updateRateMs = settings.GetUaUpdateRateMS();
    o.oldBehaviour = settings.GetUaOldBehaviour();
    o.allowTransfer = settings.GetUaAllowTransferSubscriptions();
    o.channelTimeoutSec = settings.GetUaChannelTimeoutSec();
    o.maxConnectionsPerPeer = settings.GetUaMaxConnectionsPerPeer();
    o.maxMonitoredItemsPerSession = settings.GetUaMaxMonitoredItemsPerSession();
    o.maxMonitoredItems = settings.GetUaMaxMonitoredItems();
    o.loginDelayMaxMs = settings.GetUaLoginDelayMaxMs();
    // Every local client comes from 127.0.0.1 (a tunnel's too): the account
    // that owns its socket tells them apart.
    o.peerShare = utils::PeerShare;
    o.logins = LoadUaLogins(loginsFile);
    return o;
}

UaHost::UaHost(Options options) : options_(std::move(options)) {
    options_.updateRateMs = std::max(options_.updateRateMs, 50);
    opcua::ServerConfig config;
    config.bindAddress = options_.bindAddress;
    config.port = options_.port;
    config.application.applicationUri = "urn:k2200:pellion";
    config.application.productUri = "urn:k2200:pellion";
    config.application.applicationName = "Pellion";
    config.application.productName = "Pellion";
    // The build's own time, the same at every start.
    if (const auto built = BuildStampTime(ServiceBuildStamp())) config.application.buildDate = LocalToUtc(*built);
    config.logger = [](opcua::LogLevel level, const std::string& text) {
        UaLogCallback(opcua::LogLevel::Info, level, text);
    };
    config.refusalLogger = [this](const std::string& text) { LogRefusal(text); };
    config.accessControl = std::make_shared<UaAccess>(options_.logins, options_.allowTransfer);
    const double minimum = UaMinimumIntervalMs(options_.updateRateMs);
    config.limits.minPublishingIntervalMs = minimum;
    config.limits.minSamplingIntervalMs = minimum;
    config.limits.maxPublishingIntervalMs = 3600000.0;
    config.limits.maxSamplingIntervalMs = 86400000.0;
    config.limits.channelTimeoutMs = uint32_t(std::max(options_.channelTimeoutSec, 1)) * 1000u;
    config.limits.maxConnectionsPerPeer = uint32_t(std::max(options_.maxConnectionsPerPeer, 1));
    config.limits.maxSessionsPerPeer = config.limits.maxConnectionsPerPeer;
    config.limits.maxMonitoredItems = uint32_t(std::max(options_.maxMonitoredItems, 2));
    config.limits.maxMonitoredItemsPerPeer = config.limits.maxMonitoredItems / 2;
    // Two peers that take all they may still leave a quarter of the items,
    // four a sixteenth: a new client can always subscribe to the unit's values.
    config.limits.monitoredItemsHalfOfFree = true;
    config.limits.maxMonitoredItemsPerSession = uint32_t(std::max(options_.maxMonitoredItemsPerSession, 1));
    config.limits.maxMonitoredItemsPerSubscription =
        std::min(config.limits.maxMonitoredItemsPerSubscription, config.limits.maxMonitoredItemsPerSession);
    config.limits.loginDelayMaxMs = uint32_t(std::max(options_.loginDelayMaxMs, 0));
    config.limits.maxQueueSize = kMaxQueueSize;
    config.limits.maxSubscriptions = kMaxSubscriptions;
    config.limits.maxSubscriptionsPerPeer = kMaxSubscriptions / 2;
    config.limits.maxSubscriptionsPerSession = kMaxSubscriptionsPerSession;
    config.limits.maxRetransmissionBytes = kMaxRetransmissionBytes;
    config.peerShare = options_.peerShare;
    refusals_ = std::make_unique<utils::LogThrottle>();
    server_ = std::make_unique<opcua::Server>(std::move(config));
    if (!options_.logins.empty())
        WriteOpcLog("UA %d user logins configured: their passwords cross security policy None in clear",
                    int(options_.logins.size()));
}

UaHost::~UaHost() {
    // The owner's Stop has normally run; then there is nothing to join or log.
    if (serverThread_.IsThreadAlive() || updateThread_.IsThreadAlive()) Stop();
}

void UaHost::Wake() { wake_.Notify(); }

void UaHost::LogRefusal(const std::string& text) {
    const auto decision = refusals_->Take(plat::tick_count());
    if (decision.suppressed)
        WriteOpcLog("UA refused: %u more in the last %u s", decision.suppressed,
                    utils::LogThrottle::kDefaultPeriodMs / 1000);
    if (decision.log) WriteOpcLog("UA refused: %s", text.c_str());
}

void UaHost::Start() {
    if (running_.exchange(true)) return;
    serverThread_.Start([this] { ServerThread(); });
}

void UaHost::Stop() {
    WriteOpcLog("Stopping UA");
    running_ = false;
    Wake();
    WakeUpdate();
    serverThread_.RequestStop();
    updateThread_.RequestStop();
    // WorkerThread waits for the bodies without limit here: neither may
    // outlive the data server that its callbacks reach.
    while (!serverThread_.Stop(1000)) {
    }
    while (!updateThread_.Stop(1000)) {
    }
    WriteOpcLog("UA stopped");
}

void UaHost::ServerThread() {
    WriteOpcLog("UA Server started...");
    updateThread_.Start([this] { UpdateLoop(); });
    opcua::StatusCode status;
    {
        std::lock_guard<std::recursive_mutex> hold(lock_);
        status = server_->start();
        if (status == 0) port_ = server_->port();
    }
    WriteOpcLog("UA startup :%d", int32_t(status));
    const int32_t period =
        options_.iterationPeriodMs > 0 ? options_.iterationPeriodMs : UaIterationPeriodMs(options_.updateRateMs);
    WriteOpcLog("UA Server iterate :%d ms", period);
    while (running_.load()) {
        // Wait without the lock, so that the update thread writes meanwhile.
        opcua::Server::WaitSet set;
        {
            std::lock_guard<std::recursive_mutex> hold(lock_);
            // Without a connection nothing but a new one (a socket event), the
            // stop or a count of refused lines due at its period's end can
            // bring work: the wait has no other end.
            const uint32_t flush = refusals_->MsToFlush(plat::tick_count());
            const uint32_t longest = server_->connectionCount() > 0 ? uint32_t(period) : utils::LogThrottle::kNoFlush;
            const uint32_t limit = std::min(longest, flush);
            set = server_->waitSet(limit == utils::LogThrottle::kNoFlush ? -1 : int(std::min<uint32_t>(limit, INT32_MAX)));
        }
        set.fds.push_back({wake_.Fd(), POLLIN, 0});
        if (::poll(set.fds.data(), set.fds.size(), set.timeoutMs) > 0 && set.fds.back().revents) wake_.Drain();
        if (!running_.load()) break;
        std::lock_guard<std::recursive_mutex> hold(lock_);
        server_->iterate();
        ++iterations_;
        if (const uint32_t dropped = refusals_->Flush(plat::tick_count()))
            WriteOpcLog("UA refused: %u more in the last %u s", dropped, utils::LogThrottle::kDefaultPeriodMs / 1000);
    }
    {
        std::lock_guard<std::recursive_mutex> hold(lock_);
        server_->shutdown();
    }
    updateThread_.RequestStop();
    WakeUpdate();
    while (!updateThread_.Stop(1000)) {
    }
    port_ = 0;
    WriteOpcLog("UA Server stopped...");
}

void UaHost::WakeUpdate() {
    std::lock_guard hold(updateWakeLock_);
    updateWoken_ = true;
    updateWake_.notify_all();
}

UaHost::UpdateWait UaHost::WaitUpdate(uint32_t ms) {
    std::unique_lock hold(updateWakeLock_);
    updateWake_.wait_for(hold, std::chrono::milliseconds(ms),
                         [this] { return updateWoken_ || !running_.load() || !updateThread_.ShouldRun(); });
    ++updateWakeUps_;
    if (!running_.load() || !updateThread_.ShouldRun()) return UpdateWait::Stopped;
    if (!updateWoken_) return UpdateWait::Due;
    updateWoken_ = false;
    return UpdateWait::Woken;
}

void UaHost::UpdateLoop() {
    WriteOpcLog("UA Update Dataloop running...");
    WriteOpcLog("UA Update Rate : %d ms", options_.updateRateMs);
    WriteOpcLog("UA Behaviour : %d", options_.oldBehaviour ? 0 : 1);
    const uint32_t rate = uint32_t(std::max(options_.updateRateMs, 1));
    uint32_t started = 0;                   // the last cycle's start
    uint32_t ended = plat::tick_count();    // its end: a pause follows every cycle
    bool first = true;
    while (running_.load()) {
        if (options_.betweenCycles) options_.betweenCycles();
        // Asleep until the next cycle is due, unless queued work or a stop comes first.
        const uint32_t now = plat::tick_count();
        uint32_t wait = now - ended < kUpdatePauseMs ? kUpdatePauseMs - (now - ended) : 0;
        if (!first && now - started < rate) wait = std::max(wait, rate - (now - started));
        if (wait > 0) {
            if (WaitUpdate(wait) == UpdateWait::Stopped) break;
            continue;
        }
        first = false;
        started = plat::tick_count();
        if (options_.updateCycle) options_.updateCycle();
        ended = plat::tick_count();
    }
    WriteOpcLog("UA Update Dataloop stopped...");
}

} // namespace k2200::service
