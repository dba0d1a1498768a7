#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/params/catalogue/ParamDstEnums.h"

namespace k2200 {
namespace {

// Every enumeration field is 32 bits; one field serves each case.
struct EnumCase {
    const char* name;
    std::function<std::unique_ptr<Param>(int32_t*)> make;
    const char* caption;
    const char* key;
    const char* defaultText;
    std::vector<std::string> choices;
};

template <class P, class... A>
std::function<std::unique_ptr<Param>(int32_t*)> maker(A... args) {
    return [=](int32_t* field) -> std::unique_ptr<Param> {
        using E = typename P::ValueType;
        return std::make_unique<P>(reinterpret_cast<E*>(field), args...);
    };
}

std::vector<std::string> texts_of(const Param& p) {
    std::vector<std::string> out;
    for (const auto& choice : p.GetChoices()) out.push_back(p.FormatVariable(*choice));
    return out;
}

const EnumCase kCases[] = {
    {"detect", maker<ParamDstDetectType>(), "Detect Type", "Detect Type", "RMS",
     {"RMS", "Scaled 0-P", "Scaled P-P", "True 0-P", "True P-P", "AVG", "Crest", "Kurtosis"}},
    {"detect tolm", maker<ParamDstDetectTypeTolm>(), "Detect Type", "Detect Type", "RMS", {"RMS", "PEAK"}},
    {"autocorr", maker<ParamDstAutocor>(), "Autocorrelation", "Autocorrelation", "no",
     {"no", "normal", "biased", "unbiased"}},
    {"stat avg", maker<ParamDstStatAvg>(), "Averaging", "Averaging", "linear",
     {"linear", "maximum", "minimum", "median"}},
    {"spec avg", maker<ParamDstSpecAvg>(uint8_t(1)), "Averaging", "Averaging", "linear",
     {"linear", "peak hold", "exponential"}},
    {"spec avg ex", maker<ParamDstSpecAvgEx>(uint8_t(0)), "Averaging", "Averaging", "linear",
     {"linear", "peak hold", "time synchro"}},
    {"fresp", maker<ParamDstFrespResult>(), "Result Type", "Result Type", "H1", {"H1", "H2", "H3", "PAS"}},
    {"component", maker<ParamDstComponent>(ParamPtr{}), "Component", "component", "ac+dc", {"ac+dc", "ac", "dc"}},
    {"sampling", maker<ParamDstSampling>(uint8_t(1)), "Sampling", "Sampling", "standard", {"standard", "fast"}},
    {"direction", maker<ParamDstPointDirection>(), "Point Direction", "point direction", "radial",
     {"radial", "axial"}},
    {"severity", maker<ParamDstSeverityType>(), "Severity Type", "severity_type", "absolute",
     {"absolute", "by speed"}},
};

TEST(EnumParamsTest, CaptionKeyDefaultAndChoices) {
    for (const EnumCase& c : kCases) {
        SCOPED_TRACE(c.name);
        int32_t field = 3;
        std::unique_ptr<Param> p = c.make(&field);
        p->SetDefault();
        EXPECT_EQ(p->GetCaption(), c.caption);
        EXPECT_EQ(p->GetKey(), c.key);
        EXPECT_EQ(p->GetValueText(), c.defaultText);
        EXPECT_EQ(texts_of(*p), c.choices);
    }
}

TEST(EnumParamsTest, AllowancesAndVisibility) {
    SpecAveragingTypes avg = SpecAveragingTypes::Exponential;
    ParamDstSpecAvg spec(&avg, 0);
    EXPECT_THROW(spec.CheckCurrent(), Exceptions::InvalidValue);
    // The current value still shows as the last choice.
    EXPECT_EQ(texts_of(spec), (std::vector<std::string>{"linear", "peak hold", "exponential"}));

    Sampling sampling = Sampling::Standard;
    ParamDstSampling slow(&sampling, 0);
    EXPECT_FALSE(slow.IsVisible());
    sampling = Sampling::Fast;
    EXPECT_TRUE(slow.IsVisible());
    EXPECT_THROW(slow.CheckCurrent(), Exceptions::InvalidValue);
    slow.Fix();
    EXPECT_EQ(sampling, Sampling::Standard);

    int32_t control = 0;
    auto controlParam = std::make_shared<ParamDstDetectType>(reinterpret_cast<DetectTypes*>(&control));
    Component component = Component::Ac;
    ParamDstComponent controlled(&component, controlParam);
    EXPECT_TRUE(controlled.IsVisible());
    control = 5;
    EXPECT_FALSE(controlled.IsVisible());
    EXPECT_EQ(controlled.GetStoredText(), "1");
}

TEST(EnumParamsTest, ManualEntry) {
    QR7_Subtype subtype = QR7_Subtype::Measured;
    int calls = 0;
    ParamDstManualEntry p(&subtype, [&](const QR7_Subtype&, const QR7_Subtype&) { ++calls; });
    EXPECT_EQ(p.GetCaption(), "Manual Entry");
    EXPECT_EQ(texts_of(p), (std::vector<std::string>{"yes", "no"}));
    EXPECT_EQ(p.GetValueText(), "no");
    p.SetValue(QR7_Subtype::ManualEntry);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(p.GetValueText(), "yes");
    EXPECT_THROW(p.SetText("yes"), Exceptions::InvalidText);
    EXPECT_THROW(p.SetValue(static_cast<QR7_Subtype>(5)), Exceptions::InvalidValue);
    subtype = static_cast<QR7_Subtype>(5);
    EXPECT_EQ(p.GetValueText(), "no");
}

} // namespace
} // namespace k2200
