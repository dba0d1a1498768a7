// The channel calibration screens over the simulated board: starting a
// calibration (the record read, non-default constants, the reference prompt,
// averages and delay), evaluations from stored readings (lines, warnings,
// prompts and the record bytes written), flagged constants that are never
// written, and the mode buttons.
#include "modules/calibration/CalibScreens.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/devices/QR7Device.h"
#include "modules/calibration/TestScreenSet.h"
#include "tests/modules/calibration/TestScreenSupport.h"
#include "tests/support/Eventually.h"
#include "ui/widgets/GuiResources.h"
#include "ui/widgets/MyButton.h"

namespace {

using calibration::FlashCalibRecord;
using calibration::TestScreenCalibAc;
using calibration::TestScreenCalibBat;
using calibration::TestScreenCalibDc;

// Every test starts with factory constants in the simulated flash. Without them CanStart would
// first ask about non-default constants, and both the expected prompts and the queued answers
// would be out of step.
class CalibScreensTest : public calibtest::ScreenFixture, public calibtest::FlashBoard {
protected:
    void SetUp() override {
        calibtest::ScreenFixture::SetUp();
        FlashCalibRecord factory;
        factory.SetDefaults();
        board->flash = factory.bytes;
    }
    // The set takes ownership; the returned pointer is valid only while the set holds the screen.
    template <class S>
    S* Make() {
        auto s = std::make_unique<S>(host);
        S* raw = s.get();
        set.Add(std::move(s));
        return raw;
    }
    // Gives channel i the value at index i and leaves channels beyond the list untouched. The
    // averages must reach the count the screen was set up for, 8 for AC and 32 for DC by default,
    // or the channel counts as unusable.
    void Feed(calibration::TestScreenMeas* s, const std::vector<double>& values, uint32_t averages) {
        for (size_t ch = 0; ch < values.size(); ++ch) calibtest::StoreReading(s->Buffer(int(ch)), values[ch], averages);
    }
    std::vector<std::string>& Shown() { return host.prompts.shown; }

