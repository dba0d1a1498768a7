// Board answers as the board source takes them: the answer check, the setup
// and service answers, the hex dump of the log lines, and a command built
// from outside parameters.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "engine/sources/BoardPackets.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::quiet_log();
    using namespace BoardPackets;
    Packet answer{};
    std::copy_n(data, std::min<size_t>(size, answer.size()), answer.begin());
    (void)CheckAnswer(answer, kCmdSetup);
    const SetupAnswer setup = ParseSetupAnswer(answer);
    std::array<bool, 4> seen{};
    for (int32_t c : setup.channelMap) {
        if (c < 0 || c > 3 || seen[c]) std::abort();
        seen[c] = true;
    }
    (void)ParseServiceAnswer(answer);
    const std::span<const uint8_t> bytes(data, size);
    if (HexDump(bytes).size() != 1 + 3 * size) std::abort();
    // The rest of the input as parameters of a command of the length in byte 2.
    const uint8_t n = size > 2 ? data[2] : 0;
    const Packet command = MakeCommand(size > 0 ? data[0] : 0, n, size > 3 ? bytes.subspan(3) : bytes.subspan(0, 0));
    const uint8_t at = command[2];
    if (at < 3 || at > kFullLength || Xor(std::span<const uint8_t>(command.data(), at)) != command[at]) std::abort();
    return 0;
}
