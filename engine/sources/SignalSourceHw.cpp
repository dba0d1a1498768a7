#include "engine/sources/SignalSourceHw.h"
#include "core/policy/EngineBuildPolicy.h"

#include <algorithm>

#include "core/log/Logger.h"
#include "core/sensors/Sensor.h"
#include "core/text/Format.h"
#include "core/texts/SignalSourceSection.h"
#include "core/time/FileTime.h"
#include "engine/sources/BoardSettings.h"
#include "settings/instrument/BoardTable.h"
#include "settings/instrument/Instrument.h"
#include "settings/instrument/InstrumentStatus.h"
#include "settings/instrument/SourceSlot.h"
#include "settings/store/InstrumentGlobals.h"
#include "settings/store/ModuleSettings.h"
#include "system/usbserial/FtdiLibrary.h"

using namespace BoardPackets;

namespace {

k2200::Logger& Log() { return k2200::app_log(); }

bool ValidBoard(int32_t number) { return number >= 0 && number < static_cast<int32_t>(BoardTable::kBoards); }

} // namespace

SignalSourceHw::SignalSourceHw() {
    link.SetClockSource([this]() -> SourceClock& { return Clock(); });
    link.SetErrorSink([this](int32_t code) { ReportError(code); });
    link.SetPowerUpWait([this] { WaitForPowerUp(); });
}

SignalSourceHw::~SignalSourceHw() { Disconnect(); }

void SignalSourceHw::ReportError(int32_t code) {
    if (status) status->SetError(code, false, std::string());
}

void SignalSourceHw::SetSourceName(std::string text) {
    name = std::move(text);
    link.SetName(name);
}

void SignalSourceHw::SetBoard(int32_t number) {
    boardNumber = number;
    SetSourceName(k2200::format("QR7_%d", number));
}

std::string SignalSourceHw::GetName() const {
    const uint32_t index = slot ? slot->index : 0;
    return k2200::format("%s %c", k2200::texts::SignalSource.Board.c_str(), static_cast<char>('A' + index % 26));
}

std::string SignalSourceHw::GetId() const { return k2200::format("Board_%u", slot ? slot->index : 0u); }

bool SignalSourceHw::IsAcChannelAvailable(uint32_t channel) const {
    if (!slot) return false;
    const k2200::Sensor* sensor = slot->GetAcChannel(channel);
    return sensor && sensor->GetSourceType() == k2200::Sensor::kSourceOwn;
}

bool SignalSourceHw::Init(SourceSlot* sourceSlot) {
    const bool ok = SignalSource::Init(sourceSlot);
    if (sourceSlot) SetBoard(static_cast<int32_t>(sourceSlot->boardNumber));
    return ok;
}

// ---- connection ----

bool SignalSourceHw::Connect() {
    link.SetName(name);
    if (!ValidBoard(boardNumber)) {
        Log().Logf(0, "%s: index error", name.c_str());
        return false;
    }
    const BoardEntry entry = BoardTable::Global().Get(static_cast<uint32_t>(boardNumber));
    if (!entry.serial.empty()) return ConnectBySerial(entry.serial);
    const std::string description = boardNumber == 0 ? std::string("QR7") : k2200::format("QR7_%d", boardNumber);
    if (!ConnectByDescription(description)) return false;
    std::string serial;
    if (!link.GetSerial(serial)) {
        Log().Logf(0, "%s: SignalSourceHw::Connect: error FT_GetDeviceInfo, Status = %d", name.c_str(),
                   static_cast<int>(link.LastStatus()));
        Disconnect();
        return false;
    }
    BoardTable::Global().Register(static_cast<uint32_t>(boardNumber), serial);
    return true;
}

bool SignalSourceHw::ConnectBySerial(const std::string& serial) {
    if (!utils::FtdiLibrary::IsLoaded()) return false;
    Disconnect();
    if (name.empty()) SetSourceName(serial);
    Log().Logf(-1, "%s: connecting by serial %s...", name.c_str(), serial.c_str());
    return link.Open(serial, plat::UsbOpenBy::Serial);
}

bool SignalSourceHw::ConnectByDescription(const std::string& description) {
    if (!utils::FtdiLibrary::IsLoaded()) return false;
    Disconnect();
    if (name.empty()) SetSourceName(description);
    Log().Logf(-1, "%s: connecting by descriptor %s...", name.c_str(), description.c_str());
    return link.Open(description, plat::UsbOpenBy::Description);
}

