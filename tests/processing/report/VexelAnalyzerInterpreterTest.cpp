/*
 * Compares the complete report text, character for character, with strings joined from the
 * constants below. Most tests fill a VexelAnalyzerInput with one record per kind of value and
 * point, call Prepare to settle the machine's values, and then let the interpreter write the
 * sections in a fixed order: machine name, condition, faults, bearings. The cases cover the edges
 * of the severity bands, the combinations of faults and the fallback texts for absent values. The
 * report's texts come from the shared Advisor object, which the fixture resets around each test.
 */
#include "processing/report/VexelAnalyzerInterpreter.h"

#include <cfloat>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/texts/AdvisorSection.h"
#include "processing/report/VexelAnalyzerInput.h"

namespace {

using namespace SignalAnalysis;

// The English texts, written out here so that a changed text fails.
const std::string kHead = "Mechanical condition of the machine:\n";
const std::string kMissing = "   Some information is missing. The machine condition cannot be determined.\n";
// Unlike the fallback lines, this text has no indent and no line end; the expected strings add
// both.
const std::string kGood =
    "Regarding mechanical faults, the machine is in good condition. No defects have been detected. It can be "
    "operated without time restrictions.";
// The leading space matters: both advice texts are appended directly to a finished sentence. This
// one goes with values from the warning limit up to the danger limit, the next with values from
// the danger limit on.
const std::string kWarnAdvice =
    " The machine should be operated only for a limited time. Vibration measurements should be carried out more "
    "frequently. We recommend to schedule a repair for the next shutdown.";
const std::string kDangerAdvice = " The machine should not be operated any further.";
const std::string kReasonMissing = "   Some information is missing. The reason for the fault cannot be determined.\n";
// Takes the place of kReasonMissing when the unbalance record carries status bit 7.
const std::string kSpeedNotDefined =
    "   The machine speed is not defined. Therefore, the cause of the fault cannot be determined.\n";
const std::string kFaults = "Detected faults and recommended repairs:\n";
const std::string kBearings = "Conditions of the bearings:\n";
const std::string kAllGood = "   All bearings are in good condition.\n";

// The default limits of 10 and 20 are the base of the numbers in the tests below: near-warning
// starts at 8, warning at 10, danger at 20.
VexelRecord Rec(double value, uint32_t point, double w = 10, double d = 20, bool valid = true) {
    VexelRecord r;
    r.live = value;
    r.valid = valid;
    r.pointId = point;
    r.warning = w;
    r.danger = d;
    r.used = true;
    return r;
}

// A machine of one point (id 1, "M1/P1") unless a case adds more.
struct Machine {
    VexelAnalyzerInput in;
    Machine() { in.machineName = "Fan"; }
    void Point(uint32_t id, const std::string& name, int32_t dir, const VexelValues& v) { in.AddPoint(id, name, dir, v); }
    // Prepare has to run before the interpreter reads the input. The interpreter gets only a
    // pointer, so the input must outlive it, which holds here because the temporary ends with the
    // statement.
    std::string Report() {
        in.Prepare();
        return VexelAnalyzerInterpreter(&in).GetReport();
    }
};

// No value (a reading without one).
constexpr double N = DBL_MAX;

// The parameters follow the record indices: condition, bearing, unbalance, looseness,
// misalignment, other. Looseness comes before misalignment, and swapping the two would still
// compile. The records are marked valid, so passing N tests a missing value apart from the valid
// flag.
VexelValues Values(double c, double b, double u, double l, double m, double o, uint32_t point = 1) {
    VexelValues v;
    v.records = {Rec(c, point), Rec(b, point), Rec(u, point), Rec(l, point), Rec(m, point), Rec(o, point)};
    return v;
}

// The texts are global state and one test overwrites a heading. Resetting before and after keeps
// that change out of the other tests, whatever their order.
class VexelReport : public ::testing::Test {
protected:
    void SetUp() override { k2200::texts::Advisor.ResetToDefaults(); }
    void TearDown() override { k2200::texts::Advisor.ResetToDefaults(); }
};

TEST_F(VexelReport, MissingMachineGivesOnlyTheMissingInfoLine) {
    VexelAnalyzerInput empty;
    empty.Prepare();
    // Without a point there is neither a name line nor a bearing section.
    EXPECT_EQ(VexelAnalyzerInterpreter(&empty).GetReport(), kHead + kMissing);
}

// A condition not valid, without a value or with a value not to be shown:
// the machine's condition is not known, whatever the valid flag says.
TEST_F(VexelReport, ConditionWithoutValueReportsMissingInfo) {
    const struct {
        const char* name;
        double live;
        bool valid;
        uint32_t status;
    } cases[] = {
        {"not valid", 5, false, 0},
        {"valid, no value", N, true, 0},
        {"valid, status bit 23", 5, true, 1u << 23},
        {"valid, status bit 24", 5, true, 1u << 24},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Machine m;
        // The faults and the bearing hold valid zeros, so only the condition lacks a value. The
        // report must still go on to the bearing section, and must not add the line about the
        // missing reason.
        VexelValues v = Values(c.live, 0, 0, 0, 0, 0);
        v.records[0].valid = c.valid;
        v.records[0].status = c.status;
        m.Point(1, "P1", 0, v);
        EXPECT_EQ(m.Report(), "Machine Name: Fan\n" + kHead + kMissing + kBearings + kAllGood);
    }
}

// Each band of the machine condition, W = 10, D = 20 (bands 8, 10, 13.33, 16.67, 20, 26, 40).
TEST_F(VexelReport, MachineBands) {
    // With these limits the band edges equal 0.8 W, W, one and two thirds of the way from W to D,
    // D, 1.3 D and 2 D. An edge belongs to the band above it: 8.0 is already approaching the
    // warning limit, while 7.999 is still good. The thirds are not exact decimals, so 13.34 and
    // 16.67 lie just above them.
    const std::string pre = "Regarding mechanical faults, the machine's condition ";
    const struct {
        double c;
        std::string text;
    } cases[] = {
        {7.999, kGood},
        {8.0, pre + "is approaching the warning limit."},
        {10.0, pre + "has slightly exceeded the warning limit." + kWarnAdvice},
        {13.34, pre + "is above the warning limit." + kWarnAdvice},
        {16.67, pre + "is approaching the danger limit." + kWarnAdvice},
        {20.0, pre + "has slightly exceeded the danger limit." + kDangerAdvice},
        {26.0, pre + "is above the danger limit." + kDangerAdvice},
        {40.0, pre + "has exceeded the danger limit more than twice. Extremely dangerous state!" + kDangerAdvice},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.c);
        Machine m;
        // The four fault values are absent, which brings in kReasonMissing; the bearing's valid 0
        // gives the all-clear.
        m.Point(1, "P1", 0, Values(c.c, 0, N, N, N, N));
        EXPECT_EQ(m.Report(), "Machine Name: Fan\n" + kHead + "   " + c.text + "\n" + kReasonMissing + kBearings + kAllGood);
    }
}

