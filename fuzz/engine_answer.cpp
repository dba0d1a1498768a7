// An answer of the engine protocol as the service's link client checks it:
// the 32-byte header (sign, check byte, answer code), the payload it announces
// (refused above the engine's packet capacity) and the payload's CRC-32.
#include <cstdint>
#include <cstring>

#include "fuzz/FuzzSupport.h"
#include "online/OnlineMessage.h"
#include "server/engine/EngineLink.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::quiet_log();
    if (size < k2200::kMessageHeaderSize) return 0;
    k2200::MessageHeader answer;
    std::memcpy(answer.data(), data, answer.size());
    if (k2200::service::CheckEngineAnswer(answer) != k2200::service::kLinkOk) return 0;
    size_t length = 0;
    uint32_t crc = 0;
    if (k2200::service::AnnouncedPayload(answer, length, crc) != k2200::service::kLinkOk) return 0;
    if (length > size_t(k2200::service::EngineLink::kPacketCapacity)) fuzz::fail("length above the capacity");
    const size_t rest = size - answer.size();
    if (length > rest) return 0; // the link would wait for more bytes
    (void)(k2200::MessageCrc32(data + answer.size(), length) == crc);
    return 0;
}
