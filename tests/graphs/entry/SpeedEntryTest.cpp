// Typed speeds and line frequencies against their limits after a unit
// conversion, and the candidate peaks of a detection spectrum.
#include "graphs/entry/SpeedEntry.h"

#include <deque>

#include "core/records/MeasHeader.h"
#include "core/texts/MessagesSection.h"
#include "core/units/UnitTable.h"
#include "graphs/entry/SmartEntry.h"
#include "processing/peaks/SpeedCandidates.h"
#include "settings/store/InstrumentGlobals.h"

#include <gtest/gtest.h>

namespace {

class SequenceDialogs : public smart::EntryDialogs {
public:
    std::deque<std::optional<std::string>> answers;
    std::deque<std::optional<int>> choices;
    std::vector<std::string> errors, errorTitles, listed;
    std::string title, hint;
    std::optional<std::string> TypeText(const std::string& t, const std::string&, int, int,
                                        const std::string& h) override {
        title = t;
        hint = h;
        if (answers.empty()) return std::nullopt;
        auto a = answers.front();
        answers.pop_front();
        return a;
    }
    void ShowError(const std::string& t, const std::string& text) override {
        errorTitles.push_back(t);
        errors.push_back(text);
    }
    std::optional<int> Select(const std::string&, const std::vector<std::string>& items, int) override {
        listed = items;
        if (choices.empty()) return std::nullopt;
        auto c = choices.front();
        choices.pop_front();
        return c;
    }
};

const k2200::Unit kHertz(k2200::kUnitHertz, k2200::kNoPrefix);
const k2200::Unit kRevPerMin(k2200::kUnitRpm, k2200::kNoPrefix);
const k2200::Unit kMetresPerSecond(k2200::kUnitMeterPerSecond, k2200::kNoPrefix);

} // namespace

TEST(SpeedEntryLimits, TypedValuesAgainstTheLimits) {
    const struct {
        const char* text;
        k2200::Unit unit;
        bool accepted;
        double value;
    } cases[] = {
        {"50000", kHertz, true, 50000}, {"50000.1", kHertz, false, 50000.1}, {"-1500", kRevPerMin, true, 1500},
        {"3000000", kRevPerMin, true, 3000000}, {"3600000", kRevPerMin, false, 3600000}, {"1000", kMetresPerSecond, true, 1000},
        {"1001", kMetresPerSecond, false, 1001}, {"abc", kHertz, false, 0}, {"7", k2200::Unit(), true, 7},
    };
    for (const auto& c : cases) {
        const auto r = RunningSpeedEntry::CheckTypedValue(c.text, c.unit, "Speed", "Enter linear speed");
        EXPECT_EQ(r.accepted, c.accepted) << c.text;
        if (c.value) {
            EXPECT_DOUBLE_EQ(r.value, c.value) << c.text;
        }
    }
    const auto rpm = RunningSpeedEntry::CheckTypedValue("3600000", kRevPerMin, "Speed", "Enter linear speed");
    EXPECT_EQ(rpm.message, "Speed: " + k2200::texts::Messages.MustBeLessOrEq + " 3000000 RPM");
    const auto linear = RunningSpeedEntry::CheckTypedValue("1001", kMetresPerSecond, "Linear speed", "Enter linear speed");
    EXPECT_EQ(linear.message.rfind("Enter linear speed: ", 0), 0u);
}

TEST(SpeedEntryLimits, EnterValueAsksAgainUntilAccepted) {
    SequenceDialogs dialogs;
    smart::EntryDialogs* previous = smart::SetDialogs(&dialogs);
    InstrumentGlobals& g = InstrumentGlobals::Global();
    const int32_t oldUnit = g.speedUnit;
    g.speedUnit = k2200::kUnitRpm;
    dialogs.answers = {"3600000", "-1480"};
    k2200::ValueWithUnit v;
    EXPECT_TRUE(RunningSpeedEntry::EnterValue(true, false, v, true));
    EXPECT_EQ(dialogs.errors.size(), 1u);
    EXPECT_DOUBLE_EQ(v.Value(), 1480);
    EXPECT_EQ(v.Unit(), kRevPerMin);
    EXPECT_FALSE(dialogs.hint.empty()); // the tacho warning
    dialogs.answers = {std::nullopt};
    k2200::ValueWithUnit unchanged(5, kHertz);
    EXPECT_FALSE(RunningSpeedEntry::EnterValue(false, false, unchanged, false));
    EXPECT_DOUBLE_EQ(unchanged.Value(), 5);
    g.speedUnit = oldUnit;
    smart::SetDialogs(previous);
}

