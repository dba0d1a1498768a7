#pragma once
// A five-section IIR stage of a filter bank: a high-pass (plain, single or
// double integration) or a low-pass, whose design is read from the
// coefficient files of the application paths. Below an envelope the stage
// acts on the envelope's rate and corners (envFs, envF1, envF2).
//
// A coefficient file that cannot be opened or ends inside the design taken is
// a broken installation: it is logged and thrown as std::runtime_error, and
// the set-up of the data processor that asked fails. A corner for which no
// design is asked (0, or too near the Nyquist frequency) only gives false.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "processing/chain/SignalStream.h"
#include "processing/filters/IirFilter.h"

namespace SignalAnalysis {

class IirStage final : public StreamStage {
public:
    IirStage() = default;
    IirStage(const IirStage&) = delete;
    IirStage& operator=(const IirStage&) = delete;

    // integration 0 "hp.txt" / "hpiso.txt", 1 "ihp.txt" / "ihpiso.txt", 2
    // "iihp.txt"; any other value logs "HP I ERR" and throws. A plain
    // high-pass with f1 <= 0 gives false. The design key is 65536 / rate x f1;
    // integration 1 scales the output gain by gain1 x 65536 / rate, 2 by
    // gain2 x (65536 / rate)^2.
    bool InitHighPass(const SignalStream& parent, bool iso, float f1, int integration, double gain1, double gain2);
    // False for f2 <= 0 or rate / f2 below 2.5; else "lp.txt" / "lpiso.txt".
    bool InitLowPass(const SignalStream& parent, bool iso, float f2);
    // parent x input gain, the sections, x output gain.
    bool Process();
    // Process of up to BiquadCascade::kLanes stages side by side where they
    // share a block length (any designs: each lane has its own), each one
    // alone otherwise; every result is exactly its own Process's.
    static void ProcessLanes(IirStage* const* stages, size_t count);
    // Stages that ProcessLanes runs together.
    bool CanShareLanes(const IirStage& other) const;

    const SignalStream& Stream() const { return stream_; }
    bool IsInitialised() const { return initialised_; }
    double InputGain() const { return filter_.InputGain(); }
    double OutputGain() const { return filter_.OutputGain(); }
    const double* Coefficients() const { return filter_.Taps(); }
    double DesignKey() const { return filter_.DesignKey(); }
    // The gains and sections at the stream's rate, times (i 2 pi hz)^n for
    // an integrating high-pass of n integrations: what it does beside
    // integrating.
    std::complex<double> Response(double hz) const override;

private:
    bool Take(const SignalStream& parent, const char* path, float key, double gainScale);

    SignalStream stream_;
    bool initialised_ = false;
    int32_t integrations_ = 0;  // of this stage (its stream copies its parent's too)
    std::vector<double> block_;
    IirFilter filter_;
};

} // namespace SignalAnalysis
