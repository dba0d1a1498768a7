// Typed speeds and line frequencies against their limits after a unit
// conversion, and the candidate peaks of a detection spectrum.
#include "graphs/entry/SpeedEntry.h"

#include <deque>

#include "core/buffers/CellWrapper.h"
#include "core/buffers/DataBuffer.h"
#include "core/cells/DataCellTypeParam.h"
#include "core/records/MeasHeader.h"
#include "core/texts/SpeedDetectionSection.h"
#include "core/texts/MessagesSection.h"
#include "core/units/UnitTable.h"
#include "graphs/entry/SmartEntry.h"
#include "processing/peaks/SpeedCandidates.h"
#include "settings/instrument/Instrument.h"
#include "settings/instrument/SourceSlot.h"
#include "settings/store/InstrumentGlobals.h"
#include "tests/graphs/panels/PanelFixture.h"
#include "ui/dialogs/NotifyWnd.h"
#include "ui/utils/WindowHelpers.h"

#include <gtest/gtest.h>

namespace {

// Answers from queues, one entry for each question. An empty queue acts as a cancelled dialog, so
// code that asks again until it is satisfied comes to an end even when it asks more often than the
// test planned.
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
        // Copied before pop_front, which destroys the element that front refers to.
        auto a = answers.front();
        answers.pop_front();
        return a;
    }
    void ShowError(const std::string& t, const std::string& text) override {
        errorTitles.push_back(t);
        errors.push_back(text);
    }
    std::optional<int> Select(const std::string&, const std::vector<std::string>& items, int) override {
        // Recorded before the queue is looked at, so a test can inspect the list even when the
        // choice is a cancel.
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

// The limit for rotation is 50000 Hz, checked after conversion: 3000000 RPM / 60 is exactly 50000
// and passes, 3600000 RPM is 60000 Hz and fails. Linear speeds have their own limit of 1000 m/s.
// The sign is dropped, so "-1500" gives 1500, and a number without a unit is accepted.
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
        // A rejected number is still handed back, as 50000.1 shows. The value is compared where
        // the table gives one; "abc" holds no number.
        if (c.value) {
            EXPECT_DOUBLE_EQ(r.value, c.value) << c.text;
        }
    }
    const auto rpm = RunningSpeedEntry::CheckTypedValue("3600000", kRevPerMin, "Speed", "Enter linear speed");
    // The limit is quoted in the unit that was typed, 3000000 RPM rather than 50000 Hz.
    EXPECT_EQ(rpm.message, "Speed: " + k2200::texts::Messages.MustBeLessOrEq + " 3000000 RPM");
    const auto linear = RunningSpeedEntry::CheckTypedValue("1001", kMetresPerSecond, "Linear speed", "Enter linear speed");
    // rfind with position 0 tests for a prefix. A linear speed is reported under the last
    // argument, whereas the rotation speed above is reported under the third.
    EXPECT_EQ(linear.message.rfind("Enter linear speed: ", 0), 0u);
}

TEST(SpeedEntryLimits, EnterValueAsksAgainUntilAccepted) {
    SequenceDialogs dialogs;
    smart::EntryDialogs* previous = smart::SetDialogs(&dialogs);
    InstrumentGlobals& g = InstrumentGlobals::Global();
    // The globals outlive this test, so the unit and the dialogs are put back at the end;
    // otherwise later tests would type in RPM or call a destroyed object.
    const int32_t oldUnit = g.speedUnit;
    g.speedUnit = k2200::kUnitRpm;
    // The first answer is above 3000000 RPM and brings one error and a second question. The second
    // is accepted and stored without its sign, in the unit set in the globals.
    dialogs.answers = {"3600000", "-1480"};
    k2200::ValueWithUnit v;
    EXPECT_TRUE(RunningSpeedEntry::EnterValue(true, false, v, true));
    EXPECT_EQ(dialogs.errors.size(), 1u);
    EXPECT_DOUBLE_EQ(v.Value(), 1480);
    EXPECT_EQ(v.Unit(), kRevPerMin);
    EXPECT_FALSE(dialogs.hint.empty()); // the tacho warning
    // A cancel returns false and leaves the caller's value as it was.
    dialogs.answers = {std::nullopt};
    k2200::ValueWithUnit unchanged(5, kHertz);
    EXPECT_FALSE(RunningSpeedEntry::EnterValue(false, false, unchanged, false));
    EXPECT_DOUBLE_EQ(unchanged.Value(), 5);
    g.speedUnit = oldUnit;
    smart::SetDialogs(previous);
}

