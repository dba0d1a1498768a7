/*
 * Builds the word packets sent to a device and decodes the answers and sample packets that come
 * back. BuildRequest puts the 16-byte header in front of a payload, and CheckPacket reads the same
 * four words from an answer. For a measurement, BuildChannelPlan chooses the device channels,
 * BuildConfigurationPacket sends that list, and PacketConverter takes its entry numbers and
 * scales, so list order decides where Convert finds a channel's floats. The converter keeps the
 * prepared plan between packets, so Prepare must run before Convert and again after the plan
 * changes. The configuration text functions cut, escape and mask the device password.
 */
#include "engine/sources/wendle/WendleProtocol.h"

#include <json/json.h>

#include <cmath>
#include <sstream>

#include "core/json/Json.h"
#include "core/recordings/SampleEncoder.h"
#include "core/recordings/SignalSourceSetup.h"
#include "core/text/Format.h"
#include "platform/ByteOrder.h"
#include "system/utils/ByteBuffer.h"
#include "system/utils/SystemHelpers.h"
#include "system/utils/UtilsError.h"

namespace k2200::wendle {

namespace {

// Shifts instead of a memory copy keep the wire order independent of the host: 0x01020304 goes out
// as 04 03 02 01.
void put_u32(std::vector<uint8_t>& out, uint32_t v) {
    const uint8_t b[4] = {static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v >> 16),
                          static_cast<uint8_t>(v >> 24)};
    out.insert(out.end(), b, b + 4);
}

// Sends the bit pattern, not a converted number: 1.0f is 0x3F800000 and goes out as 00 00 80 3F.
void put_f32(std::vector<uint8_t>& out, float v) { put_u32(out, std::bit_cast<uint32_t>(v)); }

// A JSON string body: quotes, backslashes and control characters escaped.
std::string json_escape(const std::string& text) {
    std::string out;
    // The unsigned type matters: as a signed char, a UTF-8 byte of 0x80 or more would be negative,
    // pass the test for less than 0x20 and be escaped as a control character.
    for (const unsigned char ch : text) {
        if (ch == '"' || ch == '\\') {
            out += '\\';
            out += static_cast<char>(ch);
        } else if (ch < 0x20) {
            out += k2200::format("\\u%04x", ch);
        } else {
            out += static_cast<char>(ch);
        }
    }
    return out;
}

// The fixed length keeps the length of the password out of the masked text.
constexpr const char* kMask = "********";

} // namespace

// Battery answers may carry 17 words, 68 bytes, and the two configuration answers 1 MiB. Any other
// code gets 0, so a new answer with a payload needs its own case here.
size_t PayloadCap(uint32_t answerCode) {
    switch (answerCode) {
    case ANS_BATTERY_STATUS_DONE: return 4 * kBatteryWords;
    case ANS_SET_CFG_FROM_JSON_DONE:
    case ANS_GET_CFG_TO_JSON_DONE: return 1u << 20;
    default: return 0;
    }
}

std::string KeysProblem(const std::optional<uint32_t>& commandKey, const std::optional<uint32_t>& jsonKey) {
    if (!commandKey && !jsonKey) return "Wendle: the settings \"command_key\" and \"json_key\" are not set";
    if (!commandKey) return "Wendle: the setting \"command_key\" is not set";
    if (!jsonKey) return "Wendle: the setting \"json_key\" is not set";
    // The two tests above guarantee that both optionals hold a value here. The texts name the
    // settings and leave the key values out.
    if (*commandKey == *jsonKey) return "Wendle: the settings \"command_key\" and \"json_key\" must differ";
    return {};
}

// The length word is passed separately from the payload because the two may disagree:
// BuildGetConfigJsonPacket sends 128 payload bytes with a length word of 0.
std::vector<uint8_t> BuildRequest(uint32_t key, uint32_t command, uint32_t parameter, uint32_t lengthWord,
                                  const std::vector<uint8_t>& payload) {
    std::vector<uint8_t> out;
    out.reserve(kHeaderBytes + payload.size());
    put_u32(out, key);
    put_u32(out, command);
    put_u32(out, parameter);
    put_u32(out, lengthWord);
    out.insert(out.end(), payload.begin(), payload.end());
    return out;
}

