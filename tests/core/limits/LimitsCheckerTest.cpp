// Limit checkers built from limits documents: zones, range texts, letters,
// labels and border colours of each method; every failed build gives no limits
// and one log line; ISO borders and the maker's limit against the reference
// values of tests/data/limits/reference_limits.py.
#include "core/limits/LimitsChecker.h"

#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/limits/AlarmLevel.h"
#include "core/limits/AlarmParams.h"
#include "core/limits/ExHelpers.h"
#include "core/limits/IsoZoneBorders.h"
#include "core/limits/LimitsParams.h"
#include "core/records/IsoMachineClass.h"
#include "tests/support/AppLogCapture.h"
#include "tests/support/JsonText.h"
#include "tests/support/TestData.h"

namespace {

using namespace k2200;
using testsupport::parse;

// Prefix numbers as a unit stores them. The settings below write the same numbers literally: id 5
// with prefix 5 is mm/s, the unit of kMmPerS.
constexpr uint32_t kMilli = 5;
constexpr uint32_t kMicro = 6;
const Unit kMmPerS(kUnitMeterPerSecond, kMilli);

// The defaults describe a measurement for which both the ISO and the brolt method give limits.
// Tests change one argument at a time to leave that range.
LimitsInput velocity(int32_t detect = 0, float fmin = 10.0f, float fmax = 1000.0f, Unit unit = kMmPerS) {
    return {DataType::Wideband, detect, fmin, fmax, unit};
}
// The other kind of measurement that the brolt method accepts. The range matters: acceleration
// from 10 to 16000 is refused further down.
LimitsInput acceleration(int32_t detect = 0, Unit unit = kG) {
    return {DataType::Wideband, detect, 500.0f, 16000.0f, unit};
}

// What a zone shows, compared as one record.
struct Shown {
    std::string level;  // name, or "-" for none
    std::string range;
    std::string label;
    // 0 in an empty zone, a blank for methods without zone letters, and A onwards for ISO zones.
    char16_t letter;
    bool operator==(const Shown&) const = default;
};
// GoogleTest uses this operator to print both records when a comparison fails. The letter is cast
// to int because a char16_t has no text form on a narrow stream.
std::ostream& operator<<(std::ostream& out, const Shown& s) {
    return out << "{" << s.level << ", \"" << s.range << "\", \"" << s.label << "\", " << int(s.letter) << "}";
}
// An empty zone has a null level, so the pointer is tested before the name is read.
Shown shown(const AlarmZone& z) {
    return {z.GetLevel() ? z.GetLevel()->GetName() : "-", z.GetRangeText(), z.GetLabel(), z.GetLetter()};
}

struct BorderShown {
    double value;
    std::string level;
    bool operator==(const BorderShown&) const = default;
};
std::ostream& operator<<(std::ostream& out, const BorderShown& b) { return out << b.value << " " << b.level; }
// Keeps the order of GetBorders, so a comparison with an expected list also checks the order of
// the borders. A border without a level shows a dash.
std::vector<BorderShown> borders_of(const LimitsChecker& c) {
    std::vector<BorderShown> out;
    for (const LimitBorder& b : c.GetBorders()) out.push_back({b.value, b.level ? b.level->GetName() : "-"});
    return out;
}

// A failed build returns a checker of this type, not a null pointer. Tests therefore ask for the
// type and may go on calling the checker.
bool has_no_limits(const LimitsChecker& c) {
    return dynamic_cast<const LimitsCheckerNone*>(&c) != nullptr;
}

class LimitsCheckers : public ::testing::Test {
protected:
    LimitsCheckers() {
        // The levels sit in the same object as the settings, under "alarms" beside keys such as
        // "17". GoogleTest builds a new fixture for each test, so each starts with the default
        // levels.
        Ex::MakeDefaultAlarmLevels(limits["alarms"]);
    }

    // The checker of measurement 17 with this setting.
    std::unique_ptr<LimitsChecker> Make(const char* setting, const LimitsInput& m = velocity(),
                                        const IsoMachineClass* cls = nullptr) {
        // Settings are found by the measurement number written as text. A second call replaces the
        // setting of the first but leaves table and log as they are.
        limits["17"] = parse(setting);
        return LimitsChecker::CreateFromLimits(limits, 17, m, cls, table);
    }

    // One line was logged for measurement 17 and it holds the reason.
    void ExpectOneLogLine(const std::string& reason) {
        // The count is asserted, not just expected, because the lines below read lines[0], which
        // does not exist when nothing was logged.
        const std::vector<std::string> lines = log.Lines();
        ASSERT_EQ(lines.size(), 1u) << reason;
        EXPECT_NE(lines[0].find("Limits of measurement 17: "), std::string::npos) << lines[0];
        EXPECT_NE(lines[0].find(reason), std::string::npos) << lines[0];
    }

