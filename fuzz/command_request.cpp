// One request payload through the command table of the file and unit
// commands (CommandFixture.h).
#include <cstdint>
#include <vector>

#include "fuzz/CommandFixture.h"
#include "fuzz/FuzzSupport.h"
#include "server/commands/CommandTable.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::quiet_log();
    static fuzz::CommandFixture fixture;
    const std::vector<uint8_t> payload(data, data + size);
    int32_t code = 0;
    k2200::service::CommandAnswer answer;
    if (k2200::service::DispatchRequest(fixture.table, 1, payload, code, answer)) {
        if (answer.result < 0 || answer.result > 7) fuzz::fail("a result code outside the protocol");
        (void)k2200::service::AnswerPayload(answer);
    }
    return 0;
}
