/*
 * Runs a wireless device over one TCP link on which each set-up command waits for its answer.
 * Connect asks the pool for the device's address and opens the link; Setup exchanges battery state
 * and configuration and prepares converter_; StartTransfer sizes the ring and packet_ from it. The
 * reading cycle then starts the scan, and ReadBlock turns one data packet into one block. A failed
 * open, send or receive also resets the device's pool entry, so the next Connect asks the pool
 * again.
 */
#include "engine/sources/wendle/SignalSourceWendle.h"

#include <arpa/inet.h>
#include <netinet/in.h>

#include "core/log/Logger.h"
#include "core/sensors/Sensor.h"
#include "core/text/Format.h"
#include "core/texts/SignalSourceSection.h"
#include "engine/sources/wendle/WendleSettings.h"
#include "settings/instrument/Instrument.h"
#include "settings/instrument/InstrumentStatus.h"
#include "settings/instrument/SourceSlot.h"
#include "settings/paths/AppPaths.h"
#include "settings/store/ModuleSettings.h"
#include "system/net/Socket.h"
#include "system/utils/ByteBuffer.h"
#include "system/utils/PathText.h"
#include "system/utils/UtilsError.h"

using namespace k2200::wendle;

namespace {

plat::FileTime local_filetime() {
    plat::FileTime local = 0;
    // Falls back to UTC when the conversion to local time fails, so the result is still a usable
    // time.
    if (!plat::utc_to_local(plat::filetime_now(), local)) local = plat::filetime_now();
    return local;
}

std::string time_text(plat::FileTime t) {
    plat::SystemTime st;
    plat::filetime_to_systemtime(t, st);
    return k2200::format("%04d/%02d/%02d %02d:%02d:%02d.%03d", st.year, st.month, st.day, st.hour, st.minute,
                         st.second, st.milliseconds);
}

// Bytes of an answer payload that no caller reads but that must be taken off
// the link to keep it in step; more than this fails the command.
constexpr uint32_t kIgnoredPayloadCap = 65536;

} // namespace

// A null pool sends the pool calls to Instrument::Global(); the other constructor accepts a pool
// of the caller's.
SignalSourceWendle::SignalSourceWendle(uint32_t serial)
    : SignalSourceWendle(serial, nullptr, GetWendleSettings()) {}

SignalSourceWendle::SignalSourceWendle(uint32_t serial, WendlePool* pool,
                                       const utils::WendleDeviceSettings& deviceSettings)
    : serial_(serial), pool_(pool), deviceSettings_(deviceSettings) {
    name = k2200::format("Wendle %u", serial);
    if (ModuleSettings::Global().log.logSulve) {
        deviceLog_ = std::make_unique<k2200::Logger>();
        deviceLog_->SetHeader(k2200::format("%u", serial));
        deviceLog_->Open(utils::CombinePath(AppPaths::LogDir(), k2200::format("%u.log", serial)), 100000, 2);
    }
    Log(k2200::format("SignalSourceWendle %s: ctor", name.c_str()));
}

SignalSourceWendle::~SignalSourceWendle() {
    Log(k2200::format("SignalSourceWendle %s: dtor", name.c_str()));
    // The battery line is written only if a connection was once made, since firstConnect_ stays 0
    // until then.
    if (deviceLog_ && firstConnect_ != 0 && deviceLog_->IsEnabled(0))
        deviceLog_->Log(0, BatteryTestLine(name, firstConnect_, lastData_, reconnections_));
    PoolRemove();
    // Reading is stopped before the link goes, as the reading cycle uses link_, and while this
    // class's overrides can still be called.
    if (threadAlive) StopReading();
    link_.reset();
}

std::string SignalSourceWendle::BatteryTestLine(const std::string& name, plat::FileTime firstConnect,
                                                plat::FileTime lastData, int32_t reconnections) {
    // Whole seconds, fractions dropped. A span of 7384 s gives 2 h, (7384 - 7200) / 60 = 3 min and
    // 7384 % 60 = 4 s.
    const int64_t s = (lastData - firstConnect) / plat::kTicksPerSecond;
    const int64_t hours = s / 3600;
    const int64_t minutes = (s - 3600 * hours) / 60;
    return k2200::format(
        "SignalSourceWendle %s: battery test: first connect %s, last data %s, duration %dh %dm %ds, reconnections %d",
        name.c_str(), time_text(firstConnect).c_str(), time_text(lastData).c_str(), static_cast<int>(hours),
        static_cast<int>(minutes), static_cast<int>(s % 60), reconnections);
}

