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
    virtual bool Open() = 0;
    virtual bool ResetBoard(int32_t board) = 0;
    virtual void Close() = 0;
    // Counts a reset that could not be made (the reset board did not open).
    virtual void MarkReset(int32_t board) = 0;
    // How long a reset board keeps the power off, in milliseconds.
    virtual uint32_t GetHoldTime() const = 0;
};

class ResetatorFactory {
public:
    virtual ~ResetatorFactory() = default;
    virtual std::unique_ptr<Resetator> Create(const std::string& name) = 0;
};

// Empty unless the online build installed one.
utils::ServiceSlot<ResetatorFactory>& resetator_factory();
