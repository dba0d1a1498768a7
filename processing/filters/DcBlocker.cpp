#include "processing/filters/DcBlocker.h"

namespace SignalAnalysis {

namespace {
// Poles within 2e-15 of exp(-2 pi 0.1 / fs) for fs 32768, 65536 and 196608;
// the stored values are the ones used.
constexpr double kSection32k[6] = {1, -1, 0, 1, -0.9999808254239848, 0};
constexpr double kSection64k[6] = {1, -1, 0, 1, -0.9999904126660344, 0};
constexpr double kSection192k[6] = {1, -1, 0, 1, -0.9999968042117985, 0};
} // namespace

const double* DcBlocker::SectionFor(int fs) {
    if (fs <= 32768) return kSection32k;
    if (fs <= 65536) return kSection64k;
    return kSection192k;
}

void DcBlocker::Init(int fs) { state_.InitBiquad(SectionFor(fs), 1); }

void DcBlocker::Bind(double* data, int count, int fs) {
    data_ = data;
    count_ = count;
    Init(fs);
}

bool DcBlocker::Filter(double* values, int n) { return state_.FilterInPlace(values, n); }

bool DcBlocker::FilterBound() { return data_ && state_.FilterInPlace(data_, count_); }

} // namespace SignalAnalysis