void SignalSourceWendle::Log(const std::string& text) const { k2200::app_log().Log(0, text); }

std::string SignalSourceWendle::GetName() const {
    return k2200::format("%s %u", k2200::texts::SignalSource.Wireless.c_str(), serial_);
}

std::string SignalSourceWendle::GetId() const { return k2200::format("Wendle_%u", serial_); }

// no program calls this: a source's answer whether a channel's sensor is its own; no set-up step asks
bool SignalSourceWendle::IsDeviceChannel(uint32_t channel) const {
    if (!slot) return false;
    const k2200::Sensor* s = slot->GetAcChannel(channel);
    return s && s->IsFromSource() && (s->sourceChannel == 1 || s->sourceChannel == 2);
}

bool SignalSourceWendle::IsAcChannelAvailable(uint32_t channel) const {
    if (!slot) return false;
    const k2200::Sensor* s = slot->GetAcChannel(channel);
    // The serial must match too, so a sensor that belongs to another wireless device does not make
    // the channel available here.
    return s && s->IsFromSource() && s->sourceSerial == serial_;
}

bool SignalSourceWendle::IsSampleRateSupported(int32_t rate) const {
    // Accepts the divisors of 131072, which are the powers of two from 1 to 131072: 65536 passes,
    // 48000 leaves a remainder of 35072 and fails. The lower bound is tested first and keeps a
    // rate of 0 from reaching the division.
    return rate >= 1 && rate <= 131072 && (131072 % rate) == 0;
}

bool SignalSourceWendle::IsBlockLenSupported(uint32_t length) const {
    return length == 32768 || length == 65536 || length == 131072;
}

// ---- pool ----

bool SignalSourceWendle::PoolGet(WendleDeviceInfo& info, int32_t& status) {
    if (pool_) return pool_->GetDevice(serial_, info, status);
    return Instrument::Global().GetWendleDevice(serial_, info, status);
}

void SignalSourceWendle::PoolReset() {
    if (pool_)
        pool_->ResetDevice(serial_);
    else
        Instrument::Global().ResetWendleDevice(serial_);
}

void SignalSourceWendle::PoolRemove() {
    if (pool_)
        pool_->RemoveDevice(serial_);
    else
        Instrument::Global().RemoveWendleDevice(serial_);
}

// Gate for Connect and Setup. Setup dereferences both keys on the strength of a true result, so
// KeysProblem must report a key that is not set.
bool SignalSourceWendle::KeysUsable() {
    const std::string problem = KeysProblem(deviceSettings_.commandKey, deviceSettings_.jsonKey);
    if (problem.empty()) return true;
    // The device retries every second: one line is enough.
    if (!keysReported_) Log(k2200::format("SignalSourceWendle %s: %s", name.c_str(), problem.c_str()));
    keysReported_ = true;
    return false;
}

// ---- link ----

bool SignalSourceWendle::Connect() {
    if (!KeysUsable()) return false;
    // Preset, so the status shown after a failed lookup is defined even if the pool leaves the
    // code untouched.
    int32_t code = STATUS_STATE_DISCONNECTED;
    if (!PoolGet(device_, code)) {
        if (status) status->SetDeviceStatus(code);
        return false;
    }
    if (!OpenLink(device_)) {
        if (status) status->SetDeviceStatus(code);
        return false;
    }
    // The first success fixes the start of the battery test; each later one counts as a
    // reconnection. Failed attempts change neither.
    if (firstConnect_ == 0)
        firstConnect_ = local_filetime();
    else
        ++reconnections_;
    return true;
}

// no program calls this: the links keep the default time-outs; tests and the fuzz target shorten them
void SignalSourceWendle::SetLinkTimeoutMs(uint32_t ms) {
    // Kept even without a link, because OpenLink applies the stored value to the next one.
    linkTimeoutMs_ = ms;
    if (!link_) return;
    try {
        link_->SetRecvTimeout(ms);
        link_->SetSendTimeout(ms);
    } catch (const utils::UtilsError&) {
        // Logged when built; the link keeps its previous time-outs.
    }
}

