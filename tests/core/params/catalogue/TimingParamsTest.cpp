/*
 * Binds each timing parameter to a local float, and some to a unit index or a window struct, then
 * checks both what the parameter reports and what it writes back. A table runs the checks that
 * five of them share, and the later tests cover unit conversion, limits that come from callbacks,
 * and a window with sub-parameters. The callbacks stand in for a record, so a test can pick a
 * limit or pass null to have none.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>

#include "core/exceptions/Text.h"
#include "core/params/catalogue/ParamDstTiming.h"
#include "core/units/Unit.h"

namespace k2200 {
namespace {

const NumberFormat kFormat{};

// A row pairs a factory with expected texts. The value in refused must lie outside the range,
// while the default must pass the parameter's own check.
struct TimingCase {
    const char* name;
    std::function<std::unique_ptr<ParamDstTemplate<float>>(float*, int32_t*)> make;
    const char* caption;
    const char* defaultText;
    float refused;
};

// The last three factories ignore the unit pointer because their constructors take none. kFormat
// needs no capture, having static storage.
const TimingCase kCases[] = {
    {"record length",
     [](float* f, int32_t* u) { return std::make_unique<ParamDstRecordLength>(f, kFormat, u, nullptr); }, "Length",
     "manually stopped", -1.0f},
    {"pretrig", [](float* f, int32_t* u) { return std::make_unique<ParamDstPretrig>(f, kFormat, u, nullptr); },
     "Pretrig [minutes]", "0", 10.5f},
    {"length",
     [](float* f, int32_t*) { return std::make_unique<ParamDstLength>(f, kFormat, [] { return 0.2; }); },
     "Length [ms]", "20", 250.0f},
    {"shift", [](float* f, int32_t*) { return std::make_unique<ParamDstShift>(f, kFormat, [] { return 0.2; }); },
     "Shift [ms]", "0", -200.0f},
    {"trig level", [](float* f, int32_t*) { return std::make_unique<ParamDstTrigLevel>(f, kFormat, Unit{}); },
     "Ampl Trig Level []", "1", 0.0f},
};

TEST(TimingParamsTest, CaptionKeyDefaultAndRefusal) {
    for (const TimingCase& c : kCases) {
        SCOPED_TRACE(c.name);
        // No row expects "5", so a SetDefault that left the value alone would fail the text check.
        float value = 5.0f;
        int32_t unit = 0;
        auto p = c.make(&value, &unit);
        p->SetDefault();
        EXPECT_EQ(p->GetCaption(), c.caption);
        EXPECT_EQ(p->GetKey(), c.caption);
        EXPECT_EQ(p->GetValueText(), c.defaultText);
        EXPECT_NO_THROW(p->CheckCurrent());
        EXPECT_FALSE(p->IsValidValue(c.refused));
    }
}

TEST(TimingParamsTest, DurationInTheChosenUnit) {
    float minutes = 2.5f;
    int32_t unit = 0;
    ParamDstRecordLength length(&minutes, kFormat, &unit, nullptr);
    // The unit shows in the caption at 2.5 minutes, whereas the table expects a plain "Length"
    // once the default is set.
    EXPECT_EQ(length.GetCaption(), "Length [minutes]");
    ChoiceList choices = length.GetChoices();
    ASSERT_EQ(choices.size(), 3u);
    // The float stays in minutes whatever unit is chosen: 300 / 60 stores 5, the index becomes 1,
    // and the value text multiplies back to 300.
    length.SetTextFor("300", *choices[2]);  // typed in seconds
    EXPECT_EQ(unit, 1);
    EXPECT_EQ(minutes, 5.0f);
    EXPECT_EQ(length.GetValueText(), "300");
    EXPECT_EQ(length.GetCaption(), "Length [seconds]");
    EXPECT_EQ(length.GetCaptionFor(*choices[1]), "Length [minutes]");

    // Without a unit index the caption falls back to minutes and the parameter is hidden.
    ParamDstPretrig noUnit(&minutes, kFormat, nullptr, nullptr);
    EXPECT_EQ(noUnit.GetCaption(), "Pretrig [minutes]");
    EXPECT_FALSE(noUnit.IsVisible());
}

TEST(TimingParamsTest, RecordLengthCutToFreeSpace) {
    float minutes = 0.0f;
    int32_t unit = 0;
    // The first number is cut to whole minutes: 1800000005 / 600000000 gives 3, and the remaining
    // 5 is dropped.
    ParamDstRecordLength length(&minutes, kFormat, &unit, [] { return RecordSpace{int64_t(600000000) * 3 + 5, 0}; });
    EXPECT_NO_THROW(length.SetValue(2.0f));
    // The throw reports a correction, not a refusal: 10 is replaced by 3 before the exception
    // leaves SetValue, so callers must read the value again.
    try {
        length.SetValue(10.0f);
        FAIL();
    } catch (const Exceptions::Text& e) {
        EXPECT_EQ(e.GetText(), "Required length shortened!");
        EXPECT_EQ(e.GetCode(), 0);
    }
    EXPECT_EQ(minutes, 3.0f);

    // A query answering -1 makes even one minute throw, and the 3 left from above becomes 0.
    ParamDstRecordLength failedQuery(&minutes, kFormat, &unit, [] { return RecordSpace{-1, -1}; });
    EXPECT_THROW(failedQuery.SetValue(1.0f), Exceptions::Text);
    EXPECT_EQ(minutes, 0.0f);
}

TEST(TimingParamsTest, WindowTimesWithoutRecord) {
    float v = 0.0f;
    // With no callback the range is open, so -5 passes, and the default is 10 instead of the 20
    // expected for a record of 0.2.
    ParamDstLength length(&v, kFormat, nullptr);
    EXPECT_EQ(length.GetDefault(), 10.0f);
    EXPECT_NO_THROW(length.SetValue(-5.0f));
    ParamDstShift shift(&v, kFormat, [] { return 0.2; });
    EXPECT_NO_THROW(shift.SetValue(-150.0f));
}

TEST(TimingParamsTest, TresholdDefaultsToNoLimit) {
    float v = 0.0f;
    ParamDstTreshold threshold(&v, kFormat, Unit{}, Unit{});
    EXPECT_TRUE(std::isinf(threshold.GetDefault()));
    EXPECT_EQ(threshold.GetChoices().size(), 2u);
    ParamDstTrigLevel level(&v, kFormat, Unit{});
    // A negative level passes although the table has 0 refused, so the rule is not simply "above
    // zero".
    EXPECT_NO_THROW(level.SetValue(-3.0f));
}

TEST(TimingParamsTest, WindowSubParameters) {
    SpecWindowSettings window;
    ParamDstWindow param(&window, kFormat, [] { return 0.2; });
    EXPECT_EQ(param.GetCaption(), "Window");
    EXPECT_EQ(param.GetValueText(), "hanning");
    EXPECT_TRUE(param.GetSubParams().empty());
    param.SetValue(WinTransient);
    EXPECT_EQ(window.kind, WinTransient);
    // The sub-parameters exist only for some windows and write into the same struct, so text set
    // on subs[1] lands in window.length. With 0.2 from the callback, 150 fits and 250 does not.
    ParamList subs = param.GetSubParams();
    ASSERT_EQ(subs.size(), 2u);
    EXPECT_EQ(subs[0]->GetCaption(), "Shift [ms]");
    EXPECT_EQ(subs[1]->GetCaption(), "Length [ms]");
    subs[1]->SetText("150");
    EXPECT_EQ(window.length, 150.0f);
    EXPECT_THROW(subs[1]->SetText("250"), Exceptions::MustBeLess);
    // The refused value leaves the earlier choice in place, which the stored text then confirms.
    EXPECT_THROW(param.SetValue(SpecWindows(7)), Exceptions::InvalidValue);
    EXPECT_EQ(param.GetStoredText(), "2");
}

} // namespace
} // namespace k2200
