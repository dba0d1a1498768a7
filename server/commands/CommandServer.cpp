#include "server/commands/CommandServer.h"

#include <unistd.h>

#include <algorithm>
#include <functional>

#include "online/OnlineMessage.h"
#include "platform/ByteOrder.h"
#include "platform/Time.h"
#include "server/host/ServiceLog.h"

namespace k2200::service {
namespace {

constexpr int kConnectionReset = ECONNRESET;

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

void CommandServer::WakeListener() { wake_.Notify(); }

int CommandServer::ListenWaitMs() const {
    const uint32_t now = plat::tick_count();
    const uint32_t due = std::min(refusedLog_.MsToFlush(now), crowdedLog_.MsToFlush(now));
    if (due != utils::LogThrottle::kNoFlush) return int(std::min<uint32_t>(due, INT32_MAX));
    // Without an eventfd the loop falls back to looking at its flags now and then.
    return wake_.IsValid() ? -1 : 100;
}

int CommandServer::Listen(const Options& options) {
    if (listening_.load() || listener_.IsOpen()) return 0;
    options_ = options;
    if (listener_.Listen(options_.address, options_.port) != 0) {
        lastError_ = listener_.GetError();
        return 1;
    }
    port_ = listener_.BoundPort();
    return 0;
}

int CommandServer::Start(const Options& options) {
    if (listening_.load()) return 0;
    if (Listen(options) != 0) return 1;
    stopping_ = false;
    listening_ = true;
    listenerThread_.Start([this] { ListenLoop(); });
    return 0;
}

void CommandServer::Stop() {
    stopping_ = true;
    listenerThread_.RequestStop();
    WakeListener();
    listenerThread_.Stop(plat::kInfinite);
    listener_.Close();
    listening_ = false;
    {
        std::lock_guard lock(clientsMutex_);
        for (auto& client : clients_) client->stop = true;
    }
    ReapClients(true);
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

bool CommandServer::PeerAllowed(const CommandSocket& socket, std::string& peer, std::string& who) {
    std::string address;
    const bool known = socket.GetPeerAddress(address);
    peer = who = address;
    const char* why = nullptr;
    uid_t owner = 0;
    const auto verdict = options_.localUsers.Check(socket.Handle(), &owner);
    switch (verdict) {
    case utils::PeerUsers::Verdict::Allowed:
        // Every local client has a loopback address: its user tells it apart.
        peer = "uid " + std::to_string(owner);
        who = address + " " + peer;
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
        // Asleep until a client, an ended client, the stop or a log count is due.
        const int fd = listener_.Accept(ListenWaitMs(), wake_.Fd());
        ++listenerWakeUps_;
        if (stopping_.load() || !listenerThread_.ShouldRun()) {
            // A client taken in the wake-up that brings the stop is served by
            // nobody: close it, as the listener's close does the queued ones.
            if (fd >= 0) ::close(fd);
            break;
        }
        if (const uint32_t refused = refusedLog_.Flush(plat::tick_count()))
            WriteLog("TCP : %u more peers refused", unsigned(refused));
        if (const uint32_t crowded = crowdedLog_.Flush(plat::tick_count()))
            WriteLog("TCP : Too many clients: %u more in the last 60 s", unsigned(crowded));
        if (fd < 0) {
            if (listener_.GetError() != 0) {
                WriteLog("TCP : Accept... failed (%d)", listener_.GetError());
                ::usleep(1000);
            }
            continue;
        }
        auto client = std::make_unique<Client>();
        // A header is refused at once when it announces more than any command
        // takes; a request held whole is checked against its limit once its
        // code is in.
        client->socket = std::make_unique<CommandSocket>(fd, table_.HasEarly() ? UINT32_MAX : options_.maxBlockBytes);
        if (!PeerAllowed(*client->socket, client->peer, client->who)) continue;
        announced = false;
        WriteLog("TCP : Accepted... ");
        Client* raw = client.get();
        if (!Admit(client)) continue;
        if (!raw->thread.Start([this, raw] { ServeClient(*raw); })) {
            WriteLog("TCP : Creating thread failed: (%d)", errno);
            raw->done = true;
        }
    }
    WriteLog("TCP : Closed");
}

bool CommandServer::Admit(std::unique_ptr<Client>& client) {
    const std::string peer = client->peer, name = client->who;
    int cap = 0;           // the cap that was reached, 0: none
    bool peerFull = false; // the peer's own cap
    int victim = 0;        // the connection closed to make room
    {
        std::lock_guard lock(clientsMutex_);
        // Connections being closed to make room no longer count.
        int total = 0, fromPeer = 0;
        for (const auto& c : clients_) {
            if (c->done.load() || c->stop.load()) continue;
            ++total;
            if (c->peer == peer) ++fromPeer;
        }
        peerFull = fromPeer >= std::max(options_.maxClientsPerPeer, 1);
        if (peerFull || total >= options_.maxClients) {
            cap = peerFull ? options_.maxClientsPerPeer : options_.maxClients;
            // The longest-idle connection outside a request (of the same peer
            // when that peer is at its cap) makes room: one still waiting for
            // its first request counts from its last bytes, one between
            // requests from the moment its client had its last answer. A
            // request begun but never completed counts as idle too; it has the
            // request time only.
            Client* idlest = nullptr;
            uint32_t longest = 0;
            uint64_t longestOrder = 0;
            const uint32_t now = plat::tick_count();
            for (const auto& c : clients_) {
                if (c->done.load() || c->stop.load()) continue;
                const bool completed = c->completed.load();
                if (completed && c->busy.load()) continue;
                if (peerFull && c->peer != peer) continue;
                // From its last write on, inside its answer while the system
                // holds bytes of it that its client has not made room for;
                // once they have gone, its client has just had it.
                const bool held = completed && c->answerHeld.load();
                if (held && c->socket->Unsent() > 0) continue;
                const uint32_t idle =
                    held ? 0 : now - (completed ? c->idleSince.load() : c->socket->LastReceiveTick());
                // Of two answered within the same tick, the earlier.
                const uint64_t order = completed ? c->answerOrder.load() : 0;
                if (!idlest || idle > longest || (idle == longest && order < longestOrder)) {
                    idlest = c.get();
                    longest = idle;
                    longestOrder = order;
                }
            }
            if (idlest) {
                idlest->stop = true;
                victim = idlest->number;
            }
        }
        if (!cap || victim) {
            client->number = NextConnectionNumber();
            clients_.push_back(std::move(client));
        }
    }
    if (!cap) return true;
    // One line a burst: a flood of connections writes the count a minute.
    const auto decision = crowdedLog_.Take(plat::tick_count());
    if (decision.suppressed)
        WriteLog("TCP : Too many clients: %u more in the last 60 s", unsigned(decision.suppressed));
    if (decision.log) {
        const std::string who = peerFull ? " from " + name : "";
        if (victim)
            WriteLog("TCP : Too many clients%s (%d), C%04d closed to make room", who.c_str(), cap, victim);
        else
            WriteLog("TCP : Too many clients%s (%d), connection closed", who.c_str(), cap);
    }
    return victim != 0;
}

namespace {

// The rest of a request that started its command early, read from the socket.
class SocketRequestStream : public RequestStream {
public:
    explicit SocketRequestStream(CommandSocket& socket) : socket_(socket) {}
    uint64_t Left() const override { return result_ == kBlockOk ? socket_.PayloadLeft() : 0; }
    bool Read(uint8_t* buffer, size_t count) override {
        if (result_ == kBlockOk) result_ = socket_.ReceivePayload(buffer, count);
        return result_ == kBlockOk;
    }
    // Reads and drops what the command left; the block's result.
    int Finish() {
        std::vector<uint8_t> scratch;
        while (Left() > 0) {
            scratch.resize(size_t(std::min<uint64_t>(Left(), kBlockPieceBytes)));
            Read(scratch.data(), scratch.size());
        }
        return result_;
    }

private:
    CommandSocket& socket_;
    int result_ = kBlockOk;
};

// Sends an answer in pieces of kBlockPieceBytes: the header, the result and
// the first piece of the data in one write (a small answer leaves whole in
// it), then the other pieces. Data held whole gives the header's CRC at
// once; data read while it goes carries the CRC of its first pass, and its
// last piece goes only when the bytes of this pass give the same, so a file
// that changed between the passes never arrives as a whole block (`changed`
// tells that case). Just before the last write the answer's data is let go
// (that piece is in hand) and `beforeLast` runs: from then on the connection
// holds one piece of its answer at most.
int send_answer(CommandSocket& socket, CommandAnswer& answer, bool& changed, const std::function<void()>& beforeLast) {
    changed = false;
    // A small answer held whole is one block, its only write the last one.
    if (!answer.stream && 4 + answer.data.size() <= kBlockPieceBytes) {
        const std::vector<uint8_t> payload = AnswerPayload(answer);
        beforeLast();
        return socket.SendBlock(payload.data(), uint32_t(payload.size()));
    }
    std::shared_ptr<const AnswerStream> stream = std::move(answer.stream);
    std::vector<uint8_t> held = std::move(answer.data);
    const uint64_t size = stream ? stream->size : held.size();
    uint8_t result[4];
    plat::store_le<int32_t>(result, answer.result);
    uint32_t crc = MessageCrc32Update(0, result, sizeof result);
    const uint32_t whole = stream ? stream->crc : MessageCrc32Update(crc, held.data(), held.size());
    const std::string header = MakeBlockHeader(uint32_t(4 + size), whole);
    // A stream's pieces, or the last piece of held data once the rest has gone.
    std::vector<uint8_t> piece;
    if (stream) piece.resize(size_t(std::min<uint64_t>(size, kBlockPieceBytes)));
    bool headSent = false;
    for (uint64_t offset = 0; offset < size || !headSent;) {
        const size_t count = size_t(std::min<uint64_t>(size - offset, kBlockPieceBytes));
        const bool last = offset + count == size;
        const uint8_t* bytes = nullptr;
        if (stream) {
            if (count > 0 && !stream->read(offset, piece.data(), count)) {
                changed = true;
                return kBlockSocketFault;
            }
            crc = MessageCrc32Update(crc, piece.data(), count);
            if (count > 0 && last && crc != whole) {
                changed = true;
                return kBlockSocketFault;
            }
            bytes = piece.data();
        } else if (last && offset > 0) {
            piece.assign(held.begin() + ptrdiff_t(offset), held.end());
            bytes = piece.data();
        } else {
            bytes = held.data() + offset;
        }
        if (last) {
            if (offset > 0) {
                std::vector<uint8_t>().swap(held);
                stream.reset();
            }
            beforeLast();
        }
        offset += count;
        const int r = headSent ? socket.SendAll(bytes, count)
                               : socket.SendAll({{header.data(), header.size()}, {result, sizeof result},
                                                 {bytes, count}});
        if (r != kBlockOk) return r;
        headSent = true;
    }
    return kBlockOk;
}

} // namespace

int CommandServer::ReceiveAndRun(Client& client, int32_t& code, CommandAnswer& answer, bool& dispatched) {
    CommandSocket& socket = *client.socket;
    dispatched = false;
    uint32_t length = 0;
    if (const int r = socket.ReceiveHeader(length); r != kBlockOk) return r;
    std::vector<uint8_t> payload(std::min<uint32_t>(length, 4));
    if (const int r = socket.ReceivePayload(payload.data(), payload.size()); r != kBlockOk) return r;
    const std::optional<size_t> head = payload.size() == 4
                                           ? table_.EarlyHead(plat::load_le<int32_t>(payload.data()))
                                           : std::nullopt;
    const bool early = head && length - 4 > *head;
    if (!early && length > options_.maxBlockBytes) {
        // Held whole, it would take more than the limit.
        WriteLog("C%04d: Request of %u bytes above the block limit of %u bytes", client.number, unsigned(length),
                 unsigned(options_.maxBlockBytes));
        socket.Close();
        return kBlockTooLong;
    }
    if (early) {
        // The command starts once its head is in and reads the rest itself.
        payload.resize(4 + *head);
        if (const int r = socket.ReceivePayload(payload.data() + 4, *head); r != kBlockOk) return r;
        SocketRequestStream more(socket);
        const bool ran = DispatchEarly(table_, client.number, payload, more, code, answer, &client.stop);
        if (const int r = more.Finish(); r != kBlockOk) return r;
        client.completed = true;
        dispatched = ran;
        return kBlockOk;
    }
    if (length > 4) {
        payload.resize(length);
        if (const int r = socket.ReceivePayload(payload.data() + 4, length - 4); r != kBlockOk) return r;
    }
    client.completed = true;
    dispatched = DispatchRequest(table_, client.number, payload, code, answer, &client.stop);
    return kBlockOk;
}

void CommandServer::ServeClient(Client& client) {
    CommandSocket& socket = *client.socket;
    const int number = client.number;
    std::string address;
    if (socket.GetPeerAddress(address)) WriteLog("C%04d: connected... %s", number, address.c_str());
    else WriteLog("C%04d: connected...", number);

    const uint64_t idleMs =
        options_.idleTimeoutMsOverride ? options_.idleTimeoutMsOverride : uint64_t(options_.idleTimeoutSec) * 1000u;
    const uint32_t requestMs = options_.requestTimeoutMsOverride ? options_.requestTimeoutMsOverride
                                                                 : options_.requestTimeoutSec * 1000u;
    const uint32_t waitMs = uint32_t(std::min<uint64_t>(uint64_t(options_.socketTimeoutSec) * 1000u, idleMs));
    // The receive time-out holds inside a request (between requests the wait
    // below has its own); an answer must make progress within it too.
    socket.SetTimeoutsMs(requestMs, requestMs);
    socket.SetStopFlag(&client.stop);

    const uint32_t accepted = plat::tick_count();
    uint32_t lastActivity = accepted;
    bool error = false;
    bool madeRoom = false;
    // True when the connection is to end now: the server stops, the watchdog
    // is being stopped, or room is made for a new client.
    const auto ending = [&] {
        if ((closeClients_ && closeClients_->load()) || stopping_.load()) return true;
        if (!client.stop.load()) return false;
        error = madeRoom = true;
        return true;
    };
    for (;;) {
        // Until its first whole request a connection has the request time from
        // its accept; afterwards the idle time-out holds between requests.
        const bool first = !client.completed.load();
        const uint32_t sinceAccept = plat::tick_count() - accepted;
        const int waited =
            socket.WaitForData(first ? (sinceAccept < requestMs ? requestMs - sinceAccept : 0) : waitMs);
        if (ending()) break;
        if (waited == kBlockTimeout && !first) {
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
        int32_t code = 0;
        CommandAnswer answer;
        bool dispatched = false;
        // Inside a request a connection that has completed one keeps its
        // place; room made just before that is still taken.
        client.busy = true;
        if (ending()) break;
        const int received = waited == kBlockOk ? ReceiveAndRun(client, code, answer, dispatched) : waited;
        if (ending()) break;
        lastActivity = plat::tick_count();
        if (received == kBlockTimeout) {
            WriteLog("C%04d: Request not completed in time, closing connection", number);
            error = true;
            break;
        }
        if (received == kBlockSocketFault) {
            if (socket.GetError() == kConnectionReset) {
                WriteLog("C%04d: disconnected WSAECONNRESET...", number);
            } else if (socket.GetError() == 0) {
                WriteLog("C%04d: closed by the client", number);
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
        if (!dispatched) {
            error = true;
            break;
        }
        const uint64_t dataSize = AnswerDataSize(answer);
        const bool withData = dataSize > 0;
        if (withData && !IsQuietAnswer(code))
            WriteLog("C%04d: Sending %d bytes - cmd %d | re %d", number, int(dataSize + 4), code, answer.result);
        bool changed = false;
        // Inside its answer the connection keeps its place. From just before
        // its last write on it is one between requests while the system holds
        // nothing of its answer unsent (the listener asks its socket), so the
        // client that has read its answer may find it so at once; a place
        // taken from it then no longer cuts that write, and its close lets
        // the write arrive.
        const auto answered = [this, &client, &socket] {
            client.idleSince = plat::tick_count();
            client.answerOrder = ++answers_;
            client.answerHeld = true;
            client.busy = false;
            socket.SetStopFlag(&stopping_);
        };
        int sent = send_answer(socket, answer, changed, answered);
        socket.SetStopFlag(&client.stop);
        if (withData && !IsQuietAnswer(code)) WriteLog("C%04d: Send status :%d", number, sent);
        if (answer.afterSend) answer.afterSend();
        if (changed) {
            WriteLog("C%04d: Answer data changed while sent, closing connection", number);
            error = true;
            break;
        }
        // The rest of the answer is the system's to send as the client reads;
        // it counts as taken once it has gone.
        if (sent == kBlockOk && (sent = socket.WaitSent()) == kBlockOk) {
            client.idleSince = plat::tick_count();
            client.answerOrder = ++answers_;
            client.answerHeld = false;
        }
        if (sent == kBlockTimeout && !ending()) {
            // A peer that stopped reading: what it has not taken is dropped.
            WriteLog("C%04d: Answer not taken in time, closing connection", number);
            socket.Abort();
            error = true;
            break;
        }
        if (sent != kBlockOk) break;
    }
    WriteLog(error ? "C%04d: WD close socket... Err" : "C%04d: WD close socket...", number);
    if (madeRoom) {
        // What it was sent still arrives: it was chosen with nothing of its
        // answer unsent, and no more than its last write has joined that.
        // Its place is free already; only the server's stop ends the wait.
        socket.SetStopFlag(&stopping_);
        socket.Finish();
        client.done = true;
    } else {
        // The slot is free before the peer can see the close, so a client
        // that reconnects at once is not refused as one too many.
        client.done = true;
        socket.Close();
    }
    // The listener reaps the ended thread now rather than at the next accept.
    WakeListener();
}

} // namespace k2200::service
