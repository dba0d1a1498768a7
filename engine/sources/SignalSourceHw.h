#pragma once
// The signal source of the instrument's own measurement boards: a board on
// the USB-serial layer (four AC channels with switchable ICP power, four DC
// inputs, one tacho input) found by its description "QR7" / "QR7_<n>" and,
// once known, by its serial number. It sends the 62-byte setup command built
// from the measurement's settings, starts the stream and reads it into the
// ring in blocks of 31744 bytes. It also pushes ICP settings outside a
// measurement and offers the service mode and the flash commands.
//
// Threads: Connect, Setup, StartTransfer, StopTransfer and Close on the
// device's thread; the reading on the source's thread, which also sends the
// stop command; GetNextBlock on the data-processing thread.
#include <array>
#include <cstdint>
#include <string>

#include "engine/sources/BoardLink.h"
#include "engine/sources/BoardPackets.h"
#include "engine/sources/SignalSource.h"

class SignalSourceHw : public SignalSource {
public:
    // Device errors of this kind.
    static constexpr int32_t kErrorSetupNotSent = 5;
    static constexpr int32_t kErrorSetupNotReceived = 6;
    static constexpr int32_t kErrorSetupChecksum = 7;
    static constexpr int32_t kErrorSetupAnswer = 8;
    static constexpr int32_t kErrorStartNotSent = 11;
    static constexpr int32_t kErrorReading = 14;
    static constexpr uint32_t kFlashSettleMs = 2000;

    SignalSourceHw();
    ~SignalSourceHw() override;

    bool IsDevice() const override { return true; }
    bool IsBoard() const override { return true; }
    bool SupportsLinearization() const override { return true; }
    bool HasDcChannels() const override { return true; }
    bool NeedsDcCanceller(uint32_t) const override { return true; }
    bool IsOffline() const override { return false; }
    // The record settings carry no codec-canceller flag: never.
    bool NeedsCodecSettling() const override { return false; }
    std::string GetName() const override;
    std::string GetId() const override;
    bool IsDeviceChannel(uint32_t) const override { return true; }
    bool IsAcChannelAvailable(uint32_t channel) const override;
    bool IsDcChannelAvailable(uint32_t) const override { return true; }
    bool IsTachoAvailable(uint32_t) const override { return true; }

    bool Init(SourceSlot* sourceSlot) override;
    bool Connect() override;
    bool Close() override;
    bool SetRecordSettings(const k2200::SignalSourceSettings& record) override;
    // Throws SignalSourceError(4) for a rate the board cannot run.
    bool Setup() override;
    bool StartTransfer(uint32_t skipBlocks) override;
    bool StopTransfer() override;
    bool GetNextBlock(uint8_t*& data, uint32_t& length) override;
    uint32_t GetQueuedBytes() const override { return queuedBytes; }

    // ---- own operations ----
    bool ConnectBySerial(const std::string& serial);
    bool ConnectByDescription(const std::string& description);
    void Disconnect();
    bool IsConnected() const { return link.IsOpen(); }
    bool SendCommand(const BoardPackets::Packet& packet) { return link.SendCommand(packet); }
    bool ReceiveAnswer(uint8_t* buffer, uint32_t n) { return link.ReceiveAnswer(buffer, n); }
    void DrainAnswers(uint32_t ms) { link.DrainAnswers(ms); }
    bool SendStop() { return link.SendStop(); }
    // Fills the settings block from the record settings and the slot and
    // returns the setup command (throws SignalSourceError(4) as Setup).
    BoardPackets::Packet BuildSetupCommand();
    bool SendSetup(BoardPackets::Packet& command, BoardPackets::Packet& answer);

    // Pushes the ICP settings of a slot to the connected board (a setup with
    // only the ICP channels, then stop).
    bool SetModulChannels(SourceSlot* sourceSlot);
    // Connects the slot's board, pushes its ICP settings and disconnects.
    bool SetChannels(SourceSlot* sourceSlot);
    // Whether the slot's sensors ask for other ICP power than the board was
    // last sent.
    static bool IcpChanged(SourceSlot* sourceSlot);
    static bool AnyIcpChanged();
    static bool AnyBoardRegistered();
    // Reads the board settings from the settings file and installs the
    // libftdi1 driver for their USB ids.
    static bool LoadDriver(const std::string& settingsFile);

    // ---- service mode and flash ----
    // The service command (flagged, a strobe value in Hz, or plain).
    static BoardPackets::Packet StatCommand(bool flagged, float value);
    bool SendStatCommand(bool flagged, float value);
    bool StopStat();
    bool ReceiveStat(int32_t& periodCount, uint16_t& battery, uint16_t& temperatureIn, uint16_t& temperatureOut);
    // Board 0 with the access code of BoardSettings; the link stays open.
    bool ReadFlash(uint8_t* buffer);
    bool WriteFlash(const uint8_t* data);

    int32_t GetBoardNumber() const { return boardNumber; }
    uint32_t GetLastStatus() const { return link.LastStatus(); }

protected:
    bool ReadBlock(uint8_t* block, uint32_t length) override;
    bool OnReadingStart() override;
    void OnReadingStop() override;
    bool OnInputBufferFull() override;

private:
    // ICP power may be switched by the board: no multiplexer, or one that lets it.
    static bool IcpSwitchable();
    void SetSourceName(std::string text);
    void SetBoard(int32_t number);
    void ReadingError(plat::UsbStatus status, uint32_t got);
    void ReportError(int32_t code);

    int32_t boardNumber = -1;
    BoardLink link;
};
