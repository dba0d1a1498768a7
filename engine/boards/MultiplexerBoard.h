#pragma once
// The channel multiplexer: a serial board that switches the instrument's
// inputs between sensor groups (one per signal source) and, per channel,
// between ICP supply on and off. Commands: "INIT;", "MPX:<code>,<~code>;"
// (lower-case hexadecimal, the complement's low byte), and per channel
// "ACDC:<c>,<0|1>;" and "ICP:<c>,<0|1>;"; each is answered "ACK;".
//
// Created by the engine's set-up (or a device's measurement loop) and switched
// from one thread at a time; the port is held only during a switch.
#include <array>
#include <cstdint>
#include <functional>
#include <memory>

#include "system/serial/SerialDevice.h"

namespace utils {
class ReservationRegistry;
}

// Where the multiplexer's status record goes after every switch: the engine
// build's shared block. Without a factory nothing is published.
class MultiplexerStatusSink {
public:
    virtual ~MultiplexerStatusSink() = default;
    virtual void Write(const std::array<int32_t, 4>& record) = 0;
};
using MultiplexerStatusSinkFactory = std::function<std::shared_ptr<MultiplexerStatusSink>()>;
void SetMultiplexerStatusSinkFactory(MultiplexerStatusSinkFactory factory);

class MultiplexerBoard {
public:
    static constexpr const char* kName = "MULTIPLEXER";

    // A board on the process-wide multiplexer port settings when that port is
    // above 0, else null.
    static std::unique_ptr<MultiplexerBoard> Create();
    static bool IsFitted();
    // The process-wide multiplexer port settings (section "MULTIPLEXER").
    static utils::SerialPortSettings PortSettings();

    explicit MultiplexerBoard(const utils::SerialPortSettings& settings,
                              utils::ReservationRegistry* registry = nullptr);

    // Switches to code and, with one board per source, sets the four channels'
    // ICP supply (nonzero = on); true when every command was acknowledged.
    bool Switch(int32_t code, int32_t boardsPerSource, const uint8_t icpFlags[4]);

    bool IsInitialised() const { return initialised_; }
    // 2, device status, answer code, code of the last successful switch: the
    // record the online unit publishes after every switch.
    const std::array<int32_t, 4>& GetStatusRecord() const { return statusRecord_; }
    const utils::SerialDevice& GetDevice() const { return device_; }

private:
    bool SendChannel(int32_t channel, bool icpOn, bool log);

    bool initialised_ = false;
    std::array<uint8_t, 4> channelIcp_{};
    utils::SerialDevice device_;
    std::array<int32_t, 4> statusRecord_{2, 1, 0, 0};
    // After the device: given up before the serial link is released.
    std::shared_ptr<MultiplexerStatusSink> sink_;
};