void SignalSourceHw::Disconnect() {
    if (!link.IsOpen()) return;
    Log().Logf(-1, "%s: disconnect - FT_CLOSE (handle = %p)...", name.c_str(), link.Handle());
    StopReading();
    link.Close();
    Log().Logf(-1, "%s: disconnect - FT_CLOSE OK", name.c_str());
}

bool SignalSourceHw::Close() {
    Disconnect();
    return true;
}

bool SignalSourceHw::SetRecordSettings(const k2200::SignalSourceSettings& record) {
    recordSettings = record;
    settings.settings = record;
    return CheckRecordSettings(record);
}

// ---- setup ----

bool SignalSourceHw::IcpSwitchable() {
    const MultiplexerSettings& mux = ModuleSettings::Global().multiplexer;
    return mux.port <= 0 || mux.setIcp;
}

Packet SignalSourceHw::BuildSetupCommand() {
    settings.settings = recordSettings;
    settings.formatCode = k2200::SignalSourceSetup::kFormatCode;
    settings.blockLength = k2200::SignalSourceSetup::kDefaultBlockLength;
    settings.headLength = k2200::SignalSourceSetup::kHeadLength;
    const int32_t fs = recordSettings.fs;
    const std::optional<uint8_t> code = FrequencyCode(fs);
    if (!code) {
        Log().Logf(0, "%s setup error: incompatible fs (%d Hz)", name.c_str(), fs);
        throw SignalSourceError(SignalSourceError::kRateNotSupported);
    }
    settings.tachoDelay = TachoDelay(fs);
    const InstrumentGlobals& globals = InstrumentGlobals::Global();
    const bool allChannels = globals.alwaysAllChannels && !(fs == 196608 && !globals.fastMultipleChannels);
    const bool icpOk = IcpSwitchable();
    const uint32_t acLimit = slot ? slot->acChannels : 4;

    SetupFields fields;
    fields.frequencyCode = *code;
    auto enable = [&](uint32_t i) {
        settings.settings.acEnabled[i] = true;
        fields.enabled[i] = true;
        fields.icp[i] = settings.sensors[i].icp && icpOk;
    };
    for (uint32_t i = 0; i < 4; ++i) {
        if (slot)
            if (const k2200::Sensor* sensor = slot->GetAcChannel(i)) settings.sensors[i] = *sensor;
        if (recordSettings.acEnabled[i] || (allChannels && i < acLimit)) enable(i);
    }
    for (uint32_t i = 0; i < 4; ++i) {
        if (slot)
            if (const k2200::ChannelSettings* channel = slot->GetDcChannel(i)) settings.dcChannels[i] = *channel;
        if (recordSettings.dcEnabled[i]) enable(i);
    }
    if (slot)
        if (const k2200::TachoSettings* tacho = slot->GetTacho(0)) settings.tacho = *tacho;
    if (std::none_of(fields.enabled.begin(), fields.enabled.end(), [](bool on) { return on; })) enable(0);
    fields.tachoByte = TachoLevelByte(settings.tacho.threshold, settings.tacho.edge);
    return SetupCommand(fields);
}

bool SignalSourceHw::SendSetup(Packet& command, Packet& answer) {
    link.SetName(name);
    return link.SendSetup(command, answer, boardNumber);
}

bool SignalSourceHw::Setup() {
    Packet command = BuildSetupCommand();
    Packet answer{};
    if (!SendSetup(command, answer)) return false;
    icpSettling = 0;
    const SetupAnswer parsed = ParseSetupAnswer(answer);
    for (int i = 0; i < 4; ++i) settings.acGains[i] = parsed.scales[i];
    settings.boardFactor1 = parsed.scales[4];
    settings.boardFactor2 = parsed.scales[5];
    if (!parsed.mapIsPermutation)
        Log().Logf(0, "%s: setup answer with channel map %d,%d,%d,%d, using 0,1,2,3", name.c_str(), parsed.rawMap[0],
                   parsed.rawMap[1], parsed.rawMap[2], parsed.rawMap[3]);
    settings.acCodes = parsed.channelMap;
    const bool icpOk = IcpSwitchable();
    for (uint32_t i = 0; i < 4; ++i)
        if (icpOk && settings.IsAcEnabled(i) && settings.sensors[i].icp && !parsed.icpWasOn[i]) icpSettling = 1;
    int32_t bias = 0;
    k2200::get_local_filetime_and_bias(settings.startTime, bias);
    settings.bias = bias;
    return true;
}

// ---- streaming ----

