#pragma once
// A signal of a channel's filter bank: its description (rate, filters,
// reduction, envelope, central frequency, accumulated delay and rate fraction
// relative to the bank's root) and the block it holds after each run of the
// bank. The block belongs to the stage that produces the stream; the root
// points at the channel's own samples.
//
// A StreamRequest is what a data processor asks the bank for: the same
// description without parent, delay, rate fraction and block.
#include <complex>
#include <cstdint>
#include <string>

namespace SignalAnalysis {

// A stage of a filter bank as the phase of its stream sees it.
class StreamStage {
public:
    virtual ~StreamStage() = default;
    // The stage's complex gain for a tone of hz, in the time base of its
    // input, with the integration it is meant to do divided out: an
    // integrating high-pass is meant to turn a phase by -90 degrees per
    // integration, and only what it does beside that counts here.
    virtual std::complex<double> Response(double hz) const = 0;
};

struct StreamRequest {
    uint8_t channel = 0;
    int32_t fs = 65536;
    float f1 = 0.0f;          // high-pass corner in Hz, 0 none
    float f2 = 65536.0f;      // low-pass corner in Hz
    int32_t integration = 0;  // 0 plain high-pass, 1 single, 2 double integration
    int32_t reduction = 0;    // min/max reduction factor n (2 and above reduce)
    bool envelope = false;
    int32_t envFs = 65536;
    float envF1 = 0.0f;
    float envF2 = 65536.0f;
    int32_t envIntegration = 0;
    bool hasCentral = false;
    double fcentral = 6400.0;
    int32_t centralParam = 16384;  // rate and low-pass corner of the zoom outputs
    bool iso = false;              // the ISO set of the coefficient files
    // The rate is reached by decimating to the standard rate of f2 and then
    // interpolating up.
    bool resampleExact = false;

    // The rate the stream's samples come at: the zoom outputs' rate, envFs
    // for an envelope, else fs divided by a reduction above 1 (a reduced
    // stream keeps 2 of every 2 n samples).
    int32_t OutputRate() const {
        if (hasCentral) return centralParam;
        if (envelope) return envFs;
        return reduction > 1 ? fs / reduction : fs;
    }

    bool operator==(const StreamRequest&) const = default;
};

struct SignalStream {
    const SignalStream* parent = nullptr;  // null for the bank's root
    uint8_t channel = 0;
    int32_t fs = 65536;
    float f1 = 0.0f;
    float f2 = 65536.0f;
    int32_t integration = 0;
    // The stream holds 2 samples per 2 n input samples: its real rate is fs / n.
    int32_t reduction = 0;
    bool envelope = false;  // rate and filters are then envFs ... envIntegration
    int32_t envFs = 65536;
    float envF1 = 0.0f;
    float envF2 = 65536.0f;
    int32_t envIntegration = 0;
    bool hasCentral = false;
    double fcentral = 6400.0;
    int32_t centralParam = 16384;
    bool iso = false;
    // The FIR stages' delay in samples of the root (each stage's half length
    // scaled by the fraction below).
    int32_t delay = 0;
    // Root samples per stream sample, as a fraction rateNum / rateDen.
    int32_t rateNum = 1;
    int32_t rateDen = 1;
    const double* samples = nullptr;
    int32_t count = 0;
    // The stage that makes this stream from its parent when it filters (FIR
    // and IIR stages); null for the root and the stages that only pick,
    // stuff or reduce samples.
    const StreamStage* stage = nullptr;

    // Everything from channel to rateDen taken from the parent, which becomes
    // this stream's parent; samples and count stay, stage is null.
    void DeriveFrom(const SignalStream& from);
    // The phase in radians by which a tone of hz leads in this stream against
    // the trigger and tacho flags of its connector (TriggerConnectorPool):
    // every filtering stage's response up to the root, integration excepted,
    // against the flags' delay and the mean lateness of their reduction to
    // this stream's rate. 0 for the root. A phase measured against the flags
    // less this one is the tone's phase at the input.
    double PhaseAgainstFlags(double hz) const;

    // The rate and low-pass corner that rate changes act on: envFs and envF2
    // for an envelope, else fs and f2.
    int32_t Rate() const { return envelope ? envFs : fs; }
    void SetRate(int32_t rate) { (envelope ? envFs : fs) = rate; }
    float LowCorner() const { return envelope ? envF2 : f2; }
    void SetLowCorner(float f) { (envelope ? envF2 : f2) = f; }
    // The rate a decimation path starts from: envFs for an envelope, else fs
    // divided by a reduction above 1.
    int32_t PathRate() const { return envelope ? envFs : reduction > 1 ? fs / reduction : fs; }
    // The fraction after a rate change by factor: down divides rateDen when it
    // can, else multiplies rateNum; up the other way round.
    void ScaleRateDown(int32_t factor);
    void ScaleRateUp(int32_t factor);

    // With a central frequency "ch: %2d, fcentral: %5gHz", else "ch: %2d, fsc:
    // %5dHz, f1: %4gHz, f2: %5gHz, I: %2d"; then ", len: %5d".
    std::string ToText() const;
};

} // namespace SignalAnalysis
