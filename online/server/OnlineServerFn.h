#pragma once
// The engine's side of the online protocol: a listener per port
// (OnlineServerTcp) and the connection of its one client (OnlineServerFn).
// Every request is a 32-byte header, for some commands followed by an id
// list; every answer a 32-byte header, for some commands followed by a
// payload. Listeners bind 127.0.0.1 only: the service runs on the same unit.
#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "online/OnlineMessage.h"
#include "online/OnlineServer.h"
#include "system/log/LogThrottle.h"
#include "system/net/PeerOwner.h"
#include "system/threads/WorkerThread.h"
#include "system/utils/ServiceSlot.h"

namespace utils {
class Socket;
}

namespace k2200 {

enum OnlineCommand : uint8_t {
    CMD_PING = 0,
    CMD_SEND = 1,
    CMD_ACK = 2,
    CMD_BUTTON = 3,
    CMD_LOG = 4,
    CMD_SIZE = 5,
    CMD_ACTUAL = 6,
    CMD_BUTTON_GET = 7,
    CMD_ALL_READINGS = 8,
    CMD_ALL_READINGS_GET = 9,
    CMD_ONE_READING = 10,
    CMD_ONE_READING_BUTTON = 11,
    CMD_SPEED = 12,
    CMD_VEXEL_SERIALIZED = 13,
    CMD_VEXEL_COPIED = 14,
    CMD_VEXEL_TEXT = 15,
};

// What CMD_LOG answers with: recent log lines of the engine. None installed:
// an empty answer.
class OnlineLogSource {
public:
    virtual ~OnlineLogSource() = default;
    virtual void RecentLines(std::vector<uint8_t>& out) = 0;
};
utils::ServiceSlot<OnlineLogSource>& online_log_source();

// The queue state a port keeps across its successive clients: the packet
// handed out and not yet acknowledged goes again to the next client.
struct OnlineServerPacketState {
    std::vector<uint8_t> packet;
    bool handedOut = false;      // packet came from the queue through this port
    bool noFurtherData = true;   // no packet was being filled at the last take
    bool dataLost = false;       // the queue lost data before the last take
    // Lines about refused input, across the port's clients: a flood writes a
    // few, then a count a minute.
    utils::LogThrottle badInputLog;
};

class OnlineServerFn {
public:
    static constexpr uint32_t kMaxIds = 65536;
    static constexpr uint32_t kIdPiece = 1024;
    // A request that stalls after its first byte, and a send the peer does not
    // take, end the connection after this long.
    static constexpr uint32_t kStallMs = 10000;

    // Takes the connected socket; starts the request loop on its own thread.
    OnlineServerFn(std::unique_ptr<utils::Socket> socket, std::string port, OnlineServerPacketState& state,
                   const std::map<uint32_t, OnlineCell*>& cells, IOnlineServerCmdsListener& listener);
    // Shuts the socket down (a blocked receive returns), joins, closes.
    ~OnlineServerFn();
    OnlineServerFn(const OnlineServerFn&) = delete;
    OnlineServerFn& operator=(const OnlineServerFn&) = delete;

    bool IsRunning() const { return running_.load(); }

    // The actual record of one cell appended to out (nothing for an unknown id).
    static bool AddToActualAnswer(const std::map<uint32_t, OnlineCell*>& cells, uint32_t id,
                                  std::vector<uint8_t>& out);
    // Whether bytes hold a sequence of whole, consistent actual records (each
    // name a decimal id matching its header, both header times equal, the
    // parameter block readable and exactly its size, a static type's data 8
    // bytes per value, the last record ending at the end). The first fault is
    // logged and gives false; no byte count is trusted beyond what is there.
    static bool CheckConsistency(const uint8_t* bytes, size_t size);

private:
    void Run();
    // One request and its answer; false ends the connection.
    bool HandleRequest();
    // Exactly length bytes: the length, 0 when the peer closed, -1 on an
    // error or a stall. With waitForFirst the first byte may take any time.
    int64_t RecvAll(uint8_t* data, size_t length, bool waitForFirst);
    bool SendAll(const uint8_t* data, size_t length);
    bool ReadIds(int32_t count);
    void Execute(const std::vector<uint8_t>*& payload);
    plat::FileTime EndTime(int32_t seconds) const;
    void LogHeader(int32_t level, const char* what, const uint8_t* header);
    // A refused request and its answer, rate-limited across the port's clients.
    void LogRefused(const char* what, const uint8_t* answer);

    std::unique_ptr<utils::Socket> socket_;
    std::string port_;
    OnlineServerPacketState& state_;
    const std::map<uint32_t, OnlineCell*>& cells_;
    IOnlineServerCmdsListener& listener_;
    MessageHeader request_{};
    MessageHeader answer_{};
    std::vector<uint32_t> ids_;
    std::vector<uint8_t> payload_;
    std::string text_;
    int32_t answerCounter_ = 0;
    std::atomic<bool> running_{true};
    WorkerThread thread_;
};

class OnlineServerTcp : public OnlineServer {
public:
    // Listens on 127.0.0.1:port; throws std::runtime_error ("socket failed",
    // "bind failed", "listen failed") after logging why.
    OnlineServerTcp(std::string port, const std::map<uint32_t, OnlineCell*>& cells,
                    IOnlineServerCmdsListener& listener);
    ~OnlineServerTcp() override;

    // The port actually bound (a port text "0" lets the system choose; tests).
    uint16_t BoundPort() const { return boundPort_; }
    uint16_t Port() const override { return boundPort_; }

private:
    void Run();

    std::string port_;
    const std::map<uint32_t, OnlineCell*>& cells_;
    IOnlineServerCmdsListener& listener_;
    std::unique_ptr<utils::Socket> socket_;
    uint16_t boundPort_ = 0;
    // The local users served: the engine's own (the service that started it
    // runs as the same user).
    const utils::PeerUsers users_;
    OnlineServerPacketState state_;
    std::unique_ptr<OnlineServerFn> connection_;
    WorkerThread thread_;
};

// Whether an accepted peer may be served: an IPv4 address in 127.0.0.0/8
// (address in host byte order). Anything else is closed.
bool is_local_peer(int family, uint32_t address);

class OnlineServerTcpMaker : public OnlineServerMaker {
public:
    std::unique_ptr<OnlineServer> Create(const std::string& port, const std::map<uint32_t, OnlineCell*>& cells,
                                         IOnlineServerCmdsListener& listener) override;
};

} // namespace k2200
