#include "server/commands/CommandServer.h"

#include <unistd.h>

#include <algorithm>

#include "platform/Time.h"
#include "server/host/ServiceLog.h"

namespace k2200::service {
namespace {

constexpr int kConnectionReset = ECONNRESET;
constexpr uint32_t kAcceptSliceMs = 100;

bool is_loopback(const std::string& address) {
    return address.rfind("127.", 0) == 0 || address == "::1" || address == "localhost";
}

} // namespace

int NextConnectionNumber() {
    static std::atomic<int> counter{0};
    return ++counter;
}

CommandServer::CommandServer(const CommandTable& table) : table_(table) {}

CommandServer::~CommandServer() { Stop(); }

int CommandServer::Start(const Options& options) {
    if (listening_.load()) return 0;
    options_ = options;
    stopping_ = false;
    if (listener_.Listen(options_.address, options_.port) != 0) {
        lastError_ = listener_.GetError();
        return 1;
    }
    port_ = listener_.BoundPort();
    listening_ = true;
    listenerThread_.Start([this] { ListenLoop(); });
    return 0;
}

void CommandServer::Stop() {
    stopping_ = true;
    listenerThread_.RequestStop();
    listenerThread_.Stop(plat::kInfinite);
    listener_.Close();
    listening_ = false;
    ReapClients(true);
}

int CommandServer::ActiveClients() {
    std::lock_guard lock(clientsMutex_);
    return int(std::count_if(clients_.begin(), clients_.end(), [](const auto& c) { return !c->done.load(); }));
}

void CommandServer::ReapClients(bool all) {
    std::list<std::unique_ptr<Client>> ended;
    {
        std::lock_guard lock(clientsMutex_);
        for (auto it = clients_.begin(); it != clients_.end();) {
            if (all || (*it)->done.load()) {
                ended.push_back(std::move(*it));
                it = clients_.erase(it);
            } else {
                ++it;
            }
        }
    }
    for (auto& client : ended) {
        client->thread.RequestStop();
        client->thread.Stop(plat::kInfinite);
    }
}

bool CommandServer::PeerAllowed(const CommandSocket& socket, std::string& address) {
    const bool known = socket.GetPeerAddress(address);
    const char* why = nullptr;
    uid_t owner = 0;
    const auto verdict = options_.localUsers.Check(socket.Handle(), &owner);
    switch (verdict) {
    case utils::PeerUsers::Verdict::Allowed:
        return true;
    case utils::PeerUsers::Verdict::OtherUser:
        why = "user not allowed";
        break;
    case utils::PeerUsers::Verdict::NoOwner:
        why = "owner unknown";
        break;
    case utils::PeerUsers::Verdict::NotLocal:
        if (known && !is_loopback(options_.address) &&
            std::find(options_.allowedPeers.begin(), options_.allowedPeers.end(), address) !=
                options_.allowedPeers.end())
            return true;
        why = "not an allowed peer";
        break;
    }
    // A flood of refused peers writes a few lines and then a count a minute.
    const auto decision = refusedLog_.Take(plat::tick_count());
    if (decision.suppressed) WriteLog("TCP : %u more peers refused", unsigned(decision.suppressed));
    if (decision.log) WriteLog("TCP : Peer refused: %s (%s, uid %d)", address.c_str(), why,
                                 verdict == utils::PeerUsers::Verdict::OtherUser ? int(owner) : -1);
    return false;
}

void CommandServer::ListenLoop() {
    WriteLog("TCP : Init");
    bool announced = false;
    while (!stopping_.load() && listenerThread_.ShouldRun()) {
        if (!announced) WriteLog("TCP : Waiting for connection...");
        announced = true;
        ReapClients(false);
        const int fd = listener_.Accept(kAcceptSliceMs);
        if (const uint32_t refused = refusedLog_.Flush(plat::tick_count()))
            WriteLog("TCP : %u more peers refused", unsigned(refused));
        if (fd < 0) {
            if (listener_.GetError() != 0) {
                WriteLog("TCP : Accept... failed (%d)", listener_.GetError());
                ::usleep(1000);
            }
            continue;
        }
        auto client = std::make_unique<Client>();
        client->socket = std::make_unique<CommandSocket>(fd, options_.maxBlockBytes);
        std::string address;
        if (!PeerAllowed(*client->socket, address)) continue;
        announced = false;
        WriteLog("TCP : Accepted... ");
        if (ActiveClients() >= options_.maxClients) {
            WriteLog("TCP : Too many clients (%d), connection closed", options_.maxClients);
            continue;
        }
        Client* raw = client.get();
        {
            std::lock_guard lock(clientsMutex_);
            clients_.push_back(std::move(client));
        }
        if (!raw->thread.Start([this, raw] { ServeClient(*raw); })) {
            WriteLog("TCP : Creating thread failed: (%d)", errno);
            raw->done = true;
        }
    }
    WriteLog("TCP : Closed");
}

void CommandServer::ServeClient(Client& client) {
    CommandSocket& socket = *client.socket;
    const int number = client.number = NextConnectionNumber();
    std::string address;
    if (socket.GetPeerAddress(address)) WriteLog("C%04d: connected... %s", number, address.c_str());
    else WriteLog("C%04d: connected...", number);

    const uint64_t idleMs =
        options_.idleTimeoutMsOverride ? options_.idleTimeoutMsOverride : uint64_t(options_.idleTimeoutSec) * 1000u;
    const uint32_t sendMs = options_.socketTimeoutSec * 1000u;
    const uint32_t receiveMs = uint32_t(std::min<uint64_t>(uint64_t(options_.socketTimeoutSec) * 1000u, idleMs));
    socket.SetTimeoutsMs(receiveMs, sendMs);
    socket.SetStopFlag(&stopping_);

    uint32_t lastActivity = plat::tick_count();
    bool error = false;
    std::vector<uint8_t> payload;
    for (;;) {
        const int received = socket.ReceiveBlock(payload);
        if ((closeClients_ && closeClients_->load()) || stopping_.load()) break;
        if (received == 2 || received == kBlockTimeout) {
            const uint32_t idle = plat::tick_count() - lastActivity;
            WriteLog("C%04d: Socket - waiting inactive %d", number, int(idle / 1000));
            if (idle > idleMs) {
                WriteLog("C%04d: Socket - inactive time reached, closing connection", number);
                error = true;
                break;
            }
            ::usleep(1000);
            continue;
        }
        lastActivity = plat::tick_count();
        if (received == kBlockSocketFault) {
            if (socket.GetError() == kConnectionReset) {
                WriteLog("C%04d: disconnected WSAECONNRESET...", number);
            } else {
                WriteLog("C%04d: Socket Fault Err:  %d", number, socket.GetError());
                error = true;
            }
            break;
        }
        if (received != kBlockOk) {
            WriteLog("C%04d: SQLSOCK_ERR: %d!", number, received);
            error = true;
            break;
        }
        int32_t code = 0;
        CommandAnswer answer;
        if (!DispatchRequest(table_, number, payload, code, answer, &stopping_)) {
            error = true;
            break;
        }
        const std::vector<uint8_t> out = AnswerPayload(answer);
        const bool withData = !answer.data.empty();
        if (withData && !IsQuietAnswer(code))
            WriteLog("C%04d: Sending %d bytes - cmd %d | re %d", number, int(out.size()), code, answer.result);
        const int sent = socket.SendBlock(out.data(), uint32_t(out.size()));
        if (withData && !IsQuietAnswer(code)) WriteLog("C%04d: Send status :%d", number, sent);
        if (answer.afterSend) answer.afterSend();
        if (sent != kBlockOk) break;
    }
    WriteLog(error ? "C%04d: WD close socket... Err" : "C%04d: WD close socket...", number);
    // The slot is free before the peer can see the close, so a client that
    // reconnects at once is not refused as one too many.
    client.done = true;
    socket.Close();
}

} // namespace k2200::service
