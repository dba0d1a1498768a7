#pragma once
// Free space, size limits of the data disc, and finding the instrument's data
// disc among the mounted file systems by its volume label.
#include <cstdint>
#include <string>

namespace k2200 {

// Space that a copy must leave free on the target volume.
inline constexpr uint64_t kSpaceReserve = 100000000;
// The largest file the data disc's file system holds.
inline constexpr uint64_t kFileSizeLimit = 3999999999;
inline constexpr const char* kDataDiscLabel = "QRx_DISC";
inline constexpr const char* kDataDiscLabelAlt = "QR8_DISC";

// What the file system tells of a volume, in blocks of blockSize bytes. The
// free blocks include those it keeps for the superuser; the available ones
// are what this process may write.
struct VolumeBlocks {
    uint64_t blockSize = 0;
    uint64_t total = 0;
    uint64_t free = 0;
    uint64_t available = 0;
};
// The figures of the volume that holds folder (statvfs); false when the query fails.
using VolumeQuery = bool (*)(const std::string& folder, VolumeBlocks& blocks);
bool read_volume_blocks(const std::string& folder, VolumeBlocks& blocks);

// Free bytes available to the caller and total bytes of the volume holding path
// (a file's folder). False when the query fails.
bool disk_free_space(const std::string& path, uint64_t& freeBytes, uint64_t& totalBytes);
// The same over the figures that query gives (disk_free_space: the file system's).
bool volume_free_space(VolumeQuery query, const std::string& path, uint64_t& freeBytes, uint64_t& totalBytes);

// True when free is enough for bytes plus the reserve.
bool space_suffices(uint64_t freeBytes, uint64_t bytes);
// False only when the free space at target is known and does not suffice for
// the size of source (a file or a tree); a missing or empty source fits.
bool has_space_for(const std::string& source, const std::string& target);
bool has_space_for_bytes(uint64_t bytes, const std::string& target);

// True when the path is missing or no file in it is larger than kFileSizeLimit.
bool fits_file_size_limit(const std::string& path);

// The folder that stands for the data disc: a mounted volume labelled "QRx_DISC",
// else one whose label starts with "QR". A folder named by the setting (see
// set_instrument_disc_folder) or else by the environment variable
// K2200_DATA_DISC replaces the search; it counts only while it exists as a
// folder. Empty when there is no disc.
std::string find_instrument_disc();
// Names the folder that stands for the data disc; empty restores the search.
void set_instrument_disc_folder(const std::string& folder);

// While a PC holds the data disc over the instrument's USB link the program
// has none: a folder that stands for the disc (no volume mounted there to
// eject) is lent to the PC this way, and find_instrument_disc and
// get_data_disc_path find nothing until it is given back.
void set_instrument_disc_lent(bool lent);
bool instrument_disc_lent();

// The program's own folder that serves as the data disc when no disc is
// found (the application paths set it; empty: none).
void set_data_disc_fallback(const std::string& folder);
// The data disc's root: the disc found, else the fallback folder (created when
// missing, and returned even when that fails), else empty.
std::string get_data_disc_path();

// The mount folder of the first mounted volume whose label matches: the first
// comparedLength characters equal (comparedLength > 0) or the whole labels
// equal. Empty when none matches.
std::string find_volume(const std::string& label, int comparedLength);
// The same over a given label folder (as /dev/disk/by-label) and mount table
// (as /proc/self/mounts).
std::string find_volume_in(const std::string& label, int comparedLength, const std::string& byLabelDir,
                           const std::string& mountTable);

} // namespace k2200