    testsupport::AppLogCapture log;
    Json::Value limits{Json::objectValue};
    // Filled from "alarms" while a checker is built. Zones and borders hold pointers to the levels
    // in it, so it has to outlive the checkers and must not be cleared while one is in use.
    AlarmLevelTable table;
};

// ---- user borders ----

TEST_F(LimitsCheckers, UserBordersZonesAndColours) {
    // Two values cut the scale into three zones, so alarm_ids needs one id more than lim_vals has
    // values: below 2, from 2 to 5, and from 5 up.
    auto c = Make(R"({"type": "user", "lim_vals": [2, 5], "alarm_ids": [1, 2, 3], "lim_unit": {"id": 5, "prefix": 5}})");
    ASSERT_FALSE(has_no_limits(*c));
    // DBL_MAX and FLT_MAX stand for a missing reading, just as NaN and infinity do. This is no
    // general upper bound: 1e300 is far above FLT_MAX and still falls into the top zone.
    const struct {
        double value;
        Shown zone;
    } cases[] = {
        {1.99, {"Ok", "< 2", "", u' '}},
        {-1e300, {"Ok", "< 2", "", u' '}},
        {2.0, {"Warning", "> 2, < 5", "", u' '}},  // on a border: the zone above
        {4.99, {"Warning", "> 2, < 5", "", u' '}},
        {5.0, {"Alert", "> 5", "", u' '}},
        {1e300, {"Alert", "> 5", "", u' '}},
        {NAN, {"-", "", "", 0}},  // no value: the empty zone
        {DBL_MAX, {"-", "", "", 0}},
        {double(FLT_MAX), {"-", "", "", 0}},
        {INFINITY, {"-", "", "", 0}},
    };
    for (const auto& k : cases) EXPECT_EQ(shown(c->Evaluate(k.value, 25.0)), k.zone) << k.value;
    EXPECT_TRUE(c->Evaluate(NAN, 0).IsEmpty());
    // Each border in the more severe of its zones' colours.
    EXPECT_EQ(borders_of(*c), (std::vector<BorderShown>{{2, "Warning"}, {5, "Alert"}}));
    // Zones refer to the table's levels.
    EXPECT_EQ(c->Evaluate(0, 0).GetLevel(), table.Find(1));
    EXPECT_TRUE(log.Lines().empty());
}

TEST_F(LimitsCheckers, BorderTakesTheMoreSevereLevel) {
    limits["alarms"] = parse(R"([{"id": 1, "name": "Ok", "severity": 1}, {"id": 4, "name": "Danger", "severity": 4},
                                 {"id": 5, "name": "Same", "severity": 4}])");
    // The severities do not rise from zone to zone here, so the colour of a border cannot simply
    // come from the zone above it. The string "Infinity" is read as an infinite border.
    auto c = Make(R"({"type": "user", "lim_vals": [3, 6, "Infinity"], "alarm_ids": [4, 1, 5, 4],
                      "lim_unit": {"id": 5, "prefix": 5}})");
    // Danger below Ok: Danger; Ok below Same: Same; Same below Danger (equal
    // severity): the upper one.
    EXPECT_EQ(borders_of(*c),
              (std::vector<BorderShown>{{3, "Danger"}, {6, "Same"}, {INFINITY, "Danger"}}));
    EXPECT_EQ(table.Find(4), c->GetBorders()[2].level);
}

TEST_F(LimitsCheckers, UserBordersInAnotherUnit) {
    // Entered in mm/s, measured in in/s: the borders are converted first.
    auto c = Make(R"({"type": "user", "lim_vals": [2.54, 25.4], "alarm_ids": [1, 2, 3],
                      "lim_unit": {"id": 5, "prefix": 5}})",
                  velocity(0, 10, 1000, kIps));
    auto* user = dynamic_cast<LimitsCheckerUser*>(c.get());
    ASSERT_NE(user, nullptr);
    ASSERT_EQ(user->Borders().size(), 2u);
    // An inch is 25.4 mm, so 2.54 mm/s is 0.1 in/s and 25.4 mm/s is 1 in/s. The small tolerance
    // allows for rounding in the conversion.
    EXPECT_NEAR(user->Borders()[0], 0.1, 1e-12);
    EXPECT_NEAR(user->Borders()[1], 1.0, 1e-12);
    EXPECT_EQ(shown(c->Evaluate(0.5, 0)), (Shown{"Warning", "> 0.1, < 1", "", u' '}));

    // A unit of another quantity: no limits, and the log names both units.
    log.Clear();
    c = Make(R"({"type": "user", "lim_vals": [2, 5], "alarm_ids": [1, 2, 3], "lim_unit": {"id": 5, "prefix": 5}})",
             acceleration());
    EXPECT_TRUE(has_no_limits(*c));
    ExpectOneLogLine("Error while converting units: " + kMmPerS.ToText() + ", " + kG.ToText());
}

