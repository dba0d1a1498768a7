#pragma once
// The ultrasound path of one channel: keeps the 30 kHz to 50 kHz band, moves
// it into the audible range by multiplying it with a 35 kHz sine (the product
// is what is played), derives a level and a crest factor over windows of
// about a quarter of a second of blocks, and publishes the band and the
// product in chunks of at least 65536 samples for the screen's graph.
// Runs on the device's measurement thread under the device's audio lock.
#include <cstdint>
#include <memory>
#include <vector>

#include "processing/filters/IirFilter.h"
#include "processing/processors/AvgStat.h"
#include "processing/tools/SineGenerator.h"

struct UltrasoundResult {
    double level = 0.0;          // largest block peak of the band over the last window
    double crestFactor = 0.0;    // level / quadratic mean of the block RMS values of that window
    bool overload = false;       // of the ultrasound channel, every block
    bool icpError = false;
    double pressureScale = 0.001;  // 0.001 Pa in the channel's unit
    std::vector<double> bandHistory;
    std::vector<double> productHistory;
    std::vector<double> extra1;
    std::vector<double> extra2;
};

class UltrasoundProcessor {
public:
    static constexpr double kLowCornerHz = 30000.0;
    static constexpr double kHighCornerHz = 50000.0;
    static constexpr double kCarrierHz = 35000.0;
    // A history is published once it holds this many samples or more.
    static constexpr size_t kHistorySamples = 65536;

    // input: the decoded block of the channel (n samples, not owned; may be null).
    UltrasoundProcessor(const double* input, int32_t n, double fs);

    void Process(UltrasoundResult& result);

    // The played block (n samples).
    const double* Product() const { return product_.data(); }
    int32_t Length() const { return n_; }
    // Blocks per statistics window: trunc(fs) / (4 n).
    int32_t Window() const { return window_; }

private:
    const double* input_;
    int32_t n_;
    double fs_;
    std::vector<double> band_;
    std::vector<double> product_;
    SignalAnalysis::IirFilter highPass_;
    SignalAnalysis::IirFilter lowPass_;
    SignalAnalysis::AvgStatSqr<double> rms_;
    SignalAnalysis::AvgStatMax<double> peak_;
    int32_t window_ = 0;
    bool filtersReady_ = false;
    std::vector<double> bandHistory_;
    std::vector<double> productHistory_;
    SignalAnalysis::SineGenerator carrier_;
};
