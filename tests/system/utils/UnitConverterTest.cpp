/*
 * Checks the linear conversion between units, in a plain form and in an extended form that also
 * keeps the units and their texts. Related units yield a gain and an offset that work in both
 * directions. For unrelated units the last constructor argument decides between an identity
 * converter and a logged UtilsError.
 */
#include "system/utils/UnitConverter.h"

#include "core/text/UnitCaption.h"
#include "core/texts/MessagesSection.h"
#include "system/utils/UtilsError.h"
#include "tests/system/utils/UtilsTestSupport.h"

namespace {

using namespace utils;
using namespace k2200;

class UnitConverterTest : public utilstest::UtilsTest {};

TEST_F(UnitConverterTest, GainAndOffset) {
    const struct {
        Unit from, to;
        double gain, offset;
        bool changes;
    } cases[] = {
        {kMmPerS, kMmPerS, 1.0, 0.0, false},
        {kMmPerS, kMPerS, 0.001, 0.0, true},
        {kDegC, kKelvin, 1.0, 273.15, true},  // only a shift: still a change
        {kDegC, kDegF, 1.8, 32.0, true},
    };
    for (const auto& c : cases) {
        const UnitConverter conv(c.from, c.to, false);
        const std::string name = c.from.ToText() + " -> " + c.to.ToText();
        EXPECT_NEAR(conv.GetGain(), c.gain, 1e-12) << name;
        EXPECT_NEAR(conv.GetOffset(), c.offset, 1e-9) << name;
        EXPECT_EQ(conv.ChangesValues(), c.changes) << name;
        // The way back must undo gain and offset: 12.5 degrees C becomes 54.5 degrees F and then
        // 12.5 again.
        EXPECT_NEAR(conv.ConvertBack(conv.Convert(12.5)), 12.5, 1e-9) << name;
    }
    // 100 * 1.8 + 32 = 212.
    EXPECT_NEAR(UnitConverter(kDegC, kDegF, false).Convert(100.0), 212.0, 1e-9);
}

TEST_F(UnitConverterTest, UnrelatedUnits) {
    // With true, units that do not fit together leave values unchanged and write no log line.
    const UnitConverter identity(kMmPerS, kUm, true);
    EXPECT_EQ(identity.Convert(3.25), 3.25);
    EXPECT_FALSE(identity.ChangesValues());
    EXPECT_TRUE(LogLines().empty());

    const std::string from = kMmPerS.ToText(), to = kUm.ToText();
    try {
        UnitConverter(kMmPerS, kUm, false);
        ADD_FAILURE() << "no error";
    } catch (const UtilsError& e) {
        EXPECT_EQ(e.GetFirstMessage(), "Error while converting units: " + from + ", " + to);
    }
    EXPECT_EQ(LogLines(), (std::vector<std::string>{"Error while converting units: " + from + ", " + to}));

    // Replaces the shown text for this one case. The reset below is needed because the text object
    // is global and later tests expect the defaults.
    texts::Messages.ErrConvertingUnits = "Fehler beim Umrechnen";
    try {
        UnitConverterEx(kG, kHz, false);
        ADD_FAILURE() << "no error";
    } catch (const UtilsError& e) {
        EXPECT_EQ(e.GetFirstMessage(), "Fehler beim Umrechnen: " + kG.ToText() + ", " + kHz.ToText());
    }
    texts::Messages.ResetToDefaults();
    // The line was written while the replaced text was active, yet it is in English: the log does
    // not follow the language.
    EXPECT_EQ(LogLines().back(), "Error while converting units: " + kG.ToText() + ", " + kHz.ToText());
}

TEST_F(UnitConverterTest, ExtendedFormKeepsUnitsAndTexts) {
    Unit rev;
    rev.SetUser("1/rev");
    UnitConverterEx conv(kMmPerS, kIps, true);
    EXPECT_EQ(conv.GetFromUnit(), kMmPerS);
    EXPECT_EQ(conv.GetToUnit(), kIps);
    EXPECT_EQ(conv.GetFromUnitText(), kMmPerS.ToText());
    EXPECT_TRUE(conv.ChangesValues());

    UnitConverterEx odd(rev, kNoUnit, true);
    EXPECT_EQ(odd.GetFromUnitText(), " 1/rev");  // a leading digit gets a blank
    EXPECT_EQ(odd.GetToUnitText(), "-");  // no unit has no text
    // A null unit gets a placeholder text.
    EXPECT_EQ(k2200::format_unit(nullptr), "???");
}

} // namespace
