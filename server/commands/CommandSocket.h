#pragma once
// The command port's transport: blocks of a 20-byte header {sign
// "BROLT_SOCKET", uint32 payload length, uint32 CRC-32 of the payload}
// (little-endian) and the payload. Every transfer loops until the whole
// buffer has passed, under a time-out on the tick counter; waits are cut
// into short slices that also look at the owner's stop flag. A send fails
// once the peer has taken nothing for the send time-out, however long the
// whole buffer takes.
#include <atomic>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "system/net/SendPieces.h"
#include "system/net/Socket.h"

namespace k2200::service {

inline constexpr size_t kBlockHeaderSize = 20;
inline constexpr char kBlockSign[] = "BROLT_SOCKET";

// Result codes of the transfers.
enum BlockResult : int {
    kBlockOk = 0,
    kBlockSocketFault = 1, // the peer closed, or a socket error (last error set)
    kBlockCrcMismatch = 3,
    kBlockBadSign = 4,
    kBlockTimeout = 5,     // also: the stop flag was seen during a wait
    kBlockTooLong = 6,     // the header announced more than the block limit
};

// The 20-byte header of a payload.
std::string MakeBlockHeader(const uint8_t* payload, uint32_t length);
std::string MakeBlockHeader(uint32_t length, uint32_t crc);

// A payload is received, and streamed answers sent, in pieces of this size;
// each piece must pass within the time-out.
inline constexpr size_t kBlockPieceBytes = 64 * 1024;

class CommandSocket {
public:
    static constexpr uint32_t kDefaultTimeoutMs = 60000;

    // Takes over a connected socket.
    explicit CommandSocket(int fd, uint32_t maxBlockBytes);
    ~CommandSocket() = default;
    CommandSocket(const CommandSocket&) = delete;
    CommandSocket& operator=(const CommandSocket&) = delete;

    void SetTimeouts(uint32_t receiveSeconds, uint32_t sendSeconds);
    void SetTimeoutsMs(uint32_t receiveMs, uint32_t sendMs);
    // A flag that, once set, ends a wait as a time-out.
    void SetStopFlag(const std::atomic<bool>* stop) { stop_ = stop; }

    int ReceiveAll(uint8_t* buffer, size_t count);
    int SendAll(const uint8_t* buffer, size_t count);
    // The pieces of one answer (header, result, data) in one write where the
    // system takes them whole: they leave as one segment.
    int SendAll(std::initializer_list<utils::BytePiece> pieces);
    // The header and the payload in one write.
    int SendBlock(const uint8_t* payload, uint32_t length);

    // A block is taken in two steps, so that payloads can be handled as they
    // arrive: the header (on success `length` payload bytes follow; a bad sign
    // leaves the connection open, a length above the limit closes it before
    // any allocation), then the payload in any number of reads. Every read
    // takes pieces of at most kBlockPieceBytes, each within the receive
    // time-out; the read that ends the payload checks its CRC. A failed read
    // or a CRC mismatch closes the connection.
    int ReceiveHeader(uint32_t& length);
    int ReceivePayload(uint8_t* buffer, size_t count);
    uint32_t PayloadLeft() const { return payloadLeft_; }

    // Waits up to ms until bytes (or the peer's close) can be read: 0; 5
    // after ms or when the stop flag is set; 1 on a socket error.
    int WaitForData(uint32_t ms);
    // The tick count of the last bytes received (of the accept before any).
    uint32_t LastReceiveTick() const { return lastReceive_.load(); }

    // The bytes written that the system has not sent yet: they wait for the
    // peer to read. 0 once closed; safe from another thread while this
    // socket's own closes it.
    int Unsent() const;
    // Waits until the system has sent all that was written: 0; 5 once none
    // of it has gone for the send time-out, or when the stop flag is set; 1
    // when the peer has reset the connection.
    int WaitSent();

    // The peer's address without the port ("::ffff:" of mapped IPv4 removed).
    bool GetPeerAddress(std::string& text) const;
    void Close() { CloseNow(false); }
    // Closes with a reset: what the peer has not taken is dropped at once
    // rather than kept sending by the system.
    void Abort() { CloseNow(true); }
    // Closes so that what was written still arrives whole: once the system
    // has sent it (WaitSent; reset when that fails), what the peer sent and
    // was not read is dropped (unread bytes would make the close a reset),
    // then the close. The peer reads to the end, then the end of the stream.
    void Finish();
    bool IsOpen() const { return socket_.IsOpen(); }
    int GetError() const { return lastError_; }
    int Handle() const { return socket_.Handle(); }

private:
    // Waits until the socket is ready for the events or the deadline passes.
    int WaitReady(short events, uint32_t start, uint32_t timeoutMs);
    void CloseNow(bool reset);

    utils::Socket socket_{"command client"};
    uint32_t receiveTimeoutMs_ = kDefaultTimeoutMs;
    uint32_t sendTimeoutMs_ = kDefaultTimeoutMs;
    uint32_t maxBlockBytes_;
    int lastError_ = 0;
    const std::atomic<bool>* stop_ = nullptr;
    uint32_t payloadLeft_ = 0;
    uint32_t payloadCrc_ = 0;  // announced by the header
    uint32_t runningCrc_ = 0;  // of the payload bytes read so far
    std::atomic<uint32_t> lastReceive_;
    // A close and another thread's look at the send queue never overlap: the
    // number of a closed socket may already name another.
    mutable std::mutex closing_;
};

// The listening socket of the command port. Accepted sockets send without
// Nagle's wait: an answer's last piece is not held for the peer's delayed
// acknowledgement.
class CommandListener {
public:
    // Listens on the address ("127.0.0.1", "::" for every IPv4 and IPv6
    // address, or any literal) and port; 0, or 1 with the error in GetError.
    int Listen(const std::string& address, uint16_t port);
    // Waits up to timeoutMs (below 0: without limit) for a client, or until
    // wakeFd (an eventfd, when not -1) is signalled, which it then clears:
    // the client's socket, or -1 (time-out, wake or error; GetError is 0
    // unless an error).
    int Accept(int timeoutMs, int wakeFd = -1);
    // The port actually bound (for port 0).
    uint16_t BoundPort() const;
    void Close() { socket_.Close(); }
    bool IsOpen() const { return socket_.IsOpen(); }
    int GetError() const { return lastError_; }

private:
    utils::Socket socket_{"command listener"};
    int lastError_ = 0;
};

} // namespace k2200::service
