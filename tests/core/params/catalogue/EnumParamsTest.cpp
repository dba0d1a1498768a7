/*
 * A table test and several single tests check parameters that present one enumeration field as a
 * list of named choices. The table binds each parameter to a plain 32-bit integer, calls
 * SetDefault and compares caption, key, default text and the ordered choice texts. The single
 * tests bind real enumeration variables and cover what a table row cannot: values refused by a
 * mode argument, visibility, repair through Fix, texts in another unit, and the gap between stored
 * and displayed text. A parameter keeps a pointer to its field, so a test may change the variable
 * directly and then ask the parameter about it.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/params/catalogue/ParamDstEnums.h"
#include "core/params/catalogue/ParamDstGraph.h"

namespace k2200 {
namespace {

// Every enumeration field is 32 bits; one field serves each case.
struct EnumCase {
    // Names the row in a failure message through SCOPED_TRACE; no assertion compares it.
    const char* name;
    // Builds the parameter on a field owned by the caller, which must outlive the returned object.
    std::function<std::unique_ptr<Param>(int32_t*)> make;
    const char* caption;
    // Kept apart from the caption because the two differ in some rows, for example "Axis X" with
    // the key "metric x".
    const char* key;
    const char* defaultText;
    // The order counts: the whole vector is compared, so swapping two choices fails the test.
    std::vector<std::string> choices;
};

// Turns a parameter class and its trailing constructor arguments into a factory with one common
// signature, so that classes with different constructors fit into one table.
template <class P, class... A>
std::function<std::unique_ptr<Param>(int32_t*)> maker(A... args) {
    // Captures by value, because the arguments of maker are gone by the time the test calls the
    // factory.
    return [=](int32_t* field) -> std::unique_ptr<Param> {
        using E = typename P::ValueType;
        // The cast relies on each enumeration having the size of int32_t. An enumeration with
        // another underlying type would read or write the wrong number of bytes here.
        return std::make_unique<P>(reinterpret_cast<E*>(field), args...);
    };
}

// Formats each choice with the parameter itself, so the result holds the texts a user sees, in
// list order.
std::vector<std::string> texts_of(const Param& p) {
    std::vector<std::string> out;
    for (const auto& choice : p.GetChoices()) out.push_back(p.FormatVariable(*choice));
    return out;
}

// The number passed to some makers selects a mode of the class. ParamDstValueType shows the
// effect: with 0 it offers three choices and defaults to "RMS", with 1 it adds "undef" and
// defaults to that.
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
    {"oct resolution", maker<ParamDstOctResolution>(), "Resolution", "Resolution", "1/1", {"1/1", "1/3", "1/12", "1/24"}},
    {"oct weighting", maker<ParamDstOctWeighting>(), "Frequency Weighting", "Frequency Weighting", "none",
     {"none", "A", "B", "C", "D"}},
    {"density interval", maker<ParamDstDensityInterval>(), "Interval", "Interval", "octave", {"octave", "decade"}},
    {"start of rec", maker<ParamDstStartOfRec>(), "Start of Rec", "Start of Rec", "freerun",
     {"freerun", "external", "amplitude"}},
    {"value type", maker<ParamDstValueType>(uint8_t(0)), "Detect Type", "detect", "RMS", {"RMS", "0-P", "P-P"}},
    {"value type undef", maker<ParamDstValueType>(uint8_t(1)), "Detect Type", "detect", "undef",
     {"RMS", "0-P", "P-P", "undef"}},
    {"axis x", maker<ParamDstAxeX>(), "Axis X", "metric x", "lin", {"lin", "log"}},
    {"axis y", maker<ParamDstAxeY>(), "Axis Y", "metric y", "lin", {"lin", "log", "dB"}},
    {"graph lines", maker<ParamDstGraphLines>(), "Graph Lines", "graph lines", "continuous",
     {"continuous", "discrete"}},
};

TEST(EnumParamsTest, CaptionKeyDefaultAndChoices) {
    for (const EnumCase& c : kCases) {
        SCOPED_TRACE(c.name);
        // Starts away from zero, so a SetDefault that writes nothing is noticed wherever the
        // default is the zero value.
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
    // With 0 as the mode the exponential average is refused, although the same class accepts it as
    // a regular choice in the table row that passes 1.
    ParamDstSpecAvg spec(&avg, 0);
    EXPECT_THROW(spec.CheckCurrent(), Exceptions::InvalidValue);
    // The current value still shows as the last choice.
    EXPECT_EQ(texts_of(spec), (std::vector<std::string>{"linear", "peak hold", "exponential"}));

    Sampling sampling = Sampling::Standard;
    // In this mode the parameter is hidden while it holds the standard value and appears once the
    // field holds the fast one, which the mode refuses. The user can then see the value that needs
    // correcting.
    ParamDstSampling slow(&sampling, 0);
    EXPECT_FALSE(slow.IsVisible());
    sampling = Sampling::Fast;
    EXPECT_TRUE(slow.IsVisible());
    EXPECT_THROW(slow.CheckCurrent(), Exceptions::InvalidValue);
    // Fix writes the repaired value through the pointer, so the local variable itself changes.
    slow.Fix();
    EXPECT_EQ(sampling, Sampling::Standard);

    // Controls the visibility of the component parameter. It is written directly below, which
    // works because IsVisible evaluates the controlling parameter at each call and keeps no
    // earlier answer.
    int32_t control = 0;
    auto controlParam = std::make_shared<ParamDstDetectType>(reinterpret_cast<DetectTypes*>(&control));
    Component component = Component::Ac;
    ParamDstComponent controlled(&component, controlParam);
    EXPECT_TRUE(controlled.IsVisible());
    control = 5;
    EXPECT_FALSE(controlled.IsVisible());
    // The stored text is the number of the enumeration value, not the displayed "ac", and it stays
    // readable while the parameter is hidden.
    EXPECT_EQ(controlled.GetStoredText(), "1");
}

TEST(EnumParamsTest, OctaveRangeInDisplayUnit) {
    OctRanges range = OctRanges::F1To63;
    const std::string cpm = "CPM";
    const std::string hzText = "Hz";
    // The scaling takes the unit text by pointer, so the string is declared before the parameter
    // and outlives it.
    ParamDstOctRange hz(&range, UnitScaling{1.0f, 0, &hzText, 0});
    EXPECT_EQ(hz.GetValueText(), "1-63");
    EXPECT_EQ(hz.GetCaption(), "Frequency Range [Hz]");
    EXPECT_EQ(texts_of(hz), (std::vector<std::string>{"16-16000", "8-8000", "4-4000", "2-2000", "1-1000",
                                                      "1-500", "1-250", "1-125", "1-63"}));
    // The factor 60 changes only the texts: the range 16 to 16000 reads 16 x 60 = 960 to 16000 x
    // 60 = 960000, while the field keeps the same enumeration value.
    ParamDstOctRange rpm(&range, UnitScaling{60.0f, 0, &cpm, 0});
    EXPECT_EQ(rpm.GetCaption(), "Frequency Range [CPM]");
    EXPECT_EQ(rpm.FormatValue(OctRanges::F16To16000), "960-960000");
    // Text is read in the displayed unit: 120 / 60 = 2 and 120000 / 60 = 2000 select F2To2000.
    rpm.SetText("120-120000");
    EXPECT_EQ(range, OctRanges::F2To2000);
    // The same range written in Hz matches no choice while CPM is shown, so it is refused rather
    // than converted.
    EXPECT_THROW(rpm.SetText("2-2000"), Exceptions::InvalidText);
    EXPECT_EQ(rpm.FormatValue(static_cast<OctRanges>(9)), "undef");
    // Without a scaling the caption stands alone and the edges are in Hz.
    ParamDstOctRange plain(&range, UnitScaling{});
    EXPECT_EQ(plain.GetCaption(), "Frequency Range");
    // The field still holds the range set through the CPM parameter, since all three parameters
    // are bound to the same variable.
    EXPECT_EQ(plain.GetValueText(), "2-2000");
}

TEST(EnumParamsTest, MapAndAxisRules) {
    DensityInterval interval = DensityInterval::Octave;
    ParamDstDensityInterval density(&interval);
    density.SetText("decade");
    // A decade is stored as "10", not as its position in the choice list, so reordering the
    // choices must not alter stored settings.
    EXPECT_EQ(density.GetStoredText(), "10");
    // Formatting tolerates an unknown value and says "undef", whereas reading the same number from
    // a stored text throws.
    EXPECT_EQ(density.FormatValue(static_cast<DensityInterval>(3)), "undef");
    EXPECT_THROW(density.SetStoredText("3"), Exceptions::InvalidValue);

    AxeMetrics x = AxeMetrics::Lin;
    AxeMetrics y = AxeMetrics::Lin;
    ParamDstAxeX axisX(&x);
    ParamDstAxeY axisY(&y);
    // Both axes use the same enumeration, but only the Y axis offers dB; the X axis refuses the
    // same stored number and leaves its field untouched.
    axisY.SetStoredText("2");
    EXPECT_EQ(y, AxeMetrics::Db);
    EXPECT_THROW(axisX.SetStoredText("2"), Exceptions::InvalidValue);
    EXPECT_EQ(x, AxeMetrics::Lin);

    // Both is a member of the enumeration that this parameter does not offer, so the check refuses
    // it and Fix falls back to continuous.
    GraphLines lines = GraphLines::Both;
    ParamDstGraphLines graphLines(&lines);
    EXPECT_THROW(graphLines.CheckCurrent(), Exceptions::InvalidValue);
    graphLines.Fix();
    EXPECT_EQ(lines, GraphLines::Continuous);

    ValueTypes value = ValueTypes::Rms;
    ParamDstValueType strict(&value, 0);
    EXPECT_THROW(strict.SetValue(ValueTypes::Undef), Exceptions::InvalidValue);
    ParamDstValueType lenient(&value, 1);
    lenient.SetValue(ValueTypes::Undef);
    EXPECT_EQ(value, ValueTypes::Undef);
}

TEST(EnumParamsTest, ManualEntry) {
    // The parameter shows a subtype as a yes/no question: ManualEntry reads "yes", and the other
    // values tried here read "no".
    QR7_Subtype subtype = QR7_Subtype::Measured;
    int calls = 0;
    ParamDstManualEntry p(&subtype, [&](const QR7_Subtype&, const QR7_Subtype&) { ++calls; });
    EXPECT_EQ(p.GetCaption(), "Manual Entry");
    EXPECT_EQ(texts_of(p), (std::vector<std::string>{"yes", "no"}));
    EXPECT_EQ(p.GetValueText(), "no");
    p.SetValue(QR7_Subtype::ManualEntry);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(p.GetValueText(), "yes");
    // Even a listed word is refused as typed text; the value changes through SetValue.
    EXPECT_THROW(p.SetText("yes"), Exceptions::InvalidText);
    EXPECT_THROW(p.SetValue(static_cast<QR7_Subtype>(5)), Exceptions::InvalidValue);
    // Writing the field directly bypasses the check that has just refused 5, to show that
    // formatting copes with such a value.
    subtype = static_cast<QR7_Subtype>(5);
    EXPECT_EQ(p.GetValueText(), "no");
}

} // namespace
} // namespace k2200