bool SignalSourceHw::StartTransfer(uint32_t) {
    StopReading();
    const int64_t blockBytes = settings.GetBlockSize();
    const int64_t samples = settings.GetSamplesPerBlock();
    const int64_t fs = settings.GetFs();
    const int64_t perSecond = samples > 0 ? fs / samples + 1 : 1;
    const auto clampBytes = [](int64_t v) { return static_cast<uint32_t>(std::clamp<int64_t>(v, 0, UINT32_MAX)); };
    AllocBlocks(kStreamBlockBytes, kLiveRingBytes, clampBytes(blockBytes * perSecond),
                clampBytes(2 * blockBytes * perSecond));
    return StartReading();
}

bool SignalSourceHw::StopTransfer() {
    running = false;
    Log().Logf(-1, "%s: stop transfer", name.c_str());
    return true;
}

bool SignalSourceHw::GetNextBlock(uint8_t*& data, uint32_t& length) { return TakeBlock(data, length); }

void SignalSourceHw::ReadingError(plat::UsbStatus usbStatus, uint32_t got) {
    if (!running) return;
    readError = true;
    if (usbStatus != plat::kUsbOk)
        Log().Logf(0, "%s: reading ERROR (status = %d)", name.c_str(), static_cast<int>(usbStatus));
    else
        Log().Logf(0, "%s: reading ERROR (dwReturned = %d)", name.c_str(), static_cast<int>(got));
    ReportError(kErrorReading);
}

bool SignalSourceHw::OnReadingStart() {
    plat::UsbStatus result = link.SetLatency(BoardLink::kStreamLatencyMs);
    if (result != plat::kUsbOk) {
        Log().Logf(0, "%s: OnReadingStart ERROR FT_SetLatencyTimer = %d", name.c_str(), static_cast<int>(result));
        return false;
    }
    if (!link.SendCommand(StartCommand())) {
        Log().Logf(0, "%s: cmd start ERROR", name.c_str());
        ReportError(kErrorStartNotSent);
        return false;
    }
    std::array<uint8_t, kHeadSize> head{};
    uint32_t got = 0;
    result = link.Read(head.data(), kHeadSize, got);
    if (result != plat::kUsbOk || got != kHeadSize) {
        ReadingError(result, got);
        return false;
    }
    if (rawOpen) rawFile.Write(head.data(), kHeadSize);
    return true;
}

bool SignalSourceHw::ReadBlock(uint8_t* block, uint32_t length) {
    // Straight into the ring block; an incomplete block is never handed over.
    uint32_t have = 0;
    while (have < length) {
        uint32_t got = 0;
        const plat::UsbStatus result = link.Read(block + have, length - have, got);
        if (result != plat::kUsbOk || got == 0) {
            ReadingError(result, got);
            return false;
        }
        have += got;
    }
    return true;
}

void SignalSourceHw::OnReadingStop() {
    const plat::UsbStatus result = link.SetLatency(BoardLink::kCommandLatencyMs);
    if (result != plat::kUsbOk)
        Log().Logf(0, "%s: OnReadingStop ERROR FT_SetLatencyTimer = %d", name.c_str(), static_cast<int>(result));
    link.SendStop();
    // Keeps the ICP sensors powered after the measurement (not in the engine,
    // whose next reading follows at once).
    const k2200::EngineBuildPolicy* policy = k2200::engine_build_policy();
    if ((!policy || policy->channelSetupAtReadingEnd) && ModuleSettings::Global().multiplexer.port < 0 && slot)
        SetModulChannels(slot);
}

bool SignalSourceHw::OnInputBufferFull() {
    Log().Logf(0, "%s: input buffer full", name.c_str());
    return false;
}

// ---- ICP settings outside a measurement ----

bool SignalSourceHw::SetModulChannels(SourceSlot* sourceSlot) {
    Log().Logf(-1, "%s: set moduls channels...", name.c_str());
    if (!sourceSlot) return false;
    Packet command{};
    const bool icpOk = IcpSwitchable();
    const uint32_t count = std::min<uint32_t>(sourceSlot->acChannels, 4);
    for (uint32_t i = 0; i < count; ++i) {
        const k2200::Sensor* sensor = sourceSlot->GetAcChannel(i);
        if (sensor && sensor->IsIcpOn() && icpOk) command[4] |= static_cast<uint8_t>((0x80 >> i) | (0x08 >> i));
    }
    Packet answer{};
    const bool ok = SendSetup(command, answer);
    if (link.SendCommand(StopCommand())) link.DrainAnswers(BoardLink::kDrainMs);
    if (ok)
        Log().Logf(-1, "%s: set moduls channels OK", name.c_str());
    else
        Log().Logf(0, "%s: set moduls channels ERROR", name.c_str());
    return ok;
}

