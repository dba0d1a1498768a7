#pragma once
// Octave and fractional-octave analysis in the time domain: one set of
// band-pass filters designed once for the top octave (Butterworth, order 5,
// at 65536 Hz) is run at the stream's rate and, after each low-pass and
// halving of the rate, again one octave lower. A record of
// max(2^decimations, block length) samples is collected from the stream's
// blocks and analysed when full; the filter states run on from record to
// record, only the levels are per record. Init allocates; Process never does.
//
// Band b lies in octave b / bandsPerOctave counted from the lowest, at
// position b mod bandsPerOctave within it (0 the lowest).
#include <cstdint>
#include <vector>

#include "platform/dsp/Fir.h"
#include "platform/dsp/Iir.h"

namespace SignalAnalysis {

struct OctaveFilterSettings {
    int32_t decimations = 0;     // octaves below the top one (halvings)
    int32_t bandsPerOctave = 1;  // 1, 3, 12 or 24
    int32_t fs = 65536;          // Hz of the stream
};

class OctaveFilterSet {
public:
    OctaveFilterSet() = default;
    OctaveFilterSet(const OctaveFilterSet&) = delete;
    OctaveFilterSet& operator=(const OctaveFilterSet&) = delete;

    // Releases, then sets up for blocks of blockLength samples at source.
    // False (nothing held) for a bandsPerOctave other than 1, 3, 12 or 24, a
    // negative or too large decimation count, or no block length.
    bool Init(const double* source, int blockLength, const OctaveFilterSettings& settings);
    bool IsSetUpFor(const double* source, int blockLength, const OctaveFilterSettings& settings) const;
    // Appends the block to the record; a full record is analysed and the rest
    // of the block starts the next one, so nothing is written beyond the
    // record whatever the block length.
    void Process();
    // The levels when count is the band count; else nothing.
    void CopyLevels(double* out, int count) const;
    float GetSettlingSeconds() const;
    // Record samples of the lowest octave.
    int32_t GetLowestOctaveLength() const;
    void Release();

    // The last Process completed a record (new levels).
    bool HasNewLevels() const { return newLevels_; }
    int32_t Fill() const { return fill_; }
    int32_t BandCount() const { return bandCount_; }
    int32_t RecordLength() const { return recordLength_; }
    const double* Levels() const { return levels_.data(); }

    // The five sections (b0 b1 b2 a0 a1 a2 each) of the band at a position
    // of the top octave, for 65536 Hz; false for another bandsPerOctave or
    // position.
    static bool BandSections(int bandsPerOctave, int position, double* sections30);

private:
    void Analyse();

    const double* source_ = nullptr;
    int32_t blockLength_ = 0;
    int32_t fill_ = 0;
    std::vector<double> record_;
    int32_t decimations_ = 0;
    int32_t bandsPerOctave_ = 0;
    int32_t bandCount_ = 0;
    int32_t recordLength_ = 0;
    int32_t fs_ = 0;
    std::vector<plat::dsp::FirFilter> decimators_;
    std::vector<plat::dsp::BiquadCascade> bandFilters_;
    std::vector<double> halved_;
    std::vector<double> filtered_;
    std::vector<double> bandOut_;
    std::vector<double> levels_;
    bool newLevels_ = false;
};

// Nominal band centres (base-2 spacing from 16000 Hz, rounded to 0.1 Hz),
// ascending, for count bands ending with the top octave of a stream at fs.
void OctaveBandCentres(int fs, int bandsPerOctave, double* out, int count);
// Linear A (1), B (2), C (3) or D (4) weighting factors at those centres; 1.0
// for any other kind.
void OctaveWeighting(int kind, int fs, int bandsPerOctave, double* out, int count);
// total = sqrt(sum of levels^2); weightedTotal the same of weights x levels,
// 0 without weights.
void OctaveTotals(const double* levels, const double* weights, int count, double& total, double& weightedTotal);

} // namespace SignalAnalysis
