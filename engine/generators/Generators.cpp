#include "engine/generators/Generators.h"

#include <json/json.h>

#include <cfloat>
#include <cmath>
#include <limits>

#include "core/json/Json.h"
#include "core/records/MeasHeader.h"
#include "core/units/Phasor.h"
#include "engine/generators/GeneratorJson.h"
#include "processing/filters/IirFilter.h"

using namespace generators;

namespace generators {

double NormalizeDegrees(double d) {
    if (k2200::is_invalid_value(d) || (d >= 0.0 && d < 360.0) || std::isnan(d))
        return d;
    d = std::fmod(d, 360.0);
    if (d >= 360.0)
        d -= 360.0;
    else if (d < 0.0)
        d += 360.0;
    return d;
}

int32_t RoundToInt32(double x) {
    if (std::isnan(x))
        return 0;
    const double r = std::round(x);
    if (r >= 2147483647.0)
        return std::numeric_limits<int32_t>::max();
    if (r <= -2147483648.0)
        return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(r);
}

double Canonical53(std::mt19937& engine) {
    const double x1 = static_cast<double>(engine());
    const double x2 = static_cast<double>(engine());
    const double u = (x1 + x2 * 4294967296.0) / 18446744073709551616.0;
    // The sum may round up to 2^64; the interval stays half-open.
    return u < 1.0 ? u : std::nextafter(1.0, 0.0);
}

void IntegrateSine(double& amplitude, double& phaseDegrees, double f, uint32_t integrations) {
    const double omega = kTwoPi * f;
    if (integrations == 0)
        return;
    if (integrations <= 2) {
        k2200::integrate_phasor(amplitude, phaseDegrees, omega, static_cast<int32_t>(integrations), false);
        return;
    }
    // Three or more integrations only wrap the phase.
    if (!(omega > DBL_MIN) || k2200::is_invalid_value(omega)) {
        amplitude = DBL_MAX;
        phaseDegrees = DBL_MAX;
        return;
    }
    phaseDegrees = k2200::wrap_phase_degrees(phaseDegrees);
}

} // namespace generators

namespace {

double PhaseStep(double f, double fs) { return f * kTwoPi / fs; }

double StartPhase(double degrees) { return NormalizeDegrees(degrees) * kDegToRad; }

} // namespace

// ---- nul, dc -------------------------------------------------------------------

void GeneratorNul::ToJson(Json::Value& out) const { out["type"] = "nul"; }

void GeneratorDc::ToJson(Json::Value& out) const {
    out["type"] = "dc";
    out["value"] = value;
}

void GeneratorDc::FromJson(const Json::Value& in) { ReadDouble(in, "value", value); }

// ---- sine, cosine, needle, square ------------------------------------------------

void GeneratorPeriodic::StartPeriod(double fs, double startDegrees) {
    running_ = StartPhase(startDegrees);
    step_ = PhaseStep(freq, fs);
}

void GeneratorPeriodic::PeriodToJson(Json::Value& out, const char* type) const {
    out["type"] = type;
    out["ampl"] = ampl;
    out["freq"] = freq;
    out["phase"] = phase;
}

void GeneratorPeriodic::PeriodFromJson(const Json::Value& in) {
    ReadDouble(in, "ampl", ampl);
    ReadDouble(in, "freq", freq);
    ReadDouble(in, "phase", phase);
}

void GeneratorPeriodic::IntegratedSine(Generator* master, uint32_t integrations, double coef, double& amplitude,
                                       double& phaseDegrees) const {
    amplitude = coef * ampl;
    phaseDegrees = phase;
    double f = freq;
    if (master && master->GetFrequency() != 0.0)
        f = master->GetFrequency();
    IntegrateSine(amplitude, phaseDegrees, f, integrations);
}

void GeneratorSine::Start(double fs, Generator* master) {
    IntegratedSine(master, integrations, coef, effAmpl_, effPhase_);
    StartPeriod(fs, effPhase_);
}