TEST(SpeedCandidatesTest, PeaksAboveFivePercentOfTheMaximum) {
    std::vector<double> spectrum(200, 0.001);
    auto peak = [&](int line, double height) {
        spectrum[static_cast<size_t>(line - 1)] = height / 2;
        spectrum[static_cast<size_t>(line)] = height;
        spectrum[static_cast<size_t>(line + 1)] = height / 2;
    };
    peak(25, 1.0);
    peak(60, 0.6);
    peak(120, 0.02); // below 5 % of the maximum
    const std::vector<double> c = SpeedCandidates(spectrum.data(), 200, 0.5, 3, 0);
    ASSERT_EQ(c.size(), 2u);
    EXPECT_NEAR(c[0], 12.5, 0.01);
    EXPECT_NEAR(c[1], 30.0, 0.01);
    EXPECT_TRUE(SpeedCandidates(spectrum.data(), 2, 0.5, 3, 0).empty());
    EXPECT_TRUE(SpeedCandidates(nullptr, 200, 0.5, 3, 0).empty());
}

namespace {

// A spectrum of 0.5 Hz lines with peaks at 12.5 Hz and 30 Hz.
std::vector<double> TwoPeaks() {
    std::vector<double> spectrum(200, 0.001);
    for (auto [line, height] : {std::pair{25, 1.0}, std::pair{60, 0.6}}) {
        spectrum[static_cast<size_t>(line - 1)] = height / 2;
        spectrum[static_cast<size_t>(line)] = height;
        spectrum[static_cast<size_t>(line + 1)] = height / 2;
    }
    return spectrum;
}

} // namespace

TEST(SpeedEntryEvaluate, RecordsToValues) {
    SequenceDialogs dialogs;
    smart::EntryDialogs* previous = smart::SetDialogs(&dialogs);
    InstrumentGlobals& g = InstrumentGlobals::Global();
    const int32_t oldUnit = g.speedUnit;
    g.speedUnit = k2200::kUnitRpm;
    const std::vector<double> spectrum = TwoPeaks();
    RunningSpeedEntry::DetectionRecord spec;
    spec.present = true;
    spec.isSpectrum = true;
    spec.values = spectrum.data();
    spec.count = 200;
    spec.lineSpacing = 0.5;
    RunningSpeedEntry::DetectionRecord measuredSpeed;
    measuredSpeed.present = true;
    measuredSpeed.headerSpeed = 24.5;
    RunningSpeedEntry::DetectionRecord lowSpeed = spec;
    lowSpeed.statusFlags = static_cast<int32_t>(k2200::MS_LOW_SPEED);
    RunningSpeedEntry::DetectionRecord flagged = spec;
    flagged.statusFlags = 1;
    RunningSpeedEntry::DetectionRecord staticZero;
    staticZero.present = true;
    staticZero.isStatic = true;

    const struct {
        const char* name;
        RunningSpeedEntry::DetectionRecord record;
        std::optional<int> choice;
        std::optional<std::string> typed;
        bool result, measured;
        double value;
        size_t errors;
        bool warningHint;
    } cases[] = {
        {"no record", {}, std::nullopt, std::nullopt, false, false, 0, 0, false},
        {"measured header speed", measuredSpeed, std::nullopt, std::nullopt, true, true, 24.5, 0, false},
        {"second candidate", spec, 1, std::nullopt, true, false, 30.0, 0, false},
        {"list cancelled", spec, std::nullopt, std::nullopt, false, false, 0, 0, false},
        {"manual entry from the list", spec, 2, "1500", true, false, 1500, 0, true},
        {"low speed", lowSpeed, std::nullopt, "900", true, false, 900, 1, false},
        {"static without speed", staticZero, std::nullopt, "900", true, false, 900, 1, false},
        {"status flags", flagged, std::nullopt, "700", true, false, 700, 1, true},
    };
    for (const auto& c : cases) {
        dialogs = SequenceDialogs();
        dialogs.choices = {c.choice};
        dialogs.answers = {c.typed};
        k2200::ValueWithUnit value;
        bool measured = !c.measured;
        EXPECT_EQ(RunningSpeedEntry::Evaluate(true, false, c.record, value, measured), c.result) << c.name;
        if (!c.result) continue;
        EXPECT_EQ(measured, c.measured) << c.name;
        EXPECT_NEAR(value.Value(), c.value, 0.01) << c.name;
        EXPECT_EQ(dialogs.errors.size(), c.errors) << c.name;
        if (c.typed) {
            EXPECT_EQ(!dialogs.hint.empty(), c.warningHint) << c.name;
        }
    }
    // The list shows both candidates and the manual entry last.
    dialogs = SequenceDialogs();
    k2200::ValueWithUnit v;
    bool m = false;
    RunningSpeedEntry::Evaluate(true, false, spec, v, m);
    ASSERT_EQ(dialogs.listed.size(), 3u);
    EXPECT_EQ(dialogs.listed.back(), "Manual Entry");
    g.speedUnit = oldUnit;
    smart::SetDialogs(previous);
}