TEST_F(LimitsCheckers, UserValuesThatAreNoNumbersCountAsZero) {
    // The string turns into 0 instead of failing the build. It keeps its place in the list, so two
    // borders still match three alarm ids.
    auto c = Make(R"({"type": "user", "lim_vals": ["x", 5], "alarm_ids": [1, 2, 3], "lim_unit": {"id": 5, "prefix": 5}})");
    auto* user = dynamic_cast<LimitsCheckerUser*>(c.get());
    ASSERT_NE(user, nullptr);
    EXPECT_EQ(user->Borders(), (std::vector<double>{0, 5}));
}

// ---- failures: no limits and one log line each ----

TEST_F(LimitsCheckers, EveryFailedBuildGivesNoLimitsAndOneLogLine) {
    // The expected reasons are taken from the caption table, so rewording these texts does not
    // break the test.
    const std::string invalid = Ex::caption_of("invalid_value");
    const std::string missing = Ex::caption_of("null_value");
    // Each row spoils one condition of a build. In the first, two values need three ids but only
    // two are given. A setting without lim_unit has a unit with empty text, hence nothing before
    // the comma in its reason. Alarms given as an object instead of an array yield no levels, so
    // even id 1 is not found.
    const struct {
        const char* setting;
        LimitsInput measurement;
        const char* alarms;  // null: the default list
        std::string reason;
    } cases[] = {
        {R"({"type": "user", "lim_vals": [2, 5], "alarm_ids": [1, 2], "lim_unit": {"id": 5, "prefix": 5}})",
         velocity(), nullptr, "one more"},
        {R"({"type": "user", "alarm_ids": [1]})", velocity(), nullptr, "no limit values"},
        {R"({"type": "user", "lim_vals": {"a": 1}, "alarm_ids": [1, 2]})", velocity(), nullptr, "no limit values"},
        {R"({"type": "user", "lim_vals": [2], "alarm_ids": [1, 9], "lim_unit": {"id": 5, "prefix": 5}})",
         velocity(), nullptr, "invalid map<K, T> key"},
        {R"({"type": "user", "lim_vals": [2], "alarm_ids": [1, "2"], "lim_unit": {"id": 5, "prefix": 5}})",
         velocity(), nullptr, "not an unsigned number"},
        {R"({"type": "user", "lim_vals": [2], "alarm_ids": [1, 2], "lim_unit": {"id": 8, "prefix": 4}})",
         velocity(), nullptr, "Error while converting units: g, mm/s"},
        {R"({"type": "user", "lim_vals": [2], "alarm_ids": [1, 2]})", velocity(), nullptr,
         "Error while converting units: , mm/s"},
        {R"({"type": "user", "lim_vals": [2], "alarm_ids": [1, 2], "lim_unit": {"id": 5, "prefix": 5}})",
         velocity(), R"({"id": 1})", "invalid map<K, T> key"},
        {R"({"type": "iso10816", "mach_grp": 2, "mach_fnd": "rigid"})", velocity(0, 2.0f), nullptr, "no ISO zones"},
        {R"({"type": "iso10816", "mach_grp": 2, "mach_fnd": "rigid"})", acceleration(), nullptr, "no ISO zones"},
        {R"({"type": "iso10816", "mach_grp": 5, "mach_fnd": "rigid"})", velocity(), nullptr, "no ISO zones"},
        {R"({"type": "iso10816", "mach_fnd": "rigid"})", velocity(), nullptr, missing},
        {R"({"type": "iso10816", "mach_grp": "2", "mach_fnd": "rigid"})", velocity(), nullptr, invalid},
        {R"({"type": "iso10816", "mach_grp": 2, "mach_fnd": "soft"})", velocity(), nullptr, invalid},
        {R"({"type": "iso10816", "mach_grp": 2})", velocity(), nullptr, invalid},
        {R"({"type": "iso10816", "mach_grp": 2, "mach_fnd": "rigid"})", velocity(), "[]", "no alarm levels"},
        {R"({"type": "iso10816", "mach_grp": 2, "mach_fnd": "rigid"})", velocity(), R"([{"name": "x"}])",
         "has no id"},
        {R"({"type": "brolt"})", velocity(0, 10, 1000, Unit(kUnitMeter, kMicro)), nullptr, "does not suit"},
        {R"({"type": "brolt"})", velocity(3), nullptr, "does not suit"},
        {R"({"type": "brolt"})", velocity(0, 12.0f), nullptr, "does not suit"},
        {R"({"type": "brolt"})", LimitsInput{DataType::Wideband, 0, 10.0f, 16000.0f, kG}, nullptr, "does not suit"},
        {R"({"type": "brolt"})", LimitsInput{DataType::Spec, 0, 10.0f, 1000.0f, kMmPerS}, nullptr, "does not suit"},
        {R"({"type": "brolt", "coef": "high"})", velocity(), nullptr, "coefficient"},
        {R"({"type": "brolt", "alarm_ids": [1, 2]})", velocity(), "[]", "no alarm levels"},
        {R"({"type": "brolt", "alarm_ids": [1, 2, 7]})", velocity(), nullptr, "invalid map<K, T> key"},
        {R"({"type": "pump"})", velocity(), nullptr, "unknown limits type \"pump\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.setting);
        // The rows share one fixture, so levels, table and log start afresh each time. Levels left
        // from an earlier row could otherwise satisfy a lookup that has to fail, and old log lines
        // would spoil the count.
        Ex::MakeDefaultAlarmLevels(limits["alarms"]);
        if (c.alarms) limits["alarms"] = parse(c.alarms);
        table.Clear();
        log.Clear();
        auto checker = Make(c.setting, c.measurement);
        EXPECT_TRUE(has_no_limits(*checker));
        // The fallback still answers every question a plot or list asks here: an empty zone for a
        // reading and no borders.
        EXPECT_TRUE(checker->Evaluate(1.0, 25.0).IsEmpty());
        EXPECT_TRUE(checker->GetBorders().empty());
        ExpectOneLogLine(c.reason);
    }
}

TEST_F(LimitsCheckers, NoSettingMeansNoLimitsQuietly) {
    // Type "none" wins over the values beside it. A type that is not a string counts as no setting
    // and stays quiet, whereas the unknown string "pump" above is logged.
    for (const char* setting : {R"({"type": "none", "lim_vals": [1], "alarm_ids": [1, 2]})", R"({})",
                                R"({"type": 3})", "null", "[1]"}) {
        auto c = Make(setting);
        EXPECT_TRUE(has_no_limits(*c)) << setting;
    }
    // From here on the setting is absent altogether: first the entry, then the object itself, then
    // the project. None of these is a failure, so nothing may be logged.
    limits.removeMember("17");
    EXPECT_TRUE(has_no_limits(*LimitsChecker::CreateFromLimits(limits, 17, velocity(), nullptr, table)));
    EXPECT_TRUE(has_no_limits(*LimitsChecker::CreateFromLimits(parse("[1, 2]"), 17, velocity(), nullptr, table)));
    EXPECT_TRUE(has_no_limits(*LimitsChecker::Create(nullptr, 17, velocity(), nullptr, table)));
    EXPECT_TRUE(has_no_limits(*LimitsChecker::Create(&limits, 17, velocity(), nullptr, table)));  // no "limits"
    EXPECT_TRUE(log.Lines().empty());
}

TEST_F(LimitsCheckers, CreateReadsTheProjectsLimits) {
    Json::Value project(Json::objectValue);
    // Create starts from the whole project and looks for its "limits" member, one level above what
    // CreateFromLimits takes. Measurement 18 has no entry there and gets no limits.
    project["limits"] = limits;
    project["limits"]["17"] = parse(R"({"type": "user", "lim_vals": [2], "alarm_ids": [1, 4], "lim_unit": {"id": 5, "prefix": 5}})");
    auto c = LimitsChecker::Create(&project, 17, velocity(), nullptr, table);
    EXPECT_EQ(shown(c->Evaluate(3, 0)), (Shown{"Danger", "> 2", "", u' '}));
    EXPECT_TRUE(has_no_limits(*LimitsChecker::Create(&project, 18, velocity(), nullptr, table)));
}

// ---- ISO classes ----

TEST_F(LimitsCheckers, IsoZonesOfTheClassInTheSetting) {
    // Without lim_vals the borders come from the ISO table, and the single id in alarm_ids has no
    // effect: the four zones take the alarm levels in order of severity.
    auto c = Make(R"({"type": "iso10816", "mach_grp": 2, "mach_fnd": "rigid", "alarm_ids": [1]})");
    ASSERT_FALSE(has_no_limits(*c));
    const std::string label = "ISO 20816: " + Ex::caption_of("mach_grp") + "2, " + Ex::caption_of("rigid");
    const struct {
        double value;
        Shown zone;
    } cases[] = {
        {1.0, {"Ok", "< 1.4", label, u'A'}},
        {1.4, {"Warning", "> 1.4, < 2.8", label, u'B'}},
        {3.0, {"Alert", "> 2.8, < 4.5", label, u'C'}},
        {4.5, {"Danger", "> 4.5", label, u'D'}},
        {NAN, {"-", "", "", 0}},
    };
    for (const auto& k : cases) EXPECT_EQ(shown(c->Evaluate(k.value, 0)), k.zone) << k.value;
    EXPECT_EQ(borders_of(*c), (std::vector<BorderShown>{{1.4, "Warning"}, {2.8, "Alert"}, {4.5, "Danger"}}));
    EXPECT_TRUE(log.Lines().empty());
}

TEST_F(LimitsCheckers, IsoClassOfTheCallerWins) {
    const IsoMachineClass cls{1, 1};  // group 1, flexible
    // The class handed in replaces the one in the setting: group 1 flexible has the borders 3.5,
    // 7.1 and 11, not the 1.4, 2.8 and 4.5 of group 2 rigid.
    auto c = Make(R"({"type": "iso10816", "mach_grp": 2, "mach_fnd": "rigid"})", velocity(), &cls);
    const std::string label = "ISO 20816: " + Ex::caption_of("mach_grp") + "1, " + Ex::caption_of("flexible");
    EXPECT_EQ(shown(c->Evaluate(12, 0)), (Shown{"Danger", "> 11", label, u'D'}));
    EXPECT_EQ(borders_of(*c), (std::vector<BorderShown>{{3.5, "Warning"}, {7.1, "Alert"}, {11.0, "Danger"}}));

    // A class without a known foundation word reads rigid but is labelled "???".
    const IsoMachineClass odd{3, 2};
    c = Make(R"({"type": "iso10816"})", velocity(), &odd);
    EXPECT_EQ(shown(c->Evaluate(0, 0)).label, "ISO 20816: " + Ex::caption_of("mach_grp") + "3, ???");
    // 2.3 is the first border of group 3 on a rigid foundation, which shows how the unknown
    // foundation value is read.
    EXPECT_EQ(c->GetBorders()[0].value, 2.3);
}

TEST_F(LimitsCheckers, IsoWithUserBorders) {
    // Four borders make five zones, so the letters run on to E. The two lowest zones share the
    // level Ok, and only letter and range tell them apart.
    auto c = Make(R"({"type": "iso10816", "mach_grp": 3, "mach_fnd": "flexible", "lim_vals": [1, 2, 3, 4],
                      "alarm_ids": [1, 1, 2, 3, 4], "lim_unit": {"id": 5, "prefix": 5}})");
    const std::string label = "ISO 20816: " + Ex::caption_of("mach_grp") + "3, " + Ex::caption_of("flexible");
    EXPECT_EQ(shown(c->Evaluate(0.5, 0)), (Shown{"Ok", "< 1", label, u'A'}));
    EXPECT_EQ(shown(c->Evaluate(1.5, 0)), (Shown{"Ok", "> 1, < 2", label, u'B'}));
    EXPECT_EQ(shown(c->Evaluate(5, 0)), (Shown{"Danger", "> 4", label, u'E'}));
    EXPECT_EQ(c->GetBorders().size(), 4u);

    // User borders without a class in the setting: the ISO table of the
    // caller's class, not the user borders.
    const IsoMachineClass cls{4, 0};
    c = Make(R"({"type": "iso10816", "lim_vals": [1, 2], "alarm_ids": [1, 2, 3], "lim_unit": {"id": 5, "prefix": 5}})",
             velocity(), &cls);
    EXPECT_EQ(borders_of(*c), (std::vector<BorderShown>{{1.4, "Warning"}, {2.8, "Alert"}, {4.5, "Danger"}}));
    EXPECT_TRUE(log.Lines().empty());
}