bool SignalSourceHw::SetChannels(SourceSlot* sourceSlot) {
    if (!sourceSlot) return false;
    SetBoard(static_cast<int32_t>(sourceSlot->boardNumber));
    Log().Logf(-1, "%s: set channels...", name.c_str());
    if (!Connect()) {
        Log().Logf(0, "%s: set channels not connect", name.c_str());
        return false;
    }
    const bool ok = SetModulChannels(sourceSlot);
    Disconnect();
    return ok;
}

bool SignalSourceHw::IcpChanged(SourceSlot* sourceSlot) {
    if (!utils::FtdiLibrary::IsLoaded() || !IcpSwitchable() || !sourceSlot) return false;
    if (sourceSlot->kind != SourceSlot::kBoard || sourceSlot->boardNumber >= BoardTable::kBoards) return false;
    const BoardEntry entry = BoardTable::Global().Get(sourceSlot->boardNumber);
    if (!entry.registered || entry.serial.empty()) return false;
    for (uint32_t i = 0; i < 4; ++i) {
        const k2200::Sensor* sensor = sourceSlot->GetAcChannel(i);
        const bool request = sensor && sensor->IsIcpOn();
        if (request != (entry.icpFlags[i] != 0)) return true;
    }
    return false;
}

bool SignalSourceHw::AnyIcpChanged() {
    const Instrument& instrument = Instrument::Global();
    for (uint32_t i = 0;; ++i) {
        SourceSlot* sourceSlot = instrument.GetSlot(i);
        if (!sourceSlot) return false;
        if (IcpChanged(sourceSlot)) return true;
    }
}

bool SignalSourceHw::AnyBoardRegistered() { return BoardTable::Global().AnyRegistered(); }

bool SignalSourceHw::LoadDriver(const std::string& settingsFile) {
    BoardSettings& board = BoardSettings::Global();
    board.Load(settingsFile);
    return utils::FtdiLibrary::Load(board.vendorId, board.productId);
}

// ---- service mode and flash ----

Packet SignalSourceHw::StatCommand(bool flagged, float value) { return ServiceCommand(flagged, value); }

bool SignalSourceHw::SendStatCommand(bool flagged, float value) {
    const Packet packet = StatCommand(flagged, value);
    return link.WriteQuiet(packet.data(), kPacketSize);
}

bool SignalSourceHw::StopStat() {
    if (!link.SendCommand(ServiceEndCommand())) return false;
    return link.SendStop();
}

bool SignalSourceHw::ReceiveStat(int32_t& periodCount, uint16_t& battery, uint16_t& temperatureIn,
                                 uint16_t& temperatureOut) {
    Packet answer{};
    if (!link.ReceiveAnswer(answer.data(), kPacketSize, false)) return false;
    const ServiceAnswer values = ParseServiceAnswer(answer);
    periodCount = values.periodCount;
    battery = values.battery;
    temperatureIn = values.temperatureIn;
    temperatureOut = values.temperatureOut;
    return true;
}

bool SignalSourceHw::ReadFlash(uint8_t* buffer) {
    SetBoard(0);
    const std::string& code = BoardSettings::Global().flashAccessCode;
    if (code.size() != kFlashCodeSize) {
        // Nothing is sent without the code, and the code itself is never logged.
        Log().Logf(0, "%s: read flash ERROR (no flash access code set)", name.c_str());
        return false;
    }
    if (!buffer || !Connect()) return false;
    if (!link.SendCommand(FlashAccessCommand(code))) return false;
    Packet answer{};
    // The answer is not dumped: it could echo the code.
    if (!link.ReceiveAnswer(answer.data(), kPacketSize, false) || answer[0] != answer[1]) return false;
    if (!link.SendCommand(FlashReadCommand())) return false;
    return link.ReceiveAnswer(buffer, kFlashSize);
}

bool SignalSourceHw::WriteFlash(const uint8_t* data) {
    SetBoard(0);
    if (!data || !Connect()) return false;
    if (!link.SendCommand(FlashWriteCommand())) return false;
    Clock().Sleep(kFlashSettleMs);
    if (!link.WriteQuiet(data, kFlashSize)) return false;
    Clock().Sleep(kFlashSettleMs);
    return true;
}