TEST(SpeedCandidatesTest, PeaksAboveFivePercentOfTheMaximum) {
    std::vector<double> spectrum(200, 0.001);
    // Half the height on both neighbours makes the peak symmetric, so an estimate between the
    // lines still falls on the line itself. The line must have a neighbour on either side within
    // the 200 lines.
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
    // Two lines are too few for a peak, and a null spectrum is taken as having none; both give an
    // empty result.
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
    // The record points into the local spectrum and does not hold the values, and the copies made
    // from it below share that pointer. The vector must therefore stay unchanged until the last
    // Evaluate.
    RunningSpeedEntry::DetectionRecord spec;
    spec.present = true;
    spec.isSpectrum = true;
    spec.values = spectrum.data();
    spec.count = 200;
    spec.lineSpacing = 0.5;
    RunningSpeedEntry::DetectionRecord measuredSpeed;
    measuredSpeed.present = true;
    measuredSpeed.headerSpeed = 24.5;
    // This record and the flagged one keep the usable spectrum with both peaks. That they still
    // lead to an error and a typed value shows that the flags are looked at before the candidates.
    RunningSpeedEntry::DetectionRecord lowSpeed = spec;
    lowSpeed.statusFlags = static_cast<int32_t>(k2200::MS_LOW_SPEED);
    RunningSpeedEntry::DetectionRecord flagged = spec;
    flagged.statusFlags = 1;
    RunningSpeedEntry::DetectionRecord staticZero;
    staticZero.present = true;
    staticZero.isStatic = true;

    // choice is a row of the candidate list: row 1 is the second peak, 60 * 0.5 = 30 Hz, and row
    // 2, just after the two candidates, is the manual entry. errors counts the messages shown
    // before a value is typed, and measured is true only for the speed read from the header.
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
        // No reading came: said, then typed with the tacho warning; nothing typed, nothing taken.
        {"no record", {}, std::nullopt, std::nullopt, false, false, 0, 1, true},
        {"no record, typed", {}, std::nullopt, "1200", true, false, 1200, 1, true},
        {"measured header speed", measuredSpeed, std::nullopt, std::nullopt, true, true, 24.5, 0, false},
        {"second candidate", spec, 1, std::nullopt, true, false, 30.0, 0, false},
        {"list cancelled", spec, std::nullopt, std::nullopt, false, false, 0, 0, false},
        {"manual entry from the list", spec, 2, "1500", true, false, 1500, 0, true},
        {"low speed", lowSpeed, std::nullopt, "900", true, false, 900, 1, false},
        {"static without speed", staticZero, std::nullopt, "900", true, false, 900, 1, false},
        {"status flags", flagged, std::nullopt, "700", true, false, 700, 1, true},
    };
    for (const auto& c : cases) {
        // A fresh object empties the queues and the records, so an answer that one case did not
        // use cannot reach the next.
        dialogs = SequenceDialogs();
        dialogs.choices = {c.choice};
        dialogs.answers = {c.typed};
        k2200::ValueWithUnit value;
        // Starts as the opposite of the expected value, so the comparison below fails if Evaluate
        // does not write it.
        bool measured = !c.measured;
        EXPECT_EQ(RunningSpeedEntry::Evaluate(true, false, c.record, value, measured), c.result) << c.name;
        if (!c.result) continue;
        EXPECT_EQ(measured, c.measured) << c.name;
        EXPECT_NEAR(value.Value(), c.value, 0.01) << c.name;
        EXPECT_EQ(dialogs.errors.size(), c.errors) << c.name;
        // Without typed text the hint may be empty just because no text dialog was opened, so it
        // is compared only where one was answered.
        if (c.typed) {
            EXPECT_EQ(!dialogs.hint.empty(), c.warningHint) << c.name;
        }
    }
    // The list shows both candidates and the manual entry last.
    dialogs = SequenceDialogs();
    k2200::ValueWithUnit v;
    bool m = false;
    // The queues are empty, so the list is cancelled; the dialog has noted its items by then. Two
    // candidates and the manual entry make three.
    RunningSpeedEntry::Evaluate(true, false, spec, v, m);
    ASSERT_EQ(dialogs.listed.size(), 3u);
    EXPECT_EQ(dialogs.listed.back(), "Manual Entry");
    g.speedUnit = oldUnit;
    smart::SetDialogs(previous);
}

