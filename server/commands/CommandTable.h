#pragma once
// The command server's requests and answers, and the table of commands.
// Request payload: int32 command code, then the command's data. Answer
// payload: int32 result code, then the answer data. Every command starts with
// result 2 and no data; a command that throws ends its connection unanswered.
#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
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

struct CommandRequest {
    int client = 0;            // connection number, for "C%04d: " lines
    int32_t code = 0;
    const uint8_t* data = nullptr; // null when the payload held the code alone
    size_t length = 0;
    // Set when the server stops: long waits of a command end early.
    const std::atomic<bool>* stop = nullptr;
};

struct CommandAnswer {
    int32_t result = kResultFailed;
    std::vector<uint8_t> data; // empty: the result code alone is answered
    // Runs once the answer was sent, whatever the send gave.
    std::function<void()> afterSend;
};

using CommandHandler = std::function<void(const CommandRequest&, CommandAnswer&)>;

class CommandTable {
public:
    // Adds or replaces the command of a code.
    void Register(int32_t code, CommandHandler handler) { handlers_[code] = std::move(handler); }
    const CommandHandler* Find(int32_t code) const {
        const auto it = handlers_.find(code);
        return it == handlers_.end() ? nullptr : &it->second;
    }

private:
    std::map<int32_t, CommandHandler> handlers_;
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

// The answer payload: result code, then the data.
std::vector<uint8_t> AnswerPayload(const CommandAnswer& answer);

} // namespace k2200::service
