/*
 * Checks how a unit parameter derives its default and its choices from the units of its sources,
 * and which units it refuses. Each test describes the sources in a spec, builds the parameter over
 * a local Unit, and flips one option at a time to see the effect. The last test hands a unit
 * parameter to a highpass parameter, whose note depends on the chosen unit as well as on its own
 * value.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/params/catalogue/ParamDstFrequencies.h"
#include "core/params/catalogue/ParamDstUnits.h"

namespace k2200 {
namespace {

// Specs hold pointers to these units, so they must outlive the parameters. Static storage takes
// care of that.
const Unit kG(8, 4);
const Unit kMs2(7, 4);
const Unit kMmS(5, 5);
const Unit kMv(12, 5);
const Unit kV(12, 4);

// Turns the choices into text in the order offered, so a test can compare a whole list, order
// included. Nothing is selected on the way.
std::vector<std::string> choice_texts(const ParamDstUnit& p) {
    std::vector<std::string> texts;
    for (const auto& choice : p.GetChoices()) texts.push_back(p.FormatVariable(*choice));
    return texts;
}

UnitParamSpec spec(int32_t type, std::vector<const Unit*> sources) {
    UnitParamSpec s;
    s.unitsType = type;
    s.sourceUnits = std::move(sources);
    return s;
}

TEST(UnitParamsTest, CaptionKeyDefaultAndStoredText) {
    Unit field;
    ParamDstUnit p(&field, spec(5, {&kG}));
    EXPECT_EQ(p.GetCaption(), "Unit");
    EXPECT_EQ(p.GetKey(), "unit");
    p.SetDefault();
    EXPECT_EQ(field, kG);
    EXPECT_EQ(p.GetValueText(), kG.ToText());

    Unit other;
    ParamDstUnit copy(&other, spec(5, {&kG}));
    // The stored form survives a round trip into another parameter. Both refused texts below leave
    // the field as it was.
    copy.SetStoredText(p.GetStoredText());
    EXPECT_EQ(other, kG);
    EXPECT_THROW(copy.SetStoredText("not json"), Exceptions::InvalidText);
    EXPECT_THROW(copy.SetText("g"), Exceptions::InvalidText);
    EXPECT_EQ(other, kG);
}

TEST(UnitParamsTest, ChoicesFollowTheSources) {
    Unit field = kG;
    UnitParamSpec accel = spec(5, {&kG});
    EXPECT_EQ(choice_texts(ParamDstUnit(&field, accel)),
              (std::vector<std::string>{kG.ToText(), kMs2.ToText()}));
    // Voltage units are added behind the others and displace none of them.
    accel.allowVoltage = true;
    EXPECT_EQ(choice_texts(ParamDstUnit(&field, accel)),
              (std::vector<std::string>{kG.ToText(), kMs2.ToText(), kMv.ToText(), kV.ToText()}));

    // A source unit outside the list is offered first.
    UnitParamSpec velocity = spec(5, {&kMmS});
    const std::vector<std::string> texts = choice_texts(ParamDstUnit(&field, velocity));
    ASSERT_FALSE(texts.empty());
    EXPECT_EQ(texts.front(), kMmS.ToText());
}

TEST(UnitParamsTest, RefusesUnitsTheSourcesCannotGive) {
    Unit field = kG;
    ParamDstUnit p(&field, spec(6, {&kG}));
    // From a kG source, kMmS is reachable only by integration, so it is refused here and accepted
    // below once allowIntegral is set.
    EXPECT_THROW(p.SetValue(kMmS), Exceptions::InvalidValue);
    EXPECT_NO_THROW(p.SetValue(kMs2));

    UnitParamSpec integrating = spec(6, {&kG});
    integrating.allowIntegral = true;
    ParamDstUnit q(&field, integrating);
    EXPECT_NO_THROW(q.SetValue(kMmS));

    // An unknown type with no sources can still be constructed; the throw comes when the default
    // or the choices are asked for.
    ParamDstUnit unknown(&field, spec(13, {}));
    EXPECT_THROW(unknown.GetDefault(), Exceptions::UnknownConstrain);
    EXPECT_THROW(unknown.GetChoices(), Exceptions::UnknownConstrain);
}

TEST(UnitParamsTest, FminNotesTheIntegrator) {
    const std::string hz = "Hz";
    const UnitScaling scaling{1.0f, 0, &hz, 0};
    Unit unit = kMmS;
    // A null source is skipped, so kG behind it still decides.
    UnitParamSpec integrating = spec(6, {nullptr, &kG});
    integrating.allowIntegral = true;
    auto unitParam = std::make_shared<ParamDstUnit>(&unit, integrating);
    float fmin = 0.0f;
    ParamDstHighpass highpass(&fmin, NumberFormat{}, scaling, 0, unitParam);
    // The note needs both conditions: a unit that takes integration and a value of 0. Raising fmin
    // to 10 or going back to kG clears it. Both are read through pointers, so nothing has to be
    // rebuilt between the checks.
    EXPECT_EQ(highpass.GetNote(), "1 Hz (integrator)");
    fmin = 10.0f;
    EXPECT_EQ(highpass.GetNote(), "");
    fmin = 0.0f;
    unit = kG;
    EXPECT_EQ(highpass.GetNote(), "");
    ParamDstHighpass noUnit(&fmin, NumberFormat{}, scaling, 0, nullptr);
    EXPECT_EQ(noUnit.GetNote(), "");
}

} // namespace
} // namespace k2200
