/*
 * Process gathers samples into a record, and Analyse runs the band filters over it, low-pass
 * filters and halves it, and repeats with the same coefficients one octave lower. Init must
 * succeed before Process does any work. Process rereads the source address given to Init, so the
 * caller's buffer must stay alive and hold a new block at each call. The free functions at the end
 * do not use the class; they compute centres, weightings and totals for arrays of bands.
 */
#include "processing/octave/OctaveFilterSet.h"

#include <algorithm>
#include <cmath>

#include "platform/dsp/VectorOps.h"
#include "processing/filters/FirTables.h"

namespace SignalAnalysis {

namespace {

constexpr double kDesignRate = 65536.0;

bool valid_bands(int b) { return b == 1 || b == 3 || b == 12 || b == 24; }

// A negative count becomes 0 here instead of wrapping round to a huge size_t.
size_t size_of(int32_t n) { return n > 0 ? static_cast<size_t>(n) : 0; }

// The RMS of n samples. It divides by n, so n must be at least 1; Init makes the record at least
// 2^decimations samples long, which leaves one sample after the last halving.
double level(const double* v, int n) { return std::sqrt(plat::dsp::dot(v, v, size_of(n)) / n); }

} // namespace

bool OctaveFilterSet::BandSections(int bandsPerOctave, int position, double* sections30) {
    if (!valid_bands(bandsPerOctave) || position < 0 || position >= bandsPerOctave) return false;
    const double b = bandsPerOctave;
    // Since b is a double, (b - 1) / 2 is not truncated, and the positions lie symmetrically about
    // 16000 Hz. For 3 bands, position 0 gives 16000 x 10^-0.1 = 12709 Hz with edges at 11327 and
    // 14260 Hz; 14260 Hz is also the lower edge of position 1, so neighbouring bands meet without
    // a gap.
    const double fm = 16000.0 * std::pow(10.0, 0.3 * (position - (b - 1) / 2) / b);
    const double edge = std::pow(10.0, 0.15 / b);
    return plat::dsp::butterworth_bandpass(5, kDesignRate, fm / edge, fm * edge, sections30);
}

void OctaveFilterSet::Release() {
    source_ = nullptr;
    blockLength_ = fill_ = 0;
    decimations_ = bandsPerOctave_ = bandCount_ = recordLength_ = fs_ = 0;
    record_.clear();
    decimators_.clear();
    bandFilters_.clear();
    halved_.clear();
    filtered_.clear();
    bandOut_.clear();
    levels_.clear();
    newLevels_ = false;
}

bool OctaveFilterSet::Init(const double* source, int blockLength, const OctaveFilterSettings& settings) {
    Release();
    // The limit of 24 decimations also keeps the shift that sets the record length within int32_t.
    if (!valid_bands(settings.bandsPerOctave) || settings.decimations < 0 || settings.decimations > 24 ||
        blockLength <= 0)
        return false;
    // The sections are designed into a local table before any member is set, so a failed design
    // leaves the set released.
    double tables[24][30];
    for (int p = 0; p < settings.bandsPerOctave; ++p)
        if (!BandSections(settings.bandsPerOctave, p, tables[p])) return false;
    source_ = source;
    blockLength_ = blockLength;
    decimations_ = settings.decimations;
    bandsPerOctave_ = settings.bandsPerOctave;
    fs_ = settings.fs;
    bandCount_ = bandsPerOctave_ * (decimations_ + 1);
    // With 3 decimations, a block of 5 gives a record of 8 samples and a block of 1024 gives one
    // of 1024.
    recordLength_ = std::max(int32_t{1} << decimations_, blockLength);
    record_.assign(size_of(recordLength_), 0.0);
    decimators_.resize(size_of(decimations_));
    for (auto& d : decimators_) d.Init(kLowPassFactor2Taps, kLowPassFactor2Count);
    bandFilters_.resize(size_of(bandCount_));
    // Octaves share a design but not a filter, because each band keeps its own running state. With
    // 3 bands per octave, band 7 takes table 7 mod 3 = 1.
    for (int b = 0; b < bandCount_; ++b) bandFilters_[size_of(b)].Init(tables[b % bandsPerOctave_], 5);
    halved_.assign(size_of(recordLength_), 0.0);
    filtered_.assign(size_of(recordLength_), 0.0);
    bandOut_.assign(size_of(recordLength_), 0.0);
    levels_.assign(size_of(bandCount_), 0.0);
    return true;
}

// Compares the source by address, not by content. Calling Init again for an unchanged set-up would
// drop the partly filled record and restart the filters.
bool OctaveFilterSet::IsSetUpFor(const double* source, int blockLength, const OctaveFilterSettings& s) const {
    return source_ == source && blockLength_ == blockLength && decimations_ == s.decimations &&
           bandsPerOctave_ == s.bandsPerOctave && fs_ == s.fs;
}

void OctaveFilterSet::Process() {
    newLevels_ = false;
    if (!source_ || record_.empty()) return;
    int32_t taken = 0;
    while (taken < blockLength_) {
        // The record is never shorter than a block, so one call completes at most one record. With
        // a record of 8 and blocks of 5, the second call takes 3 samples, analyses, and starts the
        // next record with the remaining 2.
        const int32_t n = std::min(blockLength_ - taken, recordLength_ - fill_);
        plat::dsp::copy(source_ + taken, record_.data() + fill_, size_of(n));
        fill_ += n;
        taken += n;
        if (fill_ < recordLength_) break;
        Analyse();
        fill_ = 0;
        newLevels_ = true;
    }
}

// Levels are written from the highest band down: b starts at the last band and keeps falling
// across the calls of the lambda, which sees the current signal and n by reference.
void OctaveFilterSet::Analyse() {
    int n = recordLength_;
    const double* signal = record_.data();
    int b = bandCount_ - 1;
    auto octave = [&] {
        for (int k = 0; k < bandsPerOctave_; ++k, --b) {
            bandFilters_[size_of(b)].Filter(signal, bandOut_.data(), size_of(n));
            levels_[size_of(b)] = level(bandOut_.data(), n);
        }
    };
    octave();
    for (int d = 0; d < decimations_; ++d) {
        // From the second pass on, signal points at halved_, so the low-pass output needs its own
        // buffer before halved_ is overwritten. The bands of the current octave must already have
        // been filtered by then.
        decimators_[size_of(d)].Filter(signal, filtered_.data(), size_of(n));
        size_t produced = 0;
        int phase = 0;
        plat::dsp::sample_down(filtered_.data(), size_of(n), halved_.data(), produced, 2, phase);
        n = static_cast<int>(produced);
        signal = halved_.data();
        octave();
    }
}

void OctaveFilterSet::CopyLevels(double* out, int count) const {
    if (out && count == bandCount_) plat::dsp::copy(levels_.data(), out, size_of(count));
}

// Starts at one second and doubles for each doubling that brings fs up to 65536 Hz, with a ceiling
// of 10: 16384 Hz gives 4, and 4096 Hz reaches 16 and returns 10.
float OctaveFilterSet::GetSettlingSeconds() const {
    if (fs_ <= 0) return 1.0f;
    int64_t fs = fs_;
    int x = 1;
    while (fs < 65536 && x < 10) {
        fs *= 2;
        x *= 2;
    }
    return x > 10 ? 10.0f : static_cast<float>(x);
}

int32_t OctaveFilterSet::GetLowestOctaveLength() const { return recordLength_ >> decimations_; }

// ---- band functions ----------------------------------------------------------

namespace {

// These tables run from the highest band down, the order in which OctaveBandCentres fills its
// output from the end.
constexpr double kTop1[] = {16000.0};
constexpr double kTop3[] = {20158.7, 16000.0, 12699.2};
constexpr double kTop12[] = {21983.3, 20749.4, 19584.9, 18485.6, 17448.1, 16468.8,
                             15544.5, 14672.1, 13848.6, 13071.3, 12337.7, 11645.2};
constexpr double kTop24[] = {22303.0, 21668.1, 21051.2, 20452.0, 19869.7, 19304.1, 18754.5, 18220.6,
                             17701.9, 17198.0, 16708.4, 16232.7, 15770.6, 15321.7, 14885.5, 14461.7,
                             14050.0, 13650.0, 13261.5, 12883.9, 12517.1, 12160.8, 11814.6, 11478.3};

} // namespace

void OctaveBandCentres(int fs, int bandsPerOctave, double* out, int count) {
    if (!out || count <= 0) return;
    std::fill(out, out + count, 0.0);
    if (bandsPerOctave <= 0) return;
    std::vector<double> table(size_of(bandsPerOctave), 0.0);
    const double* top = bandsPerOctave == 3 ? kTop3 : bandsPerOctave == 12 ? kTop12 : bandsPerOctave == 24 ? kTop24 : kTop1;
    std::copy(top, top + (valid_bands(bandsPerOctave) ? bandsPerOctave : 1), table.begin());
    // One halving per octave that the stream's rate lies below 65536 Hz.
    for (int64_t f = fs; f > 0 && f < 65535; f *= 2)
        for (auto& v : table) v /= 2;
    // The last count bands are filled from the end, halving the table after each octave; the
    // lowest octave may be partial. At 65536 Hz with 3 bands per octave and a count of 4, the
    // result is 10079.35, 12699.2, 16000, 20158.7.
    int i = count - 1;
    while (i >= 0) {
        for (int k = 0; k < bandsPerOctave && i >= 0; ++k, --i) out[i] = table[size_of(k)];
        for (auto& v : table) v /= 2;
    }
}

void OctaveWeighting(int kind, int fs, int bandsPerOctave, double* out, int count) {
    if (!out || count <= 0) return;
    // The output array first carries the centres, and the loop then replaces each with its factor,
    // so f must be read before out[i] is written.
    OctaveBandCentres(fs, bandsPerOctave, out, count);
    for (int i = 0; i < count; ++i) {
        const double f = out[i];
        const double f2 = f * f;
        double w = 1.0;
        switch (kind) {
        case 1:
            // The power of ten brings the factor to about 1 at 1000 Hz: there the quotient is
            // about 0.794 and 10^(2/20) is about 1.259. Kinds 2 and 3 are scaled in the same way.
            w = 1.4884e8 * f2 * f2 / ((f2 + 424.36) * std::sqrt((f2 + 11599.29) * (f2 + 544496.41)) * (f2 + 1.4884e8)) *
                std::pow(10.0, 2.0 / 20);
            break;
        case 2:
            w = 1.4884e8 * f2 * f / ((f2 + 424.36) * std::sqrt(f2 + 25122.25) * (f2 + 1.4884e8)) *
                std::pow(10.0, 0.17 / 20);
            break;
        case 3: w = 1.4884e8 * f2 / ((f2 + 424.36) * (f2 + 1.4884e8)) * std::pow(10.0, 0.06 / 20); break;
        case 4: {
            const double h = ((1037918.48 - f2) * (1037918.48 - f2) + 1080768.16 * f2) /
                             ((9837328 - f2) * (9837328 - f2) + 11723776 * f2);
            // The divisor already makes this about 1 at 1000 Hz, so no decibel factor follows.
            w = f / 6.8966888496476e-5 * std::sqrt(h / ((f2 + 79919.29) * (f2 + 1345600)));
            break;
        }
        default: break;
        }
        out[i] = w;
    }
}

// Levels 3 and 4 give a total of 5; with weights 1 and 0.5 the weighted total is sqrt(9 + 4),
// about 3.61.
void OctaveTotals(const double* levels, const double* weights, int count, double& total, double& weightedTotal) {
    double sum = 0.0, weighted = 0.0;
    for (int i = 0; i < count; ++i) {
        sum += levels[i] * levels[i];
        if (weights) {
            const double w = weights[i] * levels[i];
            weighted += w * w;
        }
    }
    total = std::sqrt(sum);
    weightedTotal = weights ? std::sqrt(weighted) : 0.0;
}

} // namespace SignalAnalysis