TEST_F(LimitsCheckers, IsoWithFewerAlarmsRepeatsTheLast) {
    // Listed with the higher severity first to show that the list is sorted. Two levels have to
    // serve four zones: A gets Low, B gets High, and C and D repeat High.
    limits["alarms"] = parse(R"([{"id": 9, "name": "High", "severity": 8}, {"id": 3, "name": "Low", "severity": 1}])");
    auto c = Make(R"({"type": "iso10816", "mach_grp": 2, "mach_fnd": "rigid"})");
    EXPECT_EQ(shown(c->Evaluate(0, 0)).level, "Low");
    EXPECT_EQ(shown(c->Evaluate(2, 0)).level, "High");
    EXPECT_EQ(shown(c->Evaluate(4, 0)).level, "High");
    EXPECT_EQ(shown(c->Evaluate(9, 0)).level, "High");
}

// ---- the maker's method ----

TEST_F(LimitsCheckers, BroltZonesAtASpeed) {
    // This method has one limit d that depends on the speed of the reading. Below d is the first
    // level, from d the second, from 2d the third. The range text is rounded but the comparison is
    // not: 3.0 is still a Warning although the text says "< 3", because 2d is 3.001.
    auto c = Make(R"({"type": "brolt"})");
    // 25 Hz = 1500 RPM: d = 0.001227 x 1500 - 0.34 = 1.5005 mm/s, 2d = 3.001.
    const struct {
        double value;
        Shown zone;
    } cases[] = {
        {1.0, {"Ok", "< 1.5", "", u' '}},
        {1.5005, {"Warning", "> 1.5, < 3", "", u' '}},
        {2.0, {"Warning", "> 1.5, < 3", "", u' '}},
        {3.0, {"Warning", "> 1.5, < 3", "", u' '}},
        {3.001, {"Danger", "> 3", "", u' '}},
        {3.1, {"Danger", "> 3", "", u' '}},
        {NAN, {"-", "", "", 0}},
        {DBL_MAX, {"-", "", "", 0}},
    };
    for (const auto& k : cases) EXPECT_EQ(shown(c->Evaluate(k.value, 25.0)), k.zone) << k.value;
    // The borders move with the speed of each reading, so there are no fixed ones to report.
    EXPECT_TRUE(c->GetBorders().empty());
    // A reading without a usable speed has no zone.
    EXPECT_TRUE(c->Evaluate(1.0, NAN).IsEmpty());
    EXPECT_TRUE(c->Evaluate(1.0, DBL_MAX).IsEmpty());

    // Peak-to-peak: d = 1.5005 x 2.8284271247461903.
    c = Make(R"({"type": "brolt"})", velocity(7));
    const auto* brolt = dynamic_cast<const LimitsCheckerBrolt*>(c.get());
    ASSERT_NE(brolt, nullptr);
    // The factor is twice the square root of 2, the ratio of the peak-to-peak value of a sine to
    // its RMS value.
    EXPECT_NEAR(brolt->Limit(25.0), 4.244, 0.0005);
    // Compared exactly, so the factor has to be applied to the finished limit. Multiplying it into
    // the single terms could round differently and fail here.
    EXPECT_EQ(brolt->Limit(25.0), (0.001227 * 1500.0 - 0.34) * 2.8284271247461903);
    EXPECT_TRUE(log.Lines().empty());
}

