#pragma once
// The complex down-mixer of a filter bank: it moves a central frequency of a
// stream to 0 Hz, continuously from block to block, and decimates its
// in-phase and quadrature outputs for the zoom streams. One mixer serves
// every zoom request on the same input and central frequency; requests that
// differ in their output rate get their own decimation paths behind it.
#include <cstdint>
#include <vector>

#include "processing/chain/RateStages.h"
#include "processing/chain/SignalStream.h"

namespace SignalAnalysis {

class ZoomMixer {
public:
    ZoomMixer() = default;
    ZoomMixer(const ZoomMixer&) = delete;
    ZoomMixer& operator=(const ZoomMixer&) = delete;

    // Both outputs describe the input, centred on f, with the input's rate
    // as their central-frequency parameter; the phase starts at pi / 2.
    // False for an input without samples per block or rate.
    bool Init(const SignalStream& input, double f);
    // Mixes the input's block with the conjugate tone, then runs the
    // decimators of both outputs.
    void Process();
    // The two outputs decimated to the request's centralParam (rate and
    // low-pass corner); false when that rate cannot be reached.
    bool Connect(const StreamRequest& request, const SignalStream*& inPhase, const SignalStream*& quadrature);
    void Free();

    const SignalStream* Input() const { return input_; }
    double Frequency() const { return inPhaseStream_.fcentral; }
    const SignalStream& InPhase() const { return inPhaseStream_; }
    const SignalStream& Quadrature() const { return quadratureStream_; }
    double Phase() const { return phase_; }

private:
    const SignalStream* input_ = nullptr;
    int32_t length_ = 0;
    std::vector<double> inPhase_;
    std::vector<double> quadrature_;
    SignalStream inPhaseStream_;
    SignalStream quadratureStream_;
    double normalised_ = 0.0;
    double phase_ = 0.0;
    std::vector<double> toneRe_;
    std::vector<double> toneIm_;
    DecimatorSet inPhaseDecimators_;
    DecimatorSet quadratureDecimators_;
};

} // namespace SignalAnalysis
