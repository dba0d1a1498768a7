#pragma once
// A data buffer as the analysis objects read it (the SpectrumBuffer stand-in):
// a spectrum with lines every 0.5 Hz, rising all along (no window of it is a
// peak), a peak where asked, the header of the current reading, a threshold,
// and lock counts (also how many buffers are locked at once, over all fakes).
#include <algorithm>
#include <cfloat>
#include <cstdint>
#include <vector>

#include "core/records/MeasHeader.h"
#include "processing/support/FftLinesBuffer.h"

namespace testsupport {

class FakeSpectrumBuffer : public SignalAnalysis::SpectrumBuffer {
public:
    FakeSpectrumBuffer() {
        for (int i = 0; i < 200; ++i) values.push_back(0.001 * i);
    }
    // A peak of three lines centred on the line of f.
    FakeSpectrumBuffer& Peak(double f, double height) {
        const int i = static_cast<int>((f - shift) / spacing + 0.5);
        values[static_cast<size_t>(i - 1)] = values[static_cast<size_t>(i + 1)] = height / 2;
        values[static_cast<size_t>(i)] = height;
        return *this;
    }
    FakeSpectrumBuffer& Reading(double nominal, uint32_t averages = 1, uint32_t status = 0) {
        header.speed = nominal;
        header.avgCount = averages;
        header.status = status;
        return *this;
    }

    void Lock() override {
        ++locks;
        mostLocksHeld = std::max(mostLocksHeld, ++locksHeld);
    }
    void Unlock() override { --locksHeld; }
    bool HasData() const override { return hasData; }
    const k2200::MeasHeader& CurrentHeader() const override { return header; }
    const double* SpectrumValues() const override { return values.data(); }
    int32_t LineCount() const override { return static_cast<int32_t>(values.size()); }
    double LineSpacing() const override { return spacing; }
    double FrequencyShift() const override { return shift; }
    double SpeedFactor() const override { return factor; }
    int32_t WindowKind() const override { return kind; }
    double Threshold() const override { return threshold; }

    std::vector<double> values;
    k2200::MeasHeader header;
    double spacing = 0.5;
    double shift = 0.0;
    double factor = 1.0;
    int32_t kind = 4;  // parabolic: a symmetric peak lands on its line
    double threshold = DBL_MAX;
    bool hasData = true;
    int locks = 0;
    inline static int locksHeld = 0;
    inline static int mostLocksHeld = 0;
};

} // namespace testsupport