// What a plot draws of a checker: the borders in their levels' colours, and
// each reading's marker in its zone's colour at the reading's own speed.
TEST_F(LimitsCheckers, ColoursOfAPlot) {
    auto user = Make(R"({"type": "user", "lim_vals": [2, 5], "alarm_ids": [1, 2, 3], "lim_unit": {"id": 5, "prefix": 5}})");
    // Fixed borders become lines in the colour of the border's level, here the more severe
    // neighbour: Warning at 2 and Alert at 5.
    const LimitColours userColours(*user);
    const std::vector<LimitColours::Line> lines = userColours.Lines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].value, 2);
    EXPECT_EQ(lines[0].color, table.Find(2)->GetColor());
    EXPECT_EQ(lines[1].value, 5);
    EXPECT_EQ(lines[1].color, table.Find(3)->GetColor());

    auto brolt = Make(R"({"type": "brolt"})");
    const LimitColours broltColours(*brolt);
    EXPECT_TRUE(broltColours.Lines().empty());
    // 25 Hz: d = 1.5005 mm/s; 50 Hz: d = 3.341 mm/s.
    const struct {
        // One value can change colour with the speed: 2.0 lies above 1.5005 at 25 Hz and is a
        // Warning, but below 3.341 at 50 Hz and is Ok. At 25 Hz, 3.5 is past 2d = 3.001 and is
        // Danger.
        double value, speedHz;
        uint32_t level;  // 0: no colour
    } cases[] = {{2.0, 25, 2}, {2.0, 50, 1}, {3.5, 25, 4}, {NAN, 25, 0}, {2.0, DBL_MAX, 0}};
    for (const auto& k : cases) {
        const std::optional<uint32_t> colour = broltColours.PointColour(k.value, k.speedHz);
        ASSERT_EQ(colour.has_value(), k.level != 0) << k.value << " " << k.speedHz;
        if (colour) {
            EXPECT_EQ(*colour, table.Find(k.level)->GetColor()) << k.value << " " << k.speedHz;
        }
    }
    // A checker without limits yields no colour at all, so the drawing code needs a default of its
    // own.
    EXPECT_FALSE(LimitColours(LimitsCheckerNone()).PointColour(2.0, 25).has_value());
}

