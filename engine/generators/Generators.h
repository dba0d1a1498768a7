#pragma once
// The generator kinds that compute from their parameters alone. Parameters are
// public fields under the names of their JSON members; the state that Start
// derives from them is private. Frequencies in Hz, angles in degrees, running
// phases in radians.
#include <cstdint>
#include <memory>
#include <optional>
#include <random>
#include <vector>

#include "engine/generators/Generator.h"

namespace SignalAnalysis {
class IirFilter;
}

namespace generators {
inline constexpr double kTwoPi = 6.283185307179586;
inline constexpr double kDegToRad = 0.017453292519943295;
// An angle kept when it is the no-value marker, NaN or already in [0, 360);
// otherwise reduced into [0, 360).
double NormalizeDegrees(double degrees);
// Adds the step; one period is taken off when the sum passes 2 pi.
inline void AdvancePhase(double& phase, double step) {
    phase += step;
    if (phase > kTwoPi)
        phase -= kTwoPi;
}
// Rounded half away from zero, saturated to the int32 range; NaN gives 0.
int32_t RoundToInt32(double x);
// The next value in [0, 1) from two engine outputs, 53 bits: (x1 + x2 2^32) / 2^64.
double Canonical53(std::mt19937& engine);
// Effective amplitude and phase of an integrated sine at frequency f.
void IntegrateSine(double& amplitude, double& phaseDegrees, double f, uint32_t integrations);
} // namespace generators

class GeneratorNul : public Generator {
public:
    bool IsNul() const override { return true; }
    void Start(double, Generator*) override {}
    double Next() override { return 0.0; }
    void ToJson(Json::Value& out) const override;
    void FromJson(const Json::Value&) override {}
};

class GeneratorDc : public Generator {
public:
    void Start(double, Generator*) override { ResetPhase(); }
    double Next() override { return value; }
    void ToJson(Json::Value& out) const override;
    void FromJson(const Json::Value& in) override;
    void ResetPhase() {}

    double value = 0.0;
};

// The kinds that run a phase through one period at freq ("ampl", "freq" and
// the start "phase" in degrees).
class GeneratorPeriodic : public Generator {
public:
    double ampl = 0.0;
    double freq = 0.0;
    double phase = 0.0;

protected:
    // The running phase from startDegrees and the step of freq at fs.
    void StartPeriod(double fs, double startDegrees);
    // "type" and the three members.
    void PeriodToJson(Json::Value& out, const char* type) const;
    void PeriodFromJson(const Json::Value& in);
    // The amplitude (times coef) and phase of the integrated sine, at the
    // master's frequency when it has one.
    void IntegratedSine(Generator* master, uint32_t integrations, double coef, double& amplitude,
                        double& phaseDegrees) const;

    double running_ = 0.0;
    double step_ = 0.0;
};

class GeneratorSine : public GeneratorPeriodic {
public:
    void Start(double fs, Generator* master) override;
    double Next() override;
    void ToJson(Json::Value& out) const override;
    void FromJson(const Json::Value& in) override;
    void ResetPhase();

    double offset = 0.0;
    uint32_t integrations = 0;
    double coef = 1.0;

private:
    double effAmpl_ = 0.0;
    double effPhase_ = 0.0;
};

class GeneratorCosine : public GeneratorPeriodic {
public:
    void Start(double fs, Generator* master) override;
    double Next() override;
    void ToJson(Json::Value& out) const override;
    void FromJson(const Json::Value& in) override;
    void ResetPhase();
};

class GeneratorNeedle : public GeneratorPeriodic {
public:
    void Start(double fs, Generator* master) override;
    double Next() override;
    void ToJson(Json::Value& out) const override;
    void FromJson(const Json::Value& in) override;
};

class GeneratorSquare : public GeneratorPeriodic {
public:
    void Start(double fs, Generator* master) override;
    double Next() override;
    void ToJson(Json::Value& out) const override;
    void FromJson(const Json::Value& in) override;

    double duty = 50.0;

private:
    double dutyAngle_ = 0.0;
};

class GeneratorPulse : public Generator {
public:
    void Start(double fs, Generator* master) override;
    double Next() override;
    void ToJson(Json::Value& out) const override;
    void FromJson(const Json::Value& in) override;

    double low = 0.0;
    double high = 0.0;
    double freq = 0.0;
    double rising = 0.0;
    double rised = 0.0;
    double falling = 0.0;
    double falled = 0.0;

private:
    // y = a x + b over the running phase.
    struct Line {
        double a = 0.0;
        double b = 0.0;
    };
    double running_ = 0.0;
    double step_ = 0.0;
    double t1_ = 0.0, t2_ = 0.0, t3_ = 0.0, t4_ = 0.0;
    std::optional<Line> rise_;
    std::optional<Line> fall_;
};

