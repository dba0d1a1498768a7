// Parameter lists saved to and loaded from a settings file through the real
// parameter classes: each by its key and stored text.
#include "system/config/Config.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/exceptions/Exceptions.h"
#include "core/params/ParamDstBool.h"
#include "core/params/ParamDstEnum.h"
#include "core/params/ParamDstFloatTempl.h"
#include "core/params/ParamDstIntCommon.h"
#include "core/texts/CoreTexts.h"
#include "tests/support/TempDir.h"

namespace {

using namespace k2200;
using Tools::Config;

// The numbers are the stored form: kPeakHold is written as "Averaging=1", so renumbering a value
// would change what existing files mean.
enum Averaging : int32_t { kLinear = 0, kPeakHold = 1, kExponential = 2 };

TrText kLinearText{"linear"};
TrText kPeakHoldText{"peak hold"};
TrText kExponentialText{"exponential"};

// The first three start values differ from the parameters' own defaults (false against true,
// kLinear against kExponential, 400 against 800), so a test can tell an untouched field from a
// reset one. The multiplier starts at its default, 1.0, so a reset test has to give it another
// value first.
struct Settings {
    bool trigger = false;
    Averaging averaging = kLinear;
    int32_t lines = 400;
    float multiplier = 1.0f;
};

// Has no key of its own, and the file then holds its caption, "Trigger Control", as the key.
// LinesParam overrides GetKey and is stored as "lines".
class TriggerParam final : public ParamDstBoolOnOff {
public:
    using ParamDstBoolOnOff::ParamDstBoolOnOff;
    std::string GetCaption() const override { return "Trigger Control"; }
    bool GetDefault() const override { return true; }
};

class AveragingParam final : public ParamDstEnum<Averaging> {
public:
    using ParamDstEnum<Averaging>::ParamDstEnum;
    std::string GetCaption() const override { return "Averaging"; }
    Averaging GetDefault() const override { return kExponential; }
    std::vector<Averaging> GetAllowed() const override { return {kLinear, kPeakHold, kExponential}; }
    // Runs in the same order as GetAllowed, one text for each value. These words are for display
    // and do not reach the file.
    std::vector<const TrText*> GetTexts() const override {
        return {&kLinearText, &kPeakHoldText, &kExponentialText};
    }
};

class LinesParam final : public ParamDstInt32Common {
public:
    using ParamDstInt32Common::ParamDstInt32Common;
    std::string GetCaption() const override { return "Lines"; }
    std::string GetKey() const override { return "lines"; }
    int32_t GetDefault() const override { return 800; }
    // 100 itself passes; the stored 50 of the rejection test does not.
    void CheckValue(const int32_t& value) const override {
        if (value < 100) throw Exceptions::MustBeGreaterOrEq(this, "100");
    }
    ChoiceList GetChoices() const override { return {}; }
};

class MultiplierParam final : public ParamDstUFloatTempl<float> {
public:
    MultiplierParam(float* bound) : ParamDstUFloatTempl<float>(bound, NumberFormat{4, true, false, false}) {}
    std::string GetCaption() const override { return "Multiplier"; }
    float GetDefault() const override { return 1.0f; }
    void CheckValue(const float&) const override {}
    ChoiceList GetChoices() const override { return {}; }
};

// Each parameter is given the address of a field of s, so s must outlive the list. The order
// matters too: the rejection test picks trigger, averaging and lines by index 0, 1 and 2.
ParamList params_of(Settings& s) {
    return {std::make_shared<TriggerParam>(&s.trigger), std::make_shared<AveragingParam>(&s.averaging),
            std::make_shared<LinesParam>(&s.lines), std::make_shared<MultiplierParam>(&s.multiplier)};
}

class ConfigParams : public ::testing::Test {
protected:
    std::string Path() const { return dir.File("settings.ini"); }
    testsupport::TempDir dir;
};

TEST_F(ConfigParams, SavedByKeyAndStoredTextThenLoadedBack) {
    Settings saved{true, kPeakHold, 1600, 2.5f};
    {
        Config config(Path());
        config.SetSection("Meas");
        config.SaveParams(params_of(saved));
        EXPECT_EQ(config.ToText(),
                  "[Meas]\r\nTrigger Control=on\r\nAveraging=1\r\nlines=1600\r\nMultiplier=2.5\r\n");
    }  // saved on destruction

    // Starts from the plain values, all four different from the saved ones, so a match can only
    // come from the file.
    Settings loaded;
    Config config(Path());
    config.SetSection("Meas");
    config.LoadParams(params_of(loaded), false);
    EXPECT_TRUE(loaded.trigger);
    EXPECT_EQ(loaded.averaging, kPeakHold);
    EXPECT_EQ(loaded.lines, 1600);
    EXPECT_EQ(loaded.multiplier, 2.5f);

    // Saving what was loaded changes nothing.
    config.SaveParams(params_of(loaded));
    // Holds only while each parameter gives back exactly the text it was loaded from, such as
    // "2.5" for 2.5f.
    EXPECT_FALSE(config.IsChanged());
}

TEST_F(ConfigParams, StoredFormsDoNotDependOnTheLanguage) {
    {
        Config config(Path());
        config.SetSection("Meas");
        Settings s{false, kExponential, 400, 1.0f};
        config.SaveParams(params_of(s));
    }
    // Bound by address, so both strings have to live until the texts are unbound below.
    std::string off = "aus", exponential = "exponentiell";
    core_texts().Off.Bind(&off);
    kExponentialText.Bind(&exponential);
    // Trigger and averaging start opposite to what was saved, so a load that did nothing would
    // fail the checks at the end.
    Settings loaded{true, kLinear, 400, 1.0f};
    {
        Config config(Path());
        config.SetSection("Meas");
        config.LoadParams(params_of(loaded), false);
        config.SaveParams(params_of(loaded));
        // With the translated words bound, saving still yields "off" and "2"; had "aus" or
        // "exponentiell" been stored, the text would differ and mark the file as changed.
        EXPECT_FALSE(config.IsChanged());
    }
    // The text objects outlive this test. Unbinding here keeps later tests from reaching strings
    // that are gone.
    core_texts().Off.Bind(nullptr);
    kExponentialText.Bind(nullptr);
    EXPECT_FALSE(loaded.trigger);
    EXPECT_EQ(loaded.averaging, kExponential);
}

TEST_F(ConfigParams, MissingKeysResetOnlyWhenAsked) {
    {
        Config config(Path());
        config.SetValue("Meas", "lines", "3200");
        // An empty value counts like a missing key: it leaves the field alone without the reset
        // flag and gives the default with it.
        config.SetValue("Meas", "Averaging", "");
    }
    // Trigger, averaging and multiplier are all set away from their defaults, so the second load
    // shows each reset.
    Settings s{false, kPeakHold, 400, 7.0f};
    Config config(Path());
    config.SetSection("Meas");
    config.LoadParams(params_of(s), false);
    EXPECT_EQ(s.lines, 3200);
    EXPECT_EQ(s.averaging, kPeakHold);
    EXPECT_FALSE(s.trigger);
    EXPECT_EQ(s.multiplier, 7.0f);

    config.LoadParams(params_of(s), true);
    EXPECT_EQ(s.lines, 3200);
    EXPECT_EQ(s.averaging, kExponential);  // empty value: default
    EXPECT_TRUE(s.trigger);                // missing key: default
    EXPECT_EQ(s.multiplier, 1.0f);
}

TEST_F(ConfigParams, RejectedStoredValuesPassToTheCaller) {
    {
        Config config(Path());
        config.SetValue("Meas", "lines", "50");
        config.SetValue("Meas", "Averaging", "7");
        config.SetValue("Meas", "Trigger Control", "maybe");
    }
    Settings s;
    const ParamList params = params_of(s);
    Config config(Path());
    config.SetSection("Meas");
    // Loaded one at a time, so that each exception type is matched with its own value: 50 is below
    // the minimum of 100, 7 is not an allowed averaging, and "maybe" is no on/off word.
    EXPECT_THROW(config.LoadParam(*params[2], false), Exceptions::MustBeGreaterOrEq);
    EXPECT_THROW(config.LoadParam(*params[1], false), Exceptions::InvalidValue);
    EXPECT_THROW(config.LoadParam(*params[0], false), Exceptions::InvalidText);
    // A rejected value never reaches the bound field; all three keep what they had before the
    // load.
    EXPECT_EQ(s.lines, 400);
    EXPECT_EQ(s.averaging, kLinear);
    EXPECT_FALSE(s.trigger);
}

} // namespace
