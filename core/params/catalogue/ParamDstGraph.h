#pragma once
// Enumeration parameters of the global graph settings: the value type shown,
// the scale of each axis and the line style. Stored under fixed keys so that
// the settings do not depend on the language.
#include <string>
#include <vector>

#include "core/params/ParamDstEnum.h"
#include "core/params/ParamEnums.h"

namespace k2200 {

// RMS, 0-P and P-P; "undef" (0) only where undefined is allowed, and never offered.
class ParamDstValueType final : public ParamDstEnum<ValueTypes> {
public:
    ParamDstValueType(ValueTypes* bound, uint8_t undefAllowed) : ParamDstEnum(bound), undef_(undefAllowed != 0) {}
    std::string GetCaption() const override;
    std::string GetKey() const override { return "detect"; }
    ValueTypes GetDefault() const override { return undef_ ? ValueTypes::Undef : ValueTypes::Rms; }
    std::vector<ValueTypes> GetAllowed() const override;
    std::vector<ValueTypes> GetOffered() const override;
    std::vector<const TrText*> GetTexts() const override;

private:
    bool undef_;
};

// Linear, logarithmic or dB scale; each axis names the scales it accepts.
class ParamDstAxeMetrics : public ParamDstEnum<AxeMetrics> {
public:
    using ParamDstEnum::ParamDstEnum;
    AxeMetrics GetDefault() const override { return AxeMetrics::Lin; }
    std::vector<const TrText*> GetTexts() const override;
};

class ParamDstAxeX final : public ParamDstAxeMetrics {
public:
    using ParamDstAxeMetrics::ParamDstAxeMetrics;
    std::string GetCaption() const override;
    std::string GetKey() const override { return "metric x"; }
    std::vector<AxeMetrics> GetAllowed() const override { return {AxeMetrics::Lin, AxeMetrics::Log}; }
};

class ParamDstAxeY final : public ParamDstAxeMetrics {
public:
    using ParamDstAxeMetrics::ParamDstAxeMetrics;
    std::string GetCaption() const override;
    std::string GetKey() const override { return "metric y"; }
    std::vector<AxeMetrics> GetAllowed() const override { return {AxeMetrics::Lin, AxeMetrics::Log, AxeMetrics::Db}; }
};

// Continuous or discrete; "both" has a text but is not a graph setting.
class ParamDstGraphLines final : public ParamDstEnum<GraphLines> {
public:
    using ParamDstEnum::ParamDstEnum;
    std::string GetCaption() const override;
    std::string GetKey() const override { return "graph lines"; }
    GraphLines GetDefault() const override { return GraphLines::Continuous; }
    std::vector<GraphLines> GetAllowed() const override { return {GraphLines::Continuous, GraphLines::Discrete}; }
    std::vector<const TrText*> GetTexts() const override;
};

} // namespace k2200