namespace {

using k2200::DataType;
using k2200::texts::SpeedDetection;

// Inputs of one board: 0 a current clamp (A), 1 a displacement probe (um),
// 2 an accelerometer (g, integrated to velocity), 3 a velocity sensor (mm/s).
class SpeedDetectionTest : public paneltest::PanelTest {
protected:
    void SetUp() override {
        PanelTest::SetUp();
        utils::SetMainWindow(&top);
        previous = smart::SetDialogs(&dialogs);
        Instrument& inst = Instrument::Global();
        inst.InitCnt(1, 1);
        auto& sensors = inst.GetSlot(0)->settings.sensors;
        // The units steer the choice of the input: velocity and acceleration count as vibration,
        // displacement comes second, and a current input gives no speed spectrum.
        sensors[0].unit = k2200::kAmpere;
        sensors[1].unit = k2200::kUm;
        sensors[2].unit = k2200::kG;
        sensors[3].unit = k2200::kMmPerS;
    }
    void TearDown() override {
        Instrument::Global().ReleaseSlots();
        smart::SetDialogs(previous);
        utils::SetMainWindow(nullptr);
        PanelTest::TearDown();
    }
    // A measurement of the type on the channel; a current analysis with its
    // fixed speed and line frequency (0 or less: detect).
    k2200::DataBuffer* Meas(DataType type, uint8_t channel, float fixedSpeed = -1, float fixedLine = -1) {
        k2200::DataCellTypeParam p = k2200::DataCellTypeParam::Default();
        p.SetType(type, 0, true);
        p.SetChannel1(&channel);
        // Member gives null for a type that has no such parameters, so for the other types the two
        // fixed values have no effect.
        if (auto* m = p.Member<k2200::McsaParams>()) {
            m->threephase = false;
            m->speedFreq = fixedSpeed;
            m->lineFreq = fixedLine;
        }
        // The cells are numbered from 10 by their place in held, which keeps the numbers distinct
        // while the vector only grows.
        held.push_back(std::make_unique<k2200::CellWrapper>(p, static_cast<int>(held.size()) + 10));
        // The wrapper in held keeps the buffer, so the pointer is good until held is cleared.
        // Growth of the vector moves the unique_ptrs, not the wrappers.
        return held.back()->GetBuffer();
    }
    // Gives null for a missing cell or a cell without a buffer, so callers check the cell before
    // they dereference the result.
    static const k2200::DataCellTypeParam* Params(const k2200::CellWrapper* cell) {
        return cell && cell->GetBuffer() ? &cell->GetBuffer()->CellParams() : nullptr;
    }

    SequenceDialogs dialogs;
    smart::EntryDialogs* previous = nullptr;
    std::vector<std::unique_ptr<k2200::CellWrapper>> held;
};

} // namespace

