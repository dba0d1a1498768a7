#pragma once
// The signal source of one Wendle wireless device: finds the device through
// the discovery pool, drives it over one TCP link, writes and reads back its
// configuration, publishes its battery level and turns each data packet into
// one ring block in the board frame format.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/sources/SignalSource.h"
#include "engine/sources/wendle/WendleProtocol.h"
#include "settings/instrument/WendlePool.h"
#include "system/utils/WirelessDeviceFiles.h"

namespace utils {
class Socket;
}
namespace k2200 {
class Logger;
}

class SignalSourceWendle final : public SignalSource {
public:
    // Asks the instrument's pool, with the process-wide device settings.
    explicit SignalSourceWendle(uint32_t serial);
    // Asks the given pool (none: the instrument's) with the given settings.
    SignalSourceWendle(uint32_t serial, WendlePool* pool, const utils::WendleDeviceSettings& deviceSettings);
    ~SignalSourceWendle() override;

    std::pair<bool, uint32_t> GetDeviceKey() const override { return {true, serial_}; }
    bool IsDevice() const override { return true; }
    bool IsBoard() const override { return false; }
    bool IsWireless() const override { return true; }
    bool IsOffline() const override { return false; }
    bool NeedsCodecSettling() const override { return false; }
    bool IsHeadFirst() const override { return false; }
    std::string GetKind() const override { return "WENDLE"; }
    std::string GetName() const override;
    std::string GetId() const override;
    bool IsDeviceChannel(uint32_t channel) const override;
    bool IsAcChannelAvailable(uint32_t channel) const override;
    bool IsDcChannelAvailable(uint32_t) const override { return false; }
    bool IsTachoAvailable(uint32_t) const override { return false; }
    bool IsSampleRateSupported(int32_t rate) const override;
    bool IsBlockLenSupported(uint32_t length) const override;
    uint32_t GetBlockLen() const override { return 32768; }
    bool WaitsForDevice() const override { return true; }
    uint32_t GetQueuedBytes() const override { return queuedBytes; }

    bool Connect() override;
    bool Close() override;
    bool SetRecordSettings(const k2200::SignalSourceSettings& record) override;
    bool Setup() override;
    bool StartTransfer(uint32_t skipBlocks) override;
    bool StopTransfer() override;
    bool GetNextBlock(uint8_t*& data, uint32_t& length) override { return TakeBlock(data, length); }

    // ---- device traffic ----
    bool OpenLink(const WendleDeviceInfo& device);
    bool SendPacket(const std::vector<uint8_t>& packet, const char* packetName);
    // Receives and checks one answer; the payload lands in answer (with a
    // zero byte behind it when text is set).
    bool ReceivePacket(std::vector<uint8_t>& answer, const char* packetName, uint32_t key, uint32_t code,
                       uint32_t* parameter, uint32_t* length, bool text);

    // Send and receive time-out of the link (the device's 2000 ms by default);
    // an open link takes it at once.
    void SetLinkTimeoutMs(uint32_t ms);

    // ---- for the device display and tests ----
    uint32_t Serial() const { return serial_; }
    int32_t ReconnectionCount() const { return reconnections_; }
    plat::FileTime FirstConnectTime() const { return firstConnect_; }
    plat::FileTime LastDataTime() const { return lastData_; }
    const k2200::wendle::BatteryStatus& Battery() const { return battery_; }
    const k2200::wendle::ChannelPlan& Plan() const { return plan_; }

    // "first connect ..., duration %dh %dm %ds, reconnections %d" line.
    static std::string BatteryTestLine(const std::string& name, plat::FileTime firstConnect, plat::FileTime lastData,
                                       int32_t reconnections);

protected:
    bool ReadBlock(uint8_t* block, uint32_t length) override;
    bool OnReadingStart() override;
    void OnReadingStop() override;
    bool OnInputBufferFull() override { return false; }

private:
    bool PoolGet(WendleDeviceInfo& info, int32_t& status);
    void PoolReset();
    void PoolRemove();
    bool KeysUsable();
    void Log(const std::string& text) const;

    std::unique_ptr<utils::Socket> link_;
    uint32_t serial_;
    WendleDeviceInfo device_;
    k2200::wendle::BatteryStatus battery_;
    k2200::wendle::ChannelPlan plan_;
    k2200::wendle::PacketConverter converter_;
    std::vector<uint8_t> packet_;
    std::unique_ptr<k2200::Logger> deviceLog_;
    plat::FileTime firstConnect_ = 0;
    plat::FileTime lastData_ = 0;
    int32_t reconnections_ = 0;
    WendlePool* pool_;
    utils::WendleDeviceSettings deviceSettings_;
    bool keysReported_ = false;
    uint32_t linkTimeoutMs_ = 2000;
};
