#pragma once
// The wideband trend graph: overall values (levels, sound levels, the other
// single-value types). Current face: the latest (or picked) reading as a
// large value with its deviations from the level and the reference reading;
// trend face: the readings of the time window with a read-out at the time
// cursor, the reference as a level line and, in history mode, a table of
// statistics of the readings. UI thread only, buffer locked by the base.
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "core/limits/AlarmZone.h"
#include "graphs/kinds/GraphStatic.h"

namespace k2200 {

class LimitsChecker;

class CGraphStaticWideband : public CGraphStatic {
public:
    using StatisticsRow = std::array<std::string, 3>;

    CGraphStaticWideband();
    ~CGraphStaticWideband() override;

    bool HasProperties() override { return trendPossible || historyMode || isLevel; }
    bool CanZoomInY() override;
    bool CanZoomOutY() override;
    bool CanShiftUp() override;
    bool CanShiftDown() override;
    bool ExtraQuery2() override { return true; }
    bool HasPropertyOption() override { return laidOut && historyMode; }
    void ZoomInY() override;
    void ZoomOutY() override;
    void ShiftUp(int count) override;
    void ShiftDown(int count) override;
    void LayoutPlotAreas(int left, int right, int top, int bottom, int titleHeight) override;
    void ForEachPlotArea(const std::function<void(SignalWindow&)>& visit) override {
        CGraphStatic::ForEachPlotArea(visit);
        visit(trendArea);
    }
    void UpdateFromData() override;
    void PrepareData() override;
    void ApplySettings() override;
    void DrawGraph() override;
    SignalWindowDynamic* GetTrendPlotArea() override { return timeRangeApplied ? &trendArea : nullptr; }
    void UpdateValueText() override;
    std::string ValueSuffix() const override { return deviationText; }
    void ValueMinMax(double& lo, double& hi) const override;
    // The alarm level's brush and name, the zone's range and letter.
    AlarmZone ValueAlarm() const override { return limitResult; }

    const SignalWindowProporcional& TrendArea() const { return trendArea; }
    const std::string& DeviationSuffix() const { return deviationText; }
    const std::vector<StatisticsRow>& Statistics() const { return statistics; }
    double CursorReadoutValue() const { return cursorReadoutValue; }
    double CursorLineValue() const { return cursorLineValue; }
    // The reference reading in this cell's unit; DBL_MAX without one.
    double ReferenceLine() const { return hasReference ? referenceValue : DBL_MAX; }
    // The level row's value through the y axis's display; DBL_MAX without one.
    double LevelDisplay() const { return levelDisplay; }
    // The alarm zone of the current value at the last update; empty without
    // limits or data.
    const AlarmZone& LimitResult() const { return limitResult; }
    // Rows of count, mean, mean absolute deviation, maximum, minimum and span
    // of values[0..n), the last three also in percent of |mean|; values go
    // through the display of area's y axis. Empty for no values.
    static std::vector<StatisticsRow> BuildStatistics(const double* values, int n, const SignalWindowDynamic& area);

private:
    void DrawTrendFace(TrendHistory& series);
    void AttachFeedbacks();

    bool isLevel = false;
    bool isDecibelLevel = false;
    std::string deviationText;
    SignalWindowProporcional trendArea;
    AxeFeedbackOrdinate valueFeedback;
    double cursorReadoutValue = 0.0, cursorLineValue = 0.0;
    std::vector<StatisticsRow> statistics;
    bool hasReference = false;
    double referenceValue = 0.0;
    double referenceDisplay = 0.0, levelDisplay = 0.0;
    // No limits until the graph sits in a host window that has them.
    std::unique_ptr<LimitsChecker> limitChecker;
    AlarmZone limitResult;
};

} // namespace k2200
