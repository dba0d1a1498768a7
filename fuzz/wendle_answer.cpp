// What a Wendle device answers over its link: the first byte picks the part
// (0 answer header, 1 battery status, 2 configuration text read back, 3 a data
// packet with a channel set taken from the next bytes); the rest is the input.
#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "core/recordings/SignalSourceSetup.h"
#include "engine/sources/wendle/WendleProtocol.h"
#include "fuzz/FuzzSupport.h"
#include "system/utils/ByteBuffer.h"
#include "system/utils/SystemHelpers.h"
#include "system/utils/UtilsError.h"

using namespace k2200::wendle;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::quiet_log();
    if (size < 1) return 0;
    // Any byte value picks a part, as 7 gives 7 % 4 = 3. An input of one byte leaves rest empty,
    // so parts 0 to 2 also run on no data at all.
    const uint8_t part = data[0] % 4;
    const std::vector<uint8_t> rest(data + 1, data + size);
    switch (part) {
    case 0: {
        utils::ByteBuffer reader;
        reader.bytes = rest;
        uint32_t parameter = 0, length = 0;
        try {
            // A UtilsError is a proper refusal of the header and ends the case quietly. An
            // exception of another type would leave the target and count as a crash.
            CheckPacket(reader, "Wendle 1", "CMD", 0x57E1D001u, ANS_BATTERY_STATUS_DONE, &parameter, &length);
        } catch (const utils::UtilsError&) {
        }
        break;
    }
    case 1: {
        const BatteryStatus s = ParseBatteryStatus(rest);
        const int32_t level = BatteryLevel(s);
        if (level < 0 || level > 100) fuzz::fail("battery level outside 0-100");
        if (BatteryStatusText(s.words[0], s).empty()) fuzz::fail("empty battery line");
        break;
    }
    case 2: {
        const std::string text(rest.begin(), rest.end());
        // The word given as the password may also stand in the input text, and the loop below
        // requires that no returned line still shows it.
        const auto lines = ReadBackConfigLines("Wendle 1", text, "secret");
        if (lines.empty()) fuzz::fail("no read-back line");
        for (const auto& line : lines)
            if (line.find("secret") != std::string::npos) fuzz::fail("the password reached a log line");
        break;
    }
    case 3: {
        if (rest.size() < 2) return 0;
        // Channel set: device channel count and the four sensors' channels.
        k2200::SignalSourceSetup setup;
        WendleDeviceInfo device;
        // Gives 0 to 8, so counts above the six channel factors filled below are tried too.
        device.words[2] = rest[0] % 9;
        // One byte drives factors, AC flags and sensor channels. With rest[1] = 44 the factors are
        // 44 % 5 = 4, so 300; AC is on for channels 2 and 3; sensor 0 reads channel (44 >> 2) % 7
        // = 4. Zero and negative factors occur as well.
        for (size_t i = 0; i < 6; ++i) device.channelFactors[i] = static_cast<float>(rest[1] % 5) * 100.0f - 100.0f;
        for (uint32_t c = 0; c < 4; ++c) {
            setup.settings.acEnabled[c] = (rest[1] >> c) & 1;
            setup.sensors[c].sourceType = k2200::Sensor::kSourceDevice;
            setup.sensors[c].sourceChannel = (rest[1] >> (c + 2)) % 7;
        }
        const ChannelPlan plan = BuildChannelPlan(setup, device);
        PacketConverter converter;
        converter.Prepare(plan, setup);
        std::vector<uint8_t> packet(rest.begin() + 2, rest.end());
        // Cut or padded with zeros to the exact packet size, so a refusal by Convert cannot be
        // blamed on the length.
        packet.resize(converter.PacketBytes(), 0);
        std::vector<uint8_t> block(converter.BlockBytes());
        if (!converter.Convert(packet.data(), packet.size(), block.data(), block.size()))
            fuzz::fail("a packet of the right size was refused");
        // The block ends in a 16-byte head whose last byte is the XOR of the 15 before it.
        const uint8_t* head = block.data() + block.size() - 16;
        if (head[0] != 'Q' || head[1] != 'R' || head[2] != '7') fuzz::fail("no sign in the head");
        if (utils::ComputeXorChecksum(head, 15) != head[15]) fuzz::fail("bad XOR byte");
        if (converter.Convert(packet.data(), packet.size() - 1, block.data(), block.size()))
            fuzz::fail("a short packet was taken");
        break;
    }
    }
    return 0;
}
