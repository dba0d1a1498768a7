#include "server/commands/CommandTable.h"

#include "platform/ByteOrder.h"
#include "server/host/ServiceLog.h"

namespace k2200::service {

bool IsPolledCommand(int32_t code) { return code == 7 || code == 19 || code == 38 || code == 40; }
bool IsQuietAnswer(int32_t code) { return code == 7 || code == 19; }

bool DispatchRequest(const CommandTable& table, int client, const std::vector<uint8_t>& payload, int32_t& code,
                     CommandAnswer& answer, const std::atomic<bool>* stop) {
    answer = CommandAnswer{};
    if (payload.size() < 4) {
        WriteLog("C%04d: small datasize: %d!", client, int(payload.size()));
        return false;
    }
    CommandRequest request;
    request.client = client;
    request.stop = stop;
    request.code = code = plat::load_le<int32_t>(payload.data());
    if (payload.size() > 4) {
        request.data = payload.data() + 4;
        request.length = payload.size() - 4;
    }
    if (!IsPolledCommand(code)) WriteLog("C%04d: CMD %d (%d)", client, code, int(request.length));
    const CommandHandler* handler = table.Find(code);
    if (!handler) {
        WriteLog("C%04d: Unknown cmd", client);
        answer.result = kResultUnknown;
        return true;
    }
    try {
        (*handler)(request, answer);
    } catch (...) {
        return false;
    }
    return true;
}

std::vector<uint8_t> AnswerPayload(const CommandAnswer& answer) {
    std::vector<uint8_t> out(4 + answer.data.size());
    plat::store_le<int32_t>(out.data(), answer.result);
    if (!answer.data.empty()) std::copy(answer.data.begin(), answer.data.end(), out.begin() + 4);
    return out;
}

} // namespace k2200::service
