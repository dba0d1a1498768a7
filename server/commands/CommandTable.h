#pragma once
// The command server's requests and answers, and the table of commands.
// Request payload: int32 command code, then the command's data. Answer
// payload: int32 result code, then the answer data. Every command starts with
// result 2 and no data; a command that throws ends its connection unanswered.
#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace k2200::service {

enum CommandResult : int32_t {
    kResultDone = 0,
    kResultUnknown = 1,
    kResultFailed = 2,
    kResultCannotCreate = 3,
    kResultCannotOpen = 4,
    kResultProgramTimeout = 5,
    kResultEngineUnavailable = 6,
    kResultClockNotSet = 7,
};

// The most data that a streamed request (beyond its head) or a streamed
// answer carries: clients tell sizes as signed 32-bit values, so a file of
// 2 GiB or more is refused with result 2.
inline constexpr uint64_t kMaxStreamedBytes = 0x7FFFFFFFu;

// The rest of a request's data, still arriving when its command starts (a
// command registered to start early): read in pieces; the read that ends it
// checks the block's CRC.
class RequestStream {
public:
    virtual ~RequestStream() = default;
    virtual uint64_t Left() const = 0;
    // The next count bytes (at most Left()). False when the connection failed
    // or the CRC did not match: the connection then ends without an answer.
    virtual bool Read(uint8_t* buffer, size_t count) = 0;
};

struct CommandRequest {
    int client = 0;            // connection number, for "C%04d: " lines
    int32_t code = 0;
    const uint8_t* data = nullptr; // null when the payload held the code alone
    size_t length = 0;             // of data, the bytes in hand
    // The data after those `length` bytes when the command started early; the
    // request's data length is length + more->Left().
    RequestStream* more = nullptr;
    // Set when the server stops: long waits of a command end early.
    const std::atomic<bool>* stop = nullptr;
};

// Answer data read from where it lies while it is sent, not held: `size`
// bytes that read(offset, buffer, count) gives; `crc` is the CRC-32 of the
// whole answer payload (the result code in front) from a first pass. When a
// read fails or the bytes differ from the first pass, the connection ends
// before the block is complete.
struct AnswerStream {
    uint64_t size = 0;
    uint32_t crc = 0;
    std::function<bool(uint64_t offset, uint8_t* buffer, size_t count)> read;
};

struct CommandAnswer {
    int32_t result = kResultFailed;
    std::vector<uint8_t> data; // empty: the result code alone is answered
    std::shared_ptr<const AnswerStream> stream; // answer data instead of `data`
    // Runs once the answer was sent, whatever the send gave.
    std::function<void()> afterSend;
};

// Makes the answer's data the `size` bytes of read, taken in a first pass for
// the CRC with the answer's result code as it is now. False (nothing set) when
// a piece could not be read.
bool SetAnswerStream(CommandAnswer& answer, uint64_t size,
                     std::function<bool(uint64_t offset, uint8_t* buffer, size_t count)> read);

using CommandHandler = std::function<void(const CommandRequest&, CommandAnswer&)>;

class CommandTable {
public:
    // Adds or replaces the command of a code.
    void Register(int32_t code, CommandHandler handler) {
        handlers_[code] = std::move(handler);
        early_.erase(code);
    }
    // A command that starts as soon as the first `head` bytes of its data are
    // in; the rest comes through CommandRequest::more. Shorter data arrives whole.
    void RegisterEarly(int32_t code, size_t head, CommandHandler handler) {
        handlers_[code] = std::move(handler);
        early_[code] = head;
    }
    const CommandHandler* Find(int32_t code) const {
        const auto it = handlers_.find(code);
        return it == handlers_.end() ? nullptr : &it->second;
    }
    std::optional<size_t> EarlyHead(int32_t code) const {
        const auto it = early_.find(code);
        return it == early_.end() ? std::nullopt : std::optional<size_t>(it->second);
    }
    bool HasEarly() const { return !early_.empty(); }

private:
    std::map<int32_t, CommandHandler> handlers_;
    std::map<int32_t, size_t> early_;
};

// Codes that clients poll: no "CMD" line; 7 and 19 also no answer lines.
bool IsPolledCommand(int32_t code);
bool IsQuietAnswer(int32_t code);

// Decodes one request payload, runs its command and builds the answer
// payload. False (nothing to answer, the connection ends) when the payload is
// shorter than 4 bytes or the command threw. Logs the "C%04d: CMD" and
// "Unknown cmd" lines.
bool DispatchRequest(const CommandTable& table, int client, const std::vector<uint8_t>& payload, int32_t& code,
                     CommandAnswer& answer, const std::atomic<bool>* stop = nullptr);
// The same for a command started early: `payload` holds the code and the head
// of the data, `more` the rest.
bool DispatchEarly(const CommandTable& table, int client, const std::vector<uint8_t>& payload, RequestStream& more,
                   int32_t& code, CommandAnswer& answer, const std::atomic<bool>* stop = nullptr);

// The answer payload: result code, then the data (a stream's read whole; an
// empty payload when that read fails).
std::vector<uint8_t> AnswerPayload(const CommandAnswer& answer);
// The answer's data length, a stream's included.
uint64_t AnswerDataSize(const CommandAnswer& answer);

} // namespace k2200::service