TEST_F(VexelReport, NoFaultValuesTellLowSpeedFromMissingInfo) {
    Machine m;
    VexelValues v = Values(1, 0, N, N, N, N);
    // The bit is set on a record that has no value. It changes only the explanation, from missing
    // information to an undefined speed.
    v.records[kVexelUnbalance].status = 1u << 7;
    m.Point(1, "P1", 0, v);
    EXPECT_EQ(m.Report(), "Machine Name: Fan\n" + kHead + "   " + kGood + "\n" + kSpeedNotDefined + kBearings + kAllGood);
}

// Valid zeros become 1.23e-4 in the display form: no fallback text, no fault.
TEST_F(VexelReport, ValidZerosAreNotMissingInfo) {
    VexelValues v = Values(1, 0, 0, 0, 0, 0);
    // Values passed 1 for the condition, so this loop makes that record a measured zero as well.
    for (auto& r : v.records) r.live = 0.0;
    Machine z;
    // An empty machine name drops the whole name line, not just the name.
    z.in.machineName.clear();
    z.Point(1, "P1", 0, v);
    EXPECT_EQ(z.Report(), kHead + "   " + kGood + "\n" + kBearings + kAllGood);
}

// Fault combinations; W = 10, D = 20 on every record (nearWarning 8). Points:
// 1 "Motor/DE" radial, 2 "Motor/NDE" axial, 3 "Fan/DE" direction not defined.
struct FaultCase {
    const char* name;
    double u, l, m, o;
    // There is no point for the other fault, whose advice names none; its record keeps point 1
    // from Values.
    uint32_t uPoint, lPoint, mPoint;
    std::string faults;  // the fault lines expected after the heading; empty: no heading
};

