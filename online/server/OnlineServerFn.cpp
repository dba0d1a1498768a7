/*
 * Serves the online protocol on the loopback address, one client per port at a time.
 * OnlineServerTcp::Run accepts local peers and gives each admitted one a connection with its own
 * thread, which finishes one request before it reads the next. There HandleRequest checks the
 * header, reads the id list if the command has one, lets Execute fill answer_ and choose a
 * payload, then sends both. The packet state belongs to the listener and outlives the connections,
 * so an old connection must be joined before a new one starts. The cell map and the command
 * listener are held by reference and must outlive the server.
 */
#include "online/server/OnlineServerFn.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>

#include <bit>
#include <cerrno>
#include <cstring>
#include <stdexcept>

#include "core/buffers/DataBuffer.h"
#include "core/cells/DataCellTypeParam.h"
#include "core/log/Logger.h"
#include "core/streams/StreamMem.h"
#include "core/time/FileTime.h"
#include "online/OnlineCell.h"
#include "online/OnlineRegulator.h"
#include "online/queue/OnlineQueue.h"
#include "platform/ByteOrder.h"
#include "processing/speed/SpeedSource.h"
#include "system/net/Socket.h"
#include "system/utils/TimeText.h"

namespace k2200 {

namespace {


using F = MessageField;

} // namespace

// The slot is a function-local static, so it is built at the first call and can be used whatever
// the order in which other static objects are set up.
utils::ServiceSlot<OnlineLogSource>& online_log_source() {
    static utils::ServiceSlot<OnlineLogSource> slot;
    return slot;
}

// ---- connection ----

OnlineServerFn::OnlineServerFn(std::unique_ptr<utils::Socket> socket, std::string port,
                               OnlineServerPacketState& state, const std::map<uint32_t, OnlineCell*>& cells,
                               IOnlineServerCmdsListener& listener)
    : socket_(std::move(socket)), port_(std::move(port)), state_(state), cells_(cells), listener_(listener) {
    try {
        socket_->SetSendTimeout(kStallMs);
        socket_->SetRecvTimeout(kStallMs);
    } catch (const std::exception&) {
        // Logged by the socket; the connection still serves without time-outs.
    }
    // One line a connection at the default level (its accept, with the
    // peer): a client that connects again and again must not fill the
    // engine's log; the connection's own steps are debug lines.
    app_log().Logf(1, "OnlineServer (%s): client running", port_.c_str());
    // Started last: Run uses the socket, the buffers and the references from its first step, so
    // these must be complete before the thread exists.
    thread_.Start([this] { Run(); });
}

OnlineServerFn::~OnlineServerFn() {
    app_log().Logf(1, "OnlineServer (%s): client destroying", port_.c_str());
    // The order matters. The stop request comes first so that the loop does not go on, the
    // shutdown wakes a thread blocked in poll or Recv, and the close waits for the join: a
    // descriptor closed earlier could be reused by another socket while the thread still reads
    // from it.
    thread_.RequestStop();
    socket_->Shutdown();
    thread_.Stop(plat::kInfinite);
    socket_->Close();
    app_log().Logf(1, "OnlineServer (%s): client destroyed", port_.c_str());
}

// Ends on a stop request or at the first request that returns false. The shutdown lets the peer
// see the end at once, because the object and its socket may stay until the listener replaces or
// destroys the connection.
void OnlineServerFn::Run() {
    while (thread_.ShouldRun() && HandleRequest()) {
    }
    socket_->Shutdown();
    running_.store(false);
}

void OnlineServerFn::LogHeader(int32_t level, const char* what, const uint8_t* header) {
    app_log().LogHex(level, header, kMessageHeaderSize, "OnlineServer (%s): %s", port_.c_str(), what);
}

// Loops because one Recv may bring only part of what was asked. A close part way also gives 0, not
// the bytes so far: 20 of 32 header bytes followed by a close return 0, and the partial data is
// not used.
int64_t OnlineServerFn::RecvAll(uint8_t* data, size_t length, bool waitForFirst) {
    app_log().Logf(1, "OnlineServer (%s): recv begin", port_.c_str());
    size_t total = 0;
    while (total < length) {
        if (total == 0 && waitForFirst) {
            // Between requests a client may stay silent as long as it likes.
            pollfd p{socket_->Handle(), POLLIN, 0};
            // Waits without a limit, which the socket's receive time-out would not permit. Only
            // the first byte is awaited this way; once total is above 0, Recv runs directly and
            // its time-out applies. A signal restarts the wait, and any other poll failure goes on
            // to Recv, whose result decides.
            const int ready = ::poll(&p, 1, -1);
            if (ready < 0 && errno == EINTR) continue;
        }
        size_t n = 0;
        try {
            n = socket_->Recv(data + total, length - total);
        } catch (const utils::SocketError& e) {
            app_log().Logf(0, "OnlineServer (%s): connection failed with error: %d %s", port_.c_str(), e.Code(),
                           std::strerror(e.Code()));
            return -1;
        }
        app_log().Logf(1, "OnlineServer (%s): recv returned %d", port_.c_str(), static_cast<int>(n));
        if (n == 0) return 0;
        total += n;
    }
    return static_cast<int64_t>(total);
}

// False makes HandleRequest end the connection: after a failed send the client could no longer
// tell where the next answer begins.
bool OnlineServerFn::SendAll(const uint8_t* data, size_t length) {
    try {
        socket_->Send(data, length);
        return true;
    } catch (const utils::SocketError& e) {
        app_log().Logf(0, "OnlineServer (%s): connection failed with error: %d %s", port_.c_str(), e.Code(),
                       std::strerror(e.Code()));
        return false;
    }
}

// Reads the id list that follows the header, count little-endian values of 4 bytes. False ends the
// connection without an answer, because ids left unread in the stream would be taken for the next
// request header. The list is cleared first, so a count of 0 gives an empty list and not the ids
// of an earlier request.
bool OnlineServerFn::ReadIds(int32_t count) {
    ids_.clear();
    if (count == 0) return true;
    // The unsigned form lets one comparison refuse negative counts too: -1 becomes 4294967295, far
    // above kMaxIds.
    const auto wanted = static_cast<uint32_t>(count);
    if (wanted > kMaxIds) {
        // Never sized by the peer's word: a count beyond any unit's cells is damage.
        app_log().Logf(0, "OnlineServer (%s): error while reading ids (count %u above %u)", port_.c_str(), wanted,
                       kMaxIds);
        return false;
    }
    // Ids come in pieces through a 4096-byte buffer, so ids_ grows only as data really arrives. A
    // count of 2500 is read as 1024, 1024 and 452 ids.
    uint8_t piece[kIdPiece * 4];
    for (uint32_t done = 0; done < wanted;) {
        const uint32_t n = std::min(kIdPiece, wanted - done);
        // Both a close (0) and an error or stall (-1) end the read; a partly filled ids_ is never
        // passed on, since Execute is then not reached.
        if (RecvAll(piece, n * 4, false) <= 0) {
            app_log().Logf(0, "OnlineServer (%s): error while reading ids", port_.c_str());
            return false;
        }
        for (uint32_t i = 0; i < n; ++i) ids_.push_back(plat::load_le<uint32_t>(piece + 4 * i));
        done += n;
    }
    std::string list;
    for (const uint32_t id : ids_) list += std::to_string(id) + ", ";
    app_log().Logf(0, "OnlineServer (%s): ids %s", port_.c_str(), list.c_str());
    return true;
}

// Turns a duration from the request into an absolute local time. Both 0 and -1 mean no end. Other
// values are added to the present time, so 60 ends a minute from now and -5 gives an end already
// five seconds past. The duration is widened to 64 bits before the multiplication, so that the
// tick count does not overflow 32 bits.
plat::FileTime OnlineServerFn::EndTime(int32_t seconds) const {
    if (seconds == 0 || seconds == -1) return kOnlineNoEnd;
    // The cells compare the end with local time.
    plat::FileTime now = 0;
    get_local_filetime(now);
    return now + int64_t{seconds} * plat::kTicksPerSecond;
}

void OnlineServerFn::LogRefused(const char* what, const uint8_t* answer) {
    // Garbage on the port must not fill the disc with its hex.
    const auto decision = state_.badInputLog.Take(plat::tick_count());
    // The count of lines held back is written before the decision on this one, so it is reported
    // even if the present request is not logged itself.
    if (decision.suppressed)
        app_log().Logf(0, "OnlineServer (%s): %u more refused requests", port_.c_str(), unsigned(decision.suppressed));
    if (!decision.log) return;
    LogHeader(0, what, request_.data());
    LogHeader(0, "answer", answer);
}

// Returns true also after a header with a wrong sign or check: such a request is answered with its
// error code and the connection stays open, but Execute is not reached. False is for a closed or
// failed connection and for an id list that could not be read.
bool OnlineServerFn::HandleRequest() {
    const int64_t got = RecvAll(request_.data(), kMessageHeaderSize, true);
    if (got == 0) {
        app_log().Logf(1, "OnlineServer (%s): client connection closed", port_.c_str());
        return false;
    }
    if (got < 0) return false;
    // The answer starts as a copy of the request, so fields that no step below overwrites go back
    // to the client as they came. The sign is written anew because the copied one may be the very
    // thing that is wrong.
    answer_ = request_;
    SetMessageSign(answer_.data());
    // Points into payload_ or state_.packet instead of copying. Whatever Execute chooses must stay
    // unchanged until the second SendAll below.
    const std::vector<uint8_t>* payload = nullptr;
    if (!CheckMessageSign(request_.data())) {
        answer_[F::kAnswerCode] = kAnswerWrongSign;
        SetMessageCheck(answer_.data());
        LogRefused("received error sign", answer_.data());
    } else if (!CheckMessageCheck(request_.data())) {
        answer_[F::kAnswerCode] = kAnswerWrongCheck;
        SetMessageCheck(answer_.data());
        LogRefused("received error xor", answer_.data());
    } else {
        answer_[F::kAnswerCode] = kAnswerAccepted;
        const uint8_t command = request_[F::kCommand];
        switch (command) {
        // These four commands carry an id list, with its count in kArg2. It is read before Execute
        // so that the handlers find ids_ ready and the stream stands at the next header. A new
        // command with an id list must be added here as well.
        case CMD_BUTTON:
        case CMD_ALL_READINGS:
        case CMD_ONE_READING:
        case CMD_ONE_READING_BUTTON:
            if (!ReadIds(GetMessageInt(request_.data(), F::kArg2))) return false;
            break;
        default: break;
        }
        Execute(payload);
        // Set after Execute, since the check has to cover the answer code and values written
        // there.
        SetMessageCheck(answer_.data());
    }
    // The header goes first because it holds the payload's size, from which the client knows how
    // many bytes follow. An empty payload adds nothing to the stream.
    if (!SendAll(answer_.data(), kMessageHeaderSize)) return false;
    if (payload && !payload->empty() && !SendAll(payload->data(), payload->size())) return false;
    return true;
}

// Carries out one checked request. The answer code is already kAnswerAccepted on entry, so a case
// changes it only to refuse, and payload stays null for commands answered by the header alone.
void OnlineServerFn::Execute(const std::vector<uint8_t>*& payload) {
    const char* port = port_.c_str();
    uint8_t* a = answer_.data();
    const int32_t argA = GetMessageInt(request_.data(), F::kArg1);
    const int32_t argB = GetMessageInt(request_.data(), F::kArg2);
    const int32_t argC = GetMessageInt(request_.data(), F::kArg3);
    // Describes a payload in the header by size, CRC-32 and a third value whose meaning depends on
    // the command. It keeps the address of bytes, so callers must pass a vector that outlives
    // Execute, such as payload_ or state_.packet, never a local one.
    auto set_payload = [&](const std::vector<uint8_t>& bytes, int32_t third) {
        SetMessageInt(a, F::kAnswerValue, static_cast<int32_t>(bytes.size()));
        SetMessageInt(a, F::kCrc, static_cast<int32_t>(MessageCrc32(bytes.data(), bytes.size())));
        SetMessageInt(a, F::kSequence, third);
        payload = &bytes;
    };
    // Numbers the answer in the third value. The counter belongs to the connection: it starts at
    // 0, is shared by the commands that use this helper and begins again for the next client.
    auto counted_payload = [&](const std::vector<uint8_t>& bytes) {
        set_payload(bytes, answerCounter_++);
        app_log().Logf(1, "OnlineServer (%s): answer packet size = %dB", port, static_cast<int>(bytes.size()));
    };
    switch (request_[F::kCommand]) {
    case CMD_PING: app_log().Logf(1, "OnlineServer (%s): received CMD_PING", port); break;
    case CMD_SEND: {
        app_log().Logf(1, "OnlineServer (%s): received CMD_SEND", port);
        // A new packet is taken only when none is held. Until CMD_ACK clears it, a repeated
        // CMD_SEND, even from the next client, gets the same bytes and the same loss flag, so a
        // broken link does not lose the packet. An empty result is not held: the next CMD_SEND
        // asks the queue again, with no CMD_ACK between.
        if (state_.packet.empty()) {
            // These defaults also serve when no queue is installed: the packet stays empty, no
            // further data is noted and no loss is reported.
            bool noActual = true, lost = false;
            if (auto queue = CurrentOnlineQueue().Get()) queue->Pop(state_.packet, noActual, lost);
            state_.handedOut = !state_.packet.empty();
            state_.noFurtherData = noActual;
            state_.dataLost = lost;
        }
        // Here the third value is the loss flag, 1 or 0, not a running number.
        set_payload(state_.packet, state_.dataLost ? 1 : 0);
        app_log().Logf(1, "OnlineServer (%s): answer packet size = %dB", port, static_cast<int>(state_.packet.size()));
        break;
    }
    case CMD_ACK: {
        app_log().Logf(1, "OnlineServer (%s): received CMD_ACK", port);
        // The flag is cleared below, so the queue's Return() runs at most once for a packet. A
        // second CMD_ACK in a row takes the else branch and gets the refusal code.
        if (state_.handedOut) {
            if (auto queue = CurrentOnlineQueue().Get()) queue->Return();
        } else {
            // Only the packet this port handed out may be released. Refused,
            // so the client knows the packet it holds was not confirmed (an
            // engine started after it took that packet has none out).
            app_log().Logf(0, "OnlineServer (%s): CMD_ACK without a packet handed out, nothing released", port);
            a[F::kAnswerCode] = kAnswerUnknownCommand;
        }
        // Emptying the packet is what lets the next CMD_SEND take another one from the queue.
        state_.packet.clear();
        state_.handedOut = false;
        // "No more" only when nothing waits: packets queued behind the one
        // just released count even when no packet is being filled.
        bool more = !state_.noFurtherData;
        // The queue is asked only if the last take noted no further data. Otherwise the answer is
        // 1 at once, even if the queue is empty at this moment.
        if (!more)
            if (auto queue = CurrentOnlineQueue().Get()) more = queue->GetSize() > 0;
        SetMessageInt(a, F::kAnswerValue, more ? 1 : 0);
        app_log().Logf(1, "OnlineServer (%s): answer %s", port, more ? "queue not empty" : "queue empty");
        break;
    }
    case CMD_BUTTON: {
        const plat::FileTime end = EndTime(argC);
        // The text made for the end time is a temporary; it lives until the whole LogHex call is
        // over, so its c_str() may be passed here but not stored.
        app_log().LogHex(0, request_.data(), kMessageHeaderSize, "OnlineServer (%s): received CMD_BUTTON (%u) stop: %s",
                         port, static_cast<uint32_t>(argA), end == kOnlineNoEnd ? "-" : utils::FileTimeToText(end).c_str());
        listener_.Button(static_cast<uint32_t>(argA), ids_, end);
        LogHeader(0, "answer", a);
        break;
    }
    case CMD_LOG: {
        app_log().Logf(1, "OnlineServer (%s): received CMD_LOG", port);
        // payload_ is shared by several commands. Without this clear, and with no log source
        // installed, the client would receive the payload of an earlier answer.
        payload_.clear();
        if (auto source = online_log_source().Get()) source->RecentLines(payload_);
        set_payload(payload_, 0);
        app_log().Logf(1, "OnlineServer (%s): answer log size = %dB", port, static_cast<int>(payload_.size()));
        break;
    }
    case CMD_SIZE: {
        app_log().Logf(1, "OnlineServer (%s): received CMD_SIZE", port);
        uint64_t size = 0;
        if (auto queue = CurrentOnlineQueue().Get()) size = queue->GetSize();
        // The 64-bit size is split over two header fields: the low half in kAnswerValue, the high
        // half in kCrc, which holds no checksum for this command. A size of 4294967301 is sent as
        // 5 and 1.
        plat::store_le<uint32_t>(a + F::kAnswerValue, static_cast<uint32_t>(size));
        plat::store_le<uint32_t>(a + F::kCrc, static_cast<uint32_t>(size >> 32));
        app_log().Logf(1, "OnlineServer (%s): answer size = %lluB", port, static_cast<unsigned long long>(size));
        break;
    }
    case CMD_ACTUAL: {
        app_log().Logf(1, "OnlineServer (%s): received CMD_ACTUAL", port);
        payload_.clear();
        // The result is not looked at: an id that is unknown, or whose record fails, is answered
        // as accepted with a payload of size 0, and the client has to tell the case by that size.
        AddToActualAnswer(cells_, static_cast<uint32_t>(argA), payload_);
        counted_payload(payload_);
        break;
    }
    case CMD_BUTTON_GET: {
        app_log().Logf(1, "OnlineServer (%s): received CMD_BUTTON_GET", port);
        const int32_t state = listener_.GetButton();
        SetMessageInt(a, F::kAnswerValue, state);
        app_log().Logf(1, "OnlineServer (%s): answer %d", port, state);
        break;
    }
    case CMD_ALL_READINGS: {
        const plat::FileTime end = EndTime(argC);
        app_log().LogHex(0, request_.data(), kMessageHeaderSize, "OnlineServer (%s): received CMD_ALL_READINGS (%u) stop %s",
                         port, static_cast<uint32_t>(argA), end == kOnlineNoEnd ? "-" : utils::FileTimeToText(end).c_str());
        // Any nonzero first argument switches the readings on; 0 switches them off.
        listener_.AllReadings(argA != 0, ids_, end);
        LogHeader(0, "answer", a);
        break;
    }
    case CMD_ALL_READINGS_GET: {
        app_log().Logf(1, "OnlineServer (%s): received CMD_ALL_READINGS_GET", port);
        const int32_t on = listener_.IsAllReadingsOn() ? 1 : 0;
        SetMessageInt(a, F::kAnswerValue, on);
        app_log().Logf(1, "OnlineServer (%s): answer %d", port, on);
        break;
    }
    case CMD_ONE_READING:
        app_log().LogHex(0, request_.data(), kMessageHeaderSize, "OnlineServer (%s): received CMD_ONE_READING (%u)", port,
                         static_cast<uint32_t>(argA));
        // The first argument appears only in the log line; the listener gets just the id list.
        listener_.OneReading(ids_);
        LogHeader(0, "answer", a);
        break;
    case CMD_ONE_READING_BUTTON:
        app_log().LogHex(0, request_.data(), kMessageHeaderSize,
                         "OnlineServer (%s): received CMD_ONE_READING_BUTTON (%u)", port, static_cast<uint32_t>(argA));
        listener_.OneReadingButton(ids_);
        LogHeader(0, "answer", a);
        break;
    case CMD_SPEED: {
        // The second argument carries the bit pattern of a float, not a whole number: 0x42480000
        // means 50 Hz, where a numeric conversion would give 1112014848.
        const float speed = std::bit_cast<float>(static_cast<uint32_t>(argB));
        app_log().Logf(1, "OnlineServer (%s): received CMD_SPEED (%u, %gHz)", port, static_cast<uint32_t>(argA),
                       static_cast<double>(speed));
        if (!SignalAnalysis::is_entered_speed(speed)) {
            // Not a speed (NaN, infinite, negative, beyond any machine): the
            // processors would compute with it. Refused with the protocol's
            // one code for a request the engine does not carry out.
            a[F::kAnswerCode] = kAnswerUnknownCommand;
            // The check is set here already so that the logged answer shows it. HandleRequest sets
            // it again before sending.
            SetMessageCheck(a);
            LogRefused("refused CMD_SPEED: not a speed from 0 to 50000 Hz", a);
            break;
        }
        listener_.SetSpeed(static_cast<uint32_t>(argA), static_cast<double>(speed));
        break;
    }
    case CMD_VEXEL_SERIALIZED:
        app_log().Logf(1, "OnlineServer (%s): received CMD_VEXEL_SERIALIZED", port);
        // Unlike CMD_LOG and CMD_ACTUAL, payload_ is not cleared here and may still hold an
        // earlier answer, so the listener must replace its content, not append to it. The same
        // holds for CMD_VEXEL_COPIED and for text_ in CMD_VEXEL_TEXT.
        listener_.GetVexelSerialized(payload_);
        counted_payload(payload_);
        break;
    case CMD_VEXEL_COPIED:
        app_log().Logf(1, "OnlineServer (%s): received CMD_VEXEL_COPIED", port);
        listener_.GetVexelCopied(payload_);
        counted_payload(payload_);
        break;
    case CMD_VEXEL_TEXT:
        app_log().Logf(1, "OnlineServer (%s): received CMD_VEXEL_TEXT", port);
        listener_.GetVexelText(text_, argA);
        // Copied because payload must point to a byte vector. The size counts the characters only;
        // no terminating zero is sent.
        payload_.assign(text_.begin(), text_.end());
        counted_payload(payload_);
        break;
    // Unknown commands keep the connection open. No id list is read for them, so bytes that follow
    // the header are taken as the next request.
    default:
        a[F::kAnswerCode] = kAnswerUnknownCommand;
        SetMessageCheck(a);
        LogRefused("received unknown command", a);
        break;
    }
}

// Appends one record: name field, header, parameter block, data, in the order CheckConsistency
// reads them. It is all or nothing: on a failure out is cut back to its former length, so records
// already in it stay whole.
bool OnlineServerFn::AddToActualAnswer(const std::map<uint32_t, OnlineCell*>& cells, uint32_t id,
                                       std::vector<uint8_t>& out) {
    const size_t before = out.size();
    const auto it = cells.find(id);
    try {
        // Thrown and caught within this function, so an unknown id and a null cell take the same
        // path as a failure while copying.
        if (it == cells.end() || !it->second) throw std::runtime_error("unknown id");
        OnlineData& data = it->second->Data();
        // Held until the record is complete. The header, parameters and data must come from the
        // same moment, or the size in the header might not fit the bytes that follow.
        std::lock_guard guard(data.Lock());
        const std::string& name = data.Name();
        const size_t at = out.size();
        // The new room is filled with zeros and at most kNameField - 1 characters are copied, so
        // the name always ends with a zero, a long one being cut.
        out.resize(at + OnlineData::kNameField + MeasHeader::kSize, 0);
        std::copy_n(name.data(), std::min(name.size(), OnlineData::kNameField - 1), out.data() + at);
        // Works on a copy, so that the size can be set from the data actually sent without
        // changing the cell's own header.
        MeasHeader header = data.Header();
        header.dataSize = static_cast<uint32_t>(data.Data().size());
        uint8_t bytes[MeasHeader::kSize];
        header.ToBytes(bytes);
        std::copy_n(bytes, MeasHeader::kSize, out.data() + at + OnlineData::kNameField);
        out.insert(out.end(), data.ParamBlock().begin(), data.ParamBlock().end());
        out.insert(out.end(), data.Data().begin(), data.Data().end());
        return true;
    } catch (const std::exception&) {
        app_log().Logf(1, "AddToActualAnswer: error while adding record %d", static_cast<int>(id));
        out.resize(before);
        return false;
    }
}

// no program calls this: neither side of the link checks whole answers at run
// time; the fuzz target and the protocol tests hold the record layout to it
bool OnlineServerFn::CheckConsistency(const uint8_t* bytes, size_t size) {
    constexpr size_t kName = OnlineData::kNameField;
    constexpr size_t kHeader = MeasHeader::kSize;
    const char* const fn = "OnlineServerFn::CheckConsistency";
    size_t pos = 0;
    while (pos < size) {
        const auto at = static_cast<unsigned>(pos);
        if (size - pos < kName) {
            app_log().Logf(0, "%s: pos error 1, pos = 0x%x", fn, at);
            return false;
        }
        // The name field need not hold a terminator.
        const char* name = reinterpret_cast<const char*>(bytes + pos);
        // strnlen keeps the read within the field, and the copy gives strtol the terminator it
        // needs. Only leading digits count: "17 abc" gives 17, and a name without digits gives 0,
        // which then has to match the header's id.
        const std::string nameText(name, strnlen(name, kName));
        const auto nameId = static_cast<uint32_t>(std::strtol(nameText.c_str(), nullptr, 10));
        pos += kName;
        if (size - pos < kHeader) {
            app_log().Logf(0, "%s: pos error 2, pos = 0x%x", fn, static_cast<unsigned>(pos));
            return false;
        }
        const uint8_t* header = bytes + pos;
        // The header is read by fixed byte offsets: the id at 0, the two times at 4 and 12, the
        // data length at 57. A change to the layout written by MeasHeader::ToBytes must be
        // repeated here.
        if (plat::load_le<uint32_t>(header) != nameId) {
            app_log().Logf(0, "%s: id error, pos = 0x%x", fn, static_cast<unsigned>(pos));
            return false;
        }
        if (plat::load_le<int64_t>(header + 4) != plat::load_le<int64_t>(header + 12)) {
            app_log().Logf(0, "%s: time error, pos = 0x%x", fn, static_cast<unsigned>(pos));
            return false;
        }
        const uint32_t dataLength = plat::load_le<uint32_t>(header + 57);
        pos += kHeader;
        DataCellTypeParam params;
        StreamMem stream;
        // The length is capped to 32 bits before the cast; a plain cast of a larger remainder
        // would keep only its low half.
        const auto rest = static_cast<uint32_t>(std::min<size_t>(size - pos, UINT32_MAX));
        if (!stream.OpenReadOnly(bytes + pos, rest) || !params.Read(stream)) {
            app_log().Logf(0, "%s: deserialization error, pos = 0x%x, err = %d", fn, static_cast<unsigned>(pos),
                           static_cast<int>(stream.lastResult));
            return false;
        }
        const int64_t consumed = stream.Tell();
        // The bytes read must equal the size the parameters would have when written again, so a
        // block that reads well but has another length is refused.
        if (consumed != static_cast<int64_t>(params.GetSerializedSize())) {
            app_log().Logf(0, "%s: param_len error, pos = 0x%x, paramlen = %d, sizeof = %d", fn,
                           static_cast<unsigned>(pos), static_cast<int>(consumed),
                           static_cast<int>(params.GetSerializedSize()));
            return false;
        }
        if (consumed < 0 || static_cast<uint64_t>(consumed) > size - pos) {
            app_log().Logf(0, "%s: pos error 3, pos = 0x%x", fn, static_cast<unsigned>(pos));
            return false;
        }
        pos += static_cast<size_t>(consumed);
        // For example, 3 static values need a dataLength of exactly 24. The product is formed in
        // 64 bits, so a large count cannot wrap round to a small matching length. Other types have
        // only the bound check that follows.
        if (params.IsStaticType() && uint64_t{dataLength} != 8ull * params.GetStaticValueCount()) {
            app_log().Logf(0, "%s: Static datalen error, pos = 0x%x, paramlen = %d", fn, static_cast<unsigned>(pos),
                           static_cast<int>(dataLength));
            return false;
        }
        if (dataLength > size - pos) {
            app_log().Logf(0, "%s: pos error 4, pos = 0x%x", fn, static_cast<unsigned>(pos));
            return false;
        }
        pos += dataLength;
    }
    return true;
}

// ---- listener ----

OnlineServerTcp::OnlineServerTcp(std::string port, const std::map<uint32_t, OnlineCell*>& cells,
                                 IOnlineServerCmdsListener& listener)
    : port_(std::move(port)), cells_(cells), listener_(listener) {
    // The whole text must be a number up to 65535: "80x" leaves end at the x, and "65536" is too
    // large. An empty text needs its own test, since strtoul would leave end at the terminator and
    // give 0, which is a valid request for a port chosen by the system.
    const char* p = port_.c_str();
    char* end = nullptr;
    const unsigned long number = std::strtoul(p, &end, 10);
    if (port_.empty() || *end != '\0' || number > 65535) {
        app_log().Logf(0, "OnlineServer (%s): getaddrinfo failed with error: %d %s", p, EINVAL, std::strerror(EINVAL));
        throw std::runtime_error("getaddrinfo failed");
    }
    socket_ = std::make_unique<utils::Socket>("OnlineServer " + port_);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(number));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Names the stage in progress, so that one handler can log and throw the right text. A failure
    // to set the option below still counts as "socket failed".
    const char* step = "socket";
    try {
        socket_->Create(AF_INET, SOCK_STREAM);
        const int on = 1;
        // Lets a restarted engine bind its port again while connections of the previous run still
        // linger in TIME_WAIT.
        socket_->SetOpt(SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
        step = "bind";
        socket_->Bind(reinterpret_cast<const sockaddr*>(&address), sizeof address);
        step = "listen";
        socket_->Listen();
    } catch (const utils::SocketError& e) {
        app_log().Logf(0, "OnlineServer (%s): %s failed with error: %d %s", p, step, e.Code(), std::strerror(e.Code()));
        throw std::runtime_error(std::string(step) + " failed");
    }
    // Asks the system for the port really bound, which differs from the requested number when that
    // is 0. If the call fails, boundPort_ stays 0.
    sockaddr_in bound{};
    socklen_t length = sizeof bound;
    if (::getsockname(socket_->Handle(), reinterpret_cast<sockaddr*>(&bound), &length) == 0)
        boundPort_ = ntohs(bound.sin_port);
    // Started only when the socket listens. The throws above therefore happen before a thread
    // exists, which matters because the destructor does not run for a constructor that throws.
    thread_.Start([this] { Run(); });
    app_log().Logf(0, "OnlineServer (%s): running", p);
}

OnlineServerTcp::~OnlineServerTcp() {
    app_log().Logf(0, "OnlineServer (%s): destroying", port_.c_str());
    // The stop request precedes the shutdown, so that Run, when its Accept fails, finds
    // ShouldRun() false and leaves without logging an error. connection_ is touched here only
    // after the join, when Run can no longer replace it.
    thread_.RequestStop();
    socket_->Shutdown();
    thread_.Stop(plat::kInfinite);
    connection_.reset();
    socket_->Close();
    app_log().Logf(0, "OnlineServer (%s): destroyed", port_.c_str());
}

// Accepts one peer after another on the listener's thread. An admitted client takes the place of
// the current one, even if that is still connected, so a client that comes back need not wait for
// its dead connection to be noticed.
void OnlineServerTcp::Run() {
    const char* p = port_.c_str();
    while (thread_.ShouldRun()) {
        sockaddr_in peer{};
        socklen_t length = sizeof peer;
        std::unique_ptr<utils::Socket> client;
        try {
            client = socket_->Accept(reinterpret_cast<sockaddr*>(&peer), &length);
        } catch (const utils::SocketError& e) {
            if (!thread_.ShouldRun()) break;
            app_log().Logf(0, "OnlineServer (%s): accept failed with error: %d %s", p, e.Code(), std::strerror(e.Code()));
            // A listener that fails at once would otherwise spin.
            thread_.WaitStop(100);
            continue;
        }
        // A peer accepted during the stop is dropped here; its socket goes with client and no new
        // connection is started.
        if (!thread_.ShouldRun()) break;
        char text[INET_ADDRSTRLEN] = "?";
        ::inet_ntop(AF_INET, &peer.sin_addr, text, sizeof text);
        const char* refused = nullptr;
        if (!is_local_peer(peer.sin_family, ntohl(peer.sin_addr.s_addr))) {
            refused = "a peer that is not local";
        } else {
            // Only the service may drive the engine: another local user could
            // take the link over and acknowledge away queued readings.
            const auto verdict = users_.Check(client->Handle());
            // Only Allowed lets a peer in. A check that cannot name the owner refuses as well; the
            // two texts differ just for the log.
            if (verdict == utils::PeerUsers::Verdict::OtherUser) refused = "a peer of another user";
            else if (verdict != utils::PeerUsers::Verdict::Allowed) refused = "a peer whose owner is unknown";
        }
        // Refusal comes before connection_ is touched, so a refused peer cannot cut off the client
        // being served.
        if (refused) {
            const auto decision = state_.badInputLog.Take(plat::tick_count());
            if (decision.suppressed)
                app_log().Logf(0, "OnlineServer (%s): %u more refused", p, unsigned(decision.suppressed));
            if (decision.log) app_log().Logf(0, "OnlineServer (%s): refused %s (ip: %s)", p, refused, text);
            continue;  // the socket closes with client
        }
        app_log().Logf(0, "OnlineServer (%s): accepted (ip: %s)", p, text);
        try {
            // Answers go out at once: every exchange waits for the one before.
            const int on = 1;
            // An answer with a payload is sent in two parts. Without this option the second part
            // could be held back until the peer acknowledges the first.
            client->SetOpt(IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
        } catch (const utils::SocketError&) {
            // Logged by the socket; the connection still works, only slower.
        }
        // The assignment below would not do alone: it builds the new connection, and starts its
        // thread, before it destroys the old one, so two threads would use state_ at once.
        connection_.reset();  // joins the previous client before the new one touches the state
        connection_ = std::make_unique<OnlineServerFn>(std::move(client), port_, state_, cells_, listener_);
    }
    connection_.reset();
}

bool is_local_peer(int family, uint32_t address) { return family == AF_INET && (address >> 24) == 127; }

// The server returned is already listening. A port text that is not valid, or a failed bind,
// leaves here as the constructor's std::runtime_error, not as a null pointer.
std::unique_ptr<OnlineServer> OnlineServerTcpMaker::Create(const std::string& port,
                                                           const std::map<uint32_t, OnlineCell*>& cells,
                                                           IOnlineServerCmdsListener& listener) {
    return std::make_unique<OnlineServerTcp>(port, cells, listener);
}

} // namespace k2200
