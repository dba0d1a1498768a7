/*
 * Checks the frequency parameters, first through a table of captions, keys, defaults and refused
 * values, then through tests of how they act on each other. An upper limit built with a lower
 * limit keeps the two ordered from both sides for as long as it lives. A sampling frequency built
 * with an upper limit is derived from it, may lower it, and is reset when it no longer suffices.
 * The parameters work on float variables owned by the test, so several tests write a field
 * directly to set up a state that SetValue would refuse.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>

#include "core/params/catalogue/ParamDstFrequencies.h"

namespace k2200 {
namespace {

const std::string kHz = "Hz";
// Factor 1 keeps displayed numbers equal to the bound values in Hz. The unit is held by address,
// so the string has to live as long as the scaling.
const UnitScaling kScaling{1.0f, 0, &kHz, 0};
const NumberFormat kFormat{};

struct FreqCase {
    const char* name;
    std::function<std::unique_ptr<Param>(float*)> make;
    const char* caption;
    const char* key;
    const char* defaultText;
    float refused;  // a value the check refuses
};

// Supplies the field, format and scaling that the classes in the table take first, and appends the
// arguments that differ between them.
template <class P, class... A>
std::function<std::unique_ptr<Param>(float*)> maker(A... args) {
    return [=](float* f) -> std::unique_ptr<Param> { return std::make_unique<P>(f, kFormat, kScaling, args...); };
}

// Refused values are often chosen close to a border: 25501 for the lower limits and 25601 for an
// upper one. The two range rows differ on purpose: the plain range refuses 1000, while the
// tolerant one is only shown to refuse 90001.
const FreqCase kCases[] = {
    {"highpass", maker<ParamDstHighpass>(uint8_t(0), ParamPtr{}), "Band fmin [Hz]", "Band fmin [Hz]", "10", 80000},
    {"highpass env", maker<ParamDstHighpassEnv>(uint8_t(0), ParamPtr{}), "DEMOD fmin [Hz]", "DEMOD fmin [Hz]", "500",
     -1},
    {"highpass tolm", maker<ParamDstHighpassTolm>(uint8_t(0), ParamPtr{}), "Band fmin [Hz]", "Band fmin [Hz]", "500",
     25501},
    {"highpass vfd", maker<ParamDstHighpassVfdBearing>(uint8_t(0), 7u), "Band fmin [Hz]", "Band fmin [Hz]", "500",
     25501},
    {"acc fmin", maker<ParamDstAccFmin>(uint8_t(0), ParamPtr{}), "Acc fmin [Hz]", "Acc fmin [Hz]", "500", 12801},
    {"vel fmin", maker<ParamDstVelFmin>(uint8_t(0), ParamPtr{}), "Vel fmin [Hz]", "Vel fmin [Hz]", "10", 0},
    {"lowpass", maker<ParamDstLowpass>(uint8_t(0), FloatParamPtr{}, 0), "Band fmax [Hz]", "Band fmax [Hz]", "1000",
     1500},
    {"lowpass ordspec", maker<ParamDstLowpassOrdSpec>(uint8_t(0), SpeedUnit{}, ParamDstLowpassOrdSpec::LowSpeedProvider{}, 0),
     "Fmax [Hz]", "Fmax [Hz]", "3200", 6400},
    {"range env", maker<ParamDstRangeEnv>(uint8_t(0), FloatParamPtr{}), "Range [Hz]", "Range [Hz]", "1600", 12800},
    {"lowpass env",
     maker<ParamDstLowpassEnv>(uint8_t(0), FloatParamPtr{}, ParamDstFmaxWithFs::FsProvider{}, uint8_t(0),
                               ParamDstLowpassEnv::Provider{}),
     "DEMOD fmax [Hz]", "DEMOD fmax [Hz]", "25600", 0},
    {"lowpass vfd", maker<ParamDstLowpassVfdBearing>(uint8_t(0), FloatParamPtr{}, ParamDstFmaxWithFs::FsProvider{}, 3u),
     "Band fmax [Hz]", "Band fmax [Hz]", "25600", 25601},
    {"range", maker<ParamDstRange>(uint8_t(0), FloatParamPtr{}, ParamDstFmaxWithFs::FsProvider{}, ParamDstRange::Provider{}),
     "Range [Hz]", "range[Hz]", "1600", 1000},
    {"range tolerate",
     maker<ParamDstRangeTolerateUser>(uint8_t(0), FloatParamPtr{}, ParamDstFmaxWithFs::FsProvider{},
                                      ParamDstRange::Provider{}),
     "Range [Hz]", "range[Hz]", "1600", 90001},
    {"fs", maker<ParamDstFs>(uint8_t(0), FloatParamPtr{}), "Sampling Freq [Hz]", "Sampling Freq [Hz]", "by fmax", 1000},
};

TEST(FrequencyParamsTest, CaptionKeyDefaultAndRefusal) {
    for (const FreqCase& c : kCases) {
        SCOPED_TRACE(c.name);
        // No row has 77 as its default, so the expected text can appear only if SetDefault wrote
        // the field.
        float value = 77.0f;
        std::unique_ptr<Param> p = c.make(&value);
        p->SetDefault();
        EXPECT_EQ(p->GetCaption(), c.caption);
        EXPECT_EQ(p->GetKey(), c.key);
        EXPECT_EQ(p->GetValueText(), c.defaultText);
        EXPECT_NO_THROW(p->CheckCurrent());
        // IsValidValue is called on the typed base class, not on Param. The assertion ends the
        // test on a failed cast instead of letting the next line use a null pointer.
        auto* typed = dynamic_cast<ParamDstTemplate<float>*>(p.get());
        ASSERT_TRUE(typed);
        EXPECT_FALSE(typed->IsValidValue(c.refused));
    }
}

TEST(FrequencyParamsTest, ZeroReadsNoneUnlessANumber) {
    float v = 0.0f;
    // The fourth constructor argument decides how zero reads: with 0 it is the word "none", with 1
    // the plain number.
    ParamDstHighpass none(&v, kFormat, kScaling, 0, nullptr);
    EXPECT_EQ(none.GetValueText(), "none");
    ParamDstHighpass number(&v, kFormat, kScaling, 1, nullptr);
    EXPECT_EQ(number.GetValueText(), "0");
}

TEST(FrequencyParamsTest, LowpassListOrRange) {
    float v = 1000.0f;
    // The last argument selects the check: 0 accepts only listed values, so 1500 fails although
    // 1000 and 1600 pass; 1 accepts a range of numbers.
    ParamDstLowpass listed(&v, kFormat, kScaling, 0, nullptr, 0);
    EXPECT_NO_THROW(listed.SetValue(1600.0f));
    EXPECT_NO_THROW(listed.SetValue(0.0f));
    EXPECT_THROW(listed.SetValue(1500.0f), Exceptions::InvalidValue);
    EXPECT_EQ(listed.GetChoices().size(), 14u);  // no user entry

    ParamDstLowpass free(&v, kFormat, kScaling, 0, nullptr, 1);
    EXPECT_NO_THROW(free.SetValue(1500.0f));
    try {
        free.SetValue(20.0f);
        FAIL();
    } catch (const Exceptions::MustBeGreaterOrEq& e) {
        // The exception carries the bound as display text, so 20 is reported against "25".
        EXPECT_EQ(e.GetBound(), "25");
    }
    EXPECT_THROW(free.SetValue(100000.0f), Exceptions::MustBeLessOrEq);
    // The fourteen listed values and one entry for a number typed by the user.
    EXPECT_EQ(free.GetChoices().size(), 15u);
}

TEST(FrequencyParamsTest, LowerAndUpperLimitStayOrdered) {
    float low = 100.0f, high = 1000.0f;
    auto highpass = std::make_shared<ParamDstHighpass>(&low, kFormat, kScaling, 0, nullptr);
    // Building the upper limit also places a guard on the lower one, which was created without
    // knowing of it. That is why highpass can refuse a value further down.
    ParamDstLowpass lowpass(&high, kFormat, kScaling, 0, highpass, 1);
    try {
        // Equal limits are refused too: 100 is not greater than 100. The bound is named by the
        // caption of the other parameter, not by its number.
        lowpass.SetValue(100.0f);
        FAIL();
    } catch (const Exceptions::MustBeGreater& e) {
        EXPECT_EQ(e.GetBound(), "Band fmin [Hz]");
    }
    // Sets the mirrored situation directly, since going through SetValue would trip the very
    // checks under test.
    high = 100.0f;
    low = 10.0f;
    try {
        highpass->SetValue(100.0f);
        FAIL();
    } catch (const Exceptions::MustBeLess& e) {
        // The exception names the parameter being changed, although the limit it violates belongs
        // to the other one.
        EXPECT_EQ(e.GetParam(), highpass.get());
        EXPECT_EQ(e.GetBound(), "Band fmax [Hz]");
    }
    EXPECT_EQ(low, 10.0f);
    // Zero means no limit and takes part in no comparison. With the upper limit at zero, the lower
    // one may then rise to 5000.
    EXPECT_NO_THROW(highpass->SetValue(0.0f));
    EXPECT_NO_THROW(lowpass.SetValue(0.0f));
    EXPECT_NO_THROW(highpass->SetValue(5000.0f));
}

TEST(FrequencyParamsTest, GuardOfADestroyedUpperLimitLetsChangesPass) {
    float low = 10.0f, high = 100.0f;
    auto highpass = std::make_shared<ParamDstHighpass>(&low, kFormat, kScaling, 0, nullptr);
    {
        // The guard lasts as long as this object. Inside the block 200 is refused against the
        // upper limit 100; after it the same call passes, so the guard must not touch the
        // destroyed parameter.
        ParamDstLowpass lowpass(&high, kFormat, kScaling, 0, highpass, 1);
        EXPECT_THROW(highpass->SetValue(200.0f), Exceptions::MustBeLess);
    }
    EXPECT_NO_THROW(highpass->SetValue(200.0f));
}

TEST(FrequencyParamsTest, RangeFixAndTolerance) {
    float v = 1000.0f;
    ParamDstRange range(&v, kFormat, kScaling, 0, nullptr, {}, {});
    EXPECT_THROW(range.CheckCurrent(), Exceptions::InvalidValue);
    // Fix moves 1000 to 1600 and 3000 to 3200. The far too small 12 also becomes 1600, which is
    // the default of this parameter, and not some small neighbour.
    range.Fix();
    EXPECT_EQ(v, 1600.0f);
    v = 12.0f;
    range.Fix();
    EXPECT_EQ(v, 1600.0f);
    v = 3000.0f;
    range.Fix();
    EXPECT_EQ(v, 3200.0f);

    ParamDstRangeTolerateUser tolerant(&v, kFormat, kScaling, 0, nullptr, {}, {});
    EXPECT_NO_THROW(tolerant.SetValue(1000.0f));
    EXPECT_NO_THROW(tolerant.SetValue(0.0f));
    // Tolerating a user value such as 1000 widens the check, but the list still offers twelve
    // entries.
    EXPECT_EQ(tolerant.GetChoices().size(), 12u);
}

TEST(FrequencyParamsTest, NotesOfProviders) {
    float v = 1600.0f;
    ParamDstRange range(&v, kFormat, kScaling, 0, nullptr, [] { return 4096; }, {});
    EXPECT_EQ(range.GetNote(), "fs = 4096 Hz");

    const std::string rpm = "RPM";
    ParamDstLowpassOrdSpec ord(&v, kFormat, kScaling, 0, SpeedUnit{60.0, &rpm}, [] { return 2.5; }, 1);
    // The provider's speed is scaled for display: 2.5 x 60 = 150.
    EXPECT_EQ(ord.GetNote(), "low speed = 150 RPM");
    EXPECT_FALSE(ord.HasValue());
    // The key given last picks the limits: 1 reaches 6400, a value that key 0 refuses in the
    // table.
    EXPECT_EQ(ord.GetHighLimit(), 6400.0f);
    // The constructor accepts an unknown key. The failure appears only when the list is looked up,
    // here by CheckCurrent, so the object is built outside the try block.
    ParamDstLowpassOrdSpec badKey(&v, kFormat, kScaling, 0, SpeedUnit{}, {}, 5);
    try {
        badKey.CheckCurrent();
        FAIL() << "a list key without a list must throw";
    } catch (const std::out_of_range& e) {
        EXPECT_STREQ(e.what(), "invalid map<K, T> key");
    }
}

// Each test gets a fresh pair of fields. They are declared before the parameter so that they exist
// when it takes their address and are destroyed after it.
struct FsFixture : ::testing::Test {
    float fmax = 1600.0f;
    float fs = 0.0f;
    std::shared_ptr<ParamDstLowpass> lowpass = std::make_shared<ParamDstLowpass>(&fmax, kFormat, kScaling, 0, nullptr, 0);
};

TEST_F(FsFixture, DerivedFromFmax) {
    ParamDstFs param(&fs, kFormat, kScaling, 0, lowpass);
    // A field of zero means derived from fmax, and the value text shows the result: 2.56 x 1600 =
    // 4096. Formatting zero by itself gives the word instead.
    EXPECT_EQ(param.GetValueText(), "4096");
    EXPECT_EQ(param.FormatValue(0.0f), "by fmax");
    EXPECT_EQ(param.GetNote(), "by fmax");
    // With 0 as the mode an explicit value is allowed only while fmax is zero, because otherwise
    // fmax determines the sampling frequency.
    EXPECT_FALSE(param.IsEditable());
    EXPECT_THROW(param.SetValue(8192.0f), Exceptions::InvalidValue);

    lowpass->SetValue(0.0f);  // keeps the sampling frequency fmax 1600 needed
    EXPECT_EQ(fs, 4096.0f);
    EXPECT_TRUE(param.IsEditable());
    // With no fmax to derive from, zero has no meaning and is refused.
    EXPECT_THROW(param.SetValue(0.0f), Exceptions::InvalidValue);
    EXPECT_THROW(param.SetValue(5000.0f), Exceptions::InvalidValue);

    lowpass->SetValue(800.0f);  // explicit value no longer allowed
    EXPECT_EQ(fs, 0.0f);
}

TEST_F(FsFixture, ExplicitValueLowersFmax) {
    ParamDstFs param(&fs, kFormat, kScaling, 1, lowpass);
    EXPECT_TRUE(param.IsEditable());
    // Setting the sampling frequency also lowers fmax to what it can carry: 2048 / 2.56 = 800.
    param.SetValue(2048.0f);
    EXPECT_EQ(fs, 2048.0f);
    EXPECT_EQ(fmax, 800.0f);
    // 2.56 x 3200 = 8192 exceeds the explicit 2048, so the field returns to zero and is derived
    // again.
    lowpass->SetValue(3200.0f);  // needs 8192
    EXPECT_EQ(fs, 0.0f);

    param.SetValue(65536.0f);
    EXPECT_EQ(fmax, 3200.0f);
    // fmax 3200 needs 8192, and 65536 / 8192 = 8.
    EXPECT_EQ(param.GetNote(), "oversampling: 8x");
    lowpass->SetValue(1600.0f);  // 65536 still carries it
    EXPECT_EQ(fs, 65536.0f);
}

TEST_F(FsFixture, RefusedFmaxLoweringKeepsTheSamplingFrequency) {
    float low = 1000.0f;
    auto highpass = std::make_shared<ParamDstHighpass>(&low, kFormat, kScaling, 0, nullptr);
    auto guarded = std::make_shared<ParamDstLowpass>(&fmax, kFormat, kScaling, 0, highpass, 0);
    ParamDstFs param(&fs, kFormat, kScaling, 1, guarded);
    // 2048 would need fmax 800, which lies below the lower limit of 1000. The refusal comes from
    // the upper limit, and neither field may be left half changed.
    EXPECT_THROW(param.SetValue(2048.0f), Exceptions::MustBeGreater);
    EXPECT_EQ(fs, 0.0f);
    EXPECT_EQ(fmax, 1600.0f);
}

TEST(FrequencyParamsTest, FsWithoutFmax) {
    float fs = 0.0f;
    ParamDstFs param(&fs, kFormat, kScaling, 0, nullptr);
    EXPECT_TRUE(param.IsEditable());
    // Without an fmax parameter zero passes the check, unlike the case above where the parameter
    // exists but is set to zero.
    EXPECT_NO_THROW(param.CheckCurrent());
    EXPECT_NO_THROW(param.SetValue(196608.0f));
    EXPECT_EQ(param.GetNote(), "");
    EXPECT_EQ(param.GetChoices().size(), 13u);
}

// Stored in Hz under a fixed key: the text names the bound value whole,
// whatever unit and precision are shown, and reads back as it was.
TEST(FrequencyParamsTest, StoredInHertzWhateverUnitIsShown) {
    const std::string cpm = "CPM";
    const UnitScaling inCpm{60.0f, 0, &cpm, 0};
    const NumberFormat threeDigits{3, true, false, false};
    float low = 12.345f;
    float high = 1600.0f;
    auto highpass = std::make_shared<ParamDstHighpass>(&low, threeDigits, inCpm, 0, nullptr);
    ParamDstRange range(&high, threeDigits, inCpm, 0, highpass, {}, {});
    // Before the switch the two keys behave differently: the lower limit's key follows the
    // displayed unit, the range's key does not.
    EXPECT_EQ(highpass->GetKey(), "Band fmin [CPM]");
    EXPECT_EQ(range.GetKey(), "range[Hz]");
    // 12.345 x 60 = 740.7 is rounded to three digits. Reading 741 back would give 12.35, so the
    // stored text loses precision in this mode.
    EXPECT_EQ(highpass->GetStoredText(), "741");
    highpass->StoreInHertz("fmin hz");
    range.StoreInHertz("fmax hz");
    EXPECT_EQ(highpass->GetKey(), "fmin hz");
    EXPECT_EQ(range.GetKey(), "fmax hz");
    EXPECT_EQ(highpass->GetValueText(), "741");
    EXPECT_EQ(highpass->GetStoredText(), "12.345");
    EXPECT_EQ(range.GetStoredText(), "1600");

    // In Hertz mode only a bare finite number is taken, with blanks around it allowed. A unit
    // suffix and words such as "none" are refused, and so is 1e39, which is beyond the range of a
    // float.
    struct Case {
        const char* text;
        bool taken;
        float value;
    } cases[] = {{"12.345", true, 12.345f}, {"0", true, 0.0f},  {" 2.5 ", true, 2.5f}, {"741 CPM", false, 0},
                 {"none", false, 0},        {"abc", false, 0}, {"1e39", false, 0},    {"nan", false, 0}};
    for (const Case& c : cases) {
        // Restores a known value before each text, so a refused one can be shown to leave the
        // field alone.
        low = 10.0f;
        if (c.taken) {
            highpass->SetStoredText(c.text);
            EXPECT_EQ(low, c.value) << c.text;
        } else {
            EXPECT_THROW(highpass->SetStoredText(c.text), Exceptions::InvalidText) << c.text;
            EXPECT_EQ(low, 10.0f) << c.text;
        }
    }
    high = 400.0f;
    range.SetStoredText("3200");
    EXPECT_EQ(high, 3200.0f);
    // 192000 is 3200 x 60, the same frequency in CPM. It is refused because stored text is taken
    // as Hz whatever unit is displayed.
    EXPECT_THROW(range.SetStoredText("192000"), Exceptions::ParamException);
    EXPECT_EQ(high, 3200.0f);
}

} // namespace
} // namespace k2200
