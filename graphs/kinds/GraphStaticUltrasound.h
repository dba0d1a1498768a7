#pragma once
// The ultrasound trend graph: per reading the ultrasound level in dB and the
// shock factor. Trend face: both over time, the level with the cell's alarm
// level as a line; current face: one line of text with both values.
#include <string>

#include "graphs/kinds/GraphStatic.h"

namespace k2200 {

class CGraphStaticUltrasound : public CGraphStatic {
public:
    CGraphStaticUltrasound();
    ~CGraphStaticUltrasound() override;

    bool HasProperties() override { return trendPossible || historyMode; }
    bool CanZoomInY() override;
    bool CanZoomOutY() override;
    bool CanShiftUp() override;
    bool CanShiftDown() override;
    void ZoomInY() override;
    void ZoomOutY() override;
    void ShiftUp(int count) override;
    void ShiftDown(int count) override;
    void LayoutPlotAreas(int left, int right, int top, int bottom, int titleHeight) override;
    void ForEachPlotArea(const std::function<void(SignalWindow&)>& visit) override {
        CGraphStatic::ForEachPlotArea(visit);
        for (SignalWindow* area : std::initializer_list<SignalWindow*>{&levelTrend, &shockTrend}) visit(*area);
    }
    void PrepareData() override;
    void ApplySettings() override;
    void DrawGraph() override;
    SignalWindowDynamic* GetTrendPlotArea() override { return timeRangeApplied ? &levelTrend : nullptr; }
    void UpdateValueText() override;

    const SignalWindowProporcional& LevelTrend() const { return levelTrend; }
    const SignalWindowProporcional& ShockTrend() const { return shockTrend; }
    bool HasAlarmLevel() const { return hasAlarm; }
    double AlarmLevel() const { return alarmLevel; }

private:
    SignalWindowProporcional levelTrend, shockTrend;
    AxeFeedbackOrdinate levelFeedback, shockFeedback;
    double levelReadout = 0, levelLine = 0, shockReadout = 0, shockLine = 0;
    bool hasAlarm = false;
    double alarmLevel = 0;
};

} // namespace k2200