void GeneratorSine::ResetPhase() { running_ = StartPhase(effPhase_); }

double GeneratorSine::Next() {
    const double y = std::sin(running_) * effAmpl_ + offset;
    AdvancePhase(running_, step_);
    return y;
}

void GeneratorSine::ToJson(Json::Value& out) const {
    PeriodToJson(out, "sine");
    out["offset"] = offset;
    out["integrations"] = Json::UInt(integrations);
    out["coef"] = coef;
}

void GeneratorSine::FromJson(const Json::Value& in) {
    PeriodFromJson(in);
    ReadDouble(in, "offset", offset);
    ReadUint(in, "integrations", integrations);
    ReadDouble(in, "coef", coef);
}

void GeneratorCosine::Start(double fs, Generator*) { StartPeriod(fs, phase); }

void GeneratorCosine::ResetPhase() { running_ = StartPhase(phase); }

double GeneratorCosine::Next() {
    const double y = std::cos(running_) * ampl;
    AdvancePhase(running_, step_);
    return y;
}

void GeneratorCosine::ToJson(Json::Value& out) const { PeriodToJson(out, "cosine"); }

void GeneratorCosine::FromJson(const Json::Value& in) { PeriodFromJson(in); }

void GeneratorNeedle::Start(double fs, Generator*) { StartPeriod(fs, phase); }

double GeneratorNeedle::Next() {
    running_ += step_;
    if (running_ > kTwoPi) {
        running_ -= kTwoPi;
        return ampl;
    }
    return 0.0;
}

void GeneratorNeedle::ToJson(Json::Value& out) const { PeriodToJson(out, "needle"); }

void GeneratorNeedle::FromJson(const Json::Value& in) { PeriodFromJson(in); }

void GeneratorSquare::Start(double fs, Generator*) {
    StartPeriod(fs, phase);
    dutyAngle_ = duty * kTwoPi / 100.0;
}

double GeneratorSquare::Next() {
    const double y = running_ < dutyAngle_ ? ampl : 0.0;
    AdvancePhase(running_, step_);
    return y;
}

void GeneratorSquare::ToJson(Json::Value& out) const {
    PeriodToJson(out, "square");
    out["duty"] = duty;
}

void GeneratorSquare::FromJson(const Json::Value& in) {
    PeriodFromJson(in);
    ReadDouble(in, "duty", duty);
}

// ---- pulse -----------------------------------------------------------------------

void GeneratorPulse::Start(double fs, Generator*) {
    running_ = 0.0;
    step_ = PhaseStep(freq, fs);
    t1_ = StartPhase(rising);
    t2_ = StartPhase(rised);
    t3_ = StartPhase(falling);
    t4_ = StartPhase(falled);
    rise_.reset();
    fall_.reset();
    if (rising < rised) {
        Line l;
        l.a = t2_ == t1_ ? 0.0 : (high - low) / (t2_ - t1_);
        l.b = low - l.a * t1_;
        rise_ = l;
    }
    if (falling < falled) {
        Line l;
        l.a = t4_ == t3_ ? 0.0 : (low - high) / (t4_ - t3_);
        l.b = high - l.a * t3_;
        fall_ = l;
    }
}

double GeneratorPulse::Next() {
    const double x = running_;
    double y;
    if (x < t1_)
        y = low;
    else if (x < t2_ && rise_)
        y = rise_->a * x + rise_->b;
    else if (x < t3_)
        y = high;
    else if (x < t4_ && fall_)
        y = fall_->a * x + fall_->b;
    else
        y = low;
    AdvancePhase(running_, step_);
    return y;
}

void GeneratorPulse::ToJson(Json::Value& out) const {
    out["type"] = "pulse";
    out["low"] = low;
    out["high"] = high;
    out["freq"] = freq;
    out["rising"] = rising;
    out["rised"] = rised;
    out["falling"] = falling;
    out["falled"] = falled;
}

