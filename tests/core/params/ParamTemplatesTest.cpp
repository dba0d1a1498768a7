// The intermediate templates: text forms, parsing, stored texts and choices of
// the bool, integer, number, frequency, value-with-unit and enumeration
// parameters.
#include <cfloat>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "core/exceptions/Exceptions.h"
#include "core/params/ParamDstBool.h"
#include "core/params/ParamDstEnum.h"
#include "core/params/ParamDstFreqTempl.h"
#include "core/params/ParamDstIntCommon.h"
#include "core/texts/CoreTexts.h"

namespace {

using namespace k2200;
namespace Ex = k2200::Exceptions;

// Binds core texts to translated members for one test, restoring the
// section members they were bound to (if any) afterwards.
class Translation {
public:
    // Each string gets its own heap block, so the address bound to a text stays good when members_
    // grows.
    void Set(TrText& text, std::string translated) {
        members_.push_back(std::make_unique<std::string>(std::move(translated)));
        // A text is bound to its section's member at start-up: later tests
        // need that binding back.
        bound_.push_back({&text, text.IsBound() ? &text.Get() : nullptr});
        // Must come after the old binding is noted, because Bind replaces it.
        text.Bind(members_.back().get());
    }
    // Goes backwards so that a text set twice ends with its first binding; one that was unbound
    // gets null again. The body runs before members_ is destroyed, so no text is left pointing at
    // a freed string.
    ~Translation() {
        for (auto it = bound_.rbegin(); it != bound_.rend(); ++it) it->first->Bind(it->second);
    }

private:
    std::vector<std::unique_ptr<std::string>> members_;
    std::vector<std::pair<TrText*, const std::string*>> bound_;
};

// A choice of another type gives a null pointer: that is recorded as a failure and skipped, so the
// caller still gets the remaining values to compare.
template <class T>
std::vector<T> values_of(const ChoiceList& list) {
    std::vector<T> out;
    for (const auto& v : list) {
        const T* value = variable_value<T>(*v);
        EXPECT_NE(value, nullptr);
        if (value) out.push_back(*value);
    }
    return out;
}

// ---- bool ----

class OnOff final : public ParamDstBoolOnOff {
public:
    using ParamDstBoolOnOff::ParamDstBoolOnOff;
    std::string GetCaption() const override { return "Trigger Control"; }
    bool GetDefault() const override { return false; }
};

class YesNo final : public ParamDstBoolYesNo {
public:
    using ParamDstBoolYesNo::ParamDstBoolYesNo;
    std::string GetCaption() const override { return "All Channels"; }
    bool GetDefault() const override { return true; }
};

TEST(BoolParams, ChoicesAreTrueThenFalseAndEveryValueIsValid) {
    bool field = false;
    OnOff onOff(&field);
    YesNo yesNo(&field);
    for (const ParamDstBoolCommon* param : {static_cast<const ParamDstBoolCommon*>(&onOff),
                                            static_cast<const ParamDstBoolCommon*>(&yesNo)}) {
        const ChoiceList choices = param->GetChoices();
        EXPECT_EQ(values_of<bool>(choices), (std::vector<bool>{true, false}));
        // A user entry among the choices would offer a third state that a bool cannot hold.
        for (const auto& choice : choices) EXPECT_FALSE(choice->IsUser());
    }
    EXPECT_TRUE(onOff.IsValidValue(true));
    EXPECT_TRUE(onOff.IsValidValue(false));
}

// Words must match exactly: capitals, a leading blank and "1" are refused. Both classes take each
// other's words, so "yes" also sets an on/off field.
TEST(BoolParams, ParsingInEnglish) {
    bool field = false;
    OnOff onOff(&field);
    YesNo yesNo(&field);
    const struct {
        const char* text;
        int onOff;  // 1 true, 0 false, -1 InvalidText
        int yesNo;
    } cases[] = {
        {"on", 1, 1},     {"off", 0, 0},     {"yes", 1, 1},    {"no", 0, 0},
        {"true", 1, 1},   {"false", 0, 0},   {"TRUE", -1, -1}, {"On", -1, -1},
        {" on", -1, -1},  {"", -1, -1},      {"1", -1, -1},
    };
    for (const auto& c : cases) {
        // Runs one text through both classes, each against its own column of the table.
        for (const auto& [param, expected] :
             {std::pair<const ParamDstBoolCommon*, int>{&onOff, c.onOff}, {&yesNo, c.yesNo}}) {
            if (expected < 0)
                EXPECT_THROW(param->ParseValue(c.text), Ex::InvalidText) << c.text;
            else
                EXPECT_EQ(param->ParseValue(c.text), expected == 1) << c.text;
        }
    }
}

TEST(BoolParams, WordsInTheActiveLanguage) {
    CoreTexts& t = core_texts();
    Translation de;
    // Binds the words for this test alone; de puts the old bindings back when it goes out of
    // scope, even if an expectation fails.
    de.Set(t.On, "ein");
    de.Set(t.Off, "aus");
    de.Set(t.Yes, "ja");
    de.Set(t.No, "nein");

    bool field = true;
    OnOff onOff(&field);
    YesNo yesNo(&field);
    EXPECT_EQ(onOff.GetValueText(), "ein");
    EXPECT_EQ(onOff.GetStoredText(), "on");  // stored in English
    EXPECT_EQ(yesNo.GetValueText(), "ja");
    EXPECT_EQ(yesNo.GetStoredText(), "yes");  // stored in English too

    // Turning translation off shows the English word although the German one is still bound.
    onOff.SetTranslated(false);
    EXPECT_EQ(onOff.GetValueText(), "on");

    // Both languages are read back, the other style's words too.
    for (const char* text : {"aus", "off", "nein", "no", "false"}) {
        // Set to true before each text, so a false afterwards can only come from the parsing.
        field = true;
        onOff.SetText(text);
        EXPECT_FALSE(field) << text;
        field = true;
        yesNo.SetText(text);
        EXPECT_FALSE(field) << text;
    }
    // Only the active language and English are known: a French word fails while German is bound.
    EXPECT_THROW(yesNo.ParseValue("oui"), Ex::InvalidText);
}

// Stored in one language, read in another: both word styles.
TEST(BoolParams, StoredWordsReadBackInEveryLanguage) {
    bool field = true;
    OnOff onOff(&field);
    YesNo yesNo(&field);
    ParamDstBoolCommon* const params[] = {&onOff, &yesNo};
    for (ParamDstBoolCommon* param : params) {
        std::string stored;
        {
            // Lives in a block of its own so that German is unbound again before the French words
            // are set. Only the stored text crosses from one language to the other.
            Translation de;
            de.Set(core_texts().On, "ein");
            de.Set(core_texts().Yes, "ja");
            field = true;
            stored = param->GetStoredText();
        }
        Translation fr;
        fr.Set(core_texts().On, "marche");
        fr.Set(core_texts().Off, "arrêt");
        fr.Set(core_texts().Yes, "oui");
        fr.Set(core_texts().No, "non");
        // The opposite of the stored value, so the read has to change it.
        field = false;
        param->SetStoredText(stored);
        EXPECT_TRUE(field) << stored;
        EXPECT_EQ(param->GetStoredText(), stored);
    }
}

// ---- integers ----

class IntParam final : public ParamDstInt32Common {
public:
    using ParamDstInt32Common::ParamDstInt32Common;
    std::string GetCaption() const override { return "Lines"; }
    int32_t GetDefault() const override { return 400; }
    // Accepts everything, which leaves the range of the type as the one limit that can refuse a
    // number.
    void CheckValue(const int32_t&) const override {}
    ChoiceList GetChoices() const override { return {}; }
};

class UIntParam final : public ParamDstUInt32Common {
public:
    using ParamDstUInt32Common::ParamDstUInt32Common;
    std::string GetCaption() const override { return "Hits"; }
    uint32_t GetDefault() const override { return 1; }
    void CheckValue(const uint32_t&) const override {}
    ChoiceList GetChoices() const override { return {}; }
};

// The text must be a number in full and have a whole value: "2.8e1" is 28 and passes, while "2.5"
// and "1e-3" are fractions and "12abc" has a rest. Leading blanks and a plus sign are allowed.
TEST(IntParams, SignedTexts) {
    int32_t field = 0;
    IntParam param(&field);
    const struct {
        const char* text;
        bool ok;
        int32_t value;
    } cases[] = {
        {"-0", true, 0},        {"  42", true, 42},         {"+7", true, 7},
        {"1e3", true, 1000},    {"2.8e1", true, 28},        {"-2147483648", true, INT32_MIN},
        {"12abc", false, 0},    {"2.5", false, 0},          {"1e-3", false, 0},
        {"", false, 0},         {"abc", false, 0},          {"-", false, 0},
    };
    for (const auto& c : cases) {
        // The value column counts only for accepted texts; in the refused rows it is a filler.
        if (c.ok)
            EXPECT_EQ(param.ParseValue(c.text), c.value) << c.text;
        else
            EXPECT_THROW(param.ParseValue(c.text), Ex::InvalidText) << c.text;
    }
    // A number the type cannot hold is refused with the type's end (the
    // field has no limit of its own), however many digits it has.
    const struct {
        std::string text;
        const char* said;
    } beyond[] = {
        {"2147483648", "Lines: must be less or equal to 2147483647"},
        {"999999999999", "Lines: must be less or equal to 2147483647"},
        {std::string(500, '9'), "Lines: must be less or equal to 2147483647"},
        {" -99999999999999999999", "Lines: must be greater or equal to -2147483648"},
        {"1e999", "Lines: must be less or equal to 2147483647"},
        {"-2.5e10", "Lines: must be greater or equal to -2147483648"},
    };
    for (const auto& b : beyond) {
        try {
            param.ParseValue(b.text);
            // Reached only when nothing was thrown; without it a number that was wrongly taken
            // would pass unnoticed.
            ADD_FAILURE() << b.text << " was taken";
        } catch (const Ex::LimitExcess& e) {
            // LimitExcess is caught for both ends of the range, so the text is what tells the
            // upper limit from the lower.
            EXPECT_EQ(e.GetText(), b.said) << b.text;
        }
    }
    EXPECT_EQ(param.FormatValue(INT32_MIN), "-2147483648");
    EXPECT_EQ(param.FormatValue(-5), "-5");
    EXPECT_EQ(param.GetEditKind(), kEditSignedInt);
}

TEST(IntParams, UnsignedTexts) {
    uint32_t field = 0;
    UIntParam param(&field);
    EXPECT_EQ(param.ParseValue("4294967295"), 4294967295u);
    // A negative number is below the range and must not wrap round to 4294967295.
    EXPECT_THROW(param.ParseValue("-1"), Ex::MustBeGreaterOrEq);
    EXPECT_THROW(param.ParseValue("4294967296"), Ex::MustBeLessOrEq);
    // A sign without digits is no number at all, so it is reported as invalid text and not as a
    // passed limit.
    EXPECT_THROW(param.ParseValue("+"), Ex::InvalidText);
    EXPECT_EQ(param.FormatValue(4294967295u), "4294967295");
    EXPECT_EQ(param.GetEditKind(), kEditUnsignedInt);
    param.SetStoredText("77");
    EXPECT_EQ(param.GetStoredText(), "77");
    EXPECT_EQ(field, 77u);
}

// ---- numbers, frequencies, values with unit ----

template <class Base, class T>
class NumberParam final : public Base {
public:
    using Base::Base;
    std::string GetCaption() const override { return "Number"; }
    T GetDefault() const override { return T(1); }
    // Leaves the limits to the value type, so the refusals below come from the parsing in Base.
    void CheckValue(const T&) const override {}
    ChoiceList GetChoices() const override { return {}; }
};

TEST(NumberParams, FormatAndParse) {
    float field = 0;
    // With three digits and the flag set, 2.5 shows as "2.5"; the next format, five digits without
    // it, pads the same value to "2.5000".
    NumberParam<ParamDstUFloatTempl<float>, float> u(&field, NumberFormat{3, true, false, false});
    NumberParam<ParamDstSFloatTempl<float>, float> s(&field, NumberFormat{5, false, false, false});
    EXPECT_EQ(u.FormatValue(2.5f), "2.5");
    EXPECT_EQ(s.FormatValue(2.5f), "2.5000");
    EXPECT_EQ(u.GetEditKind(), kEditUnsignedReal);
    EXPECT_EQ(s.GetEditKind(), kEditSignedReal);
    // Text after the number is ignored here, so a typed unit does no harm; the integer parameters
    // refuse such a rest.
    EXPECT_FLOAT_EQ(u.ParseValue(" 12.25 Hz"), 12.25f);
    EXPECT_THROW(u.ParseValue("fast"), Ex::InvalidText);
    // Beyond float: the type's end, said as a number (the largest float
    // itself shows as no value); beyond double and infinite too.
    for (const char* text : {"1e39", "1e400", "inf", "+infinity"}) {
        try {
            u.ParseValue(text);
            ADD_FAILURE() << text << " was taken";
        } catch (const Ex::MustBeLessOrEq& e) {
            // The largest float is about 3.40e38. In three digits, with an exponent that is a
            // multiple of three, it reads 340e+36.
            EXPECT_EQ(e.GetBound(), "340e+36") << text;
        }
    }
    // Uses the signed parameter, where the lower end of float is the limit that is passed.
    for (const char* text : {"-1e39", "-inf"}) EXPECT_THROW(s.ParseValue(text), Ex::MustBeGreaterOrEq) << text;
    for (const char* text : {"nan", "-nan"}) EXPECT_THROW(u.ParseValue(text), Ex::InvalidText) << text;
    EXPECT_THROW(u.ParseValue("1e-60"), Ex::InvalidText) << "too small for float is no bound passed";

    double wide = 0;
    NumberParam<ParamDstUFloatTempl<double>, double> d(&wide, NumberFormat{});
    // The same text that fails for float is taken for double: the limit follows the field's type.
    d.SetStoredText("1e39");
    EXPECT_EQ(wide, 1e39);
}

// The field keeps the base unit and the factor applies to the shown value: 25600 times 0.001 shows
// as 25.6, and the typed 12.8 is divided by 0.001 to give 12800.
TEST(NumberParams, FrequencyScaling) {
    const std::string kHzText = "kHz";
    float field = 25600.0f;
    NumberParam<ParamDstFreqTempl<float>, float> fmax(&field, NumberFormat{},
                                                      UnitScaling{0.001f, 0, &kHzText, 0});
    EXPECT_EQ(fmax.GetValueText(), "25.6");
    EXPECT_EQ(fmax.GetUnitText(), "kHz");
    fmax.SetText("12.8");
    EXPECT_FLOAT_EQ(field, 12800.0f);

    int32_t rate = 0;
    NumberParam<ParamDstFreqTempl<int32_t>, int32_t> fs(&rate, NumberFormat{},
                                                        UnitScaling{1.0f, 0, nullptr, 0});
    // The unit text was passed as a null pointer, and this placeholder is shown for it.
    EXPECT_EQ(fs.GetUnitText(), "???");

    // A zero multiplier would lose the value: it scales nothing.
    NumberParam<ParamDstFreqTempl<float>, float> zero(&field, NumberFormat{},
                                                      UnitScaling{0.0f, 0, &kHzText, 0});
    zero.SetText("5");
    EXPECT_FLOAT_EQ(field, 5.0f);
    // Ignoring the zero factor does not loosen the parsing: a text without a number is still
    // refused.
    EXPECT_THROW(zero.SetText("RPM"), Ex::InvalidText);
    EXPECT_THROW(zero.SetText(""), Ex::InvalidText);
}

// Shown and read in RPM (factor 60) and other factors, each type in its own
// arithmetic: ints multiply by the whole factor and divide truncating toward
// zero; floats compute in single precision; doubles in double precision.
TEST(NumberParams, FrequencyArithmeticPerType) {
    // Nine digits are enough to tell a single-precision result from a double-precision one, which
    // three digits would hide.
    const NumberFormat kNine{9, true, false, false};
    const struct {
        float factor;
        int32_t stored;
        const char* shown;
        const char* text;
        int32_t parsed;
    } ints[] = {
        {60.0f, 1, "60", "90", 1},          // 90 / 60 cut, not rounded to 2
        {60.0f, 0, "0", "119", 1},
        {60.0f, -1, "-60", "-90", -1},      // toward zero
        {60.9f, 2, "120", "121", 2},        // the whole factor 60
        {1.0f, 48000, "48000", "4.8e4", 48000},
        {0.001f, 7, "7", "7", 7},           // a factor below 1 scales nothing
        {60.0f, 2147483647, "128.849019e+9", "2147483647", 35791394},  // no int overflow
    };
    for (const auto& c : ints) {
        int32_t field = c.stored;
        // Built anew for each row, since the factor is given to the constructor.
        NumberParam<ParamDstFreqTempl<int32_t>, int32_t> p(&field, kNine, UnitScaling{c.factor, 0, nullptr, 0});
        // The product may exceed int: 2147483647 times 60 is 128849018820, shown in nine digits as
        // 128.849019e+9.
        EXPECT_EQ(p.GetValueText(), c.shown) << c.factor << " " << c.stored;
        // Division cuts toward zero: -90 / 60 is -1.5 and gives -1, and with factor 60.9 the text
        // "121" is divided by 60 and gives 2.
        EXPECT_EQ(p.ParseValue(c.text), c.parsed) << c.factor << " " << c.text;
    }
    // A fraction typed into an int is refused, not cut.
    int32_t whole = 0;
    NumberParam<ParamDstFreqTempl<int32_t>, int32_t> hz(&whole, kNine, UnitScaling{1.0f, 0, nullptr, 0});
    // Only the remainder of the division may be cut. The typed number itself has to be whole, even
    // with factor 1.
    EXPECT_THROW(hz.ParseValue("48000.9"), Ex::InvalidText);

    // 0.1 is not exact in float: 0.1f x 60 is 6.0000000894 exactly, which
    // single precision rounds to 6 and double precision keeps.
    float f = 0.1f;
    NumberParam<ParamDstFreqTempl<float>, float> rpm(&f, kNine, UnitScaling{60.0f, 0, nullptr, 0});
    EXPECT_EQ(rpm.GetValueText(), "6");
    EXPECT_EQ(rpm.ParseValue("600"), 10.0f);
    EXPECT_EQ(rpm.ParseValue("600 RPM"), 10.0f);
    // Compared exactly: 7 / 60 in double and then narrowed is not what is asked for, so the
    // expected value is a float quotient too.
    EXPECT_EQ(rpm.ParseValue("7"), 7.0f / 60.0f);  // single-precision quotient
    EXPECT_THROW(rpm.ParseValue("speed"), Ex::InvalidText);
    NumberParam<ParamDstFreqTempl<float>, float> tiny(&f, kNine, UnitScaling{1e-30f, 0, nullptr, 0});
    // 1e30 fits a float, but dividing it by 1e-30 gives about 1e60. This excess is reported as
    // invalid text, not as a passed limit like the unscaled "1e39" above.
    EXPECT_THROW(tiny.ParseValue("1e30"), Ex::InvalidText);  // beyond float after scaling

    // Widened from the float on purpose: it keeps the float's error of about 1.5e-9, which times
    // 60 shows up in the ninth digit.
    double d = double(0.1f);
    NumberParam<ParamDstFreqTempl<double>, double> rpm64(&d, kNine, UnitScaling{60.0f, 0, nullptr, 0});
    EXPECT_EQ(rpm64.GetValueText(), "6.00000009");
    EXPECT_EQ(rpm64.ParseValue("7"), 7.0 / 60.0);
}

TEST(NumberParams, ValueWithUnitConvertsForDisplay) {
    float stored = 20.0f;
    NumberParam<ParamDstValueWithUnitTempl<float>, float> temp(&stored, NumberFormat{3, true, false, false},
                                                               kDegC, kDegF);
    // The field holds degrees Celsius: 20 * 1.8 + 32 is 68. Reading goes the other way, (212 - 32)
    // / 1.8, and stores 100.
    EXPECT_EQ(temp.GetValueText(), "68");
    EXPECT_EQ(temp.GetUnitText(), kDegF.ToText());
    temp.SetText("212");
    EXPECT_FLOAT_EQ(stored, 100.0f);
    // Both directions in single precision.
    EXPECT_EQ(temp.ParseValue("100.1"), (100.1f - 32.0f) / 1.8f);
    const NumberFormat kNine{9, true, false, false};
    float body = 37.3f;
    NumberParam<ParamDstValueWithUnitTempl<float>, float> fine(&body, kNine, kDegC, kDegF);
    // The expected value is worked out in float with the parameter's own multiplier and offset.
    const float single = 37.3f * fine.GetMultiplier() + fine.GetOffset();
    EXPECT_EQ(fine.GetValueText(), kNine.Format(double(single)));
    // Shows that the two precisions differ for 37.3 at nine digits; otherwise the line above would
    // prove nothing about the arithmetic.
    EXPECT_NE(fine.GetValueText(), kNine.Format(double(37.3f) * 1.8 + 32.0));
    EXPECT_THROW(temp.ParseValue("warm"), Ex::InvalidText);

    float level = 2.0f;
    NumberParam<ParamDstValueWithUnitTempl<float>, float> plain(&level, NumberFormat{}, kMPerS, kMeter);
    // A speed cannot be turned into a length, so the multiplier stays 1 and the offset 0.
    EXPECT_EQ(plain.GetMultiplier(), 1.0f);  // no conversion: shown as stored
    EXPECT_EQ(plain.GetOffset(), 0.0f);
    EXPECT_EQ(plain.GetValueText(), "2");
}

// ---- enumerations ----

enum Window : int32_t { kHanning = 0, kRect = 1, kTransient = 2, kExpo = 3 };

// The parameter hands out pointers to these texts, so they live for the whole program. The fourth
// value, kExpo, has no text.
TrText kHanningText{"hanning"};
TrText kRectText{"rectangular"};
TrText kTransientText{"transient"};

class WindowParam final : public ParamDstEnum<Window> {
public:
    using ParamDstEnum<Window>::ParamDstEnum;
    std::string GetCaption() const override { return "Window"; }
    Window GetDefault() const override { return kHanning; }
    std::vector<Window> GetAllowed() const override { return {kHanning, kRect, kTransient, kExpo}; }
    // Narrower than the allowed values: kTransient and kExpo may be held and stored but are not
    // normally offered as choices.
    std::vector<Window> GetOffered() const override { return {kHanning, kRect}; }
    // The position in the list is the numeric value, so the order must follow the enum. A value
    // past the end or below zero has no text.
    std::vector<const TrText*> GetTexts() const override {
        return {&kHanningText, &kRectText, &kTransientText};
    }
};

class WindowEnumTest : public ::testing::Test {
protected:
    Window field = kHanning;
    WindowParam param{&field};
    std::vector<std::string> log;
    void SetUp() override {
        // Notes each change that went through SetValue; a direct write to field leaves no entry.
        param.AddListener([this](const Window& v, const Window&) {
            log.push_back("listener " + std::to_string(int(v)));
        });
    }
};

// kTransient is allowed but not offered, so it joins the list only while the field holds it.
// kHanning is already there and is not repeated.
TEST_F(WindowEnumTest, ChoicesShowTheCurrentValueLast) {
    EXPECT_EQ(values_of<Window>(param.GetChoices()), (std::vector<Window>{kHanning, kRect}));
    field = kTransient;
    EXPECT_EQ(values_of<Window>(param.GetChoices()),
              (std::vector<Window>{kHanning, kRect, kTransient}));
}

TEST_F(WindowEnumTest, ValuesWithoutTextShowUndef) {
    const struct {
        int32_t value;
        const char* text;
    } cases[] = {{0, "hanning"}, {2, "transient"}, {3, "undef"}, {-1, "undef"}};
    // The enum has a fixed underlying type, so casting -1 to it is well defined.
    for (const auto& c : cases) EXPECT_EQ(param.FormatValue(Window(c.value)), c.text) << c.value;

    Translation de;
    de.Set(core_texts().Undef, "undefiniert");
    de.Set(kHanningText, "Hann");
    EXPECT_EQ(param.FormatValue(Window(-1)), "undefiniert");
    EXPECT_EQ(param.FormatValue(kHanning), "Hann");
    // Switches both kinds of text back to English, the names of the values and the word for a
    // missing name.
    param.SetTranslated(false);
    EXPECT_EQ(param.FormatValue(Window(-1)), "undef");
    EXPECT_EQ(param.FormatValue(kHanning), "hanning");
}

TEST_F(WindowEnumTest, ParsingAcceptsBothLanguagesExactly) {
    Translation de;
    de.Set(kRectText, "Rechteck");
    EXPECT_EQ(param.ParseValue("Rechteck"), kRect);
    EXPECT_EQ(param.ParseValue("rectangular"), kRect);
    // The comparison is case-sensitive, so the capital letter is enough to refuse it.
    EXPECT_THROW(param.ParseValue("Hanning"), Ex::InvalidText);
    // The word stands for any value without a text, so it cannot be read back as one.
    EXPECT_THROW(param.ParseValue("undef"), Ex::InvalidText);
}

TEST_F(WindowEnumTest, StoredAsTheNumberInEveryLanguage) {
    // kExpo shows as "undef", which does not parse. Storing the number is what lets such a value
    // survive a save and a load.
    param.SetStoredText("3");
    EXPECT_EQ(field, kExpo);
    EXPECT_EQ(log, (std::vector<std::string>{"listener 3"}));  // the full SetValue path
    EXPECT_EQ(param.GetStoredText(), "3");
    {
        Translation de;
        de.Set(kTransientText, "Transiente");
        field = kTransient;
        // The translated name is bound here, yet the stored form is still the number.
        EXPECT_EQ(param.GetStoredText(), "2");
        param.SetStoredText("1");
        EXPECT_EQ(field, kRect);
    }
    // Two different failures: "four" is no number at all, while 9 is a number outside the allowed
    // values. Neither changes the field.
    EXPECT_THROW(param.SetStoredText("four"), Ex::TextConversionError);
    EXPECT_THROW(param.SetStoredText("9"), Ex::InvalidValue);
    EXPECT_EQ(field, kRect);
}

enum Range : int32_t { kRangeLow = 0, kRangeHigh = 1, kRangeHidden = 2 };

// Supplies no list of texts: FormatValue gives the names, and parsing matches the same strings.
class RangeParam final : public ParamDstEnum2<Range> {
public:
    using ParamDstEnum2<Range>::ParamDstEnum2;
    std::string GetCaption() const override { return "Frequency Range"; }
    Range GetDefault() const override { return kRangeLow; }
    // Leaves out kRangeHidden, which the field can still hold by a direct write.
    std::vector<Range> GetAllowed() const override { return {kRangeLow, kRangeHigh}; }
    std::string FormatValue(const Range& value) const override {
        return value == kRangeLow ? "1-1000" : value == kRangeHigh ? "16-16000" : "?";
    }
};

TEST(EnumParams, FormattedTextsNameTheValues) {
    Range field = kRangeHidden;
    RangeParam param(&field);
    // The field holds kRangeHidden, but a value that is not allowed does not appear among the
    // choices.
    EXPECT_EQ(values_of<Range>(param.GetChoices()), (std::vector<Range>{kRangeLow, kRangeHigh}));
    EXPECT_EQ(param.ParseValue("16-16000"), kRangeHigh);
    // The blanks around the dash make it a different text.
    EXPECT_THROW(param.ParseValue("16 - 16000"), Ex::InvalidText);
    // Binding a parameter to a field does not check its content, so the bad value is found only
    // when asked for.
    EXPECT_THROW(param.CheckCurrent(), Ex::InvalidValue);
}

enum Interval : int32_t { kOctave = 2, kDecade = 10 };

class IntervalParam final : public ParamDstEnum3<Interval> {
public:
    using ParamDstEnum3<Interval>::ParamDstEnum3;
    std::string GetCaption() const override { return "Interval"; }
    Interval GetDefault() const override { return kOctave; }
    std::vector<Interval> GetAllowed() const override { return {kOctave, kDecade}; }
    // The values 2 and 10 have gaps between them, so the names are looked up by value and not by
    // position.
    std::map<Interval, const TrText*> GetTextMap() const override {
        return {{kOctave, &core_texts().Octave}, {kDecade, &core_texts().Decade}};
    }
};

TEST(EnumParams, TextMapNamesTheValues) {
    Interval field = kOctave;
    IntervalParam param(&field);
    EXPECT_EQ(param.ParseValue("decade"), kDecade);
    EXPECT_EQ(param.FormatValue(kOctave), "octave");
    // 3 has no entry in the map and gets the same word as a value beyond a text list.
    EXPECT_EQ(param.FormatValue(Interval(3)), "undef");
    field = Interval(3);
    EXPECT_EQ(values_of<Interval>(param.GetChoices()), (std::vector<Interval>{kOctave, kDecade}));
    // Read as the number 10, the value of kDecade, and not as a position in the list of choices.
    param.SetStoredText("10");
    EXPECT_EQ(field, kDecade);
}

} // namespace