bool SignalSourceWendle::OpenLink(const WendleDeviceInfo& device) {
    // The old link is dropped first, so link_ is empty after a failed open and SendPacket,
    // ReceivePacket and ReadBlock refuse to work.
    link_.reset();
    try {
        // Built in a local pointer and moved into link_ once connected and given its time-outs; an
        // exception on the way destroys the half-made socket.
        auto link = std::make_unique<utils::Socket>(name);
        link->Create(AF_INET, SOCK_STREAM, IPPROTO_TCP);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(device.port);
        if (::inet_pton(AF_INET, device.address.c_str(), &address.sin_addr) != 1) {
            const std::string text = k2200::format("SignalSourceWendle %s: OpenLink: bad address %s", name.c_str(),
                                                   device.address.c_str());
            // Thrown to reach the catch below, so an unreadable address from the pool resets the
            // entry just as a refused connection does.
            throw utils::UtilsError(text, text);
        }
        link->Connect(reinterpret_cast<const sockaddr*>(&address), sizeof address);
        link->SetRecvTimeout(linkTimeoutMs_);
        link->SetSendTimeout(linkTimeoutMs_);
        link_ = std::move(link);
        return true;
    } catch (const utils::UtilsError&) {
        PoolReset();
        return false;
    }
}

bool SignalSourceWendle::SendPacket(const std::vector<uint8_t>& packet, const char* packetName) {
    // With no link there was no exchange that could have failed, so the pool entry is left alone
    // here, unlike after a failed send.
    if (!link_) {
        Log(k2200::format("SignalSourceWendle %s: SendPacket %s: error", name.c_str(), packetName));
        return false;
    }
    try {
        link_->Send(packet.data(), packet.size());
    } catch (const utils::UtilsError&) {
        PoolReset();
        Log(k2200::format("SignalSourceWendle %s: SendPacket %s: error", name.c_str(), packetName));
        return false;
    }
    Log(k2200::format("SignalSourceWendle %s: SendPacket %s: ok", name.c_str(), packetName));
    return true;
}

// Reads the fixed-size header first, has it checked against the expected key and code, and then
// takes exactly the payload length it states. Anything left unread would be taken for the next
// answer's header. After a false result the contents of answer are not to be used.
bool SignalSourceWendle::ReceivePacket(std::vector<uint8_t>& answer, const char* packetName, uint32_t key,
                                       uint32_t code, uint32_t* parameter, uint32_t* length, bool text) {
    if (!link_) {
        Log(k2200::format("SignalSourceWendle %s: ReceivePacket %s: error", name.c_str(), packetName));
        return false;
    }
    try {
        utils::ByteBuffer header(kHeaderBytes);
        link_->RecvAll(header.bytes.data(), kHeaderBytes);
        uint32_t p = 0, l = 0;
        CheckPacket(header, name, packetName, key, code, &p, &l);
        const size_t cap = PayloadCap(code);
        // Tested before any buffer is sized. A code with a cap rejects a longer payload; a code
        // with cap 0 lets up to 65536 bytes through to be discarded. For example, 5000 such bytes
        // are read as 4096 and then 904.
        if (l > cap && (cap != 0 || l > kIgnoredPayloadCap)) {
            const std::string msg = k2200::format("%s ReceivePacket %s: payload of %u bytes is too long",
                                                  name.c_str(), packetName, l);
            throw utils::UtilsError(msg, msg);
        }
        if (parameter) *parameter = p;
        if (length) *length = l;
        answer.clear();
        if (l != 0) {
            if (cap == 0) {
                // A payload nobody reads: taken off the link in pieces, never
                // sized by the device.
                uint8_t sink[4096];
                for (uint32_t left = l; left > 0;) {
                    const uint32_t n = std::min<uint32_t>(left, sizeof sink);
                    link_->RecvAll(sink, n);
                    left -= n;
                }
            } else {
                answer.resize(l);
                link_->RecvAll(answer.data(), l);
            }
        }
        // The added zero lets a text answer be read as a C string, even when the payload is empty;
        // answer then holds one byte more than *length.
        if (text) answer.push_back(0);
    } catch (const utils::UtilsError&) {
        PoolReset();
        Log(k2200::format("SignalSourceWendle %s: ReceivePacket %s: error", name.c_str(), packetName));
        return false;
    }
    Log(k2200::format("SignalSourceWendle %s: ReceivePacket %s: ok", name.c_str(), packetName));
    return true;
}

