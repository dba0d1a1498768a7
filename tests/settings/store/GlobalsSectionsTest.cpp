// The sections "globals" and "SPEC EVALUATION": clamps and corrections, the
// switches that profiles never change, the dB references, the key order and
// the screen layout.
#include <gtest/gtest.h>

#include <cfloat>

#include "core/text/TextFile.h"
#include "core/units/DbReference.h"
#include "tests/settings/fakes/FakeFrontPanel.h"
#include "tests/settings/fakes/SettingsFixture.h"
#include "tests/support/Utf16Bytes.h"

using settingstest::FakeFrontPanel;
using settingstest::file_lines;
using settingstest::section_keys;
using settingstest::SettingsTest;
using testsupport::ReadFile;
using testsupport::WriteFile;

namespace {

// Both helpers work on one process-wide object, InstrumentGlobals::Global(), so a value left by
// one Load is still there at the next. The tests about missing keys depend on that carry-over.
class GlobalsTest : public SettingsTest {
protected:
    // Puts the section header in front, so callers pass bare key=value lines. With fromDefaults
    // true a missing key generally goes back to its default; with false it keeps the value already
    // in memory.
    void Load(const std::string& globals, bool fromDefaults = true) { LoadMain("[globals]\n" + globals, fromDefaults); }
    InstrumentGlobals& G() { return InstrumentGlobals::Global(); }
};

TEST_F(GlobalsTest, CorrectionsAfterLoading) {
    // Out-of-range values are corrected in different ways. Project space is clamped to the nearer
    // limit (5 gives 10, and 95 gives 90 below), while phase range 2 and colour scheme 3 both fall
    // back to 0. Modul offset keeps its low eight bits: 300 - 256 = 44. A speed unit of 5 becomes
    // 13, but a frequency unit of 14 is accepted as it stands.
    Load("cascade spectra=-1\nfrequency unit=14\nspeed unit=5\nobsolete project space=5\n"
         "obsolete project days=0\nphase range=2\nmodul offset=300\ncolor scheme=3\n");
    EXPECT_EQ(G().cascadeSpectra, 32);
    EXPECT_EQ(G().frequencyUnit, 14);
    EXPECT_EQ(G().speedUnit, 13);
    EXPECT_EQ(G().obsoleteProjectSpace, 10);
    EXPECT_EQ(G().obsoleteProjectDays, 5);
    EXPECT_EQ(G().phaseRange, 0);
    EXPECT_EQ(G().modulOffset, 44);
    EXPECT_EQ(G().colorScheme, 0);

    // Zero is a valid cascade count and must survive; the negative count above is what turns into
    // 32. Frequency unit 500 shows the fallback to 13 that the accepted 14 did not reach.
    Load("cascade spectra=0\nobsolete project space=95\nfrequency unit=500\n");
    EXPECT_EQ(G().cascadeSpectra, 0);
    EXPECT_EQ(G().obsoleteProjectSpace, 90);
    EXPECT_EQ(G().frequencyUnit, 13);
}

TEST_F(GlobalsTest, UpdatePathKeepsItsFirst259Characters) {
    // 300 characters go in and 259 stay, which leaves room for a terminator in a 260-character
    // buffer.
    Load("update path=" + std::string(300, 'u') + "\n");
    EXPECT_EQ(G().updatePath.size(), 259u);
}

TEST_F(GlobalsTest, DbReferences) {
    // Blanks around the name and the number are dropped, so " g : 1e-6" is stored under "g".
    Load("dB refs=m/s:5e-8; g : 1e-6\n");
    // Held by reference on purpose: each later Load refills this same table, and the checks below
    // see the new content without fetching it again.
    auto& table = k2200::db_reference_table();
    ASSERT_EQ(table.size(), 2u);
    EXPECT_DOUBLE_EQ(table.at("m/s"), 5e-8);
    EXPECT_DOUBLE_EQ(table.at("g"), 1e-6);

    // An entry without a colon ends the parsing. "a" was read before the bad "b" and stays, while
    // "c:3" after it is lost, hence size 1.
    Load("dB refs=a:1;b;c:3\n");
    EXPECT_EQ(table.size(), 1u);
    EXPECT_EQ(table.count("a"), 1u);

    // Empty entries, unlike malformed ones, are skipped and parsing goes on. A repeated name takes
    // the last value, so "a" goes from 1 to 2 and the table holds two names.
    Load("dB refs=;;a:1;;c:3;a:2\n");
    EXPECT_EQ(table.size(), 2u);
    EXPECT_DOUBLE_EQ(table.at("a"), 2.0);
    EXPECT_DOUBLE_EQ(table.at("c"), 3.0);

    // Without the key the table is emptied; the entries of the previous load must not remain.
    Load("");
    EXPECT_TRUE(table.empty());
}

TEST_F(GlobalsTest, SwitchesKeepTheirValueWhenAProfileLacksThem) {
    // Both "on" and "1" switch a flag on here.
    Load("enable sound card=on\nview trend instead qr=1\nlanguage=DEU\n");
    EXPECT_TRUE(G().enableSoundCard);
    EXPECT_TRUE(G().viewTrendInsteadQr);
    // The second profile names neither switch. Although LoadAll(true) asks for defaults, both stay
    // on and only the language changes, so these keys are exempt from the rule that a missing key
    // is reset.
    WriteFile(MainFile(), "[globals]\nlanguage=ITA\n");
    Store().Open(MainFile(), ProfilesDir());
    Store().LoadAll(true);
    EXPECT_TRUE(G().enableSoundCard);
    EXPECT_TRUE(G().viewTrendInsteadQr);
    EXPECT_EQ(G().language, "ITA");
    // The switches are never written back.
    Store().SaveAll();
    // The three keys counted here must be absent after a full save. "view trend instead qr" is not
    // among them: it keeps its value on loading too, but it is in the list of written keys in
    // KeysAreWrittenInTheirOrder.
    const auto keys = section_keys(MainFile(), "globals");
    EXPECT_EQ(std::count(keys.begin(), keys.end(), "enable sound card"), 0);
    EXPECT_EQ(std::count(keys.begin(), keys.end(), "update path"), 0);
    EXPECT_EQ(std::count(keys.begin(), keys.end(), "virtual power off"), 0);
}

TEST_F(GlobalsTest, WithoutDefaultsAMissingKeyKeepsTheValue) {
    // These differ from the defaults "ENG" and 2.0, so the first load proves that they were kept
    // and the second, with the same text, that they were reset.
    G().language = "CZE";
    G().bandHz = 7.5;
    Load("units type=1\n", false);
    EXPECT_EQ(G().language, "CZE");
    EXPECT_EQ(G().bandHz, 7.5);
    EXPECT_EQ(G().unitsType, 1);
    Load("units type=1\n", true);
    EXPECT_EQ(G().language, "ENG");
    EXPECT_EQ(G().bandHz, 2.0);
    // "record" always falls back to "live".
    EXPECT_EQ(G().record, "live");
}

TEST_F(GlobalsTest, AccessorsOfTheGlobals) {
    // A local object, so changes to its fields do not reach the global one. Some accessors still
    // read Instrument::Global() and the global graph properties, which this test sets further
    // down.
    InstrumentGlobals g;
    // Phase range 0 is the signed half-turn form: 190 - 360 = -170. With range 1 the full circle
    // from zero applies: -30 + 360 = 330, and 190 is left alone.
    EXPECT_EQ(g.NormalizePhase(-30.0), -30.0);
    EXPECT_EQ(g.NormalizePhase(190.0), -170.0);
    g.phaseRange = 1;
    EXPECT_EQ(g.NormalizePhase(-30.0), 330.0);
    EXPECT_EQ(g.NormalizePhase(190.0), 190.0);
    EXPECT_TRUE(g.IsPhaseRange360());

    EXPECT_TRUE(g.GetVelocityUnit() == k2200::kMmPerS);
    EXPECT_TRUE(g.GetDisplacementUnit() == k2200::kUm);
    EXPECT_TRUE(g.GetLinearSpeedUnit() == k2200::kMPerMin);
    // Units type 1 switches velocity, displacement and linear speed to the imperial units. Force
    // and acceleration are still newton and g under it.
    g.unitsType = 1;
    EXPECT_TRUE(g.GetVelocityUnit() == k2200::kIps);
    EXPECT_TRUE(g.GetDisplacementUnit() == k2200::kMil);
    EXPECT_TRUE(g.GetLinearSpeedUnit() == k2200::kFpm);
    EXPECT_TRUE(g.GetForceUnit() == k2200::kNewton);
    EXPECT_TRUE(g.GetAccelerationUnit() == k2200::kG);

    // With scheme 0 the name "x" does not count as a change. With scheme 2 the name is compared
    // too, and case matters: "Dark" and "dark" differ.
    EXPECT_FALSE(g.IsColorSchemeChanged(0, "x"));
    EXPECT_TRUE(g.IsColorSchemeChanged(1, ""));
    g.colorScheme = 2;
    g.colorSchemeName = "Dark";
    EXPECT_FALSE(g.IsColorSchemeChanged(2, "Dark"));
    EXPECT_TRUE(g.IsColorSchemeChanged(2, "dark"));

    // The stored flag is not the whole answer: in the deflection shape module GetAnglesCounting
    // gives false while the flag is still true. IsDeviceModelKnown depends on the same current
    // module.
    g.anglesCounting = true;
    EXPECT_TRUE(g.GetAnglesCounting());
    Instrument::Global().currentModule = InstrumentGlobals::kDeflectionShapeModule;
    EXPECT_FALSE(g.GetAnglesCounting());
    EXPECT_FALSE(g.IsDeviceModelKnown());
    // The module belongs to the global instrument, not to g, so it has to be set back before the
    // checks that follow.
    Instrument::Global().currentModule = 0;
    EXPECT_TRUE(g.IsDeviceModelKnown());

    InstrumentGlobalGraphProperties::Global().valueType = k2200::ValueTypes::PeakPeak;
    EXPECT_EQ(g.GetDefaultDetectType(), 2);

    // An empty vibration unit is filled in from the units type when the settings are fetched, here
    // with ips for type 1.
    g.balancer.vibrationUnit = k2200::Unit();
    g.unitsType = 1;
    const k2200::BalancerSettings b = g.GetBalancerSettings();
    EXPECT_TRUE(b.vibrationUnit == k2200::kIps);
    EXPECT_TRUE(b.angleAgainstRotation);
    k2200::BalancerSettings other;
    other.massUnit = k2200::kOz;
    g.SetBalancerUnits(other);
    EXPECT_TRUE(g.balancer.massUnit == k2200::kOz);

    g.PrepareForProjectRun();
    EXPECT_EQ(g.recPlaySpeed, 0);
    EXPECT_TRUE(g.fastMultipleChannels);
}

TEST_F(GlobalsTest, AnglesCountingFollowsThePartnerBrandAtConstruction) {
    // The brand is read while the object is being constructed, so it must be set first. Each check
    // builds a new temporary; an existing object would not show the change of brand.
    Instrument::Global().brand = 3;
    EXPECT_TRUE(InstrumentGlobals().anglesCounting);
    Instrument::Global().brand = 1;
    EXPECT_FALSE(InstrumentGlobals().anglesCounting);
}

TEST_F(GlobalsTest, KeysAreWrittenInTheirOrder) {
    // The order of the two calls decides the order in the file: group 2 is saved first and group 1
    // follows it. Swapping the calls breaks the expected list.
    Store().Open(MainFile(), ProfilesDir());
    Store().SaveGlobals2();
    Store().SaveGlobals();
    const std::vector<std::string> expected = {
        // group 2
        "modul offset", "dummy", "ask save data", "always all channels", "use flash", "try external flash",
        "show cursor", "exit button", "precision graph", "precision status", "precision params",
        "phase stability coef", "minimum static height", "minimum dynamic height", "band lines", "band hz",
        "obsolete project space", "obsolete project days", "max update files", "export question",
        "minimal meas count down graph", "minimal meas count down global",
        "minimal sensor angles difference (sinus)", "zero env lines", "remeasuring", "virtual use window",
        "virtual use standard bmp", "virtual title", "fast multiple channels", "enable speed check",
        "enable change speed", "txt export", "open", "floating avg", "csv extension", "csv trend files",
        "csv in view unit", "screenshot on battery", "save icp values", "num hw boards",
        "current time in records", "view trend instead qr",
        // group 1
        "minimal coherence", "route graph visibility", "small num visible", "route save", "route forward",
        "check route settings", "check off route settings", "units type", "stop if icp error", "cascade spectra",
        "date format", "language", "dc hibernate timeout [min]", "frequency unit", "speed unit", "utility freq",
        "phase range", "show cursor values", "align graphs", "graph grid", "color scheme", "color scheme name",
        "button text color", "cursor type", "rec play speed", "rec play start", "wav encoding",
        "turn off display after [minutes]", "angles counting", "enable touchscreen", "ext usb def setup",
        "dB refs", "iso filtering order"};
    // The whole list is compared, so adding, dropping or moving a written key means changing this
    // list as well.
    EXPECT_EQ(section_keys(MainFile(), "globals"), expected);
    // No separate call is made for this section; the two saves above write it too.
    EXPECT_EQ(section_keys(MainFile(), "SPEC EVALUATION"),
              (std::vector<std::string>{"peak schema", "num harms", "speed detection tolerance [%]",
                                        "speed detection tolerance [Hz]", "fault min speed harm to total coef",
                                        "unbal max harm to speed coef", "misal paralel min speed2 to speed coef",
                                        "bear median mask half size [Hz]"}));
    // The forms: bools "on"/"off", the colour, reals with six decimals.
    const auto lines = file_lines(MainFile());
    EXPECT_NE(std::find(lines.begin(), lines.end(), "button text color=255;255;255"), lines.end());
    EXPECT_NE(std::find(lines.begin(), lines.end(), "route save=on"), lines.end());
    EXPECT_NE(std::find(lines.begin(), lines.end(), "phase stability coef=0.866000"), lines.end());
}

TEST_F(GlobalsTest, SavedGlobalsLoadBackInAFreshStore) {
    Store().Open(MainFile(), ProfilesDir());
    G().language = "DEU";
    G().buttonTextColor = 0x00102030u;
    G().minimalCoherence = 0.25;
    G().routeSave = false;
    G().bearMedianMaskHalfSizeHz = 123.5;
    Store().SaveAll();
    // Resetting the global object and using a second store leaves the file as the only source of
    // the values checked below.
    G() = InstrumentGlobals();
    SettingsStore fresh;
    fresh.Open(MainFile(), ProfilesDir());
    fresh.LoadAll(true);
    EXPECT_EQ(G().language, "DEU");
    EXPECT_EQ(G().buttonTextColor, 0x00102030u);
    // An exact comparison holds because 0.25 and 123.5 are exact in binary and also fit in six
    // decimals.
    EXPECT_EQ(G().minimalCoherence, 0.25);
    EXPECT_FALSE(G().routeSave);
    EXPECT_EQ(G().bearMedianMaskHalfSizeHz, 123.5);
}

TEST_F(GlobalsTest, ScreenLayoutGoesThroughTheFrontPanel) {
    // Shared ownership lets the test go on inspecting the panel after handing it over.
    auto panel = std::make_shared<FakeFrontPanel>();
    SetFrontPanel(panel);
    // Facelift -1 reaches the panel as 2. Only two of the text keys are given; "keyboard x" is
    // missing, so the text marked as the panel's own is expected for it.
    WriteFile(MainFile(), "[globals]\nfacelift=-1\nuse right buttons=1\nscreen width=800\nrec preview height=55\n");
    Store().Open(MainFile(), ProfilesDir());
    Store().ApplyScreenLayout();
    EXPECT_EQ(panel->facelift, 2);
    EXPECT_TRUE(panel->rightButtons);
    EXPECT_EQ(panel->texts["screen width"], "800");
    EXPECT_EQ(panel->texts["keyboard x"], "panel keyboard x");
    EXPECT_EQ(panel->texts["rec preview height"], "55");
    // Automatic saving is switched on and the store flushed before the file is read back.
    Store().autoSave = true;
    Store().Flush();
    const auto keys = section_keys(MainFile(), "globals");
    // The four keys already in the file keep their places, and those that were missing are
    // appended after them.
    const std::vector<std::string> expected = {"facelift",
                                               "use right buttons",
                                               "screen width",
                                               "rec preview height",
                                               "screen x",
                                               "screen y",
                                               "screen height",
                                               "side buttons tops",
                                               "bottom buttons lefts",
                                               "side buttons height",
                                               "bottom buttons width",
                                               "bottom buttons height",
                                               "left buttons width",
                                               "right buttons width",
                                               "keyboard pen width",
                                               "keyboard x",
                                               "keyboard y",
                                               "splited keyboard y"};
    EXPECT_EQ(keys, expected);
    const auto lines = file_lines(MainFile());
    EXPECT_NE(std::find(lines.begin(), lines.end(), "screen x=11"), lines.end());

    // Saving the facelift writes both keys, the flag as "0" and not as the "off" form used by
    // other bools.
    Store().SaveFacelift(1, false);
    Store().Flush();
    const auto after = file_lines(MainFile());
    EXPECT_NE(std::find(after.begin(), after.end(), "facelift=1"), after.end());
    EXPECT_NE(std::find(after.begin(), after.end(), "use right buttons=0"), after.end());
}

TEST_F(GlobalsTest, ProgramVersionText) {
    // Each part takes two digits, and zero parts at the end are left out after the second. A zero
    // in the third place stays when the fourth is set: 1, 2, 0, 4 gives "01020004".
    EXPECT_EQ(FormatProgramVersion(1, 2, 3, 0), "010203");
    EXPECT_EQ(FormatProgramVersion(1, 2, 0, 0), "0102");
    EXPECT_EQ(FormatProgramVersion(1, 2, 0, 4), "01020004");
    // The text is loaded before it is queried. "0100" has the two-part form, as for 1, 0, 0, 0.
    LoadProgramVersionText();
    EXPECT_EQ(ProgramVersionText(), "0100");
}

} // namespace