TEST_F(SpeedDetectionTest, PrepareDecidesWhatIsDetected) {
    struct Case {
        const char* name;
        std::vector<std::pair<DataType, uint8_t>> meas;
        bool askAlways;
        k2200::ValueWithUnit given;
        // An empty source changes nothing. {2, false} means the speed comes from there and no
        // detection is set up, while {2, true} has it detected all the same.
        SpeedDetectionSettings source;
        bool speedCell;
        int channel; // of the speed spectrum
        float fmin;
        bool velocity; // else the displacement unit
        size_t errors;
    };
    // For spectra the choice is made among the inputs of the measurements: with inputs 3 and 2 the
    // lower one, 2, wins whatever their order, and input 0 alone gives an error although the board
    // has vibration inputs. The Korim cell sits on current input 0 and still gets input 2, so
    // there the whole board is searched. It also needs a speed without askAlways.
    const Case cases[] = {
        {"velocity sensor", {{DataType::Spec, 3}}, true, {}, {}, true, 3, 0, true, 0},
        {"integrated accelerometer starts at 1 Hz", {{DataType::Spec, 2}}, true, {}, {}, true, 2, 1, true, 0},
        {"lowest vibration input of all", {{DataType::Spec, 3}, {DataType::Spec, 2}}, true, {}, {}, true, 2, 1, true, 0},
        {"displacement when no vibration", {{DataType::Spec, 0}, {DataType::Spec, 1}}, true, {}, {}, true, 1, 0, false, 0},
        {"no usable input: improper sensor", {{DataType::Spec, 0}}, true, {}, {}, false, 0, 0, true, 1},
        {"not asked", {{DataType::Spec, 3}}, false, {}, {}, false, 0, 0, true, 0},
        {"a given speed in Hz", {{DataType::Spec, 3}}, true, {25, kHertz}, {}, false, 0, 0, true, 0},
        {"a source gives it", {{DataType::Spec, 3}}, true, {}, {2, false}, false, 0, 0, true, 0},
        {"a source, asked anyway", {{DataType::Spec, 3}}, true, {}, {2, true}, true, 3, 0, true, 0},
        {"fault-source cell on a current input", {{DataType::Korim, 0}}, false, {}, {}, true, 2, 1, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        dialogs = SequenceDialogs();
        // The entry and the pointer list of the previous pass are already gone, so nothing refers
        // to these buffers any more. The numbering in Meas starts again at 10.
        held.clear();
        RunningSpeedEntry::Measurements meas;
        for (auto [type, ch] : c.meas) meas.push_back(Meas(type, ch));
        RunningSpeedEntry entry;
        entry.Prepare(meas, c.askAlways, false, false, c.given, c.source);
        EXPECT_EQ(dialogs.errors.size(), c.errors);
        if (c.errors) {
            EXPECT_EQ(dialogs.errorTitles[0], SpeedDetection.SpeedCouldNotBeDetected);
            EXPECT_EQ(dialogs.errors[0], SpeedDetection.ImproperSensor);
        }
        EXPECT_EQ(entry.LineFrequencyCell(), nullptr);
        RunningSpeedEntry::Measurements cells;
        entry.GetCells(cells);
        ASSERT_EQ(cells.size(), c.speedCell ? 1u : 0u);
        // The window is there exactly when there is a cell to measure.
        ASSERT_EQ(entry.NotifyWindow() != nullptr, c.speedCell);
        if (!c.speedCell) {
            // Nothing to measure: valid unless a needed value is missing.
            EXPECT_EQ(entry.AllValid(), !entry.SpeedNeeded());
            continue;
        }
        EXPECT_EQ(entry.NotifyWindow()->Text(), SpeedDetection.SpeedDetection);
        const k2200::DataCellTypeParam& d = cells[0]->CellParams();
        EXPECT_EQ(d.GetEffectiveType(), DataType::Spec);
        // Seeded with values that no case expects, so a getter that reports success without
        // writing is noticed.
        uint8_t ch = 99;
        int32_t lines = 0;
        float fmin = -1, fmax = 0;
        k2200::Unit unit;
        EXPECT_TRUE(d.GetChannel1(ch) && d.GetLines(lines) && d.GetFmin(fmin) && d.GetFmax(fmax) && d.GetUnit(unit));
        EXPECT_EQ(ch, c.channel);
        EXPECT_EQ(lines, 800);
        EXPECT_EQ(fmin, c.fmin);
        EXPECT_EQ(fmax, 800);
        EXPECT_EQ(unit, c.velocity ? Instrument::Global().GetVelocityUnit() : Instrument::Global().GetDisplacementUnit());
        EXPECT_FALSE(entry.AllValid()); // until the detection has a value
    }
}

TEST_F(SpeedDetectionTest, CurrentAnalysisDetectsBothOrNeither) {
    {
        RunningSpeedEntry entry;
        // Both fixed values default to -1, so speed and line frequency are to be detected even
        // though askAlways is false. The speed cell is of type Speed here, not a spectrum as for
        // the vibration measurements.
        entry.Prepare({Meas(DataType::Mcsa, 0)}, false, false, false, {}, {});
        EXPECT_TRUE(entry.NeedsSpeedAndLineFrequency());
        ASSERT_NE(entry.SpeedCell(), nullptr);
        EXPECT_EQ(Params(entry.SpeedCell())->GetEffectiveType(), DataType::Speed);
        ASSERT_NE(entry.LineFrequencyCell(), nullptr);
        const k2200::DataCellTypeParam& line = *Params(entry.LineFrequencyCell());
        uint8_t ch = 99;
        k2200::Unit unit;
        EXPECT_TRUE(line.GetChannel1(ch) && line.GetUnit(unit));
        // The line frequency is measured on the analysis's own current input and in its unit, not
        // on a vibration input.
        EXPECT_EQ(ch, 0);
        EXPECT_EQ(unit, k2200::Unit(k2200::kUnitAmpere, k2200::kNoPrefix));
        RunningSpeedEntry::Measurements cells;
        entry.GetCells(cells);
        ASSERT_EQ(cells.size(), 2u);
        EXPECT_EQ(cells[0], entry.SpeedCell()->GetBuffer()); // the speed first
        ASSERT_NE(entry.NotifyWindow(), nullptr);
        EXPECT_EQ(entry.NotifyWindow()->Text(), SpeedDetection.LineFreqAndSpeedDetection);
    }
    {
        // Fixed speed, line frequency to detect: only the line frequency.
        RunningSpeedEntry entry;
        // A fixed speed of 24.5 is above 0, so no speed cell is made, and the text of the window
        // names the line frequency alone.
        entry.Prepare({Meas(DataType::Mcsa, 0, 24.5f, -1)}, false, false, false, {}, {});
        EXPECT_EQ(entry.SpeedCell(), nullptr);
        ASSERT_NE(entry.NotifyWindow(), nullptr);
        EXPECT_EQ(entry.NotifyWindow()->Text(), SpeedDetection.LineFreqDetection);
    }
    {
        // A line-frequency input that does not exist drops both cells.
        dialogs = SequenceDialogs();
        RunningSpeedEntry entry;
        // The board is set up with inputs 0 to 3, so 9 finds none. The speed alone could have been
        // measured, but the analysis needs both values: no cell is kept, one error is shown and
        // the entry stays invalid.
        entry.Prepare({Meas(DataType::Mcsa, 9)}, false, false, false, {}, {});
        EXPECT_EQ(entry.SpeedCell(), nullptr);
        EXPECT_EQ(entry.LineFrequencyCell(), nullptr);
        EXPECT_EQ(entry.NotifyWindow(), nullptr);
        ASSERT_EQ(dialogs.errorTitles.size(), 1u);
        EXPECT_EQ(dialogs.errorTitles[0], SpeedDetection.LineFreqCouldNotBeDetected);
        EXPECT_EQ(dialogs.errors[0], SpeedDetection.ImproperSensor);
        EXPECT_FALSE(entry.AllValid());
    }
}

TEST_F(SpeedDetectionTest, TypeOnlyAsksAtOnce) {
    InstrumentGlobals& g = InstrumentGlobals::Global();
    const int32_t oldUnit = g.speedUnit;
    g.speedUnit = k2200::kUnitRpm;
    // The answer must be queued before Prepare, because in this mode the question is asked inside
    // Prepare and Finish just hands the result over.
    dialogs.answers = {"1500"};
    RunningSpeedEntry entry;
    entry.Prepare({Meas(DataType::Spec, 3)}, true, true, false, {}, {});
    EXPECT_EQ(entry.SpeedCell(), nullptr);
    EXPECT_EQ(entry.NotifyWindow(), nullptr);
    EXPECT_FALSE(dialogs.hint.empty()); // the tacho warning
    k2200::ValueWithUnit speed, line;
    // Seeded with true, so the false found after Finish must have been written by it.
    bool speedMeasured = true, lineMeasured = true;
    entry.Finish(speed, speedMeasured, line, lineMeasured);
    EXPECT_DOUBLE_EQ(speed.Value(), 1500);
    EXPECT_EQ(speed.Unit(), kRevPerMin);
    EXPECT_FALSE(speedMeasured);
    EXPECT_TRUE(entry.AllValid());
    // Cancelled: 0 Hz, or 0 m/s for a linear speed.
    dialogs = SequenceDialogs();
    // The new dialogs have no answers, so both calls are cancelled. Prepare on a used entry also
    // replaces the 1500 typed before; the result is a zero that carries a unit, not an empty
    // value.
    entry.Prepare({Meas(DataType::Spec, 3)}, true, true, true, {}, {});
    EXPECT_EQ(entry.SpeedValue(), k2200::ValueWithUnit(0, kMetresPerSecond));
    entry.Prepare({Meas(DataType::Spec, 3)}, true, true, false, {}, {});
    EXPECT_EQ(entry.SpeedValue(), k2200::ValueWithUnit(0, kHertz));
    g.speedUnit = oldUnit;
}

TEST_F(SpeedDetectionTest, FinishPicksAPeakOfTheMeasuredSpectrum) {
    RunningSpeedEntry entry;
    entry.Prepare({Meas(DataType::Spec, 3)}, true, false, false, {}, {});
    ASSERT_NE(entry.SpeedCell(), nullptr);
    k2200::DataBuffer* b = entry.SpeedCell()->GetBuffer();
    // Before the engine stored a record the detection has no value.
    k2200::ValueWithUnit speed, line;
    bool speedMeasured = false, lineMeasured = false;
    // A choice is waiting, yet the speed comes back without a unit and the entry stays invalid,
    // because there is no record to take candidates from.
    dialogs.choices = {0};
    entry.Finish(speed, speedMeasured, line, lineMeasured);
    EXPECT_FALSE(speed.HasUnit());
    EXPECT_FALSE(entry.AllValid());

    const std::vector<double> spectrum = TwoPeaks();
    // The buffer needs room for all 200 values before the copy, and the values must be in place
    // before StoreRecord, which takes their count from the header.
    b->Allocate(static_cast<uint32_t>(spectrum.size()));
    ASSERT_NE(b->GetData(), nullptr);
    std::copy(spectrum.begin(), spectrum.end(), b->GetData());
    k2200::MeasHeader h;
    h.valueCount = static_cast<uint32_t>(spectrum.size());
    b->StoreRecord(h, false, false);
    // Taken from the buffer, since the spacing follows from the settings of the detection cell and
    // need not be the 0.5 Hz that TwoPeaks is described with.
    const double spacing = b->GetLineSpacing();
    ASSERT_GT(spacing, 0);
    dialogs = SequenceDialogs();
    dialogs.choices = {1};
    entry.Finish(speed, speedMeasured, line, lineMeasured);
    ASSERT_EQ(dialogs.listed.size(), 3u); // two peaks and "Manual Entry"
    EXPECT_NEAR(speed.Value(), 60 * spacing, 1e-9);
    EXPECT_EQ(speed.Unit(), kHertz);
    EXPECT_FALSE(speedMeasured); // picked, not measured
    // No current analysis is present, so the line frequency is not needed: it stays without a unit
    // and does not keep AllValid from being true.
    EXPECT_FALSE(line.HasUnit());
    EXPECT_TRUE(entry.AllValid());
}

TEST_F(SpeedDetectionTest, DetectionFailedNamesWhatWasDetected) {
    struct Case {
        const char* name;
        k2200::DataBuffer* meas;
        bool askAlways;
        // Points to a text of the table or to the local empty string, which is declared before the
        // cases so that it outlives them.
        const std::string* title;
    };
    const std::string none;
    const Case cases[] = {
        {"speed", Meas(DataType::Spec, 3), true, &SpeedDetection.SpeedCouldNotBeDetected},
        {"both", Meas(DataType::Mcsa, 0), false, &SpeedDetection.SpeedAndLineFreqCouldNotBeDetected},
        {"line frequency", Meas(DataType::Mcsa, 0, 24.5f, -1), false, &SpeedDetection.LineFreqCouldNotBeDetected},
        {"nothing", Meas(DataType::Spec, 3), false, &none},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        dialogs = SequenceDialogs();
        RunningSpeedEntry entry;
        // The title depends on which cells Prepare set up, so the entry is prepared first. Prepare
        // itself raises no error for these inputs, which leaves the single error counted below to
        // ShowDetectionFailed.
        entry.Prepare({c.meas}, c.askAlways, false, false, {}, {});
        entry.ShowDetectionFailed({"first", "second"});
        ASSERT_EQ(dialogs.errorTitles.size(), 1u);
        EXPECT_EQ(dialogs.errorTitles[0], *c.title);
        // The lines are joined into one dialog. It appears even when nothing was to be detected,
        // then with an empty title.
        EXPECT_EQ(dialogs.errors[0], "first\nsecond");
    }
}