void GeneratorPulse::FromJson(const Json::Value& in) {
    ReadDouble(in, "low", low);
    ReadDouble(in, "high", high);
    ReadDouble(in, "freq", freq);
    ReadDouble(in, "rising", rising);
    ReadDouble(in, "rised", rised);
    ReadDouble(in, "falling", falling);
    ReadDouble(in, "falled", falled);
}

// ---- shocks ----------------------------------------------------------------------

void GeneratorShocks::Start(double fs, Generator*) {
    StartPeriod(fs, phase);
    // Without a step (frequency 0) there is no earlier shock to count back to.
    const int32_t n = step_ != 0.0 ? RoundToInt32(running_ / step_) : 0;
    decay_ = std::exp(-(1.0 / tau) * (1.0 / fs));
    envelope_ = std::pow(decay_, n) * ampl;
    if (innerFreq > 0.0) {
        auto sine = std::make_unique<GeneratorSine>();
        sine->ampl = 1.0;
        sine->freq = innerFreq;
        sine->Start(fs, nullptr);
        inner_ = std::move(sine);
    }
}

double GeneratorShocks::Next() {
    running_ += step_;
    if (running_ > kTwoPi) {
        running_ -= kTwoPi;
        envelope_ = ampl;
        if (inner_)
            inner_->ResetPhase();
    } else {
        envelope_ *= decay_;
    }
    return inner_ ? inner_->Next() * envelope_ : envelope_;
}

void GeneratorShocks::ToJson(Json::Value& out) const {
    PeriodToJson(out, "shocks");
    out["tau"] = tau;
    out["inner freq"] = innerFreq;
}

void GeneratorShocks::FromJson(const Json::Value& in) {
    PeriodFromJson(in);
    ReadDouble(in, "tau", tau);
    ReadDouble(in, "inner freq", innerFreq);
}

// ---- variable sine ----------------------------------------------------------------

GeneratorVariableSine::GeneratorVariableSine()
    : amplVariability(std::make_shared<GeneratorNul>()), freqVariability(std::make_shared<GeneratorNul>()) {}

void GeneratorVariableSine::Start(double fs, Generator* master) {
    IntegratedSine(master, integrations, coef, effAmpl_, effPhase_);
    fs_ = fs;
    running_ = StartPhase(effPhase_);
    amplVariability->Start(fs, this);
    freqVariability->Start(fs, this);
}

double GeneratorVariableSine::Next() {
    const double a = amplVariability->Next();
    const double b = freqVariability->Next();
    const double y = std::sin(running_) * (effAmpl_ + a);
    AdvancePhase(running_, (freq + b) * kTwoPi / fs_);
    return y;
}

void GeneratorVariableSine::ToJson(Json::Value& out) const {
    PeriodToJson(out, "variable sine");
    amplVariability->ToJson(out["ampl variability generator"]);
    freqVariability->ToJson(out["freq variability generator"]);
    out["integrations"] = Json::UInt(integrations);
    out["coef"] = coef;
}

void GeneratorVariableSine::FromJson(const Json::Value& in) {
    PeriodFromJson(in);
    amplVariability = ReadGenerator(in, "ampl variability generator");
    freqVariability = ReadGenerator(in, "freq variability generator");
    ReadUint(in, "integrations", integrations);
    ReadDouble(in, "coef", coef);
}

// ---- noise -----------------------------------------------------------------------

NoiseFilters::NoiseFilters() = default;
NoiseFilters::~NoiseFilters() = default;

void NoiseFilters::Prepare(double fs, double fmin, double fmax) {
    highPass_.reset();
    lowPass_.reset();
    if (fmin > 0.0) {
        highPass_ = std::make_unique<SignalAnalysis::IirFilter>();
        highPass_->InitHighPass(false, fs, fmin, SignalAnalysis::IirFilter::HighPass, 1.0, 1.0);
    }
    if (fmax > 0.0 && fs > fmax) {
        lowPass_ = std::make_unique<SignalAnalysis::IirFilter>();
        lowPass_->InitLowPass(false, fs, fmax);
    }
}

