#pragma once
// Start-up housekeeping: the log folder kept within bounds of age, total size
// and number of entries, and the USB devices of the computer written into the
// log (a boot loader among them means the program only flashes firmware).
#include <cstdint>
#include <string>

// Deletes every entry (file or whole folder) of the folder last written more
// than maxAge ticks (100 ns) ago. Failures are skipped.
void DeleteOlderThan(const std::string& folder, int64_t maxAge);

// Old entries inside each sub-folder go first; above maxCount entries or
// maxBytes bytes the folder's old entries go, and when it is still above, the
// oldest entries until at most keepCount entries and keepBytes bytes remain.
void CleanLogFolder(const std::string& folder, uint32_t keepCount, uint32_t maxCount, uint64_t keepBytes,
                    uint64_t maxBytes, int64_t maxAge);

// The values the program uses.
inline constexpr uint32_t kLogKeepCount = 250;
inline constexpr uint32_t kLogMaxCount = 500;
inline constexpr uint64_t kLogKeepBytes = 250'000'000;
inline constexpr uint64_t kLogMaxBytes = 500'000'000;
inline constexpr int64_t kLogMaxAge = 100LL * 86'400 * 10'000'000;

// Logs each USB device under sysRoot + "/bus/usb/devices" (its id, product
// and maker); true when one of them is an STM32 boot loader.
bool ListUsbDevices(const std::string& sysRoot = "/sys");
