#pragma once
// The unit of the values of a signal view. Views hold units by shared pointer
// and never change one: a new unit is a new object. Three kinds exist: a plain
// unit, an amplitude unit with detection type and scale, and the pair of units
// of a frequency response (response per excitation).
#include <cstdint>
#include <memory>

#include "core/units/Unit.h"

namespace k2200 {

class SignalUnit {
public:
    virtual ~SignalUnit() = default;

    virtual k2200::Unit GetUnit() const { return kNoUnit; }
    // Excitation unit of a two-unit signal.
    virtual k2200::Unit GetInputUnit() const { return kNoUnit; }
    // Response unit of a two-unit signal.
    virtual k2200::Unit GetOutputUnit() const { return kNoUnit; }
    // Detection type; 0 none.
    virtual int32_t GetDetection() const { return 0; }
    // Scale kind; kScaleDb is logarithmic.
    virtual int32_t GetScale() const { return 0; }
    // The 0 dB reference.
    virtual double GetReference() const { return 1.0; }
    virtual int32_t GetOption() const { return 0; }
    virtual bool IsEqual(const SignalUnit& other) const = 0;

    static constexpr int32_t kScaleDb = 2;
};

using SignalUnitPtr = std::shared_ptr<const SignalUnit>;

class SignalUnitCommon : public SignalUnit {
public:
    explicit SignalUnitCommon(const k2200::Unit& unit) : unit_(unit) {}
    static std::shared_ptr<const SignalUnitCommon> Make(const k2200::Unit& unit);

    k2200::Unit GetUnit() const override { return unit_; }
    // other is a plain unit and the units are equal.
    bool IsEqual(const SignalUnit& other) const override;

private:
    k2200::Unit unit_;
};

class SignalUnitAmpl : public SignalUnit {
public:
    SignalUnitAmpl(const k2200::Unit& unit, int32_t detection, int32_t scale, double reference, int32_t option)
        : unit_(unit), detection_(detection), scale_(scale), reference_(reference), option_(option) {}
    static std::shared_ptr<const SignalUnitAmpl> Make(const k2200::Unit& unit, int32_t detection,
                                                      int32_t scale = 0, double reference = 1.0,
                                                      int32_t option = 0);

    k2200::Unit GetUnit() const override { return unit_; }
    int32_t GetDetection() const override { return detection_; }
    int32_t GetScale() const override { return scale_; }
    double GetReference() const override { return reference_; }
    int32_t GetOption() const override { return option_; }
    // other is an amplitude unit with all five equal.
    bool IsEqual(const SignalUnit& other) const override;

private:
    k2200::Unit unit_;
    int32_t detection_;
    int32_t scale_;
    double reference_;
    int32_t option_;
};

class SignalUnitFrf : public SignalUnit {
public:
    SignalUnitFrf(const k2200::Unit& input, const k2200::Unit& output, int32_t scale)
        : input_(input), output_(output), scale_(scale) {}
    static std::shared_ptr<const SignalUnitFrf> Make(const k2200::Unit& input, const k2200::Unit& output,
                                                     int32_t scale = 0);

    k2200::Unit GetInputUnit() const override { return input_; }
    k2200::Unit GetOutputUnit() const override { return output_; }
    int32_t GetScale() const override { return scale_; }
    // other is a frequency-response unit with equal input, output and scale.
    bool IsEqual(const SignalUnit& other) const override;

private:
    k2200::Unit input_;
    k2200::Unit output_;
    int32_t scale_;
};

// Process-wide shared units: no unit (every view's default) and degree (phases).
const SignalUnitPtr& signal_unit_none();
const SignalUnitPtr& signal_unit_degree();

} // namespace k2200
