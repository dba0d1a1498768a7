#pragma once
// What crosses the wire between the program and a Wendle wireless device:
// request and answer headers, the commands, their payloads, the discovery
// answer, the configuration text and the conversion of one data packet into
// one block in the board frame format. Every field is a little-endian 32-bit
// word. Nothing here owns a socket: the source and the pool do the traffic.
#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "settings/instrument/WendlePool.h"

namespace utils {
class ByteBuffer;
}

namespace k2200 {
struct SignalSourceSetup;
class SampleEncoderPcm;
}

namespace k2200::wendle {

// Command codes.
inline constexpr uint32_t CMD_PARAM = 1;
inline constexpr uint32_t CMD_CONFIGURATION_SET = 2;
inline constexpr uint32_t CMD_SCAN_SENSORS_START = 3;
inline constexpr uint32_t CMD_SCAN_SENSORS_STOP = 4;
inline constexpr uint32_t CMD_SET_CFG_FROM_JSON = 5;
inline constexpr uint32_t CMD_GET_CFG_TO_JSON = 6;
inline constexpr uint32_t CMD_BATTERY_STATUS_READ = 13;
// Answer codes.
inline constexpr uint32_t ANS_PARAM = 0x81;
inline constexpr uint32_t ANS_CONFIGURATION_DONE = 0x82;
inline constexpr uint32_t ANS_SCAN_SENSORS_READY = 0x73;
inline constexpr uint32_t ANS_SET_CFG_FROM_JSON_DONE = 0x95;
inline constexpr uint32_t ANS_GET_CFG_TO_JSON_DONE = 0x96;
inline constexpr uint32_t ANS_BATTERY_STATUS_DONE = 0x8D;

inline constexpr size_t kHeaderBytes = 16;
inline constexpr size_t kDiscoveryAnswerBytes = 228;
inline constexpr size_t kPasswordFieldBytes = 128;
inline constexpr size_t kBatteryWords = 17;
// The device describes at most six channels (six factors in its answer).
inline constexpr uint32_t kMaxDeviceChannels = 6;
// The list entry of the digital input.
inline constexpr uint32_t kDigitalEntry = 5;
// One data packet fills one block of this many groups of 8 sample times.
inline constexpr uint32_t kGroupsPerBlock = 1024;
inline constexpr uint32_t kSamplesPerBlock = 8 * kGroupsPerBlock;
inline constexpr uint16_t kDiscoveryPort = 5000;
// Full scale of the block samples in mV (3-byte codes).
inline constexpr double kFullScale = 13800.0;
// The largest payload an answer may announce, by answer code: larger lengths
// fail the command (a wrong or hostile length never sizes a buffer).
size_t PayloadCap(uint32_t answerCode);

// The two packet keys, which come from settings. Empty when both are set and
// differ; otherwise the line that names what is missing.
std::string KeysProblem(const std::optional<uint32_t>& commandKey, const std::optional<uint32_t>& jsonKey);

// ---- requests ----
std::vector<uint8_t> BuildRequest(uint32_t key, uint32_t command, uint32_t parameter, uint32_t lengthWord,
                                  const std::vector<uint8_t>& payload = {});
// The 12-byte discovery request: 1, 1, 0 (no key).
std::vector<uint8_t> BuildParamRequest();
std::vector<uint8_t> BuildScanStartPacket(uint32_t commandKey, uint32_t samplesPerBlock);
std::vector<uint8_t> BuildScanStopPacket(uint32_t commandKey);
std::vector<uint8_t> BuildBatteryStatusReadPacket(uint32_t commandKey);

// Checks an answer header at the reader's position (left behind word 3).
// Throws utils::UtilsError naming the source, the packet and the received
// word; the expected key is never written anywhere.
void CheckPacket(utils::ByteBuffer& reader, const std::string& source, const std::string& packet,
                 uint32_t expectedKey, uint32_t expectedCode, uint32_t* parameter, uint32_t* length);

// ---- channel configuration ----
// The device channel list: one entry per device channel used (list order),
// then the digital entry 5. map[c] is the entry of enabled channel c.
struct ChannelPlan {
    std::vector<uint32_t> list;
    std::vector<double> scales;
    std::array<uint32_t, 4> map{};
    uint32_t DeviceEntries() const { return list.empty() ? 0 : static_cast<uint32_t>(list.size() - 1); }
};
// The sensor's source range for a device channel: C / 489 for channel 0,
// C / 154 for channels 1 and 2, 1 otherwise (C the largest board value in mV).
double SourceRange(uint32_t deviceChannel);
// Builds the list from the enabled channels whose sensors come from a device
// channel below the device's channel count (at most six); the other enabled
// channels are switched off in the setup.
ChannelPlan BuildChannelPlan(SignalSourceSetup& setup, const WendleDeviceInfo& device);
std::vector<uint8_t> BuildConfigurationPacket(uint32_t commandKey, int32_t fs, const ChannelPlan& plan);

// ---- battery status ----
struct BatteryStatus {
    std::array<uint32_t, kBatteryWords> words{};
    uint32_t FirmwareVersion() const { return words[0]; }
    float Float(size_t i) const;
    int32_t Int(size_t i) const { return static_cast<int32_t>(words[i]); }
};
// Missing words read 0.
BatteryStatus ParseBatteryStatus(const std::vector<uint8_t>& payload);
// "cmdBatteryStatusDone: _CmdParam = ..." with every labelled value.
std::string BatteryStatusText(uint32_t parameter, const BatteryStatus& status);
// The relative capacity as whole percent, 0 to 100 (0 for NaN or infinity).
int32_t BatteryLevel(const BatteryStatus& status);

// ---- configuration text ----
std::string FormatFirmwareVersion(uint32_t version);
std::string FormatSerialNumber(uint32_t serial);
// The configuration text written to the device; the password is escaped as
// a JSON string so that it cannot add members.
std::string ConfigJsonText(uint32_t firmwareVersion, uint32_t serial, const std::string& password);
// A device text fit for the log: the value of "Password_w" and every
// occurrence of the password are replaced by asterisks.
std::string MaskDeviceText(const std::string& text, const std::string& password);
std::vector<uint8_t> BuildSetConfigJsonPacket(uint32_t jsonKey, const std::string& text);
std::vector<uint8_t> BuildGetConfigJsonPacket(uint32_t jsonKey, const std::string& password);
// The log lines (after the "SignalSourceWendle <name>: " prefix where the
// line has one) for a configuration text read back from the device.
std::vector<std::string> ReadBackConfigLines(const std::string& sourceName, const std::string& text,
                                             const std::string& password);

// ---- discovery ----
// Reads a discovery answer of exactly 228 bytes: false for another length;
// throws utils::UtilsError for a wrong key or code. A channel count above six
// is cut to six.
bool ParseDiscoveryAnswer(const uint8_t* data, size_t size, uint32_t commandKey, uint32_t& serial,
                          WendleDeviceInfo& info);

// ---- data packets ----
// Words of one data packet for E device channels and S sample times.
size_t DataPacketWords(uint32_t deviceEntries, uint32_t samplesPerBlock);

// Turns data packets into blocks: 1024 groups of 8 sample times of the
// enabled channels with their tacho byte, then the 16-byte frame head.
class PacketConverter {
public:
    PacketConverter();
    ~PacketConverter();
    PacketConverter(const PacketConverter&) = delete;
    PacketConverter& operator=(const PacketConverter&) = delete;

    // The plan and the (already corrected) enabled flags of the setup.
    void Prepare(const ChannelPlan& plan, const SignalSourceSetup& setup);
    size_t PacketBytes() const { return 4 * DataPacketWords(entries_, kSamplesPerBlock); }
    // The block size the prepared channels give.
    size_t BlockBytes() const;
    // Fills the block from one packet of PacketBytes(); false when the sizes
    // do not match. A non-finite float or scale, or a scale of 0, gives the
    // sample 0; samples beyond full scale are limited.
    bool Convert(const uint8_t* packet, size_t packetBytes, uint8_t* block, size_t blockSize);

private:
    uint32_t entries_ = 0;
    std::vector<double> scales_;
    std::vector<uint32_t> channelEntries_;  // per enabled channel in order
    std::vector<double> values_;
    std::array<uint8_t, 16> head_{};
    std::unique_ptr<SampleEncoderPcm> encoder_;
};

} // namespace k2200::wendle