    // Declared before the screen set, so the set and its screens are destroyed first, while the
    // settings still exist.
    calibtest::TestsSettings settings;
    calibration::TestScreenSet set{host};
};

TEST_F(CalibScreensTest, AcStartReadsTheRecordAndAsksForTheReference) {
    settings.Set("ac cal avgs", "4");
    settings.Set("ac cal meas delay", "3");
    TestScreenCalibAc* ac = Make<TestScreenCalibAc>();
    EXPECT_EQ(ac->refUnitText, "mV");
    host.prompts.answers = {true};
    ASSERT_TRUE(ac->CanStart());
    EXPECT_EQ(Shown(), std::vector<std::string>{"okcancel: SET 100 mV !!!"});
    EXPECT_EQ(*ac->Buffer(3)->CellParams().GetAvgNum(), 4u);
    EXPECT_EQ(QR7Device::GetMeasurementDelay(), 3.0);
    // The start keeps a full copy of the board's record, which is the base for the bytes written
    // after an evaluation.
    EXPECT_EQ(ac->record.bytes, board->flash);
    EXPECT_FALSE(ac->UseTrigger()) << "calibration runs free";

    Shown().clear();
    host.prompts.answers = {false};
    EXPECT_FALSE(ac->CanStart()) << "Cancel ends the start";
    // The measurement delay is static and outlives the fixture, so it is put back for the tests
    // that follow.
    QR7Device::SetMeasurementDelay(0);
}

TEST_F(CalibScreensTest, AcNonDefaultConstantsAnsweredNoLeaveTheBoardAlone) {
    FlashCalibRecord r = BoardRecord();
    // Channel indexes start at 0 while prompts count from 1, so gain 1 appears as AC 2. The
    // checksum is sealed after the change to keep the record consistent.
    r.SetAcGain(1, 1.25f);
    r.SealChecksum();
    board->flash = r.bytes;
    TestScreenCalibAc* ac = Make<TestScreenCalibAc>();
    host.prompts.answers = {false};
    EXPECT_FALSE(ac->CanStart());
    EXPECT_EQ(Shown(), std::vector<std::string>{
                           "yesno: AC calibration constants are not default!!!\nWrite defaults? | AC 2: cal = 1.25\n"});
    EXPECT_EQ(board->flash, r.bytes);

    Shown().clear();
    // Two answers are needed: one for writing the defaults and one for the reference prompt that
    // follows.
    host.prompts.answers = {true, true};
    EXPECT_TRUE(ac->CanStart());
    EXPECT_EQ(BoardRecord().AcGain(1), 1.0f) << "the defaults were written";
    EXPECT_EQ(Shown().back(), "okcancel: SET 100 mV !!!");
}

// The gain is the 100 mV reference divided by the reading: 50 gives 2, 80 gives 1.25 and 125 gives
// 0.8. Of these only 2 is far enough from 1 to earn a warning, which still does not prevent
// writing. With the internal monitor on, the fourth gain is shown as 100 / 90 = 1.11111 but stored
// as 1.
TEST_F(CalibScreensTest, AcEvaluationLinesWarningsAndTheWrittenBytes) {
    struct Case {
        bool monitor;
        std::vector<double> readings;
        std::vector<std::string> lines;
        std::vector<float> written;
    };
    const std::vector<Case> cases = {
        {false, {100, 50, 80, 125}, {"AC 1: 1 ", "AC 2: 2 WARNING", "AC 3: 1.25 ", "AC 4: 0.8 "}, {1, 2, 1.25f, 0.8f}},
        // The fourth input carries the internal readings: its gain stays 1.0.
        {true, {100, 100, 100, 90}, {"AC 1: 1 ", "AC 2: 1 ", "AC 3: 1 ", "AC 4: 1.11111 "}, {1, 1, 1, 1}},
    };
    for (const Case& c : cases) {
        host.internalMonitor = c.monitor;
        FlashCalibRecord factory;
        factory.SetDefaults();
        board->flash = factory.bytes;
        TestScreenCalibAc screen(host);
        screen.CreateScreen();
        host.prompts.answers = {true};
        ASSERT_TRUE(screen.CanStart());
        Feed(&screen, c.readings, 8);
        Shown().clear();
        host.prompts.answers = {true};
        // Calling this directly evaluates the stored readings without running a measurement. The
        // answer is queued just before it because CanStart has used up the earlier one.
        screen.OnStopped();
        std::string text;
        for (const std::string& l : c.lines) text += l + "\n";
        ASSERT_FALSE(Shown().empty());
        EXPECT_EQ(Shown().front(), "yesno: Write ac calibration constants? | " + text);
        EXPECT_EQ(Shown().back(), "notice end");
        EXPECT_EQ(screen.mode, 1) << "a verified write moves on to measuring";
        const FlashCalibRecord onBoard = BoardRecord();
        for (int ch = 0; ch < 4; ++ch) EXPECT_FLOAT_EQ(onBoard.AcGain(ch), c.written[size_t(ch)]) << ch;
        EXPECT_TRUE(onBoard.ChecksumMatches());
    }
}

// Zero, negative and NaN readings give no usable gain. One bad channel blocks the whole write,
// even though the other three are good.
TEST_F(CalibScreensTest, AcFlaggedGainIsNeverOfferedForWriting) {
    const std::vector<double> bad = {0.0, -3.0, std::nan("")};
    for (double reading : bad) {
        TestScreenCalibAc screen(host);
        screen.CreateScreen();
        host.prompts.answers = {true};
        ASSERT_TRUE(screen.CanStart());
        // Taken after CanStart, so the comparison below covers the evaluation alone.
        const auto before = board->flash;
        Feed(&screen, {100, reading, 100, 100}, 8);
        Shown().clear();
        host.prompts.answers = {true};
        screen.OnStopped();
        // A single entry proves that no write question was asked; the queued yes would otherwise
        // have let the write through.
        ASSERT_EQ(Shown().size(), 1u) << reading;
        // Only the start of the text is compared, which leaves open how the flagged value itself
        // is printed.
        EXPECT_EQ(Shown()[0].rfind("lines: Invalid calibration constant! | AC 1: 1  | AC 2: ", 0), 0u) << Shown()[0];
        EXPECT_EQ(board->flash, before) << reading;
        EXPECT_EQ(screen.mode, 0);
    }
}

TEST_F(CalibScreensTest, AnUnusableChannelEndsTheEvaluationWithoutAPrompt) {
    TestScreenCalibAc* ac = Make<TestScreenCalibAc>();
    host.prompts.answers = {true};
    ASSERT_TRUE(ac->CanStart());
    Feed(ac, {100, 100, 100, 100}, 8);
    // Replaces the full reading of channel 3 with one of 7 averages where 8 are required.
    // Evaluation stops there, so only the lines of channels 1 and 2 exist and OnStopped shows
    // nothing.
    calibtest::StoreReading(ac->Buffer(2), 100, 7); // channel 3 lacks an average
    Shown().clear();
    const calibration::CalibEvaluation e = ac->Evaluate();
    EXPECT_FALSE(e.complete);
    EXPECT_EQ(e.lines.size(), 2u);
    ac->OnStopped();
    EXPECT_TRUE(Shown().empty());
}

// With every input shorted the reading itself is the offset. One count is about 0.000735474 V and
// the fraction is cut off: -0.5 V is -679.8 counts, stored as -679, or 0xFD59 with the high byte
// first.
TEST_F(CalibScreensTest, DcOffsetsClampedAndStoredBigEndian) {
    settings.Set("dc cal meas delay", "2");
    TestScreenCalibDc* dc = Make<TestScreenCalibDc>();
    EXPECT_EQ(dc->refUnitText, "V");
    host.prompts.answers = {true};
    ASSERT_TRUE(dc->CanStart());
    EXPECT_EQ(Shown(), std::vector<std::string>{"okcancel: SHORT ALL DC CHANNELS !!!"});
    EXPECT_EQ(QR7Device::GetMeasurementDelay(), 2.0);
    EXPECT_EQ(*dc->Buffer(0)->CellParams().GetAvgNum(), 32u);

    Feed(dc, {-0.5, 1.2, 0.0, 30.0}, 32);
    Shown().clear();
    host.prompts.answers = {true};
    dc->OnStopped();
    ASSERT_FALSE(Shown().empty());
    EXPECT_EQ(Shown().front(), "yesno: Write dc offsets? | DC 1: -0.5 \nDC 2: 1.2 WARNING\nDC 3: 0 \nDC 4: 30 WARNING\n");
    EXPECT_EQ(dc->mode, 1);
    EXPECT_EQ(board->flash[66], 0xFD);
    EXPECT_EQ(board->flash[67], 0x59);
    const FlashCalibRecord onBoard = BoardRecord();
    // 1.2 V is 1631.6 counts, again cut towards zero.
    EXPECT_EQ(onBoard.DcOffsetCount(1), 1631);
    // 30 V would be about 40790 counts, more than a signed 16-bit value can hold.
    EXPECT_EQ(onBoard.DcOffsetCount(3), 32767) << "clamped, not wrapped to a negative offset";
    QR7Device::SetMeasurementDelay(0);
}

TEST_F(CalibScreensTest, DcGainsWithTheReferenceFromTheSettings) {
    settings.Set("dc ref", "10");
    TestScreenCalibDc* dc = Make<TestScreenCalibDc>();
    // Goes straight to the gain step, skipping the offset step that would normally lead here.
    dc->mode = 1;
    host.prompts.answers = {true};
    ASSERT_TRUE(dc->CanStart());
    EXPECT_EQ(Shown(), std::vector<std::string>{"okcancel: SET 10 V !!!"});
    // Gain is the 10 V reference over the reading, so 5 gives 2 with a warning and 8 gives 1.25
    // without one.
    Feed(dc, {10, 5, 10, 8}, 32);
    Shown().clear();
    host.prompts.answers = {true};
    dc->OnStopped();
    EXPECT_EQ(Shown().front(),
              "yesno: Write dc calibration constants? | DC 1: 1 \nDC 2: 2 WARNING\nDC 3: 1 \nDC 4: 1.25 \n");
    EXPECT_EQ(dc->mode, 2);
    EXPECT_FLOAT_EQ(BoardRecord().DcGain(3), 1.25f);
    // Writing the gains has moved the screen on to measuring, where the trigger applies again.
    EXPECT_TRUE(dc->UseTrigger());
}

TEST_F(CalibScreensTest, DcNonDefaultConstantsNameTheirOldValues) {
    FlashCalibRecord r = BoardRecord();
    r.SetDcGain(0, 1.5f);
    // A single offset count shows in the prompt as 0.735474, that is in thousandths of the volts
    // used for readings. Channels still at their defaults are left out of the list.
    r.SetDcOffsetCount(2, 1);
    r.SealChecksum();
    board->flash = r.bytes;
    TestScreenCalibDc* dc = Make<TestScreenCalibDc>();
    host.prompts.answers = {false};
    EXPECT_FALSE(dc->CanStart());
    EXPECT_EQ(Shown(), std::vector<std::string>{"yesno: DC calibration constants are not default!!!\nWrite "
                                                "defaults? | DC 1: cal = 1.5, off = 0\nDC 3: cal = 1, off = "
                                                "0.735474\n"});
}

TEST_F(CalibScreensTest, AFailedVerificationKeepsTheMode) {
    TestScreenCalibAc* ac = Make<TestScreenCalibAc>();
    host.prompts.answers = {true};
    ASSERT_TRUE(ac->CanStart());
    Feed(ac, {100, 100, 100, 100}, 8);
    // Injected after CanStart has read the record, so the fault meets the read-back that follows
    // the write. The mode must then stay where it is, letting the user repeat the step.
    board->InjectFlashReadFault(527);
    Shown().clear();
    host.prompts.answers = {true};
    ac->OnStopped();
    EXPECT_EQ(Shown().back(), "notice end");
    EXPECT_EQ(Shown()[Shown().size() - 2], "message: Error while verification!");
    EXPECT_EQ(ac->mode, 0);
}

TEST_F(CalibScreensTest, ModeButtonsCarryTheSelectedIcon) {
    TestScreenCalibDc* dc = Make<TestScreenCalibDc>();
    // Readings are stored before the key press so that the clearing caused by the mode change can
    // be seen.
    Feed(dc, {1, 1, 1, 1}, 32);
    set.OnKey(9); // Tab: button 1, "Cals"
    EXPECT_EQ(dc->mode, 1);
    EXPECT_FALSE(dc->Reading(0).valid) << "the buffers were cleared";
    const std::vector<std::pair<int, std::string>> names = {{0, "Offs"}, {1, "Cals"}, {2, "Meas"}};
    for (const auto& [b, name] : names) {
        EXPECT_EQ(host.Button(b).caption, name);
        EXPECT_EQ(host.Button(b).enabled, 1);
        EXPECT_EQ(host.Button(b).icon, b == 1 ? &BtnIconSelectedMirrored : nullptr) << name;
    }
    for (int b : {3, 4, 10, 11, 13, 14}) EXPECT_EQ(host.Button(b).enabled, 0) << b;
}

TEST_F(CalibScreensTest, BatteryCalibrationFromOneReading) {
    host.internalMonitor = true;
    TestScreenCalibBat* bat = Make<TestScreenCalibBat>();
    host.prompts.answers = {true};
    ASSERT_TRUE(bat->CanStart());
    EXPECT_EQ(Shown(), std::vector<std::string>{"okcancel: SET 7.4 V !!!"});
    EXPECT_TRUE(bat->Evaluate().lines.empty()) << "no reading yet";

    // 50000 / 65536 x 8.55 = 6.5231 V; 7.4 / 6.5231 = 1.13442 in single precision.
    board->battery = 50000;
    // The reader gets the test's clock before it starts, so its timing does not depend on the real
    // one.
    bat->Reader().Source().SetClock(clock);
    bat->Start();
    // The test calls OnTimer itself until the screen stops, since the reading arrives from the
    // reader in its own time.
    ASSERT_TRUE(testsupport::Eventually([&] {
        bat->OnTimer(); // stops itself after the first reading
        return !bat->IsRunning();
    }));
    // A screen that has stopped running may still have a reader finishing, so it is joined before
    // the last OnTimer and before the values are inspected.
    bat->Reader().Join();
    bat->OnTimer();
    ASSERT_GT(bat->Values().count, 0);
    Shown().clear();
    host.prompts.answers = {true};
    bat->OnStopped();
    ASSERT_FALSE(Shown().empty());
    EXPECT_EQ(Shown().front(), "yesno: Write battery calibration constant? | battery: 1.13442 \n");
    EXPECT_EQ(bat->measMode, 1);
    // The constant is stored in single precision, hence a tolerance instead of equality.
    EXPECT_NEAR(BoardRecord().BatteryGain(), 7.4 / (50000 / 65536.0 * 8.55), 1e-5);
}

} // namespace

