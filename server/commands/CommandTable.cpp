#include "server/commands/CommandTable.h"

#include <algorithm>

#include "online/OnlineMessage.h"
#include "platform/ByteOrder.h"
#include "server/commands/CommandSocket.h"
#include "server/host/ServiceLog.h"

namespace k2200::service {

bool IsPolledCommand(int32_t code) { return code == 7 || code == 19 || code == 38 || code == 40; }
bool IsQuietAnswer(int32_t code) { return code == 7 || code == 19; }

namespace {

bool dispatch(const CommandTable& table, int client, const std::vector<uint8_t>& payload, RequestStream* more,
              int32_t& code, CommandAnswer& answer, const std::atomic<bool>* stop) {
    answer = CommandAnswer{};
    if (payload.size() < 4) {
        WriteLog("C%04d: small datasize: %d!", client, int(payload.size()));
        return false;
    }
    CommandRequest request;
    request.client = client;
    request.stop = stop;
    request.more = more;
    request.code = code = plat::load_le<int32_t>(payload.data());
    if (payload.size() > 4) {
        request.data = payload.data() + 4;
        request.length = payload.size() - 4;
    }
    const uint64_t dataLength = request.length + (more ? more->Left() : 0);
    if (!IsPolledCommand(code)) WriteLog("C%04d: CMD %d (%d)", client, code, int(dataLength));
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

uint8_t* result_bytes(int32_t result, uint8_t (&out)[4]) {
    plat::store_le<int32_t>(out, result);
    return out;
}

} // namespace

bool DispatchRequest(const CommandTable& table, int client, const std::vector<uint8_t>& payload, int32_t& code,
                     CommandAnswer& answer, const std::atomic<bool>* stop) {
    return dispatch(table, client, payload, nullptr, code, answer, stop);
}

bool DispatchEarly(const CommandTable& table, int client, const std::vector<uint8_t>& payload, RequestStream& more,
                   int32_t& code, CommandAnswer& answer, const std::atomic<bool>* stop) {
    return dispatch(table, client, payload, &more, code, answer, stop);
}

bool SetAnswerStream(CommandAnswer& answer, uint64_t size,
                     std::function<bool(uint64_t offset, uint8_t* buffer, size_t count)> read) {
    uint8_t head[4];
    uint32_t crc = MessageCrc32Update(0, result_bytes(answer.result, head), sizeof head);
    std::vector<uint8_t> piece(size_t(std::min<uint64_t>(size, kBlockPieceBytes)));
    for (uint64_t offset = 0; offset < size;) {
        const size_t count = size_t(std::min<uint64_t>(size - offset, piece.size()));
        if (!read(offset, piece.data(), count)) return false;
        crc = MessageCrc32Update(crc, piece.data(), count);
        offset += count;
    }
    auto stream = std::make_shared<AnswerStream>();
    stream->size = size;
    stream->crc = crc;
    stream->read = std::move(read);
    answer.data.clear();
    answer.stream = std::move(stream);
    return true;
}

uint64_t AnswerDataSize(const CommandAnswer& answer) {
    return answer.stream ? answer.stream->size : answer.data.size();
}

std::vector<uint8_t> AnswerPayload(const CommandAnswer& answer) {
    std::vector<uint8_t> out(size_t(4 + AnswerDataSize(answer)));
    plat::store_le<int32_t>(out.data(), answer.result);
    if (answer.stream) {
        if (answer.stream->size && !answer.stream->read(0, out.data() + 4, size_t(answer.stream->size))) return {};
    } else if (!answer.data.empty()) {
        std::copy(answer.data.begin(), answer.data.end(), out.begin() + 4);
    }
    return out;
}

} // namespace k2200::service
