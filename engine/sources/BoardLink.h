#pragma once
// The USB link of one measurement board as the board source drives it: open
// by description or serial number and set the link up, 62-byte commands and
// answers with their log lines, draining, the setup command with its three
// tries, and the raw reads of the stream. Every call keeps the status it got
// as the last status. Waits and sleeps go through a BoardClock, so tests run
// them on a clock of their own.
#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

#include "engine/sources/BoardPackets.h"
#include "engine/sources/SourceClock.h"
#include "platform/usbserial/UsbSerial.h"

class BoardLink {
public:
    // Device errors for the instrument status (5, 6, 7, 8, 11, 14).
    using ErrorSink = std::function<void(int32_t code)>;

    static constexpr uint32_t kReadTimeoutMs = 1000;
    static constexpr uint32_t kWriteTimeoutMs = 1000;
    static constexpr uint32_t kDrainReadTimeoutMs = 500;
    static constexpr uint32_t kInTransferBytes = 32768;
    static constexpr uint32_t kOutTransferBytes = 4096;
    static constexpr uint8_t kCommandLatencyMs = 2;
    static constexpr uint8_t kStreamLatencyMs = 100;
    static constexpr uint32_t kDrainMs = 5000;
    static constexpr uint32_t kRetryPauseMs = 10;

    BoardLink();
    ~BoardLink();
    BoardLink(const BoardLink&) = delete;
    BoardLink& operator=(const BoardLink&) = delete;

    // The name that starts every log line.
    void SetName(std::string name) { name_ = std::move(name); }
    const std::string& Name() const { return name_; }
    void SetClock(std::shared_ptr<SourceClock> clock);
    // The clock of an owner that may change it later (the board source's).
    void SetClockSource(std::function<SourceClock&()> source) { clockSource_ = std::move(source); }
    void SetErrorSink(ErrorSink sink) { errorSink_ = std::move(sink); }
    // The wait for the power-up mark before a setup; without one the link
    // waits on its own clock for utils::PowerUpTimeMark.
    void SetPowerUpWait(std::function<void()> wait) { powerUpWait_ = std::move(wait); }

    // Opens under the process-wide FTDI lock and sets the link up (time-outs
    // 1000/1000 ms, transfers 32768/4096 bytes, latency 2 ms). The driver must
    // be installed; an open link is closed first.
    bool Open(const std::string& key, plat::UsbOpenBy by);
    bool IsOpen() const { return port_ != nullptr; }
    // The open port's address for the log lines.
    const void* Handle() const { return port_.get(); }
    // Closes under the FTDI lock; the status of the close.
    plat::UsbStatus Close();
    bool GetSerial(std::string& serial);

    // Writes and logs "send command OK" or the send error, with the hex dump.
    bool SendCommand(const BoardPackets::Packet& packet);
    // The write alone: only a failure is logged.
    bool WriteQuiet(const uint8_t* data, uint32_t n);
    // Reads n bytes; logs the error or "receive response OK" with the dump
    // (logOk false: success is not logged).
    bool ReceiveAnswer(uint8_t* buffer, uint32_t n, bool logOk = true);
    // Reads and drops 62-byte packets until nothing comes or ms have passed.
    void DrainAnswers(uint32_t ms);
    // Stop command, then draining when it went out; the result of the send.
    bool SendStop();
    // The setup command (bytes 0-2 and 61 are set here) with its three tries.
    // boardNumber 0-7 records the command's ICP flags in the board table.
    bool SendSetup(BoardPackets::Packet& command, BoardPackets::Packet& answer, int32_t boardNumber);

    plat::UsbStatus SetLatency(uint8_t ms);
    // A raw read for the stream; the status is kept as the last status.
    plat::UsbStatus Read(void* buffer, uint32_t n, uint32_t& got);

    uint32_t LastStatus() const { return lastStatus_.load(); }

    // Serialises opening and closing of every board's port.
    static std::mutex& FtdiLock();

private:
    void Note(plat::UsbStatus status) { lastStatus_.store(status); }
    void ReportError(int32_t code);
    bool WriteLogged(const uint8_t* data, uint32_t n, bool logOk);
    void WaitPowerUp();
    SourceClock& ClockNow() { return clockSource_ ? clockSource_() : *clock_; }

    std::string name_;
    std::shared_ptr<SourceClock> clock_;
    std::function<SourceClock&()> clockSource_;
    ErrorSink errorSink_;
    std::function<void()> powerUpWait_;
    std::unique_ptr<plat::UsbSerialPort> port_;
    // Written by the device thread and the reading thread.
    std::atomic<uint32_t> lastStatus_{0};
};