// Cannot go through BuildRequest, which would add a key and a fourth word. The answer does carry
// the command key, and ParseDiscoveryAnswer checks it.
std::vector<uint8_t> BuildParamRequest() {
    std::vector<uint8_t> out;
    put_u32(out, 1);
    put_u32(out, 1);
    put_u32(out, 0);
    return out;
}

std::vector<uint8_t> BuildScanStartPacket(uint32_t commandKey, uint32_t samplesPerBlock) {
    std::vector<uint8_t> payload;
    put_u32(payload, samplesPerBlock);
    // Eight zero words follow the sample count, which makes the payload 9 words or 36 bytes.
    for (int i = 0; i < 8; ++i) put_u32(payload, 0);
    return BuildRequest(commandKey, CMD_SCAN_SENSORS_START, 2, static_cast<uint32_t>(payload.size()), payload);
}

std::vector<uint8_t> BuildScanStopPacket(uint32_t commandKey) {
    return BuildRequest(commandKey, CMD_SCAN_SENSORS_STOP, 2, 0);
}

std::vector<uint8_t> BuildBatteryStatusReadPacket(uint32_t commandKey) {
    return BuildRequest(commandKey, CMD_BATTERY_STATUS_READ, 6, 0);
}

// Consumes the 16 header bytes in order, so a payload can be read from the same reader straight
// afterwards. Both outputs may be null, and they stay unchanged when a wrong key or code throws.
void CheckPacket(utils::ByteBuffer& reader, const std::string& source, const std::string& packet,
                 uint32_t expectedKey, uint32_t expectedCode, uint32_t* parameter, uint32_t* length) {
    const uint32_t key = reader.ReadU32();
    if (key != expectedKey) {
        const std::string text =
            k2200::format("%s CheckPacket %s: wrong key 0x%x", source.c_str(), packet.c_str(), key);
        throw utils::UtilsError(text, text);
    }
    const uint32_t code = reader.ReadU32();
    if (code != expectedCode) {
        const std::string text = k2200::format("%s CheckPacket %s: wrong cmd 0x%x (expected 0x%x)", source.c_str(),
                                               packet.c_str(), code, expectedCode);
        throw utils::UtilsError(text, text);
    }
    const uint32_t p = reader.ReadU32();
    const uint32_t l = reader.ReadU32();
    if (parameter) *parameter = p;
    if (length) *length = l;
}

double SourceRange(uint32_t deviceChannel) {
    const double c = Sensor::MaxBoardMillivolts();
    if (deviceChannel == 0) return c / 489.0;
    if (deviceChannel == 1 || deviceChannel == 2) return c / 154.0;
    return 1.0;
}

// Changes the setup as well as returning the plan: the enabled flags it clears are read again by
// PacketConverter::Prepare, so this must run first on the same setup.
ChannelPlan BuildChannelPlan(SignalSourceSetup& setup, const WendleDeviceInfo& device) {
    ChannelPlan plan;
    // The limit of six also keeps k inside the six channel factors read below.
    const uint32_t count = std::min(device.ChannelCount(), kMaxDeviceChannels);
    for (uint32_t c = 0; c < 4; ++c) {
        if (!setup.settings.acEnabled[c]) continue;
        const Sensor& sensor = setup.sensors[c];
        const uint32_t k = sensor.sourceChannel;
        if (!sensor.IsFromSource() || k >= count) {
            setup.settings.acEnabled[c] = false;
            continue;
        }
        // Channels that share a device channel share one entry. If enabled channels 0 and 2 both
        // use device channel 1, the list becomes {1, 5}, there is one scale, and map[0] and map[2]
        // are both 0.
        size_t index = 0;
        while (index < plan.list.size() && plan.list[index] != k) ++index;
        if (index == plan.list.size()) {
            plan.list.push_back(k);
            // Convert divides by this scale, so a float becomes f * range / factor. With a factor
            // of 1 on device channel 0 the range is C / 489, and a float of 489 comes out as C.
            plan.scales.push_back(static_cast<double>(device.channelFactors[k]) / SourceRange(k));
        }
        plan.map[c] = static_cast<uint32_t>(index);
    }
    // Must stay last and has no scale: DeviceEntries() counts the list without it, and Convert
    // reads the digital float after the device channels. With no usable channel the list is just
    // {5}.
    plan.list.push_back(kDigitalEntry);
    return plan;
}

