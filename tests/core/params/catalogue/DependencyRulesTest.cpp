#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "core/params/catalogue/ParamDstFrequencies.h"
#include "core/params/catalogue/ParamDstResolution.h"
#include "core/params/catalogue/ParamDstSwitches.h"

namespace k2200 {
namespace {

const std::string kHz = "Hz";
const UnitScaling kScaling{1.0f, 0, &kHz, 0};
const NumberFormat kFormat{};

// A rule hook that a dependent parameter adds to its partner is left behind
// when the dependent parameter goes first (a dialog may keep the partner
// longer). The hook must then let the partner's changes pass and touch
// nothing: the dependent parameter's field may be gone with it.
struct OrphanCase {
    const char* name;
    // Makes the dependent parameter (over `dependent`, or over a field of its
    // own whose value `dependent` then mirrors) and its partner, lets the
    // dependent parameter go, and returns a function that changes the partner.
    std::function<std::function<void()>(float& dependent, std::shared_ptr<void>& partner)> setUp;
};

const OrphanCase kOrphans[] = {
    {"Fs follower on fmax",
     [](float& fs, std::shared_ptr<void>& keep) {
         auto fmax = std::make_shared<float>(1600.0f);
         auto lowpass = std::make_shared<ParamDstLowpass>(fmax.get(), kFormat, kScaling, 0, nullptr, 0);
         fs = 8192.0f;
         auto param = std::make_shared<ParamDstFs>(&fs, kFormat, kScaling, 1, lowpass);
         keep = std::make_shared<std::pair<std::shared_ptr<float>, std::shared_ptr<ParamDstLowpass>>>(fmax, lowpass);
         // The dependent parameter goes now; the partner stays.
         return std::function<void()>([lowpass] { lowpass->SetValue(3200.0f); });
     }},
    {"samples reset on the revolutions switch",
     [](float& marker, std::shared_ptr<void>& keep) {
         auto on = std::make_shared<bool>(false);
         auto samplesField = std::make_shared<int32_t>(4096);
         auto sw = std::make_shared<ParamDstFullSpectrum>(on.get(), 1);
         ParamDstNumSamples samples(samplesField.get(), SamplesMode{}, sw);
         marker = float(*samplesField);
         keep = std::make_shared<std::tuple<std::shared_ptr<bool>, std::shared_ptr<int32_t>,
                                            std::shared_ptr<ParamDstFullSpectrum>>>(on, samplesField, sw);
         return std::function<void()>([sw, samplesField, &marker] {
             sw->SetValue(true);
             marker = float(*samplesField);
         });
     }},
    {"resolution follow-up on the order",
     [](float& marker, std::shared_ptr<void>& keep) {
         auto order = std::make_shared<float>(1.0f);
         auto resolution = std::make_shared<uint32_t>(16);
         auto base = std::make_shared<ParamDstOrder>(order.get(), kFormat, nullptr);
         ParamDstResolutionAps aps(resolution.get(), base, nullptr);
         marker = float(*resolution);
         keep = std::make_shared<std::tuple<std::shared_ptr<float>, std::shared_ptr<uint32_t>,
                                            std::shared_ptr<ParamDstOrder>>>(order, resolution, base);
         return std::function<void()>([base, resolution, &marker] {
             base->SetValue(0.3f);
             marker = float(*resolution);
         });
     }},
    {"orders kept below a quarter of the lines",
     [](float& orders, std::shared_ptr<void>& keep) {
         auto lines = std::make_shared<int32_t>(1600);
         auto linesParam = std::make_shared<ParamDstLinesOrdSpec>(lines.get());
         orders = 400.0f;
         ParamDstNumOrders numOrders(&orders, kFormat, [] { return 1; }, linesParam);
         keep = std::make_shared<std::pair<std::shared_ptr<int32_t>, std::shared_ptr<ParamDstLinesOrdSpec>>>(
             lines, linesParam);
         return std::function<void()>([linesParam] { linesParam->SetValue(400); });
     }},
};

TEST(DependencyRulesTest, HooksOfAGoneParameterDoNothing) {
    for (const OrphanCase& c : kOrphans) {
        SCOPED_TRACE(c.name);
        float dependent = 0.0f;
        std::shared_ptr<void> keep;
        std::function<void()> changePartner = c.setUp(dependent, keep);
        const float before = dependent;
        EXPECT_NO_THROW(changePartner());
        EXPECT_EQ(dependent, before);
    }
}

// The rules keep working while both sides live; the orphan cases above differ
// only in the order of destruction.
TEST(DependencyRulesTest, HooksOfALiveParameterRun) {
    float fmax = 1600.0f;
    float fs = 8192.0f;
    auto lowpass = std::make_shared<ParamDstLowpass>(&fmax, kFormat, kScaling, 0, nullptr, 0);
    ParamDstFs param(&fs, kFormat, kScaling, 1, lowpass);
    lowpass->SetValue(3200.0f);  // needs 8192: kept
    EXPECT_EQ(fs, 8192.0f);
    lowpass->SetValue(6400.0f);  // needs 16384: back to "by fmax"
    EXPECT_EQ(fs, 0.0f);

    int32_t lines = 1600;
    float orders = 400.0f;
    auto linesParam = std::make_shared<ParamDstLinesOrdSpec>(&lines);
    ParamDstNumOrders numOrders(&orders, kFormat, [] { return 1; }, linesParam);
    linesParam->SetValue(400);
    EXPECT_EQ(orders, 100.0f);
    numOrders.SetValue(1600.0f);  // needs 6400 lines
    EXPECT_EQ(lines, 6400);
}

} // namespace
} // namespace k2200