// The advice must bring its own warning or danger sentence, because this function does not derive
// it from the severity.
std::string Line(const std::string& fault, const std::string& severity, const std::string& advice) {
    return "   " + fault + " - " + severity + " " + advice + "\n";
}

// The three severities used in the table: 9 is near the warning limit, 10 just at it and 20 just
// at the danger limit.
const std::string kSevNearWarn = "The severity is approaching the warning limit.";
const std::string kSevWarn = "The severity has slightly exceeded the warning limit.";
const std::string kSevDanger = "The severity has slightly exceeded the danger limit.";
const std::string kUnbAdvice = "We recommend trying to balance the rotor at point ";
const std::string kAlignAdvice = "We recommend trying to align the machine axis at point ";
const std::string kLooseAdvice =
    "We recommend measuring vibrations at velocity on the mounting bolts. If any value is significantly higher, the "
    "bolt may be loose - we recommend tightening it.";
const std::string kDirAdvice = "Missing direction definition(radial, axial)) on measurement points. We advise defining it.";
const std::string kOtherAdvice = "We recommend performing further spectrum analysis or a consultation with a specialist.";

TEST_F(VexelReport, FaultCombinations) {
    // A fault counts from 8 upwards, and faults that are combined share one line judged on the
    // largest of them: 9, 9.5 and 10 together are rated as 10. Point 3 has no direction, so a
    // misalignment or looseness value from there cannot be told apart and gets the text about the
    // missing definition.
    const FaultCase cases[] = {
        {"unbalance only", 10, 1, 1, 0, 1, 1, 1,
         Line("Unbalance", kSevWarn, kUnbAdvice + "Motor/DE." + kWarnAdvice)},
        {"misalignment only", 1, 1, 9, 0, 1, 1, 2, Line("Misalignment", kSevNearWarn, kAlignAdvice + "Motor/NDE and then performing a new measurement.")},
        {"looseness only", 1, 20, 1, 0, 1, 1, 1, Line("Looseness", kSevDanger, kLooseAdvice + kDangerAdvice)},
        // L not detected (below 8); U and M within 25 %: judged on U.
        {"unbalance and misalignment", 10, 7.9, 9, 0, 1, 1, 2,
         Line("Unbalance and misalignment", kSevWarn,
              kAlignAdvice + "Motor/NDE and then performing a new measurement." + kWarnAdvice)},
        // W = 8 in the Part's example is scaled here: M stops the walk (1.25 x 7.9 < 10).
        {"unbalance and looseness", 10, 9.5, 7.9, 0, 1, 2, 1,
         Line("Unbalance and looseness", kSevWarn,
              "First, we recommend measuring the vibrations at velocity on the mounting bolts. If any value is "
              "significantly higher, the bolt may be loose - we recommend tightening it. If all values are similar, "
              "we recommend trying to balance the rotor at point Motor/DE." + kWarnAdvice)},
        {"misalignment and looseness", 1, 9, 10, 0, 1, 1, 2,
         Line("Misalignment and looseness", kSevWarn,
              "First, measure the vibrations at velocity on the mounting bolts. If any value is significantly higher, "
              "the bolt is loose - tighten it. If all values are similar, We recommend trying to align the machine "
              "axis at point Motor/NDE and then performing a new measurement." + kWarnAdvice)},
        {"misalignment and looseness, direction undefined", 1, 9, 10, 0, 1, 3, 2,
         Line("Misalignment or looseness (measurement direction not defined)", kSevWarn, kDirAdvice + kWarnAdvice)},
        {"all three", 9, 9.5, 10, 0, 1, 1, 2,
         Line("Unbalance, misalignment and looseness", kSevWarn,
              "First, we recommend measuring the vibrations at velocity on the mounting bolts. If any value is "
              "significantly higher, the bolt may loose - we recommend tightening it. If all values are similar, we "
              "recommend trying to align the machine axis at point Motor/NDE and then performing a new measurement." +
                  kWarnAdvice)},
        {"all three, direction undefined", 10, 9.5, 9, 0, 1, 1, 3,
         Line("Unbalance and misalignment or looseness (measurement direction not defined)", kSevWarn,
              kDirAdvice + kWarnAdvice)},
        // Other fault larger than the combined entry: it comes first.
        {"other fault first", 9, 1, 1, 20, 1, 1, 1,
         Line("Other fault (e.g., gear teeth, cavitation, etc.)", kSevDanger, kOtherAdvice + kDangerAdvice) +
             Line("Unbalance", kSevNearWarn, kUnbAdvice + "Motor/DE.")},
        // Equal values: the combined entry stays first.
        {"other fault equal", 9, 1, 1, 9, 1, 1, 1,
         Line("Unbalance", kSevNearWarn, kUnbAdvice + "Motor/DE.") +
             Line("Other fault (e.g., gear teeth, cavitation, etc.)", kSevNearWarn, kOtherAdvice)},
        // Unknown point id: empty name.
        {"unknown point", 10, 1, 1, 0, 7, 1, 1, Line("Unbalance", kSevWarn, kUnbAdvice + "." + kWarnAdvice)},
        {"nothing detected", 7, 7, 7, 7, 1, 1, 1, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        VexelAnalyzerInput in;
        // The input is filled directly instead of through AddPoint, so each fault can name its own
        // point. The points map stays empty, and the expected text accordingly has no bearing
        // section.
        in.pointInfo[1] = {"Motor/DE", kDirectionRadial};
        in.pointInfo[2] = {"Motor/NDE", kDirectionAxial};
        in.pointInfo[3] = {"Fan/DE", kDirectionNotDefined};
        VexelValues v = Values(1, 0, c.u, c.l, c.m, c.o);
        v.records[kVexelUnbalance].pointId = c.uPoint;
        v.records[kVexelLooseness].pointId = c.lPoint;
        v.records[kVexelMisalignment].pointId = c.mPoint;
        in.machineValues = v;
        in.Prepare();
        // With nothing detected, the heading must go as well as the lines.
        const std::string expected = kHead + "   " + kGood + "\n" + (c.faults.empty() ? "" : kFaults + c.faults);
        EXPECT_EQ(VexelAnalyzerInterpreter(&in).GetReport(), expected);
    }
}

TEST_F(VexelReport, MachineValuesAreTheWorstOverPointsAndSameIdsShareAnEntry) {
    Machine m;
    // Unbalance is 9 at point 1 and 10 at point 2. The machine takes the 10 together with its
    // point id, so the advice names Motor/NDE and the severity is that of 10.
    m.Point(1, "Motor/DE", kDirectionRadial, Values(1, 0, 9, 0, 0, 0, 1));
    m.Point(2, "Motor/NDE", kDirectionAxial, Values(1, 0, 10, 0, 0, 0, 2));
    // Same id again: the later name wins, the worse values stay.
    m.Point(1, "Motor/DE2", kDirectionRadial, Values(1, 0, 3, 0, 0, 0, 1));
    EXPECT_EQ(m.in.points.size(), 2u);
    EXPECT_EQ(m.in.pointInfo[1].name, "Motor/DE2");
    // The second call for id 1 brought only 3, which must not replace the 9.
    EXPECT_EQ(m.in.points[1].records[kVexelUnbalance].live, 9);
    EXPECT_EQ(m.Report(), "Machine Name: Fan\n" + kHead + "   " + kGood + "\n" + kFaults +
                              Line("Unbalance", kSevWarn, kUnbAdvice + "Motor/NDE." + kWarnAdvice) + kBearings + kAllGood);
}

TEST_F(VexelReport, BearingCounts) {
    const std::string many =
        "   A worsened condition is found on many bearings. This may not be true. It is possible that you have set the "
        "Warning and Danger limits too low. We recommend checking the bearing conditions using demodulated spectra. "
        "If you do not find any higher amplitudes at the fault frequencies, it is possible that the limits for these "
        "bearings are set too low.\n";
    const std::string near = "The bearing's condition is approaching the warning limit.";
    const std::string danger = "The bearing's condition has slightly exceeded the danger limit.";
    // Of four bearings, two bad ones get just their own lines, while three also bring the remark
    // about limits set too low.
    for (int bad : {0, 2, 3}) {
        SCOPED_TRACE(bad);
        Machine m;
        m.in.machineName.clear();
        std::string lines;
        for (uint32_t id = 1; id <= 4; ++id) {
            // For bad = 2 the values are 20, 8, 7.99 and 7.99: the first is at the danger limit,
            // the second exactly at near-warning, and the others just below it get no line.
            const double b = id <= static_cast<uint32_t>(bad) ? (id == 1 ? 20.0 : 8.0) : 7.99;
            m.Point(id, "P" + std::to_string(id), kDirectionRadial, Values(1, b, N, N, N, N, id));
            if (id <= static_cast<uint32_t>(bad))
                lines += "   P" + std::to_string(id) + " - " + (id == 1 ? danger + kDangerAdvice : near) + "\n";
        }
        std::string expected = kHead + "   " + kGood + "\n" + kReasonMissing + kBearings;
        // The all-clear and the lines for single bearings exclude each other; the general remark
        // comes after the lines.
        expected += bad == 0 ? kAllGood : lines;
        if (bad >= 3) expected += many;
        EXPECT_EQ(m.Report(), expected);
    }
}

// The all-clear only where bearings have values: with none anywhere the
// report says that their condition is not known. Three points, W = 10 and
// D = 20 on each (nearWarning 8); a bearing record without a value is one
// that is not valid, holds none, or carries status bit 23 or 24.
TEST_F(VexelReport, BearingsWithoutValuesGetNoAllClear) {
    const std::string unknown = "   Some information is missing. The bearings' condition cannot be determined.\n";
    struct Bearing {
        double live;
        bool valid;
        uint32_t status;
    };
    // The last two hold 5, a good value by its size. If the valid flag or the status bit were
    // ignored, the report would wrongly give the all-clear.
    const Bearing none{N, true, 0}, notValid{5, false, 0}, hidden{5, true, 1u << 23};
    const struct {
        const char* name;
        Bearing b[3];
        std::string section;
    } cases[] = {
        {"no value at any point", {none, notValid, hidden}, unknown},
        {"no value at any point, bit 24", {none, none, {9, true, 1u << 24}}, unknown},
        {"one value, low", {none, {3, true, 0}, notValid}, kAllGood},
        {"a measured zero is a value", {none, {0, true, 0}, none}, kAllGood},
        {"all values low", {{7.99, true, 0}, {1, true, 0}, {0.5, true, 0}}, kAllGood},
        {"one at near-warning", {none, {8, true, 0}, {1, true, 0}},
         "   P2 - The bearing's condition is approaching the warning limit.\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Machine m;
        m.in.machineName.clear();
        for (uint32_t id = 1; id <= 3; ++id) {
            // Ids start at 1 and the array at 0. The fault values are absent at each point, hence
            // kReasonMissing in every expected text.
            VexelValues v = Values(1, c.b[id - 1].live, N, N, N, N, id);
            v.records[kVexelBearing].valid = c.b[id - 1].valid;
            v.records[kVexelBearing].status = c.b[id - 1].status;
            m.Point(id, "P" + std::to_string(id), kDirectionRadial, v);
        }
        EXPECT_EQ(m.Report(), kHead + "   " + kGood + "\n" + kReasonMissing + kBearings + c.section);
    }
}

TEST_F(VexelReport, FollowsTheActiveLanguage) {
    k2200::texts::Advisor.MechanicalConditionOfMachine = "Mechanischer Zustand";
    VexelAnalyzerInput empty;
    // The 22 characters are the 20 of the new heading plus the colon and line end, which the
    // interpreter adds itself. The text is looked up when the report is made, so a change of
    // language needs no new input.
    EXPECT_EQ(VexelAnalyzerInterpreter(&empty).GetReport().substr(0, 22), "Mechanischer Zustand:\n");
}

}  // namespace