// The payload is 12 + 8 * d words, where d includes the digital entry: 11 leading words, eight
// blocks of d words and one closing word. For the list {1, 5}, d is 2 and the payload has 112
// bytes.
std::vector<uint8_t> BuildConfigurationPacket(uint32_t commandKey, int32_t fs, const ChannelPlan& plan) {
    const uint32_t d = static_cast<uint32_t>(plan.list.size());
    std::vector<uint8_t> payload;
    payload.reserve(48 + 32 * d);
    put_u32(payload, 640);
    for (int i = 0; i < 6; ++i) put_u32(payload, 0);
    put_u32(payload, 1);
    put_u32(payload, static_cast<uint32_t>(fs));
    put_u32(payload, 0);
    put_u32(payload, d);
    for (uint32_t k : plan.list) put_u32(payload, k);
    // The per-entry blocks come in a fixed order: the list, three of zeros, one of 1.0 floats,
    // three of zeros. Each needs exactly d words, or the words behind it shift.
    for (int block = 0; block < 3; ++block)
        for (uint32_t i = 0; i < d; ++i) put_u32(payload, 0);
    for (uint32_t i = 0; i < d; ++i) put_f32(payload, 1.0f);
    for (int block = 0; block < 3; ++block)
        for (uint32_t i = 0; i < d; ++i) put_u32(payload, 0);
    put_u32(payload, 1);
    return BuildRequest(commandKey, CMD_CONFIGURATION_SET, 2, static_cast<uint32_t>(payload.size()), payload);
}

// The words are stored as received, so whether one is a float or an integer is decided by the
// accessor that reads it.
float BatteryStatus::Float(size_t i) const { return std::bit_cast<float>(words[i]); }

BatteryStatus ParseBatteryStatus(const std::vector<uint8_t>& payload) {
    utils::ByteBuffer reader;
    reader.bytes = payload;
    BatteryStatus status;
    for (auto& w : status.words) w = reader.ReadU32();
    return status;
}

std::string BatteryStatusText(uint32_t parameter, const BatteryStatus& s) {
    std::ostringstream out;
    // Parameter 6 is the value BuildBatteryStatusReadPacket sends.
    out << "cmdBatteryStatusDone: _CmdParam = " << parameter
        << (parameter == 6 ? " (no power down), " : " (automatic power down!!!), ");
    out << "firmwareVersion = " << s.FirmwareVersion() << ", ";
    const struct {
        const char* label;
        size_t word;
    } floats[] = {{"cellVoltage", 1},        {"cellTemperature", 4}, {"remainingAbsoluteCap", 5},
                  {"timeToEmpty", 6},        {"remainingRelativeCap", 7}, {"timeToFull", 8},
                  {"fullCapacity", 9}};
    for (const auto& f : floats) out << f.label << " = " << s.Float(f.word) << ", ";
    const struct {
        const char* label;
        size_t word;
    } ints[] = {{"cycleCount", 10}, {"stateOfHealth", 11}, {"totalOperatingTime", 12}, {"wiFi_RSSI", 16}};
    for (const auto& i : ints) out << i.label << " = " << s.Int(i.word) << ", ";
    return out.str();
}

int32_t BatteryLevel(const BatteryStatus& status) {
    // Word 7 is the one BatteryStatusText labels remainingRelativeCap.
    const float v = status.Float(7);
    // Limited before the cast: a NaN or huge value must not become an
    // arbitrary integer on the status display.
    if (!std::isfinite(v) || v <= 0.0f) return 0;
    if (v >= 100.0f) return 100;
    // The cast drops the fraction, so 57.9 shows as 57 and 99.9 as 99.
    return static_cast<int32_t>(v);
}

// Thousands and remainder are padded to three digits each: 2007 gives "002.007" and 12 gives
// "000.012".
std::string FormatFirmwareVersion(uint32_t version) {
    return k2200::format("%03u.%03u", version / 1000, version % 1000);
}

std::string FormatSerialNumber(uint32_t serial) { return k2200::format("%u", serial); }

