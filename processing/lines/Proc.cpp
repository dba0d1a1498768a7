/*
 * Four amplitude operators share one loop, Run, and differ only in the lambda that combines a
 * value with its angular frequency, while the phase operator adds a constant. The two factories at
 * the end pick an operator from a signed kind and return it as a Proc. Apply changes no member, so
 * one operator can serve spectrum after spectrum.
 */
#include "processing/lines/Proc.h"

#include <cmath>
#include <new>
#include <numbers>

#include "platform/dsp/VectorOps.h"

namespace k2200 {

namespace {
constexpr double kTwoPi = 2.0 * std::numbers::pi;
}

void NullProc::Apply(const double* src, double* dst, int count) const {
    if (count > 0 && src != dst) plat::dsp::copy(src, dst, static_cast<size_t>(count));
}

// The template is defined here because the Apply methods below are what instantiate it; a derived
// class in another source file could not link to it. Each src[i] is read before dst[i] is written,
// which is what allows dst to equal src.
template <typename Step>
void AmplIntegral::Run(const double* src, double* dst, int count, Step step) const {
    // Accumulated, as the line frequencies are stepped through.
    double w = kTwoPi * f0_;
    const double dw = kTwoPi * df_;
    for (int i = 0; i < count; ++i, w += dw) dst[i] = step(src[i], w);
}

void AmplIntegral1::Apply(const double* src, double* dst, int count) const {
    Run(src, dst, count, [](double x, double w) { return w == 0.0 ? 0.0 : x / std::fabs(w); });
}

void AmplIntegral2::Apply(const double* src, double* dst, int count) const {
    Run(src, dst, count, [](double x, double w) { return w == 0.0 ? 0.0 : x / (w * w); });
}

void AmplDeriv1::Apply(const double* src, double* dst, int count) const {
    Run(src, dst, count, [](double x, double w) { return x * std::fabs(w); });
}

void AmplDeriv2::Apply(const double* src, double* dst, int count) const {
    Run(src, dst, count, [](double x, double w) { return x * w * w; });
}

void PhaseIntegral::Apply(const double* src, double* dst, int count) const {
    if (count > 0) plat::dsp::add_const(src, offset_, dst, static_cast<size_t>(count));
}

std::unique_ptr<Proc> CreateAmplProc(const AmplProcSettings& s) {
    switch (s.kind) {
    case 1: return std::unique_ptr<Proc>(new (std::nothrow) AmplIntegral1(s.kind, s.f0, s.df));
    case 2: return std::unique_ptr<Proc>(new (std::nothrow) AmplIntegral2(s.kind, s.f0, s.df));
    case -1: return std::unique_ptr<Proc>(new (std::nothrow) AmplDeriv1(s.kind, s.f0, s.df));
    case -2: return std::unique_ptr<Proc>(new (std::nothrow) AmplDeriv2(s.kind, s.f0, s.df));
    default: return std::unique_ptr<Proc>(new (std::nothrow) NullProc());
    }
}

std::unique_ptr<Proc> CreatePhaseProc(const PhaseProcSettings& s) {
    // Kind 0 gets a plain copy, while an unknown kind such as 5 still gets a PhaseIntegral, with a
    // zero offset.
    if (s.kind == 0) return std::unique_ptr<Proc>(new (std::nothrow) NullProc());
    double offset = 0.0;
    switch (s.kind) {
    case -2: offset = 180.0; break;
    case -1: offset = 90.0; break;
    case 1: offset = -90.0; break;
    case 2: offset = -180.0; break;
    default: break;
    }
    if (s.positivePhase) offset = -offset;
    return std::unique_ptr<Proc>(new (std::nothrow) PhaseIntegral(s.kind, s.positivePhase ? 1 : 0, offset));
}

} // namespace k2200