double NoiseFilters::Apply(double y) {
    if (highPass_)
        highPass_->Filter(&y, 1);
    if (lowPass_)
        lowPass_->Filter(&y, 1);
    return y;
}

void GeneratorUniformDist::Start(double fs, Generator*) { filters_.Prepare(fs, fmin, fmax); }

double GeneratorUniformDist::Next() {
    const double u = Canonical53(engine_);
    return filters_.Apply((u * (1.0 - (-1.0)) + (-1.0)) * ampl);
}

void GeneratorUniformDist::ToJson(Json::Value& out) const {
    out["type"] = "uniform";
    out["ampl"] = ampl;
    out["fmin"] = fmin;
    out["fmax"] = fmax;
}

void GeneratorUniformDist::FromJson(const Json::Value& in) {
    ReadDouble(in, "ampl", ampl);
    ReadDouble(in, "fmin", fmin);
    ReadDouble(in, "fmax", fmax);
}

namespace {
uint32_t SystemSeed() {
    std::random_device device;
    return device();
}
} // namespace

GeneratorNormalDist::GeneratorNormalDist()
    : amplVariability(std::make_shared<GeneratorNul>()), engine_(SystemSeed()) {}

void GeneratorNormalDist::Start(double fs, Generator*) {
    filters_.Prepare(fs, fmin, fmax);
    amplVariability->Start(fs, nullptr);
}

double GeneratorNormalDist::NextDeviate() {
    if (keptValid_) {
        keptValid_ = false;
        return kept_;
    }
    double w1, w2, s;
    do {
        w1 = 2.0 * Canonical53(engine_) - 1.0;
        w2 = 2.0 * Canonical53(engine_) - 1.0;
        s = w1 * w1 + w2 * w2;
    } while (s >= 1.0 || w1 == 0.0 || w2 == 0.0);
    // w1 and w2 are multiples of 2^-53, so s stays far above the smallest
    // normal double and its logarithm needs no rescaling.
    const double r = std::sqrt(-2.0 * std::log(s) / s);
    kept_ = r * w2;
    keptValid_ = true;
    return r * w1;
}

double GeneratorNormalDist::Next() {
    const double a = amplVariability->Next();
    const double z = NextDeviate();
    return filters_.Apply((z * 1.0 + 0.0) * (ampl + a));
}

void GeneratorNormalDist::ToJson(Json::Value& out) const {
    out["type"] = "normal";
    out["ampl"] = ampl;
    out["fmin"] = fmin;
    out["fmax"] = fmax;
    amplVariability->ToJson(out["ampl variability generator"]);
}

void GeneratorNormalDist::FromJson(const Json::Value& in) {
    ReadDouble(in, "ampl", ampl);
    ReadDouble(in, "fmin", fmin);
    ReadDouble(in, "fmax", fmax);
    amplVariability = ReadGenerator(in, "ampl variability generator");
}

// ---- steps -----------------------------------------------------------------------

void GeneratorSteps::Start(double fs, Generator*) {
    segments_.clear();
    active_ = false;
    target_ = 0.0;
    segments_.reserve(steps.size());
    for (const Step& s : steps) {
        // A negative length is a jump, like a length of 0.
        const int32_t count = std::max<int32_t>(0, RoundToInt32(s.length * fs));
        if (count > 0)
            active_ = true;
        target_ = s.endValue;
        segments_.push_back({count, s.endValue});
    }
    left_ = 0;
    increment_ = 0.0;
    if (active_) {
        current_ = 0.0;
        index_ = 0;
        NextSegment();
    } else {
        current_ = target_;
    }
}

void GeneratorSteps::NextSegment() {
    while (segments_[index_].count == 0) {
        current_ = segments_[index_].endValue;
        index_ = index_ + 1 < segments_.size() ? index_ + 1 : 0;
    }
    const Segment& s = segments_[index_];
    left_ = static_cast<uint32_t>(s.count);
    target_ = s.endValue;
    increment_ = (target_ - current_) / static_cast<double>(left_);
}