namespace {

// The serial number placeholder stands without quotes, so it becomes a JSON number, while the
// firmware version becomes a string. The text passed in lands inside quotes and must already be
// escaped or be a placeholder.
std::string config_template(const std::string& passwordText) {
    std::string t =
        "{\n"
        "    \"Device\": [\n"
        "        {\n"
        "            \"Name_rw\": \"WENDLE\",\n"
        "            \"FirmwareVersion_rw\": \"##fw##\",\n"
        "            \"SerialNumber_rw\": ##sn##,\n"
        "            \"Password_w\": \"";
    t += passwordText;
    t += "\",\n"
         "            \"WiFiPowerSaving_rw\": true,\n"
         "\t\t\t\"MonitorState_rw\": 0,\n"
         "\t\t\t\"PreciseAccelerometer_rw\": true,\n"
         "\t\t\t\"HighPassFilter_rw\": true,\n"
         "\t\t\t\"PwrSupplyForExternalPM_rw\" : false,\n"
         "        }\n"
         "    ]\n"
         "}";
    return t;
}

void replace_first(std::string& text, const std::string& what, const std::string& with) {
    const size_t at = text.find(what);
    if (at != std::string::npos) text.replace(at, what.size(), with);
}

} // namespace

std::string ConfigJsonText(uint32_t firmwareVersion, uint32_t serial, const std::string& password) {
    // The placeholders are filled before the password goes in, so a password
    // holding "##sn##" stays as typed.
    std::string text = config_template("@@pw@@");
    replace_first(text, "##fw##", FormatFirmwareVersion(firmwareVersion));
    replace_first(text, "##sn##", FormatSerialNumber(serial));
    // The password is cut to 127 bytes before escaping, the same limit BuildGetConfigJsonPacket
    // uses, so both packets carry the same password. Cutting after escaping could split an escape
    // sequence.
    replace_first(text, "@@pw@@", json_escape(password.substr(0, kPasswordFieldBytes - 1)));
    return text;
}

std::string MaskDeviceText(const std::string& text, const std::string& password) {
    std::string out = text;
    // The value of every "Password_w" member.
    static const std::string kKey = "\"Password_w\"";
    for (size_t at = out.find(kKey); at != std::string::npos; at = out.find(kKey, at + kKey.size())) {
        size_t p = at + kKey.size();
        while (p < out.size() && (out[p] == ' ' || out[p] == '\t' || out[p] == ':')) ++p;
        // A value that is not a string is left as it is.
        if (p >= out.size() || out[p] != '"') continue;
        // A backslash is skipped together with the character after it, so an escaped quote does
        // not end the value early. That step can carry end one past the text, hence the limit in
        // the replace. A value with no closing quote is masked to the end of the text.
        size_t end = p + 1;
        while (end < out.size() && out[end] != '"') end += out[end] == '\\' ? 2 : 1;
        out.replace(p + 1, std::min(end, out.size()) - (p + 1), kMask);
    }
    // An empty password would match at every position and never let the search finish.
    if (!password.empty()) {
        // The password may appear as typed or in its JSON form; the two differ when it holds a
        // quote, a backslash or a control character.
        for (const std::string& form : {password, json_escape(password)}) {
            for (size_t at = out.find(form); at != std::string::npos; at = out.find(form, at)) {
                out.replace(at, form.size(), kMask);
                // Stepping over the mask is what ends the loop for a password such as "*", which
                // would otherwise be found again inside its own replacement.
                at += std::char_traits<char>::length(kMask);
            }
        }
    }
    return out;
}

// The length word counts the text bytes alone; no terminating zero is sent.
std::vector<uint8_t> BuildSetConfigJsonPacket(uint32_t jsonKey, const std::string& text) {
    return BuildRequest(jsonKey, CMD_SET_CFG_FROM_JSON, 0, static_cast<uint32_t>(text.size()),
                        std::vector<uint8_t>(text.begin(), text.end()));
}

std::vector<uint8_t> BuildGetConfigJsonPacket(uint32_t jsonKey, const std::string& password) {
    std::vector<uint8_t> field(kPasswordFieldBytes, 0);
    // At most 127 bytes are copied into the zeroed field, so a zero byte always follows the
    // password.
    const size_t n = std::min(password.size(), kPasswordFieldBytes - 1);
    std::copy(password.begin(), password.begin() + static_cast<std::ptrdiff_t>(n), field.begin());
    // The length word stays 0: the device takes the field by its fixed size.
    return BuildRequest(jsonKey, CMD_GET_CFG_TO_JSON, 0, 0, field);
}

