#pragma once
// What the program knows of the measurement boards found during the run: per
// board number 0-7 whether it was registered, its FTDI serial number and the
// ICP flags of the last setup command sent to it. Written by the board sources
// on their device threads, read by the instrument and the shell; one mutex
// guards it. Entries are never forgotten during the run.
#include <array>
#include <cstdint>
#include <mutex>
#include <string>

struct BoardEntry {
    bool registered = false;
    std::string serial;
    std::array<uint8_t, 4> icpFlags{};
};

class BoardTable {
public:
    static constexpr size_t kBoards = 8;

    static BoardTable& Global();

    // Out-of-range boards are ignored or read as an empty entry.
    void Register(uint32_t board, const std::string& serial);
    void SetIcpFlags(uint32_t board, const std::array<uint8_t, 4>& flags);
    BoardEntry Get(uint32_t board) const;
    // Some entry is registered with a serial number.
    bool AnyRegistered() const;
    // The serial number of the first registered entry in board order; empty
    // when none is registered.
    std::string FirstRegisteredSerial() const;
    // All entries empty again (tests, and a fresh detection).
    void Clear();

private:
    mutable std::mutex lock_;
    std::array<BoardEntry, kBoards> entries_{};
};
