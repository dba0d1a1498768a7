#pragma once
// The sampling frequency (Fs) chosen for a highest analysed frequency (fmax).
// The instrument table has fmax = Fs / 2.56 from 12.5 Hz to 25600 Hz plus the
// high-frequency range 90000 Hz / 196608 Hz; the wide table has fmax = 25 * 2^k
// and Fs = 64 * 2^k for k = 0 ... 17. Every lookup takes the first row that fits.
#include <cstdint>

namespace k2200 {

struct FsRow {
    float fmax;
    uint32_t fs;
};
struct FsRowWide {
    uint32_t fmax;
    uint32_t fs;
};

constexpr int kFsTableRows = 13;
constexpr int kFsTableWideRows = 18;
extern const FsRow kFsTable[kFsTableRows];
extern const FsRowWide kFsTableWide[kFsTableWideRows];

// ---- instrument table ----
// 0 for 0; 196608 above 25600; else the Fs of the first row with fmax >= the argument.
uint32_t fs_for_fmax(float fmax);
// 0 for 0; 90000 above 25600; else the first row's fmax >= the argument.
float round_up_fmax(float fmax);
// The truncated fmax of the first row with Fs >= the argument; 0 above 196608.
uint32_t fmax_for_fs(uint32_t fs);
// The row for an fmax: (0, 0) for 0, (90000, 196608) above 25600; false without one.
bool fs_fmax_pair_for_fmax(const float* fmax, float& fmaxOut, uint32_t& fsOut);
// The first row with Fs >= the argument; false (outputs untouched) without an
// argument or above 196608.
bool fs_fmax_pair_for_fs(const uint32_t* fs, float& fmaxOut, uint32_t& fsOut);
// Fs itself unless 0 ("derived from fmax"); then the table's Fs for fmax.
float effective_fs(float fs, float fmax);
bool same_effective_fs(float fs1, float fmax1, float fs2, float fmax2);
// 90000 pairs with 196608; any other fmax pairs with Fs when fmax * 256 = Fs * 100.
bool is_fs_fmax_pair(float fmax, uint32_t fs);
// How many times Fs exceeds the table's Fs for fmax (integer division); 1 when
// either is 0 or the table has no Fs.
uint32_t oversampling_factor(float fs, float fmax);

// ---- wide table ----
uint32_t fs_for_fmax_wide(double fmax);       // 8388608 beyond the table
uint32_t round_up_fmax_wide(double fmax);     // 3276800 beyond the table
uint32_t round_down_fmax_wide(double fmax);   // the largest row fmax <= argument; 0 below 25
// The first row with fmax (or Fs) >= the argument, true; beyond the table the
// last row and false.
bool next_range_step(double fmax, uint32_t& fmaxOut, uint32_t& fsOut);
bool range_step_for_fs(double fs, uint32_t& fmaxOut, uint32_t& fsOut);
constexpr uint32_t max_fmax_wide() { return 3276800; }
constexpr uint32_t max_fs_wide() { return 8388608; }
// The samples of a record with the given spectral lines: the wide table's Fs
// for the first row up to 819200 lines that is not below them; more lines
// give 8388608.
uint32_t lines_to_samples(int64_t lines);
// fmax * 256 == Fs * 100 in 32-bit unsigned arithmetic.
bool is_fs_fmax_pair_wide(uint32_t fmax, uint32_t fs);

} // namespace k2200
