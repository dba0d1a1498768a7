/*
 * Looks up matching fmax and fs values in two fixed tables, one with fmax up to 90000 and a wide
 * one up to 3276800. The row helpers return the first row that reaches the argument, so both
 * tables must stay in ascending order. The public functions add the edge cases: where no row is
 * high enough, the wide lookups that round up fall back on the last row.
 */
#include "core/numeric/SamplingTables.h"

#include <cmath>

namespace k2200 {

// In all rows but the last, fs is 2.56 x fmax, as in 400 x 2.56 = 1024. The last would need 230400
// by that rule, so is_fs_fmax_pair compares it by itself.
const FsRow kFsTable[kFsTableRows] = {
    {12.5f, 32},    {25.f, 64},       {50.f, 128},     {100.f, 256},    {200.f, 512},
    {400.f, 1024},  {800.f, 2048},    {1600.f, 4096},  {3200.f, 8192},  {6400.f, 16384},
    {12800.f, 32768}, {25600.f, 65536}, {90000.f, 196608},
};

const FsRowWide kFsTableWide[kFsTableWideRows] = {
    {25, 64},         {50, 128},        {100, 256},       {200, 512},        {400, 1024},
    {800, 2048},      {1600, 4096},     {3200, 8192},     {6400, 16384},     {12800, 32768},
    {25600, 65536},   {51200, 131072},  {102400, 262144}, {204800, 524288},  {409600, 1048576},
    {819200, 2097152}, {1638400, 4194304}, {3276800, 8388608},
};

namespace {

// These two repeat table values, the fmax of the last row but one and the fs of the last row, and
// must be changed with them; kHighRange follows the table.
constexpr float kTableTopFmax = 25600.f;
constexpr uint32_t kTableTopFs = 196608;
const FsRow& kHighRange = kFsTable[kFsTableRows - 1];
const FsRowWide& kWideLast = kFsTableWide[kFsTableWideRows - 1];

// The first row with fmax >= the argument; null when none (only for NaN).
const FsRow* row_for_fmax(float fmax) {
    for (const auto& row : kFsTable)
        if (row.fmax >= fmax) return &row;
    return nullptr;
}

const FsRow* row_for_fs(uint32_t fs) {
    for (const auto& row : kFsTable)
        if (row.fs >= fs) return &row;
    return nullptr;
}

const FsRowWide* wide_row_for_fmax(double fmax) {
    for (const auto& row : kFsTableWide)
        if (row.fmax >= fmax) return &row;
    return nullptr;
}

const FsRowWide* wide_row_for_fs(double fs) {
    for (const auto& row : kFsTableWide)
        if (row.fs >= fs) return &row;
    return nullptr;
}

} // namespace

uint32_t fs_for_fmax(float fmax) {
    if (fmax == 0.f) return 0;
    // Without this step an fmax above 90000 would find no row and give 0; 100000 gives 196608. NaN
    // fails the comparisons and ends as 0.
    if (fmax > kTableTopFmax) return kHighRange.fs;
    const FsRow* row = row_for_fmax(fmax);
    return row ? row->fs : 0;
}

float round_up_fmax(float fmax) {
    if (fmax == 0.f) return 0.f;
    if (fmax > kTableTopFmax) return kHighRange.fmax;
    const FsRow* row = row_for_fmax(fmax);
    return row ? row->fmax : 0.f;
}

uint32_t fmax_for_fs(uint32_t fs) {
    const FsRow* row = row_for_fs(fs);
    return row ? static_cast<uint32_t>(row->fmax) : 0;
}

bool fs_fmax_pair_for_fmax(const float* fmax, float& fmaxOut, uint32_t& fsOut) {
    if (!fmax) return false;
    if (*fmax == 0.f) {
        fmaxOut = 0.f;
        fsOut = 0;
        return true;
    }
    const FsRow* row = *fmax > kTableTopFmax ? &kHighRange : row_for_fmax(*fmax);
    if (!row) return false;
    fmaxOut = row->fmax;
    fsOut = row->fs;
    return true;
}

bool fs_fmax_pair_for_fs(const uint32_t* fs, float& fmaxOut, uint32_t& fsOut) {
    // The bound guarantees a row, as the last one has fs 196608, so row is used without a test. On
    // false the outputs stay as they were.
    if (!fs || *fs > kTableTopFs) return false;
    const FsRow* row = row_for_fs(*fs);
    fmaxOut = row->fmax;
    fsOut = row->fs;
    return true;
}

float effective_fs(float fs, float fmax) {
    if (fs != 0.f) return fs;
    if (fmax == 0.f) return 0.f;
    return static_cast<float>(fs_for_fmax(fmax));
}

bool same_effective_fs(float fs1, float fmax1, float fs2, float fmax2) {
    return effective_fs(fs1, fmax1) == effective_fs(fs2, fmax2);
}

// no program calls this: one of the sampling-table checks
bool is_fs_fmax_pair(float fmax, uint32_t fs) {
    if (fmax == kHighRange.fmax) return fs == kHighRange.fs;
    // In double: exact for every float, and no overflow for large values.
    return std::trunc(static_cast<double>(fmax) * 256.0) == static_cast<double>(fs) * 100.0;
}

uint32_t oversampling_factor(float fs, float fmax) {
    if (fs == 0.f || fmax == 0.f) return 1;
    const uint32_t tableFs = fs_for_fmax(fmax);
    if (tableFs == 0) return 1;
    // Truncated toward zero; below 1 or beyond the 32-bit range there is nothing
    // sensible to divide, and a float cast there would be undefined.
    const double whole = std::trunc(static_cast<double>(fs));
    if (!(whole >= 0.0) || whole > 4294967295.0) return 1;
    // Whole-number division: with fmax 400 the table rate is 1024, so an fs of 4096 gives 4, 1500
    // gives 1 and 512 gives 0.
    return static_cast<uint32_t>(whole) / tableFs;
}

uint32_t fs_for_fmax_wide(double fmax) {
    const FsRowWide* row = wide_row_for_fmax(fmax);
    return row ? row->fs : kWideLast.fs;
}

uint32_t round_up_fmax_wide(double fmax) {
    const FsRowWide* row = wide_row_for_fmax(fmax);
    return row ? row->fmax : kWideLast.fmax;
}

// no program calls this: one of the sampling-table lookups for the wide rows
uint32_t round_down_fmax_wide(double fmax) {
    uint32_t result = 0;
    // The rows ascend, so the last match is the largest: 300 ends at 200. Below 25 the result
    // stays 0.
    for (const auto& row : kFsTableWide)
        if (row.fmax <= fmax) result = row.fmax;
    return result;
}

uint32_t lines_to_samples(int64_t lines) {
    for (const auto& row : kFsTableWide) {
        // Rows beyond 819200 are passed over: 819200 lines give 2097152, and 819201 lines give the
        // last row's 8388608.
        if (row.fmax > 819200) break;
        if (int64_t{row.fmax} >= lines) return row.fs;
    }
    return kWideLast.fs;
}

bool next_range_step(double fmax, uint32_t& fmaxOut, uint32_t& fsOut) {
    const FsRowWide* row = wide_row_for_fmax(fmax);
    // The outputs are set in either case; false tells that the last row stands in. An fmax equal
    // to a row's stays on that row: 400 gives 400 and 1024.
    const FsRowWide& r = row ? *row : kWideLast;
    fmaxOut = r.fmax;
    fsOut = r.fs;
    return row != nullptr;
}

bool range_step_for_fs(double fs, uint32_t& fmaxOut, uint32_t& fsOut) {
    const FsRowWide* row = wide_row_for_fs(fs);
    const FsRowWide& r = row ? *row : kWideLast;
    fmaxOut = r.fmax;
    fsOut = r.fs;
    return row != nullptr;
}

// no program calls this: one of the sampling-table checks for the wide rows
bool is_fs_fmax_pair_wide(uint32_t fmax, uint32_t fs) {
    // Cross-multiplying keeps the 2.56 ratio in whole numbers: 25 x 256 and 64 x 100 are both
    // 6400.
    return fmax * 256u == fs * 100u;
}

} // namespace k2200