std::vector<std::string> ReadBackConfigLines(const std::string& sourceName, const std::string& text,
                                             const std::string& password) {
    std::vector<std::string> lines;
    const std::string prefix = "SignalSourceWendle " + sourceName + ": cmdGetCfgToJsonDone";
    std::string error;
    Json::Value root;
    if (!k2200::json_parse_text(error, text.data(), text.data() + text.size(), root)) {
        // The text is quoted in the log line, so it has to pass through the mask first.
        lines.push_back(prefix + ": json parse failed: " + error + " in: " + MaskDeviceText(text, password));
        return lines;
    }
    lines.push_back(prefix);
    enum class Kind { Bool, Int };
    const struct {
        const char* key;
        Kind kind;
    } values[] = {{"WiFiPowerSaving_rw", Kind::Bool},
                  {"PreciseAccelerometer_rw", Kind::Bool},
                  {"HighPassFilter_rw", Kind::Bool},
                  {"MonitorState_rw", Kind::Int},
                  {"PwrSupplyForExternalPM_rw", Kind::Bool}};
    for (const auto& v : values) {
        try {
            // On a non-const root, indexing a missing member creates a null value instead of
            // throwing, so an absent key is reported as "not bool (0)" or "not int (0)". The catch
            // below handles a wrong container type and costs that one line; the loop goes on.
            const Json::Value& value = root["Device"][0][v.key];
            if (v.kind == Kind::Bool) {
                if (!value.isBool()) {
                    lines.push_back(k2200::format("%s: %s not bool (%d)", prefix.c_str(), v.key,
                                                  static_cast<int>(value.type())));
                } else if (std::string(v.key) == "WiFiPowerSaving_rw") {
                    lines.push_back(k2200::format("%s: %s %s", prefix.c_str(), v.key,
                                                  value.asBool() ? "disabled" : "???"));
                } else {
                    lines.push_back(k2200::format("%s: %s %d", prefix.c_str(), v.key, value.asBool() ? 1 : 0));
                }
            } else {
                if (!value.isInt()) {
                    lines.push_back(k2200::format("%s: %s not int (%d)", prefix.c_str(), v.key,
                                                  static_cast<int>(value.type())));
                } else {
                    lines.push_back(k2200::format("%s: %s %d", prefix.c_str(), v.key, value.asInt()));
                }
            }
        } catch (const std::exception& e) {
            lines.push_back(k2200::format("%s: %s not found (%s)", prefix.c_str(), v.key, e.what()));
        }
    }
    return lines;
}

// Nothing is written to serial or info when the size is wrong or CheckPacket throws.
bool ParseDiscoveryAnswer(const uint8_t* data, size_t size, uint32_t commandKey, uint32_t& serial,
                          WendleDeviceInfo& info) {
    if (!data || size != kDiscoveryAnswerBytes) return false;
    utils::ByteBuffer reader;
    reader.bytes.assign(data, data + size);
    CheckPacket(reader, "wendle udp", "CMD_PARAM", commandKey, ANS_PARAM, nullptr, nullptr);
    WendleDeviceInfo out;
    uint32_t octets[4];
    // Each octet of the address takes a whole 32-bit word. The reader moves forward only, so these
    // reads must keep the order of the answer's 57 words.
    for (auto& o : octets) o = reader.ReadU32();
    out.address = k2200::format("%u.%u.%u.%u", octets[0], octets[1], octets[2], octets[3]);
    out.port = static_cast<uint16_t>(reader.ReadU32());
    serial = reader.ReadU32();
    for (auto& w : out.words) w = reader.ReadU32();
    for (auto& f : out.values1) f = reader.ReadF32();
    out.word37 = reader.ReadU32();
    for (auto& f : out.channelFactors) f = reader.ReadF32();
    for (auto& f : out.values2) f = reader.ReadF32();
    out.word56 = reader.ReadU32();
    // Six factors describe at most six channels.
    if (out.words[2] > kMaxDeviceChannels) out.words[2] = kMaxDeviceChannels;
    info = std::move(out);
    return true;
}

// Counts a head of E + 9 words, then E channel floats and one digital float per sample time. For E
// = 2 and S = 8192 that is 11 + 24576 = 24587 words, or 98348 bytes.
size_t DataPacketWords(uint32_t deviceEntries, uint32_t samplesPerBlock) {
    return size_t{deviceEntries} + 9 + size_t{samplesPerBlock} * (size_t{deviceEntries} + 1);
}

