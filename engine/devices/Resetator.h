#pragma once
// The reset board that power-cycles a measurement board which stopped
// delivering data. It belongs to the online unit: the online build installs a
// factory at start-up; without one the board watchdog logs that it cannot
// reset. Each watchdog makes its own object ("Resetator (board %d)").
#include <cstdint>
#include <memory>
#include <string>

#include "system/utils/ServiceSlot.h"

class Resetator {
public:
    virtual ~Resetator() = default;
    // False when the same board was reset too recently.
    virtual bool MayReset(int32_t board) = 0;
    // Takes the line to reset the board: one more reset of a board that is
    // not back (the resets of all boards not back count together; too many
    // restart the computer, and give false). Without a reset board: false,
    // and nothing counts.
    virtual bool OpenToReset(int32_t board) = 0;
    virtual bool ResetBoard(int32_t board) = 0;
    virtual void Close() = 0;
    // Counts a reset that could not be made (the reset board did not open).
    virtual void MarkReset(int32_t board) = 0;
    // The board has delivered steadily since its resets: they no longer count.
    virtual void BoardBack(int32_t board) = 0;
    // How long a reset board keeps the power off, in milliseconds.
    virtual uint32_t GetHoldTime() const = 0;

    // The online supervisor's operations. A board without a serial port is
    // not used, and its commands count as done.
    virtual bool IsUsed() const = 0;
    virtual bool ArmWatchdog() = 0;
    virtual bool DisableWatchdog() = 0;
    // The ready handshake; verbose after a failed or missing one.
    virtual bool SendReady(bool verbose) = 0;
    // The board's last answer as received (8-bit text).
    virtual std::string GetLastAnswer() const = 0;
    enum LineState : int32_t { kLineNotUsed = 0, kLineOk = 1, kLineError = 2, kLineUnexpectedAnswer = 3 };
    virtual int32_t GetLineState() const = 0;
};

class ResetatorFactory {
public:
    virtual ~ResetatorFactory() = default;
    virtual std::unique_ptr<Resetator> Create(const std::string& name) = 0;
};

// Filled by register_reset_board() (online/SerialResetator.h), which tandril
// calls at start-up and kolvane through register_online_factories(): tandril
// makes one reset board and switches its watchdog off, kolvane's supervisor
// owns one. Empty (tools, tests): the board watchdog logs that it cannot reset.
utils::ServiceSlot<ResetatorFactory>& resetator_factory();