TEST_F(LimitsCheckers, BroltLevels) {
    // Three ids or more: the first three.
    auto c = Make(R"({"type": "brolt", "alarm_ids": [2, 3, 4, 1]})");
    // 5 Hz is 300 RPM, where the formula alone would give 0.001227 x 300 - 0.34 = 0.0281. The
    // expected zones follow from 0.15 instead, so the limit has a floor at low speed: 0.2 lies
    // between 0.15 and 0.3, and 0.3 is already the top zone.
    EXPECT_EQ(shown(c->Evaluate(0, 5)).level, "Warning");
    EXPECT_EQ(shown(c->Evaluate(0.2, 5)).level, "Alert");
    EXPECT_EQ(shown(c->Evaluate(0.3, 5)).level, "Danger");
    // Fewer: first, middle and last of the list in ascending severity.
    limits["alarms"] = parse(R"([{"id": 7, "name": "Top", "severity": 9}, {"id": 1, "name": "Ok", "severity": 1},
                                 {"id": 5, "name": "Mid", "severity": 5}, {"id": 6, "name": "Mid2", "severity": 6},
                                 {"id": 2, "name": "Low2", "severity": 2}])");
    // Two ids are too few, so they are not used. Sorted by severity the list reads Ok, Low2, Mid,
    // Mid2, Top, which gives Ok, Mid and Top. The coefficient doubles the floor as well: d is 0.3
    // and 2d is 0.6.
    c = Make(R"({"type": "brolt", "alarm_ids": [1, 2], "coef": 2})");
    EXPECT_EQ(shown(c->Evaluate(0.29, 5)), (Shown{"Ok", "< 0.3", "", u' '}));  // 0.15 x 2
    EXPECT_EQ(shown(c->Evaluate(0.3, 5)).level, "Mid");
    EXPECT_EQ(shown(c->Evaluate(0.6, 5)).level, "Top");
}

