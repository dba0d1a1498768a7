#pragma once
// Order resampling: a signal sampled in time becomes a record sampled at equal
// shaft angles. The signal is cut into revolutions at the tacho pulses (or at
// boundaries generated from a fixed speed); R + 2 revolutions are kept and the
// R inner ones resampled to P points each, linearly in time when the speed is
// steady within a revolution, along a constant angular acceleration
// otherwise. Order lines then come from a real transform of the record or by
// the Goertzel algorithm at single lines. Records hold up to 16777216 points.
//
// It runs on its processor's thread and takes no lock. Init allocates the
// revolution slots; Add only appends within them.
#include <complex>
#include <cstdint>
#include <functional>
#include <vector>

#include "platform/dsp/Fft.h"
#include "processing/transforms/RealFft.h"
#include "processing/transforms/WindowVector.h"
#include "processing/wrappers/PhaseAccumulator.h"

namespace k2200 {
struct SpecWindowSettings;
}

namespace SignalAnalysis {

// max(minSpeed, R fs / 4194304): the lowest speed whose R revolutions fit the
// largest record of samples.
double MinimumSpeed(double minSpeed, int revolutions, double fs);

class OrderResampler {
public:
    enum Result : int { Continue = 0, RecordReady = 1, SpeedTooHigh = 2, SpeedTooLow = 3 };

    // Always true. A fixed speed above 0 generates the boundaries; a null
    // window means none (only hanning weights the record). R below 1 counts
    // as 1.
    bool Init(float fs, float maxFrequency, unsigned revolutions, double scale, double fixedSpeed, double minSpeed,
              bool useFft, const k2200::SpecWindowSettings* window);
    // n samples; *pulse: a tacho pulse falls on values[0]; *start: collecting
    // may start here (while not collecting). One of Result.
    int Add(const double* values, int n, const char* pulse, const char* start);
    // Add of n samples, one at a time, without pulse or start when all that
    // does is take them in (no boundary, no limit reached, no new speed):
    // true; else false, and nothing changes.
    bool AddQuietly(const double* values, int n);
    void Restart();
    void Release();
    // A live speed in Hz (not owned) that replaces the fixed speed when it changes.
    void SetSpeedSource(const double* hz) { speedSource_ = hz; }
    // The phase in radians by which a tone of a frequency in Hz leads in the
    // samples against their pulses and marks (the path's filters against the
    // flags' delay): every record, which starts at a pulse or a mark, has each
    // line turned back by it at its frequency, before any window, so that
    // its phases are the input's. Empty: records stay as resampled.
    void SetPathPhase(std::function<double(double)> phase) { pathPhase_ = std::move(phase); }
    void SetSpeed(double hz);
    // The record length for at least `wanted` lines; false when none up to
    // 16777216 points (6553600 lines) fits.
    bool SetLines(int wanted);

    // Line k (cycles per record) as an RMS phasor: from the spectrum with the
    // transform, else by Goertzel; the no-value marker (largest double) in
    // both parts beyond the last readable line.
    std::complex<double> LineValue(int k) const;
    double LineMagnitude(int k) const;
    double LineReal(int k) const;
    double LineImag(int k) const;
    // Radians.
    double LinePhase(int k) const;
    double AverageSpeed() const { return averageSpeed_; }
    bool HasGivenSpeed() const { return speedGiven_; }

    int32_t RecordLength() const { return recordLength_; }
    int32_t PointsPerRevolution() const { return pointsPerRevolution_; }
    int32_t Lines() const { return lines_; }
    int32_t LastLine() const { return lastLine_; }
    int32_t MaxRevolutionSamples() const { return maxRevolutionSamples_; }
    int32_t MinRevolutionSamples() const { return minRevolutionSamples_; }
    const std::vector<double>& Record() const { return record_; }
    std::vector<double>& Record() { return record_; }
    // Samples of a revolution slot (0 ... R + 1) and its speed.
    size_t SlotSamples(int slot) const { return revolution_[static_cast<size_t>(slot)].samples.size(); }
    double SlotSpeed(int slot) const { return revolution_[static_cast<size_t>(slot)].speed; }

private:
    struct Revolution {
        std::vector<double> samples;
        double speed = 0.0;
    };
    void SetClock(double hz);
    int Compute();
    void Resample();
    // The record's lines turned back by the path's phase (transform, turn,
    // transform back); the line at half the record length has no phase and
    // stays.
    void TurnLines();

    double fs_ = 0.0;
    double maxFrequency_ = 0.0;
    uint32_t revolutions_ = 1;
    double fixedSpeed_ = 0.0;
    bool useFft_ = false;
    const double* speedSource_ = nullptr;
    PhaseAccumulator boundaryClock_;
    bool speedGiven_ = false;
    int32_t sinceBoundary_ = 0;
    int32_t rejected_ = 0;
    int32_t rejectLimit_ = 0;
    int32_t maxRevolutionSamples_ = 0;
    int32_t minRevolutionSamples_ = 0;
    int32_t slots_ = 0;
    int32_t lastSlot_ = 0;
    int32_t current_ = -1;
    std::vector<Revolution> revolution_;
    int32_t lines_ = 0;
    double maxFrequency2_ = 0.0;
    int32_t lastLine_ = 0;
    int32_t recordLength_ = 0;
    int32_t pointsPerRevolution_ = 0;
    RealFft fft_;
    int32_t currentLines_ = 0;
    double scale_ = 1.0;
    std::vector<double> record_;
    std::vector<double> spectrum_;
    int32_t windowKind_ = -1;  // none
    WindowVector hann_;
    double averageSpeed_ = 0.0;
    std::function<double(double)> pathPhase_;
    plat::dsp::RealDft turnDft_;
    std::vector<double> turnLines_;
    std::vector<double> turnWork_;
};

} // namespace SignalAnalysis