double GeneratorSteps::Next() {
    double y = current_;
    if (!active_)
        return y;
    if (left_ == 0) {
        index_ = index_ + 1 < segments_.size() ? index_ + 1 : 0;
        current_ = target_;
        NextSegment();
        y = current_;
    }
    // The corner value is given once: the ramp moves on from it at once.
    --left_;
    current_ += increment_;
    return y;
}

void GeneratorSteps::ToJson(Json::Value& out) const {
    out["type"] = "steps";
    Json::Value& list = out["steps"];
    for (const Step& s : steps) {
        Json::Value item(Json::objectValue);
        item["length"] = s.length;
        item["end value"] = s.endValue;
        list.append(item);
    }
}

void GeneratorSteps::FromJson(const Json::Value& in) {
    steps.clear();
    const Json::Value* list = k2200::json_find(in, "steps");
    if (!list || !list->isArray())
        return;
    for (const Json::Value& item : *list) {
        Step s;
        ReadDouble(item, "length", s.length);
        ReadDouble(item, "end value", s.endValue);
        steps.push_back(s);
    }
}

// ---- sum, mul --------------------------------------------------------------------

void GeneratorOperator::Start(double fs, Generator*) {
    for (const GeneratorPtr& g : generators)
        g->Start(fs, nullptr);
}

void GeneratorOperator::ToJson(Json::Value& out) const {
    out["type"] = GetTypeName();
    WriteGeneratorList(out, "generators", generators);
}

void GeneratorOperator::FromJson(const Json::Value& in) { ReadGeneratorList(in, "generators", generators); }

double GeneratorSum::Next() {
    double y = 0.0;
    for (const GeneratorPtr& g : generators)
        y += g->Next();
    return y;
}

double GeneratorMul::Next() {
    if (generators.empty())
        return 0.0;
    double y = 1.0;
    for (const GeneratorPtr& g : generators)
        y *= g->Next();
    return y;
}

// ---- cascade ---------------------------------------------------------------------

int64_t GeneratorCascade::CountFor(size_t index) const {
    const double seconds = index < lengths.size() ? static_cast<double>(lengths[index]) : 1.0;
    const double n = std::round(seconds * fs_);
    if (!(n > 0.0))
        return 0;
    return n >= 9.0e18 ? std::numeric_limits<int64_t>::max() : static_cast<int64_t>(n);
}

void GeneratorCascade::Start(double fs, Generator*) {
    for (const GeneratorPtr& g : generators)
        g->Start(fs, nullptr);
    while (lengths.size() < generators.size())
        lengths.push_back(1);
    fs_ = fs;
    index_ = 0;
    countDown_ = generators.empty() ? 0 : CountFor(0);
}

double GeneratorCascade::Next() {
    // Nothing to play; lengths beyond the generators are never used.
    if (generators.empty())
        return 0.0;
    if (--countDown_ < 0) {
        index_ = index_ + 1 < generators.size() ? index_ + 1 : 0;
        countDown_ = CountFor(index_);
    }
    return generators[index_]->Next();
}

void GeneratorCascade::ToJson(Json::Value& out) const {
    out["type"] = "cascade";
    WriteGeneratorList(out, "generators", generators);
    Json::Value& list = out["lengths"];
    for (uint32_t l : lengths)
        list.append(Json::UInt(l));
}

void GeneratorCascade::FromJson(const Json::Value& in) {
    ReadGeneratorList(in, "generators", generators);
    const Json::Value* list = k2200::json_find(in, "lengths");
    if (!list)
        return;
    lengths.clear();
    if (!list->isArray())
        return;
    for (const Json::Value& item : *list) {
        uint32_t v = 0;
        k2200::json_get_uint(item, v);
        lengths.push_back(v);
    }
}
