#pragma once
// The high-pass, integrating and low-pass filter of the measurement channels:
// five biquad sections with an input and an output gain, read from the
// coefficient files of the application paths (the design whose normalised
// cut-off lies nearest to the one asked for). The delay line persists between
// blocks; initialising again restarts it.
#include <cstddef>
#include <cstdint>
#include <string>

#include "processing/wrappers/IirState.h"

namespace SignalAnalysis {

class IirFilter {
public:
    enum Type : int32_t { HighPass = 0, SingleIntegration = 1, DoubleIntegration = 2 };

    IirFilter() = default;
    IirFilter(const IirFilter&) = delete;
    IirFilter& operator=(const IirFilter&) = delete;

    // The design for key 65536 fc / fs from the file of the type (iso chooses
    // the ISO set), the last design above all keys. Types 1 and 2 then scale
    // the output gain by gain1 x 65536 / fs, respectively gain2 x (65536 /
    // fs)^2 (also when the reading failed). Any other type reads the
    // high-pass file and is not scaled. False when the design cannot be read.
    bool InitHighPass(bool iso, double fs, double fc, int type, double gain1, double gain2);
    // False for fc <= 0 or fs / fc <= 2.5, else the design for key 65536 fc /
    // fs from "lp.txt" or "lpiso.txt", the last design above all keys.
    bool InitLowPass(bool iso, double fs, double fc);
    // The design for a key from a named file; a key above all designs fails.
    bool LoadFile(const std::string& path, double key);
    // Takes a design directly; always true.
    bool SetCoefficients(const double taps[30], double inputGain, double outputGain);
    // Type 1 takes gain1, type 2 gain2 (other types nothing): the output gain
    // is rescaled from the old integration gain to the new one.
    void SetIntegrationGain(double gain1, double gain2);

    // values x input gain, the sections in place, x output gain. False
    // without a design.
    bool Filter(double* values, int n);
    bool FilterTo(const double* src, double* dst, int n);
    // FilterTo of up to BiquadCascade::kLanes filters (each with its own
    // design and gains) side by side, each result exactly its own FilterTo's;
    // blocks must not overlap. False (nothing filtered) when one has no
    // design.
    static bool FilterToLanes(IirFilter* const* filters, const double* const* src, double* const* dst, size_t count,
                              int n);
    // Frees the state only; the design's numbers stay.
    void Free() { state_.Free(); }

    int32_t GetType() const { return type_; }
    double IntegrationGain() const { return integrationGain_; }
    double InputGain() const { return inputGain_; }
    double OutputGain() const { return outputGain_; }
    const double* Taps() const { return taps_; }
    // The key of the design read last.
    double DesignKey() const { return designKey_; }
    bool IsReady() const { return state_.IsReady(); }

private:
    bool ReadDesign(const std::string& path, double key, bool acceptLast);
    bool Prepare();

    int32_t type_ = HighPass;
    double integrationGain_ = 1.0;
    double inputGain_ = 1.0;
    double outputGain_ = 1.0;
    double taps_[30] = {};
    double designKey_ = 0.0;
    IirState state_;
};

} // namespace SignalAnalysis
