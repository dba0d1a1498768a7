// One request payload through the command table of the file and unit
// commands (CommandFixture.h). A command that starts early (Send File) runs a
// second time as the server starts it: the head in hand, the rest read in
// pieces of a stream.
#include <algorithm>
#include <cstdint>
#include <string_view>
#include <vector>

#include "fuzz/CommandFixture.h"
#include "fuzz/FuzzSupport.h"
#include "platform/ByteOrder.h"
#include "server/commands/CommandTable.h"

namespace {
// The rest of a request from memory, in the pieces the command asks for.
class RequestRestInMemory : public k2200::service::RequestStream {
public:
    RequestRestInMemory(const uint8_t* data, size_t size) : data_(data), left_(size) {}
    uint64_t Left() const override { return left_; }
    bool Read(uint8_t* buffer, size_t count) override {
        if (count > left_) fuzz::fail("a read past the request's end");
        std::copy(data_, data_ + count, buffer);
        data_ += count;
        left_ -= count;
        return true;
    }

private:
    const uint8_t* data_;
    size_t left_;
};

void check_command_answer(const k2200::service::CommandAnswer& answer) {
    if (answer.result < 0 || answer.result > 7) fuzz::fail("a result code outside the protocol");
    const std::vector<uint8_t> payload = k2200::service::AnswerPayload(answer);
    const std::string_view secret = fuzz::CommandFixture::kSecret;
    if (std::search(payload.begin(), payload.end(), secret.begin(), secret.end()) != payload.end())
        fuzz::fail("a secret of the service handed out");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::quiet_log();
    static fuzz::CommandFixture fixture;
    const std::vector<uint8_t> payload(data, data + size);
    int32_t code = 0;
    k2200::service::CommandAnswer answer;
    if (k2200::service::DispatchRequest(fixture.table, 1, payload, code, answer)) check_command_answer(answer);
    if (size < 4) return 0;
    const auto head = fixture.table.EarlyHead(plat::load_le<int32_t>(data));
    if (!head || size - 4 <= *head) return 0;
    const std::vector<uint8_t> start(data, data + 4 + *head);
    RequestRestInMemory more(data + 4 + *head, size - 4 - *head);
    if (k2200::service::DispatchEarly(fixture.table, 1, start, more, code, answer)) check_command_answer(answer);
    return 0;
}
