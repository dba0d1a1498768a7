#pragma once
// Small concrete parameters over the templates, for the parameter tests.
#include <cstdint>
#include <string>
#include <vector>

#include "core/params/Choices.h"
#include "core/params/ParamDstIntCommon.h"

namespace paramtest {

// An int parameter valid from 0 to 100, default 10, that notes each check in a
// log shared with the hooks a test adds.
class LevelParam : public k2200::ParamDstInt32Common {
public:
    LevelParam(int32_t* bound, std::vector<std::string>* log)
        : ParamDstInt32Common(bound), log_(log) {}

    std::string GetCaption() const override { return "Level"; }
    int32_t GetDefault() const override { return 10; }
    void CheckValue(const int32_t& value) const override {
        if (log_) log_->push_back("check " + std::to_string(value));
        if (value < 0) throw k2200::Exceptions::MustBeGreaterOrEq(this, "0");
        if (value > 100) throw k2200::Exceptions::MustBeLessOrEq(this, "100");
    }
    k2200::ChoiceList GetChoices() const override { return k2200::MakeRangeChoices<int32_t>(0, 3); }

    // Fix stores this when set, else the default.
    int32_t nearest = -1;
    int32_t GetNearestValid(const int32_t& value) const override {
        return nearest >= 0 ? nearest : ParamDstInt32Common::GetNearestValid(value);
    }

private:
    std::vector<std::string>* log_;
};

} // namespace paramtest
