/*
 * Carries out request and answer exchanges with the engine over two TCP connections to localhost,
 * opened when an exchange first needs them. The public operations build a request and pass through
 * Exchange, which holds the link lock while SendCommand sends the request and reads the answer
 * header, and then reads and verifies a payload if the caller wants one. The private steps take no
 * lock and rely on Exchange holding it. They report failures as link error codes, and sockets
 * whose byte stream can no longer be followed are closed so that the next exchange starts on new
 * ones.
 */
#include "server/engine/EngineLink.h"

#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <new>

#include "platform/ByteOrder.h"
#include "platform/Time.h"
#include "server/host/ServiceLog.h"
#include "system/net/SendPieces.h"

namespace k2200::service {
namespace {

// Packs the ids as consecutive little-endian 32-bit values whatever the host's byte order: {1,
// 258} becomes 01 00 00 00 02 01 00 00.
std::vector<uint8_t> id_bytes(const std::vector<int32_t>& ids) {
    std::vector<uint8_t> out(ids.size() * 4);
    for (size_t i = 0; i < ids.size(); ++i) plat::store_le<int32_t>(out.data() + 4 * i, ids[i]);
    return out;
}

} // namespace

MessageHeader MakeEngineRequest(EngineCommand command, int32_t p1, int32_t p2, int32_t p3) {
    MessageHeader h{};
    SetMessageSign(h.data());
    h[MessageField::kCommand] = uint8_t(command);
    SetMessageInt(h.data(), MessageField::kArg1, p1);
    SetMessageInt(h.data(), MessageField::kArg2, p2);
    SetMessageInt(h.data(), MessageField::kArg3, p3);
    // The check byte comes after the fields are filled in. SendCommand sets it again, so a request
    // changed in between still leaves with a current one.
    SetMessageCheck(h.data());
    return h;
}

EngineLink::EngineLink(Options options) : options_(options) {}

// Takes no lock, so no exchange may still be running on another thread when the link is destroyed.
EngineLink::~EngineLink() { CloseSockets(); }

// Does not take linkMutex_: the steps inside Exchange call this while holding it, and locking a
// std::mutex twice on one thread is undefined. Setting -1 makes a second call harmless and tells
// Connect to open a new socket.
void EngineLink::CloseSockets() {
    for (int* fd : {&commandSocket_, &dataSocket_}) {
        if (*fd >= 0) ::close(*fd);
        *fd = -1;
    }
}

int EngineLink::WaitReady(Link link, short events, uint32_t start) {
    const uint32_t timeoutMs = options_.timeoutMs;
    for (;;) {
        if (cancelled_.load()) return -1;
        if (EngineStalled()) return kLinkStalled;
        // Unsigned subtraction stays right when the tick counter wraps: from 0xFFFFFFF0 to 0x10
        // gives 32.
        const uint32_t elapsed = plat::tick_count() - start;
        if (elapsed > timeoutMs) return kLinkTimeout;
        pollfd p{Socket(link), events, 0};
        // Waits in slices of at most 100 ms so that a cancel or a stall is noticed soon. The added
        // 1 steps past the strict comparison above: with a time-out of 10000 and 9950 elapsed it
        // waits 51, and at exactly 10000 it waits 1 instead of spinning on a zero wait.
        const int n = ::poll(&p, 1, int(std::min<uint32_t>(100, timeoutMs - elapsed + 1)));
        // poll also returns a positive count for an error or hang-up on the socket; the send or
        // recv that follows then reports it.
        if (n > 0) return kLinkOk;
        if (n < 0 && errno != EINTR) return -1;
    }
}

// Returns at once when the link is open. Otherwise the connection counts as usable only after a
// PING was answered, so an error from here may also be one of the PING exchange.
int EngineLink::Connect(Link link) {
    int& fd = Socket(link);
    if (fd >= 0) return kLinkOk;
    if (cancelled_.load()) return kLinkConnect;
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* results = nullptr;
    const std::string port = std::to_string(Port(link));
    if (::getaddrinfo("localhost", port.c_str(), &hints, &results) != 0) return kLinkResolve;
    if (!results) return kLinkNoAddress;
    const int s = ::socket(results->ai_family, results->ai_socktype | SOCK_CLOEXEC, results->ai_protocol);
    const bool connected = s >= 0 && ::connect(s, results->ai_addr, results->ai_addrlen) == 0;
    ::freeaddrinfo(results);
    if (!connected) {
        if (s >= 0) ::close(s);
        return kLinkConnect;
    }
    // Every exchange waits for the one before: each request goes out at once.
    const int on = 1;
    ::setsockopt(s, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    // The descriptor must be stored before the PING: SendCommand reaches Connect again through
    // SendData and RecvData, and without an open descriptor there it would recurse without end.
    fd = s;
    MessageHeader ping = MakeEngineRequest(EngineCommand::Ping);
    MessageHeader answer{};
    return SendCommand(link, ping, nullptr, answer);
}

int EngineLink::SendData(Link link, const MessageHeader& request, const std::vector<uint8_t>* payload) {
    if (const int c = Connect(link); c != kLinkOk) return c;
    // Taken after Connect, so that connecting and its PING do not use up the time for this
    // request.
    const uint32_t start = plat::tick_count();
    utils::SendPieces left({{request.data(), request.size()}, {payload ? payload->data() : nullptr,
                                                               payload ? payload->size() : 0}});
    while (!left.Done()) {
        const int w = WaitReady(link, POLLOUT, start);
        if (w != kLinkOk) {
            CloseSockets();
            // A cancel or poll failure (-1) becomes the send error; only a time-out and a stall
            // keep their own codes.
            return w == kLinkTimeout || w == kLinkStalled ? w : kLinkSend;
        }
        // MSG_DONTWAIT keeps the thread from blocking in the send, where neither cancel nor stall
        // would be seen; EAGAIN leads back to WaitReady.
        if (left.SendSome(Socket(link), MSG_DONTWAIT) < 0) {
            if (errno == EINTR || errno == EAGAIN) continue;
            CloseSockets();
            return kLinkSend;
        }
    }
    return kLinkOk;
}

int EngineLink::RecvData(Link link, uint8_t* data, size_t length, uint32_t start) {
    if (const int c = Connect(link); c != kLinkOk) return c;
    size_t got = 0;
    while (got < length) {
        const int w = WaitReady(link, POLLIN, start);
        if (w != kLinkOk) {
            CloseSockets();
            return w == kLinkTimeout || w == kLinkStalled ? w : kLinkReceive;
        }
        const ssize_t n = ::recv(Socket(link), data + got, length - got, MSG_DONTWAIT);
        if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
        // Zero means the engine closed the connection before the whole length arrived, which
        // counts as a failure like a socket error.
        if (n <= 0) {
            CloseSockets();
            return kLinkReceive;
        }
        got += size_t(n);
    }
    return kLinkOk;
}

int EngineLink::RecvPayload(Link link, size_t length, std::vector<uint8_t>& out) {
    // The buffer grows with the bytes that arrive, never to the announced
    // length alone: a peer that announces the whole packet capacity and
    // sends a few bytes costs no more than those bytes (doubled).
    constexpr size_t kFirstBytes = 64 * 1024;
    // One start time covers the whole payload, so the growing steps below do not each get a fresh
    // time-out.
    const uint32_t start = plat::tick_count();
    size_t got = 0;
    while (got < length) {
        // For a length of 200000 the buffer grows to 65536, 131072 and then 200000. A length of 0
        // skips the loop and leaves the buffer as the caller passed it.
        const size_t next = std::min(length, std::max(kFirstBytes, 2 * got));
        try {
            out.resize(next);
        } catch (const std::bad_alloc&) {
            // The payload bytes not yet read would be taken for the next answer header, so the
            // connection cannot be kept.
            CloseSockets();
            return kLinkNoMemory;
        }
        if (const int e = RecvData(link, out.data() + got, next - got, start); e != kLinkOk) return e;
        got = next;
    }
    return kLinkOk;
}

// Runs with linkMutex_ held. On a bad sign, check byte or answer code it leaves the sockets open;
// Exchange closes them.
int EngineLink::SendCommand(Link link, MessageHeader& request, const std::vector<uint8_t>* payload,
                            MessageHeader& answer) {
    if (options_.logComm) WriteLog("Fendo_SendCommand %d", int(request[MessageField::kCommand]));
    SetMessageCheck(request.data());
    if (payload && !payload->empty() && options_.logComm) WriteLog("Fendo_SendData %d", int(payload->size()));
    if (const int e = SendData(link, request, payload); e != kLinkOk) return e;
    // The answer header gets its own full time-out, as do the sending and the payload, so one
    // exchange can last longer than a single timeoutMs.
    if (const int e = RecvData(link, answer.data(), answer.size(), plat::tick_count()); e != kLinkOk) {
        if (options_.logComm) WriteLog("Fendo_RecvData Err %d", e);
        return e;
    }
    const int checked = CheckEngineAnswer(answer);
    if (checked == kLinkAnswerCode || checked == kLinkOk) {
        if (options_.logComm) WriteLog("Fendo_SendCommand Code %d", int(answer[MessageField::kAnswerCode]));
    }
    return checked;
}

// The order matters: the answer code means something only once the sign and the check byte have
// proved the header.
int CheckEngineAnswer(const MessageHeader& answer) {
    if (!CheckMessageSign(answer.data())) return kLinkSign;
    if (!CheckMessageCheck(answer.data())) return kLinkCheck;
    return answer[MessageField::kAnswerCode] != 0 ? kLinkAnswerCode : kLinkOk;
}

int AnnouncedPayload(const MessageHeader& answer, size_t& length, uint32_t& crc) {
    const int32_t announced = GetMessageInt(answer.data(), MessageField::kAnswerValue);
    crc = uint32_t(GetMessageInt(answer.data(), MessageField::kCrc));
    length = 0;
    // The length is read as signed, so FF FF FF FF is -1 and refused. 50000000 still passes,
    // 50000001 does not, and a refused length leaves 0 in `length`.
    if (announced < 0 || announced > EngineLink::kPacketCapacity) return kLinkTooLong;
    length = size_t(announced);
    return kLinkOk;
}

int EngineLink::Exchange(Link link, MessageHeader& request, const std::vector<uint8_t>* payload,
                         MessageHeader& answer, std::vector<uint8_t>* answerPayload) {
    std::lock_guard lock(linkMutex_);
    // A failed exchange never leaves an earlier answer's payload behind.
    if (answerPayload) answerPayload->clear();
    // A stopped engine would answer only once it runs again: it is not
    // asked, and the links stay as they are for when it does.
    if (EngineStalled()) return kLinkStalled;
    if (const int e = SendCommand(link, request, payload, answer); e != kLinkOk) {
        // After a refused answer header the bytes that follow it (a payload
        // it may announce) cannot be framed: both links start again.
        if (e == kLinkSign || e == kLinkCheck || e == kLinkAnswerCode) CloseSockets();
        return e;
    }
    // Without a payload buffer kAnswerValue is left to the caller as a plain value. A command that
    // answers with a payload must be given a buffer, or its bytes stay in the stream and are read
    // as the next header.
    if (!answerPayload) return kLinkOk;
    size_t length = 0;
    uint32_t crc = 0;
    if (AnnouncedPayload(answer, length, crc) != kLinkOk) {
        // The rest of the stream cannot be framed any more.
        CloseSockets();
        return kLinkTooLong;
    }
    if (const int e = RecvPayload(link, length, *answerPayload); e != kLinkOk) {
        answerPayload->clear();
        return e;
    }
    // The announced length was read in full, so the stream is still in step and the links stay
    // open; only the content is dropped.
    if (MessageCrc32(answerPayload->data(), answerPayload->size()) != crc) {
        answerPayload->clear();
        return kLinkCrc;
    }
    return kLinkOk;
}

bool EngineLink::Fetch(Link link, EngineCommand command, int32_t p1, std::vector<uint8_t>& out, int& error) {
    MessageHeader request = MakeEngineRequest(command, p1), answer{};
    error = Exchange(link, request, nullptr, answer, &out);
    return error == kLinkOk;
}

bool EngineLink::Query(Link link, EngineCommand command, int32_t p1, MessageHeader& answer, int& error) {
    MessageHeader request = MakeEngineRequest(command, p1);
    error = Exchange(link, request, nullptr, answer, nullptr);
    return error == kLinkOk;
}

// The engine gets the number of ids in p2 and the ids as payload: three ids give p2 = 3 and 12
// bytes. An empty list sends the header alone.
bool EngineLink::Save(EngineCommand command, int32_t p1, int32_t p3, const std::vector<int32_t>& ids, int& error) {
    MessageHeader request = MakeEngineRequest(command, p1, int32_t(ids.size()), p3), answer{};
    const std::vector<uint8_t> payload = id_bytes(ids);
    error = Exchange(Link::Data, request, &payload, answer, nullptr);
    return error == kLinkOk;
}

bool EngineLink::AckPacket(int32_t id, bool& acknowledged, int& error) {
    MessageHeader answer{};
    const bool ok = Query(Link::Command, EngineCommand::Ack, id, answer, error);
    // Also false when the exchange failed; the return value tells that apart from an engine that
    // did not acknowledge.
    acknowledged = ok && GetMessageInt(answer.data(), MessageField::kAnswerValue) != 0;
    return ok;
}

bool EngineLink::GetQueuePacket(std::vector<uint8_t>& out, int& error) {
    return Fetch(Link::Command, EngineCommand::Send, kPacketCapacity, out, error);
}

bool EngineLink::GetEngineLog(std::vector<uint8_t>& out, int& error) {
    return Fetch(Link::Command, EngineCommand::Log, kPacketCapacity, out, error);
}

bool EngineLink::GetQueueSize(int32_t& first, int32_t& second, int& error) {
    MessageHeader answer{};
    if (!Query(Link::Command, EngineCommand::Size, 0, answer, error)) return false;
    first = GetMessageInt(answer.data(), MessageField::kAnswerValue);
    // This answer has no payload, so the field that otherwise holds the CRC carries the second
    // number. Both outputs stay untouched on failure.
    second = GetMessageInt(answer.data(), MessageField::kCrc);
    return true;
}

bool EngineLink::GetActual(int32_t id, std::vector<uint8_t>& out, int& error) {
    return Fetch(Link::Data, EngineCommand::Actual, id, out, error);
}

bool EngineLink::GetVexelCopied(std::vector<uint8_t>& out, int& error) {
    if (options_.logComm) WriteLog("Get vexel data");
    return Fetch(Link::Data, EngineCommand::VexelCopied, 0, out, error);
}

bool EngineLink::GetVexelText(int32_t id, std::string& text, int& error) {
    if (options_.logComm) WriteLog("Get vexel data - %d", id);
    std::vector<uint8_t> out;
    if (!Fetch(Link::Data, EngineCommand::VexelText, id, out, error)) return false;
    text.assign(out.begin(), out.end());
    return true;
}

// p1 tells start (1) from stop (0) under the same command, and the duration travels in p3.
bool EngineLink::StartAllReadings(int32_t duration, const std::vector<int32_t>& ids, int& error) {
    WriteLog("Saving all data start - %d, cnt %d", duration, int(ids.size()));
    return Save(EngineCommand::AllReadings, 1, duration, ids, error);
}

bool EngineLink::StopAllReadings(const std::vector<int32_t>& ids, int& error) {
    WriteLog("Saving all data stop");
    return Save(EngineCommand::AllReadings, 0, 0, ids, error);
}

bool EngineLink::SaveOneReading(const std::vector<int32_t>& ids, int& error) {
    WriteLog("Save OneReading");
    return Save(EngineCommand::OneReading, 0, 0, ids, error);
}

bool EngineLink::StartManualSaving(int32_t duration, const std::vector<int32_t>& ids, int& error) {
    WriteLog("Saving manual data start - %d", duration);
    return Save(EngineCommand::Button, 1, duration, ids, error);
}

bool EngineLink::StopManualSaving(const std::vector<int32_t>& ids, int& error) {
    WriteLog("Saving all data stop");
    return Save(EngineCommand::Button, 0, 0, ids, error);
}

bool EngineLink::SaveOneReadingManual(const std::vector<int32_t>& ids, int& error) {
    WriteLog("Save OneReading Manual");
    return Save(EngineCommand::OneReadingButton, 0, 0, ids, error);
}

static int state_of(const MessageHeader& answer) {
    const int32_t a1 = GetMessageInt(answer.data(), MessageField::kAnswerValue);
    return a1 == 0 ? 2 : a1 == 1 ? 1 : 0;
}

// `state` is written only on success, so a 0 from here is an answer of the engine and not a failed
// query.
bool EngineLink::GetAllReadingsState(int& state, int& error) {
    MessageHeader answer{};
    if (!Query(Link::Data, EngineCommand::AllReadingsGet, 0, answer, error)) return false;
    state = state_of(answer);
    return true;
}

bool EngineLink::GetButtonState(int& state, int& error) {
    MessageHeader answer{};
    if (!Query(Link::Data, EngineCommand::ButtonGet, 0, answer, error)) return false;
    state = state_of(answer);
    return true;
}

// The float travels as its raw bit pattern in the integer p2, not rounded: 50.0 is sent as
// 0x42480000.
bool EngineLink::SendSpeed(int32_t id, float hz, int& error) {
    int32_t bits = 0;
    static_assert(sizeof bits == sizeof hz);
    std::memcpy(&bits, &hz, sizeof bits);
    MessageHeader request = MakeEngineRequest(EngineCommand::Speed, id, bits), answer{};
    error = Exchange(Link::Command, request, nullptr, answer, nullptr);
    return error == kLinkOk;
}

} // namespace k2200::service