namespace {

TEST_F(CalibScreensTest, AcDrawingWithTheAveragesLine) {
    TestScreenCalibAc* ac = Make<TestScreenCalibAc>();
    Feed(ac, {100.5, 99.25, 100, 101}, 8);
    // Draws into the panel's back buffer, so the pixel checks below need no composed desktop.
    ac->Draw();
    const plat::Bitmap& b = ac->Panel().BackBuffer();
    const plat::Rect inner = ac->Panel().GetInnerRect();
    const int h = ac->LineHeight();
    ASSERT_GT(h, 0);
    const plat::Color text = GuiResources::Global().colTextNotSelected;
    // "8 / 8" right-aligned in the bottom line box; nothing at its left end.
    const int third = inner.Width() / 3;
    EXPECT_TRUE(widgettest::HasColour(b, {inner.right - third, inner.bottom - h, inner.right, inner.bottom}, text));
    EXPECT_FALSE(widgettest::HasColour(b, {inner.left, inner.bottom - h, inner.left + third, inner.bottom}, text));
    // The four channel lines fill the middle block only.
    const int mid = (inner.top + inner.bottom) / 2;
    // Four lines of height h centred on the middle reach from 2h above it to 2h below it.
    EXPECT_TRUE(widgettest::HasColour(b, {inner.left, mid - 2 * h, inner.right, mid + 2 * h}, text));
    desktop->Compose();
    // The picture is saved only when the environment variable names a directory; an ordinary run
    // writes no file.
    if (const char* keep = std::getenv("K2200_RIG_SNAPSHOTS")) backend->SaveSnapshot(std::string(keep) + "/calib_ac.png");
}

} // namespace