// Bytes 0 to 2 of the frame head are fixed here and bytes 4 to 14 stay 0; Convert fills bytes 3
// and 15 for each block.
PacketConverter::PacketConverter() : encoder_(std::make_unique<SampleEncoderPcm>(kFullScale, 3)) {
    head_[0] = 'Q';
    head_[1] = 'R';
    head_[2] = '7';
}

// Defined here because the header only declares SampleEncoderPcm, and the unique_ptr needs the
// complete type to delete it.
PacketConverter::~PacketConverter() = default;

void PacketConverter::Prepare(const ChannelPlan& plan, const SignalSourceSetup& setup) {
    entries_ = plan.DeviceEntries();
    scales_ = plan.scales;
    // Keeps one scale per entry whatever the plan holds; a padded scale of 0 makes Convert write
    // samples of 0.
    scales_.resize(entries_, 0.0);
    values_.assign(entries_, 0.0);
    channelEntries_.clear();
    // A disabled channel keeps map 0, which is also a valid entry, so the enabled flag has to be
    // tested too. The range test keeps Convert inside values_.
    for (uint32_t c = 0; c < 4; ++c)
        if (setup.settings.acEnabled[c] && plan.map[c] < entries_) channelEntries_.push_back(plan.map[c]);
}

size_t PacketConverter::BlockBytes() const {
    // A group holds 8 samples of 3 bytes per channel and one tacho byte, and the head adds 16
    // bytes. Two channels give 49 * 1024 + 16 = 50192 bytes.
    return (channelEntries_.size() * 24 + 1) * size_t{kGroupsPerBlock} + 16;
}

bool PacketConverter::Convert(const uint8_t* packet, size_t packetBytes, uint8_t* block, size_t blockSize) {
    // The exact size match is what lets the loops below run without bounds checks.
    if (!packet || !block || packetBytes != PacketBytes() || blockSize != BlockBytes()) return false;
    const uint32_t counterWord = plat::load_le<uint32_t>(packet + 16);
    const uint8_t* in = packet + 4 * (size_t{entries_} + 9);
    size_t pos = 0;
    // The encoder's own rule, inlined for the hot loop: value / code step,
    // limited to the code range before the cast, halves away from zero.
    const double step = encoder_->GetScale();
    const double largest = encoder_->GetLargestCode();
    const double smallest = encoder_->GetSmallestCode();
    for (uint32_t g = 0; g < kGroupsPerBlock; ++g) {
        uint8_t tacho = 0;
        for (uint32_t t = 0; t < 8; ++t) {
            // Reads all device entries, including ones no enabled channel uses, so that the
            // pointer arrives at the digital float.
            for (uint32_t e = 0; e < entries_; ++e) {
                const float f = plat::load_le<float>(in);
                in += 4;
                const double scale = scales_[e];
                // A dead channel factor or a broken float is a sample of 0,
                // never a division that overflows the code.
                values_[e] = (std::isfinite(f) && std::isfinite(scale) && scale != 0.0) ? f / scale : 0.0;
            }
            for (const uint32_t e : channelEntries_) {
                const double c = values_[e] / step;
                // A very small scale can still make the quotient huge or infinite, so the limits
                // are tested before lround, whose result would be unspecified there.
                const int32_t code = c >= largest    ? static_cast<int32_t>(largest)
                                     : c <= smallest ? static_cast<int32_t>(smallest)
                                                     : static_cast<int32_t>(std::lround(c));
                // The low three bytes of the two's complement code, lowest first: -2 is written as
                // FE FF FF.
                block[pos] = static_cast<uint8_t>(code);
                block[pos + 1] = static_cast<uint8_t>(code >> 8);
                block[pos + 2] = static_cast<uint8_t>(code >> 16);
                pos += 3;
            }
            const float digital = plat::load_le<float>(in);
            in += 4;
            // Bit t belongs to sample time t of the group: a positive digital value at times 0 and
            // 3 gives 0x09.
            if (digital > 0.0f) tacho |= static_cast<uint8_t>(1u << t);
        }
        block[pos++] = tacho;
    }
    // Only the low byte of the packet counter is kept, so it wraps after 255. It must be set
    // before the checksum, which covers bytes 0 to 14.
    head_[3] = static_cast<uint8_t>(counterWord);
    head_[15] = utils::ComputeXorChecksum(head_.data(), 15);
    std::copy(head_.begin(), head_.end(), block + pos);
    return true;
}

} // namespace k2200::wendle
