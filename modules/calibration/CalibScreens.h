#pragma once
// The three service screens that determine the board's calibration constants
// and store them in its flash record: AC gains, DC offsets and gains, the
// battery gain. The operator feeds a known reference, the screen measures,
// divides the reference by the reading, shows the constants (with a warning
// outside the limits) and, when confirmed, writes the whole record and reads
// it back. A measuring mode then shows the corrected readings.
#include <string>
#include <vector>

#include "modules/calibration/FlashCalibRecord.h"
#include "modules/calibration/TestScreen.h"

namespace calibration {

// The outcome of one evaluation: the lines shown and whether the record may
// be offered for writing.
struct CalibEvaluation {
    std::vector<std::string> lines;
    bool complete = false; // every channel gave a usable reading
    bool writable = false; // complete, and every constant to write is sound
    std::string Text() const;
};

// What the AC and DC screens share: the mode, the record read at the last
// start in a writing mode, the cells' unit text and the channel lines.
class TestScreenCalibMeas : public TestScreenMeas {
public:
    using TestScreenMeas::TestScreenMeas;
    // The first two buttons choose the first two modes.
    void OnButton0() override { SetMode(0); }
    void OnButton1() override { SetMode(1); }

    std::string refUnitText;
    int mode = 0;
    FlashCalibRecord record;

protected:
    // Idle only: the mode, the buffers cleared, a repaint.
    void SetMode(int m);
    // "<input> <n>: <value> <unit>" per channel and the averages line.
    void DrawChannels(const std::string& input);
};

class TestScreenCalibAc : public TestScreenCalibMeas {
public:
    explicit TestScreenCalibAc(TestScreenHost& host);
    std::string GetTitle() const override { return "Calibration AC"; }
    void SetupKeys() override;
    bool CanStart() override;
    void OnStopped() override;
    void Draw() override;
    bool UseTrigger() const override { return mode == 1; }

    // Fills the record's AC gains from the readings.
    CalibEvaluation Evaluate();

    double acRef = 100.0; // mode: 0 calibration, 1 measurement
};

class TestScreenCalibDc : public TestScreenCalibMeas {
public:
    explicit TestScreenCalibDc(TestScreenHost& host);
    std::string GetTitle() const override { return "Calibration DC"; }
    void SetupKeys() override;
    void OnButton2() override { SetMode(2); }
    bool CanStart() override;
    void OnStopped() override;
    void Draw() override;
    bool UseTrigger() const override { return mode == 2; }

    // Offsets (mode 0) or gains (mode 1) into the record from the readings.
    CalibEvaluation Evaluate();

    double dcRef = 24.0; // mode: 0 offsets, 1 calibration, 2 measurement
};

class TestScreenCalibBat : public TestScreenStat {
public:
    explicit TestScreenCalibBat(TestScreenHost& host);
    std::string GetTitle() const override { return "Calibration Battery"; }
    void SetupKeys() override;
    void OnButton0() override { SetMode(0); }
    void OnButton1() override { SetMode(1); }
    bool CanStart() override;
    void OnStopped() override;
    void Draw() override;

    CalibEvaluation Evaluate();

    double batRef = 7.4;
    std::string refUnitText = "V";
    FlashCalibRecord record;
    uint8_t measMode = 0; // 0 calibration, 1 measurement

    CGraphPlain& Panel() { return panel_; }

protected:
    void OnCreate() override;
    void OnSize(int cx, int cy) override;

private:
    void SetMode(int m);
    CGraphPlain panel_;
};

// The constants of a record read from the board put back to their defaults
// (gain 1.0, offset 0): true when one was not, with a line per changed
// channel naming the old values ("AC 1: cal = 1.1\n", "DC 2: cal = 1, off =
// 0.735474\n", "battery: cal = 0.9\n").
bool ResetAcGains(FlashCalibRecord& record, std::string& text);
bool ResetDcConstants(FlashCalibRecord& record, std::string& text);
bool ResetBatteryGain(FlashCalibRecord& record, std::string& text);

// Battery voltage of the board's word.
double BatteryVolts(uint16_t raw);

} // namespace calibration
