// A discovery answer of a Wendle wireless device, as one UDP datagram. An
// accepted answer has exactly 228 bytes, at most six channels and an address
// of four numbers.
#include <cstdint>

#include "engine/sources/wendle/WendleProtocol.h"
#include "fuzz/FuzzSupport.h"
#include "system/utils/UtilsError.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::quiet_log();
    // The seeds carry this key in their first word.
    constexpr uint32_t kKey = 0x57E1D001u;
    uint32_t serial = 0;
    WendleDeviceInfo info;
    try {
        if (!k2200::wendle::ParseDiscoveryAnswer(data, size, kKey, serial, info)) {
            if (size == k2200::wendle::kDiscoveryAnswerBytes) fuzz::fail("a whole answer was refused without error");
            return 0;
        }
    } catch (const utils::UtilsError&) {
        return 0;
    }
    if (size != k2200::wendle::kDiscoveryAnswerBytes) fuzz::fail("an answer of another length was accepted");
    if (info.ChannelCount() > k2200::wendle::kMaxDeviceChannels) fuzz::fail("more than six channels accepted");
    int dots = 0;
    for (char c : info.address) dots += c == '.';
    if (dots != 3) fuzz::fail("the address is not four numbers");
    return 0;
}