class GeneratorShocks : public GeneratorPeriodic {
public:
    void Start(double fs, Generator* master) override;
    double Next() override;
    void ToJson(Json::Value& out) const override;
    void FromJson(const Json::Value& in) override;

    double tau = 0.0047;
    double innerFreq = 0.0;

private:
    double envelope_ = 0.0;
    double decay_ = 0.0;
    std::unique_ptr<GeneratorSine> inner_;
};

class GeneratorVariableSine : public GeneratorPeriodic {
public:
    GeneratorVariableSine();
    void Start(double fs, Generator* master) override;
    double Next() override;
    double GetFrequency() const override { return freq; }
    double GetPhase() const override { return effPhase_; }
    void ToJson(Json::Value& out) const override;
    void FromJson(const Json::Value& in) override;

    uint32_t integrations = 0;
    double coef = 1.0;
    GeneratorPtr amplVariability;
    GeneratorPtr freqVariability;

private:
    double fs_ = 0.0;
    double effAmpl_ = 0.0;
    double effPhase_ = 0.0;
};

// Shared by the two noise kinds: the optional high-pass ("fmin") and low-pass
// ("fmax") filters, rebuilt at every Start.
class NoiseFilters {
public:
    NoiseFilters();
    ~NoiseFilters();
    void Prepare(double fs, double fmin, double fmax);
    double Apply(double y);
    bool HasHighPass() const { return highPass_ != nullptr; }
    bool HasLowPass() const { return lowPass_ != nullptr; }

private:
    std::unique_ptr<SignalAnalysis::IirFilter> highPass_;
    std::unique_ptr<SignalAnalysis::IirFilter> lowPass_;
};

class GeneratorUniformDist : public Generator {
public:
    GeneratorUniformDist() : engine_(5489u) {}
    void Start(double fs, Generator* master) override;
    double Next() override;
    void ToJson(Json::Value& out) const override;
    void FromJson(const Json::Value& in) override;
    const NoiseFilters& Filters() const { return filters_; }

    double ampl = 0.0;
    double fmin = 0.0;
    double fmax = 0.0;

private:
    std::mt19937 engine_;
    NoiseFilters filters_;
};

class GeneratorNormalDist : public Generator {
public:
    GeneratorNormalDist();
    void Start(double fs, Generator* master) override;
    double Next() override;
    void ToJson(Json::Value& out) const override;
    void FromJson(const Json::Value& in) override;
    const NoiseFilters& Filters() const { return filters_; }

    double ampl = 0.0;
    double fmin = 0.0;
    double fmax = 0.0;
    GeneratorPtr amplVariability;

private:
    double NextDeviate();

    std::mt19937 engine_;
    double kept_ = 0.0;
    bool keptValid_ = false;
    NoiseFilters filters_;
};

class GeneratorSteps : public Generator {
public:
    struct Step {
        double length = 0.0;    // seconds
        double endValue = 0.0;
    };
    void Start(double fs, Generator* master) override;
    double Next() override;
    void ToJson(Json::Value& out) const override;
    void FromJson(const Json::Value& in) override;

    std::vector<Step> steps;

private:
    struct Segment {
        int32_t count = 0;
        double endValue = 0.0;
    };
    void NextSegment();

    std::vector<Segment> segments_;
    bool active_ = false;
    size_t index_ = 0;
    uint32_t left_ = 0;
    double current_ = 0.0;
    double target_ = 0.0;
    double increment_ = 0.0;
};

class GeneratorOperator : public Generator {
public:
    void Start(double fs, Generator* master) override;
    void ToJson(Json::Value& out) const override;
    void FromJson(const Json::Value& in) override;
    virtual const char* GetTypeName() const = 0;

    std::vector<GeneratorPtr> generators;
};

class GeneratorSum : public GeneratorOperator {
public:
    double Next() override;
    const char* GetTypeName() const override { return "sum"; }
};

class GeneratorMul : public GeneratorOperator {
public:
    double Next() override;
    const char* GetTypeName() const override { return "mul"; }
};

class GeneratorCascade : public Generator {
public:
    void Start(double fs, Generator* master) override;
    double Next() override;
    void ToJson(Json::Value& out) const override;
    void FromJson(const Json::Value& in) override;

    std::vector<GeneratorPtr> generators;
    std::vector<uint32_t> lengths;  // seconds per generator

private:
    int64_t CountFor(size_t index) const;

    double fs_ = 0.0;
    size_t index_ = 0;
    int64_t countDown_ = 0;
};
