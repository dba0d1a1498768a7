#pragma once
// Spectrum operators: convert an amplitude spectrum between displacement,
// velocity and acceleration by dividing or multiplying each line by 2 pi f or
// (2 pi f)^2, and shift a phase spectrum by the matching multiple of 90
// degrees. The spectrum graphs use them when the displayed unit differs from
// the measured one.
//
// They keep the core's namespace: SignalAnalysis::Proc is another family
// (the procedures run over a spectrum, such as the noise level).
#include <cstdint>
#include <memory>

namespace k2200 {

class Proc {
public:
    virtual ~Proc() = default;
    // dst[i] from src[i] for `count` lines; dst may be src.
    virtual void Apply(const double* src, double* dst, int count) const = 0;
};

// A copy (nothing when the arrays are the same).
class NullProc : public Proc {
public:
    void Apply(const double* src, double* dst, int count) const override;
};

// Line i lies at f = f0 + i df; the running 2 pi f starts at 2 pi f0 and grows
// by 2 pi df per line.
class AmplIntegral : public Proc {
public:
    AmplIntegral(int32_t kind, double f0, double df) : kind_(kind), f0_(f0), df_(df) {}
    int32_t Kind() const { return kind_; }

protected:
    template <typename Step>
    void Run(const double* src, double* dst, int count, Step step) const;

    int32_t kind_;
    double f0_;
    double df_;
};

// x / |2 pi f|; 0 where 2 pi f is 0.
class AmplIntegral1 : public AmplIntegral {
public:
    using AmplIntegral::AmplIntegral;
    void Apply(const double* src, double* dst, int count) const override;
};

// x / (2 pi f)^2; 0 where 2 pi f is 0.
class AmplIntegral2 : public AmplIntegral {
public:
    using AmplIntegral::AmplIntegral;
    void Apply(const double* src, double* dst, int count) const override;
};

// x |2 pi f|.
class AmplDeriv1 : public AmplIntegral {
public:
    using AmplIntegral::AmplIntegral;
    void Apply(const double* src, double* dst, int count) const override;
};

// x (2 pi f)^2.
class AmplDeriv2 : public AmplIntegral {
public:
    using AmplIntegral::AmplIntegral;
    void Apply(const double* src, double* dst, int count) const override;
};

// x + offset (degrees).
class PhaseIntegral : public Proc {
public:
    PhaseIntegral(int32_t kind, int32_t flags, double offset) : kind_(kind), flags_(flags), offset_(offset) {}
    void Apply(const double* src, double* dst, int count) const override;
    double Offset() const { return offset_; }

private:
    int32_t kind_;
    int32_t flags_;
    double offset_;
};

struct AmplProcSettings {
    int32_t kind = 0;  // 1, 2 integrate once or twice; -1, -2 differentiate
    double f0 = 0.0;   // frequency of line 0
    double df = 0.0;   // line spacing
};

struct PhaseProcSettings {
    int32_t kind = 0;           // as the amplitude kinds
    bool positivePhase = false;  // the phase convention of the display
};

// 1 AmplIntegral1, 2 AmplIntegral2, -1 AmplDeriv1, -2 AmplDeriv2, else
// NullProc. Null when memory runs out.
std::unique_ptr<Proc> CreateAmplProc(const AmplProcSettings& settings);
// Kind 0: NullProc. Otherwise PhaseIntegral with the offset of the kind:
// with the positive-phase flag -2: -180, -1: -90, 1: +90, 2: +180; without
// it the opposite signs; any other kind 0. Null when memory runs out.
std::unique_ptr<Proc> CreatePhaseProc(const PhaseProcSettings& settings);

} // namespace k2200