bool SignalSourceWendle::Close() {
    if (!link_) return true;
    // Stopping comes before the reset because OnReadingStop still sends the stop command over
    // link_.
    StopReading();
    Log(k2200::format("SignalSourceWendle %s: close", name.c_str()));
    link_.reset();
    Log(k2200::format("SignalSourceWendle %s: closed", name.c_str()));
    return true;
}

bool SignalSourceWendle::SetRecordSettings(const k2200::SignalSourceSettings& record) {
    recordSettings = record;
    settings.settings = record;
    if (slot) {
        for (uint32_t c = 0; c < 4; ++c)
            if (const k2200::Sensor* s = slot->GetAcChannel(c)) settings.sensors[c] = *s;
    }
    return CheckRecordSettings(recordSettings);
}

// Works in lockstep with the device: each command's answer is received before the next command
// goes out. The first failed send or receive ends the set-up with false, leaving the later steps
// undone and converter_ unprepared by this call.
bool SignalSourceWendle::Setup() {
    if (!KeysUsable()) return false;
    const uint32_t commandKey = *deviceSettings_.commandKey;
    const uint32_t jsonKey = *deviceSettings_.jsonKey;
    // One data packet fills one block, and the device sends 8192 sample
    // times per packet.
    settings.blockLength = static_cast<int32_t>(kGroupsPerBlock);

    std::vector<uint8_t> answer;
    uint32_t parameter = 0, length = 0;
    // The battery query has to come first, since its answer supplies the firmware version that
    // goes into the configuration text.
    if (!SendPacket(BuildBatteryStatusReadPacket(commandKey), "CMD_BATTERY_STATUS_READ")) return false;
    if (!ReceivePacket(answer, "CMD_BATTERY_STATUS_DONE", commandKey, ANS_BATTERY_STATUS_DONE, &parameter, nullptr,
                       false))
        return false;
    battery_ = ParseBatteryStatus(answer);
    Log(k2200::format("SignalSourceWendle %s: cmdBatteryStatusDone: %s", name.c_str(),
                      BatteryStatusText(parameter, battery_).c_str()));
    if (status) status->SetBatteryLevel(BatteryLevel(battery_));

    const std::string& password = deviceSettings_.password;
    const std::string config = ConfigJsonText(battery_.FirmwareVersion(), serial_, password);
    // The text is built with the password, so it goes through MaskDeviceText before it reaches the
    // log; the device's reply below takes the same route.
    Log("json config " + MaskDeviceText(config, password));
    if (!SendPacket(BuildSetConfigJsonPacket(jsonKey, config), "CMD_SET_CFG_FROM_JSON")) return false;
    if (!ReceivePacket(answer, "CMD_SET_CFG_FROM_JSON_DONE", jsonKey, ANS_SET_CFG_FROM_JSON_DONE, &parameter,
                       &length, true))
        return false;
    // A rejected configuration is logged and the set-up goes on; only a failed exchange ends it.
    if (parameter != 0)
        Log(k2200::format("SignalSourceWendle %s: cmdSetCfgFromJsonDone: file validation error", name.c_str()));
    if (length > 0)
        Log(k2200::format("SignalSourceWendle %s: cmdSetCfgFromJsonDone: %s", name.c_str(),
                          MaskDeviceText(reinterpret_cast<const char*>(answer.data()), password).c_str()));

    // Built from the current settings and the device_ that Connect obtained. The same plan goes to
    // the device and to converter_, which must agree on the layout of the data packets.
    plan_ = BuildChannelPlan(settings, device_);
    if (!SendPacket(BuildConfigurationPacket(commandKey, settings.settings.fs, plan_), "CMD_CONFIGURATION_SET"))
        return false;
    if (!ReceivePacket(answer, "CMD_CONFIGURATION_DONE", commandKey, ANS_CONFIGURATION_DONE, nullptr, nullptr,
                       false))
        return false;

    if (!SendPacket(BuildGetConfigJsonPacket(jsonKey, password), "CMD_GET_CFG_TO_JSON")) return false;
    if (!ReceivePacket(answer, "CMD_GET_CFG_TO_JSON_DONE", jsonKey, ANS_GET_CFG_TO_JSON_DONE, &parameter, &length,
                       true))
        return false;
    if (parameter != 0) Log(k2200::format("SignalSourceWendle %s: cmdGetCfgToJsonDone: password error", name.c_str()));
    // Leaves out the zero that ReceivePacket appended. The subtraction cannot wrap, because a text
    // answer holds at least that one byte.
    const std::string readBack(reinterpret_cast<const char*>(answer.data()), answer.size() - 1);
    for (const std::string& line : ReadBackConfigLines(name, readBack, password)) Log(line);

    // Comes last and is what makes the set-up complete: StartTransfer compares the block size with
    // the converter's and takes the packet size from it.
    converter_.Prepare(plan_, settings);
    return true;
}

