#pragma once
// The client side of the engine protocol: the command link (port 58161) and
// the data link (port 58163) on the loopback address. One exchange is a
// 32-byte request (sign "BROLT", command, p1-p3, check byte) with an optional
// payload, and a 32-byte answer with an optional payload whose length and
// CRC-32 the answer announces. A request and its payload leave in one write,
// on sockets without Nagle's wait. The link lock serialises exchanges; any
// socket error, time-out or refused length closes both links, and the next
// operation connects again with a PING. While the engine's heartbeat stands
// nothing is asked of it: every exchange fails at once.
#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "online/OnlineMessage.h"

namespace k2200::service {

enum EngineLinkError : int {
    kLinkOk = 0,
    kLinkResolve = 1,
    kLinkNoAddress = 2,
    kLinkConnect = 3,
    kLinkSend = 4,
    kLinkReceive = 5,   // also: the engine closed the connection
    kLinkSign = 6,
    kLinkCheck = 7,
    kLinkAnswerCode = 8,
    kLinkNoMemory = 9,
    kLinkCrc = 10,      // the payload's CRC-32 differs from the announced one
    kLinkTimeout = 11,
    kLinkTooLong = 12,  // an announced length above the engine's packet capacity
    kLinkStalled = 13,  // the engine's heartbeat stands: it was not asked
};

enum class EngineCommand : uint8_t {
    Ping = 0, Send = 1, Ack = 2, Button = 3, Log = 4, Size = 5, Actual = 6, ButtonGet = 7, AllReadings = 8,
    AllReadingsGet = 9, OneReading = 10, OneReadingButton = 11, Speed = 12, VexelCopied = 14, VexelText = 15,
};

class EngineLink {
public:
    // The engine's packet capacity, which SEND and LOG announce as p1.
    static constexpr int32_t kPacketCapacity = 50'000'000;

    struct Options {
        uint16_t commandPort = 58161;
        uint16_t dataPort = 58163;
        uint32_t timeoutMs = 10'000;
        bool logComm = false;
        // Set by the watchdog while the engine's heartbeat stands (none: never):
        // an exchange under way ends within one wait step, later ones at once.
        const std::atomic<bool>* engineStalled = nullptr;
    };

    explicit EngineLink(Options options);
    ~EngineLink();
    EngineLink(const EngineLink&) = delete;
    EngineLink& operator=(const EngineLink&) = delete;

    enum class Link { Command, Data };

    // One exchange under the link lock; the answer payload (announced a1 bytes,
    // checked against a2) is read when `answerPayload` is given.
    int Exchange(Link link, MessageHeader& request, const std::vector<uint8_t>* payload, MessageHeader& answer,
                 std::vector<uint8_t>* answerPayload);
    void CloseSockets();
    // Ends the exchange in progress within one wait step and refuses every
    // later one (the owner is stopping); callable from any thread.
    void Cancel() { cancelled_ = true; }

    bool AckPacket(int32_t id, bool& acknowledged, int& error);
    bool GetQueuePacket(std::vector<uint8_t>& out, int& error);
    bool GetEngineLog(std::vector<uint8_t>& out, int& error);
    bool GetQueueSize(int32_t& first, int32_t& second, int& error);
    bool GetActual(int32_t id, std::vector<uint8_t>& out, int& error);
    bool GetVexelCopied(std::vector<uint8_t>& out, int& error);
    bool GetVexelText(int32_t id, std::string& text, int& error);
    bool StartAllReadings(int32_t duration, const std::vector<int32_t>& ids, int& error);
    bool StopAllReadings(const std::vector<int32_t>& ids, int& error);
    bool SaveOneReading(const std::vector<int32_t>& ids, int& error);
    bool StartManualSaving(int32_t duration, const std::vector<int32_t>& ids, int& error);
    bool StopManualSaving(const std::vector<int32_t>& ids, int& error);
    bool SaveOneReadingManual(const std::vector<int32_t>& ids, int& error);
    // 2 when the engine answers 0, 1 for 1, else 0.
    bool GetAllReadingsState(int& state, int& error);
    bool GetButtonState(int& state, int& error);
    bool SendSpeed(int32_t id, float hz, int& error);

private:
    int Connect(Link link);
    // The request and its payload (none when null or empty) in one write.
    int SendData(Link link, const MessageHeader& request, const std::vector<uint8_t>* payload);
    // Ready for the events: kLinkOk; kLinkTimeout after the time-out from
    // start; kLinkStalled while the engine stands; -1 on the owner's cancel
    // or a socket error.
    int WaitReady(Link link, short events, uint32_t start);
    bool EngineStalled() const { return options_.engineStalled && options_.engineStalled->load(); }
    // Waits at most the time-out from `start` for the whole length.
    int RecvData(Link link, uint8_t* data, size_t length, uint32_t start);
    // An announced answer payload into `out`, which grows as the bytes come.
    int RecvPayload(Link link, size_t length, std::vector<uint8_t>& out);
    int SendCommand(Link link, MessageHeader& request, const std::vector<uint8_t>* payload, MessageHeader& answer);
    int& Socket(Link link) { return link == Link::Command ? commandSocket_ : dataSocket_; }
    uint16_t Port(Link link) const { return link == Link::Command ? options_.commandPort : options_.dataPort; }
    bool Fetch(Link link, EngineCommand command, int32_t p1, std::vector<uint8_t>& out, int& error);
    bool Save(EngineCommand command, int32_t p1, int32_t p3, const std::vector<int32_t>& ids, int& error);
    bool Query(Link link, EngineCommand command, int32_t p1, MessageHeader& answer, int& error);

    Options options_;
    std::mutex linkMutex_;
    int commandSocket_ = -1;
    int dataSocket_ = -1;
    std::atomic<bool> cancelled_{false};
};

// The checks of an answer header: 0, or the sign, check byte or answer-code error.
int CheckEngineAnswer(const MessageHeader& answer);
// The payload an answer announces (a1 bytes with CRC a2): 0, or kLinkTooLong
// for a length below 0 or above the engine's packet capacity.
int AnnouncedPayload(const MessageHeader& answer, size_t& length, uint32_t& crc);

MessageHeader MakeEngineRequest(EngineCommand command, int32_t p1 = 0, int32_t p2 = 0, int32_t p3 = 0);

} // namespace k2200::service
