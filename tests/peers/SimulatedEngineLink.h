#pragma once
// The engine's two loopback servers as the service's link client meets them,
// written from the protocol's description alone: 32-byte headers ("BROLT",
// command, p1-p3 int32, answer code, a1-a3 int32, XOR check byte), answer
// payloads announced by a1 with their CRC-32 in a2. A fault mode spoils the
// answers on purpose.
#include <atomic>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace testpeers {

class SimulatedEngineLink {
public:
    // HoldActual: ACTUAL answers wait until the fault is changed, then go out
    // as they were when asked; HoldSpeed: SPEED answers likewise.
    // ShortPayload: a fetch's answer announces the engine's whole packet
    // capacity, then 10 bytes of it come and the connection closes.
    enum class Fault {
        None, BadSign, BadCheck, AnswerCode, Stall, Close, WrongCrc, HugeLength, HoldActual, HoldSpeed, ShortPayload
    };

    struct Request {
        uint16_t port = 0;
        uint8_t command = 0;
        int32_t p1 = 0, p2 = 0, p3 = 0;
        std::vector<uint8_t> payload;
    };

    // Listens on two free ports of 127.0.0.1.
    SimulatedEngineLink();
    ~SimulatedEngineLink();

    uint16_t CommandPort() const { return ports_[0]; }
    uint16_t DataPort() const { return ports_[1]; }

    // Faults hit every answer except PING's, so the link can connect.
    void SetFault(Fault fault) { fault_ = fault; }
    // The answer payload of a fetch command (SEND, LOG, ACTUAL, VEXEL_*).
    void SetPayload(uint8_t command, std::vector<uint8_t> payload);
    // The ACTUAL answer for one measurement id (p1); others get SetPayload's.
    void SetActual(int32_t id, std::vector<uint8_t> payload);
    // A reading's time (2024-01-01, local): a header without one was never a reading.
    static constexpr int64_t kReadingTime = 133'485'408'000'000'000;
    // An ACTUAL answer block: the 128-byte name field, a 131-byte header with
    // the reading's local FILETIME, the status word and payload length, the
    // cell parameter block, the payload.
    static std::vector<uint8_t> ActualBlock(const std::string& name, uint32_t status,
                                            const std::vector<uint8_t>& cellBlock, const std::vector<uint8_t>& payload,
                                            int64_t time = kReadingTime);
    // One frame of a VEXEL_COPIED answer: "brlt", the item id, the 2244-byte
    // condition-value record laid out field by field (the rest as a fresh
    // record: no values, status "not available"), "tlrb".
    struct VexelValues {
        double speedHz = 0.0, velocity = 0.0, unbalanceLive = 0.0;
        int32_t speedState = 0;
        uint32_t semaphore = 0;
        // Local FILETIME of the values: a value without a time is none.
        int64_t time = kReadingTime;
    };
    static std::vector<uint8_t> VexelCopiedFrame(int32_t id, const VexelValues& values);
    // a1 of the query commands (ACK, SIZE, BUTTON_GET, ALL_READINGS_GET). An
    // ACK releases the packet a SEND handed out; without one it is refused
    // (answer code 2).
    void SetAnswerValue(uint8_t command, int32_t a1, int32_t a2 = 0);

    std::vector<Request> Requests() const;
    int Connections() const { return connections_.load(); }

    static uint32_t Crc32(const uint8_t* data, size_t length);

private:
    void Serve(int index);
    void Client(int fd, uint16_t port);

    int listeners_[2] = {-1, -1};
    uint16_t ports_[2] = {0, 0};
    std::atomic<bool> stop_{false};
    std::atomic<Fault> fault_{Fault::None};
    std::atomic<int> connections_{0};
    mutable std::mutex mutex_;
    std::map<uint8_t, std::vector<uint8_t>> payloads_;
    std::map<uint8_t, std::pair<int32_t, int32_t>> values_;
    bool handedOut_ = false;
    std::map<int32_t, std::vector<uint8_t>> actuals_;
    std::vector<Request> requests_;
    std::vector<std::thread> threads_;
    std::vector<int> clientFds_;
};

} // namespace testpeers