bool SignalSourceWendle::StartTransfer(uint32_t) {
    const int64_t blockBytes = settings.GetBlockSize();
    const uint32_t samples = 8 * static_cast<uint32_t>(settings.blockLength);
    const int32_t fs = settings.GetFs();
    // The sign is tested before the cast, where a negative size would turn into a huge one. The
    // size comparison also refuses a start when the settings have changed since Prepare in a way
    // that alters the block size.
    if (blockBytes <= 0 || static_cast<size_t>(blockBytes) != converter_.BlockBytes() || samples != kSamplesPerBlock ||
        fs <= 0) {
        Log(k2200::format("SignalSourceWendle %s: StartTransfer: the set-up does not fit one packet per block",
                          name.c_str()));
        return false;
    }
    const uint32_t b = static_cast<uint32_t>(blockBytes);
    // Blocks per second, rounded up by the added 1. With 8192 samples per block, 131072 Hz gives
    // 16 + 1 = 17, and 4096 Hz gives 0 + 1 = 1, so the sizes passed on are not zero at low rates.
    const uint32_t perSecond = static_cast<uint32_t>(fs) / samples + 1;
    AllocBlocks(b, kLiveRingBytes, b * perSecond, 2 * b * perSecond);
    // Sized before reading starts, because ReadBlock receives exactly packet_.size() bytes.
    packet_.assign(converter_.PacketBytes(), 0);
    return StartReading();
}

bool SignalSourceWendle::StopTransfer() {
    running = false;
    return true;
}

bool SignalSourceWendle::OnReadingStart() {
    // Checked again because the key is dereferenced next and this hook does not go through
    // KeysUsable.
    if (!deviceSettings_.commandKey) return false;
    const uint32_t commandKey = *deviceSettings_.commandKey;
    if (!SendPacket(BuildScanStartPacket(commandKey, kSamplesPerBlock), "CMD_SCAN_SENSORS_START")) return false;
    std::vector<uint8_t> answer;
    // The ready answer must be taken off the link here; otherwise ReadBlock would read its bytes
    // as the start of the first data packet.
    return ReceivePacket(answer, "CMD_SCAN_SENSORS_READY", commandKey, ANS_SCAN_SENSORS_READY, nullptr, nullptr,
                         false);
}

void SignalSourceWendle::OnReadingStop() {
    // Sent without waiting for an answer, and a failure does not hold up the stop; SendPacket logs
    // it.
    if (deviceSettings_.commandKey) SendPacket(BuildScanStopPacket(*deviceSettings_.commandKey), "CMD_SCAN_SENSORS_STOP");
}

bool SignalSourceWendle::ReadBlock(uint8_t* block, uint32_t length) {
    if (!link_) return false;
    try {
        // Data packets are received at a fixed size with no header check, so one lost or extra
        // byte would shift all that follow.
        link_->RecvAll(packet_.data(), packet_.size(), 0, &running);
    } catch (const utils::UtilsError&) {
        PoolReset();
        Log(k2200::format("SignalSourceWendle %s: ReceivePacket data: error", name.c_str()));
        return false;
    }
    // A packet that does not fit ends the reading without a pool reset, since the link itself has
    // not failed.
    if (!converter_.Convert(packet_.data(), packet_.size(), block, length)) {
        Log(k2200::format("SignalSourceWendle %s: data packet does not fill the block", name.c_str()));
        return false;
    }
    // Updated once a block has been converted, so the battery test line ends at the last usable
    // data.
    lastData_ = local_filetime();
    return true;
}