// ---- against the reference values ----

std::filesystem::path reference_file() { return testsupport::TestDataPath("limits/reference_limits.txt"); }

// The tolerance grows with the expected value, so small and large limits are held to the same
// relative precision. The tiny constant keeps it above zero when the expected value is 0.
void expect_close(double actual, double expected, const std::string& what) {
    EXPECT_NEAR(actual, expected, std::fabs(expected) * 1e-12 + 1e-300) << what;
}

TEST_F(LimitsCheckers, AgainstTheReferenceValues) {
    const auto path = reference_file();
    std::ifstream in(path);
    ASSERT_TRUE(in) << "cannot read " << path;
    std::string line;
    int isoRows = 0;
    int broltRows = 0;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream row(line);
        std::string kind;
        row >> kind;
        if (kind == "iso") {
            // Read as int because a stream would take a single character for a uint8_t, not a
            // number. The values are narrowed when the class is built.
            int group, foundation, unit, prefix, detect;
            double expected[3];
            row >> group >> foundation >> unit >> prefix >> detect >> expected[0] >> expected[1] >> expected[2];
            // A short or malformed row leaves the stream in a failed state. Stopping here keeps
            // half-read numbers out of the comparisons.
            ASSERT_TRUE(row) << line;
            const LimitsInput m = velocity(detect, 10, 1000, Unit(uint32_t(unit), uint32_t(prefix)));
            const IsoMachineClass cls{uint8_t(group), uint8_t(foundation)};
            IsoZoneBorders iso;
            iso.Compute(m, &cls);
            const std::vector<double> borders = iso.GetBorders();
            ASSERT_EQ(borders.size(), 3u) << line;
            // The checker with the same class draws the same borders.
            auto c = Make(R"({"type": "iso10816"})", m, &cls);
            const std::vector<LimitBorder> drawn = c->GetBorders();
            ASSERT_EQ(drawn.size(), 3u) << line;
            for (int k = 0; k < 3; ++k) {
                expect_close(borders[k], expected[k], line);
                // The checker must pass the borders on unchanged, so they are compared exactly,
                // while the reference values allow for rounding.
                EXPECT_EQ(drawn[k].value, borders[k]) << line;
            }
            ++isoRows;
        } else if (kind == "brolt") {
            int unit, prefix, detect, tableIndex;
            double coef, hz, d;
            row >> unit >> prefix >> detect >> coef >> hz >> tableIndex >> d;
            ASSERT_TRUE(row) << line;
            const Unit u{uint32_t(unit), uint32_t(prefix)};
            // The table index in the row selects the measurement: 0 is velocity from 10 to 1000,
            // another index is acceleration from 500 to 16000. The checker has to arrive at the
            // same index by itself from the measurement.
            const LimitsInput m = tableIndex == 0 ? velocity(detect, 10, 1000, u) : acceleration(detect, u);
            // Built member by member so that coef stays the double that was read, without being
            // printed into a JSON text and parsed again.
            Json::Value setting(Json::objectValue);
            setting["type"] = "brolt";
            setting["coef"] = coef;
            limits["17"] = setting;
            auto c = LimitsChecker::CreateFromLimits(limits, 17, m, nullptr, table);
            const auto* brolt = dynamic_cast<const LimitsCheckerBrolt*>(c.get());
            ASSERT_NE(brolt, nullptr) << line;
            EXPECT_EQ(brolt->Table(), tableIndex) << line;
            expect_close(brolt->Limit(hz), d, line);
            const double limit = brolt->Limit(hz);
            // nextafter gives the largest double below the limit, so the border is tested to the
            // last bit: one step below is Ok, the limit itself is a Warning. Doubling a double is
            // exact, so 2 * limit hits the second border precisely.
            EXPECT_EQ(shown(c->Evaluate(std::nextafter(limit, 0.0), hz)).level, "Ok") << line;
            EXPECT_EQ(shown(c->Evaluate(limit, hz)).level, "Warning") << line;
            EXPECT_EQ(shown(c->Evaluate(2 * limit, hz)).level, "Danger") << line;
            ++broltRows;
        }
    }
    // Guards against a shortened or unread file, which would otherwise pass without comparing
    // anything. Adding ISO rows to the file means changing this number too.
    EXPECT_EQ(isoRows, 144);
    EXPECT_GT(broltRows, 0);
    EXPECT_TRUE(log.Lines().empty());
}

