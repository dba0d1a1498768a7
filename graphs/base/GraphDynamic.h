#pragma once
// The bases of the graphs whose record is one array of values over an index
// (time signals, spectra): the buffer's index window holds the shown range,
// the valid range, the value count, the x step, the cursor and the cursor
// delta (`width`), and the last trigger position applied (`reserved`). The
// base answers the capability questions from that window, keeps its count in
// step with the record and offers what several of these kinds draw: the time
// unit of an x axis, the trigger mark, period lines and the impact-test window
// shape. UI thread only; the drawing operations run with the buffer locked.
#include <string>

#include "graphs/base/Graph.h"

namespace k2200 {

struct SpecWindowSettings;

class CGraphDynamic : public CGraph {
public:
    bool CanMoveCursorRight() override;
    bool CanMoveCursorLeft() override;
    bool CanZoomInX() override;
    bool CanZoomOutX() override;
    bool CanShiftLeft() override;
    bool CanShiftRight() override;
    void PrepareData() override;

    // The window's count follows the current record's value count; a changed
    // count rescales the window and clamps the view.
    void SyncSampleCount();
    void ResetSampleCount();

    // The x axis of area in milliseconds (records up to 5 s), seconds, or no
    // unit for a cell without a duration. The first form takes the window's
    // step and writes the graph's x unit text.
    void SetTimeAxisUnit(SignalWindowDynamic* area);
    void SetTimeAxisUnit(SignalWindowDynamic* area, double step, std::string* unitText);
    // Time 0 at the record's trigger; a new trigger position moves the cursor
    // onto it once (clamped to [low, high]), so a cursor the user moved stays.
    // The trigger sample (0 when the record was not triggered).
    int ApplyTriggerPosition(SignalWindowDynamic* area, IndexWindow* window, int low, int high);
    void DrawTriggerMark(SignalWindowDynamic* area);
    // Harmonic lines of 1 / (speed x order) about the cursor; nothing
    // without a speed.
    void DrawPeriodLines(SignalWindowDynamic* area, double order);
    void DrawSpeedPeriodLines(SignalWindowDynamic* area);
    // The order of the first fault frequency chosen (FTF, 2 BSF, BPFO, BPFI)
    // of the bearing at the first channel's measuring point.
    void DrawBearingPeriodLines(SignalWindowDynamic* area);
    // The rectangular or exponential window of an impact test over the time
    // signal; lastIndex is the last shown sample.
    void DrawTimeWindowShape(SignalWindowDynamic* area, const SpecWindowSettings* window, int lastIndex);

    // The record's trigger sample, 0 when it was not triggered.
    int TriggerSample() const;
    // The buffer's speed of the shown record (0: none).
    double ShownSpeed() const { return GetSpeed(); }

protected:
    // The pens of the cursor and the fault frequencies, from the scheme or
    // the defaults.
    plat::Pen FaultDotPen() const;
};

class CGraphDynamicTimeOrbit : public CGraphDynamic {
public:
    bool CanDecreaseDeltaX() override;
    bool CanIncreaseDeltaX() override;
    void DecreaseDeltaX(int count) override;
    void IncreaseDeltaX(int count) override;
    void ApplySettings() override {}
    // The kind moves a second cursor or periodic lines with the delta keys.
    virtual bool UsesDeltaX() { return false; }

    // The cursor of the time cursor type and its read-out on a time signal:
    // periodic lines, a delta interval with its RMS and peak, or the single
    // cursor with the record's totals.
    void DrawTimeCursor(SignalWindowDynamic* area, const double* values, double totalRms, double totalPeak,
                        const std::string& yName);

private:
    int TimeCursorType() const;
};

} // namespace k2200