TEST(IsoZoneBordersTest, OnlyForOverallVelocityTenToThousandHertz) {
    const IsoMachineClass cls{2, 0};
    // Each refused row differs from the accepted one in a single respect. The frequency range has
    // to match at both ends: a start of 10.5 or an end of 999 is enough to lose the ISO zones.
    const struct {
        LimitsInput m;
        const IsoMachineClass* cls;
        bool valid;
    } cases[] = {
        {velocity(), &cls, true},
        {velocity(6), &cls, true},
        {velocity(7), &cls, true},
        {velocity(3), &cls, false},
        {velocity(0, 10.5f), &cls, false},
        {velocity(0, 10, 999.0f), &cls, false},
        {velocity(0, 10, 1000, kG), &cls, false},
        {velocity(0, 10, 1000, Unit(kUnitMeter, kMicro)), &cls, false},  // needs integration
        {LimitsInput{DataType::Spec, 0, 10, 1000, kMmPerS}, &cls, false},
        {velocity(), nullptr, false},
    };
    for (const auto& c : cases) {
        IsoZoneBorders iso;
        iso.Compute(c.m, c.cls);
        EXPECT_EQ(iso.IsValid(), c.valid);
        // An invalid result has an empty list, not three zeros, so a caller cannot draw borders
        // from it by mistake.
        EXPECT_EQ(iso.GetBorders().size(), c.valid ? 3u : 0u);
    }
    // The groups run from 1 to 4. These are the neighbours on both sides and the largest value a
    // uint8_t can hold.
    for (uint8_t group : {0, 5, 255}) {
        const IsoMachineClass bad{group, 0};
        IsoZoneBorders iso;
        iso.Compute(velocity(), &bad);
        EXPECT_FALSE(iso.IsValid()) << int(group);
    }
}

TEST(IsoMachineClassLimits, BordersByGroupAndFoundation) {
    // IsValid judges the group, while the getters return numbers even for an invalid one: group 0
    // reads like group 2, and group 9 flexible like group 4 flexible. A caller therefore has to
    // ask IsValid first. Foundation 2 is valid and reads as rigid, like 0.
    const struct {
        uint8_t group;
        uint8_t foundation;
        bool valid;
        double ab, bc, cd;
    } cases[] = {
        {1, 0, true, 2.3, 4.5, 7.1},  {3, 2, true, 2.3, 4.5, 7.1},   {1, 1, true, 3.5, 7.1, 11.0},
        {2, 0, true, 1.4, 2.8, 4.5},  {4, 1, true, 2.3, 4.5, 7.1},   {0, 0, false, 1.4, 2.8, 4.5},
        {9, 1, false, 2.3, 4.5, 7.1},
    };
    for (const auto& c : cases) {
        const IsoMachineClass p{c.group, c.foundation};
        EXPECT_EQ(p.IsValid(), c.valid) << int(c.group);
        EXPECT_EQ(p.GetLimitAB(), c.ab);
        EXPECT_EQ(p.GetLimitBC(), c.bc);
        EXPECT_EQ(p.GetLimitCD(), c.cd);
    }
}

TEST(MachineClassParams, ReadFrom) {
    const std::string invalid = Ex::caption_of("invalid_value");
    const std::string missing = Ex::caption_of("null_value");
    const struct {
        const char* setting;
        // Wider than the uint32_t that ReadFrom yields, so -1 is free to mark a row that must
        // throw.
        int64_t group;  // -1: Error
        std::string groupError;
    } groups[] = {
        {R"({"mach_grp": 2})", 2, ""},       {R"({"mach_grp": 3.0})", 3, ""},
        {R"({"mach_grp": 7})", 7, ""},       {R"({"mach_grp": -1})", -1, invalid},
        {R"({"mach_grp": "2"})", -1, invalid}, {R"({"mach_grp": null})", -1, invalid},
        {R"({})", -1, missing},              {"[2]", -1, missing},
    };
    for (const auto& c : groups) {
        if (c.group >= 0) {
            // The type is checked here but not the range: 7 passes, although it is no ISO group,
            // and is left to the code that computes the zones. 3.0 passes because it is whole.
            EXPECT_EQ(Ex::ParamMachineGroup::ReadFrom(parse(c.setting)), uint32_t(c.group)) << c.setting;
            continue;
        }
        try {
            Ex::ParamMachineGroup::ReadFrom(parse(c.setting));
            // Records the failure and goes on with the next row, where FAIL would leave the test.
            ADD_FAILURE() << c.setting;
        } catch (const Ex::Error& e) {
            // A member that is present but null is an invalid value, while an absent member, or a
            // document that is no object, is a missing one.
            EXPECT_EQ(e.GetMessage(), c.groupError) << c.setting;
        }
    }
    // The words map to the foundation numbers of IsoMachineClass, 0 for rigid and 1 for flexible.
    EXPECT_EQ(Ex::ParamMachineFoundation::ReadFrom(parse(R"({"mach_fnd": "rigid"})")), 0u);
    EXPECT_EQ(Ex::ParamMachineFoundation::ReadFrom(parse(R"({"mach_fnd": "flexible"})")), 1u);
    // The word must match in case as well, and there is no default: an absent foundation throws
    // instead of being taken as rigid.
    for (const char* bad : {R"({"mach_fnd": "Rigid"})", R"({"mach_fnd": 1})", R"({})", "null"})
        EXPECT_THROW(Ex::ParamMachineFoundation::ReadFrom(parse(bad)), Ex::Error) << bad;
}

} // namespace
