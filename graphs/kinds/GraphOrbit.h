#pragma once
// The orbit graph of two displacement probes mounted at known angles: the
// shaft centre's path (Y against X) in an equally scaled plot with the probe
// marks around it, or two time signals one above the other, either the probe
// channels A and B or the signals X and Y the buffer computes from them. UI
// thread only, with the buffer locked by the base graph's refresh.
#include <array>
#include <cfloat>
#include <cstdint>
#include <string>
#include <vector>

#include "graphs/base/GraphDynamic.h"
#include "graphs/base/MouseViews.h"
#include "graphs/plot/SignalWindowKinds.h"
#include "ui/widgets/AngleMarker.h"

namespace k2200 {

class AxeValuesCreatorDegrees;
class DataBufferOrbit;

class CGraphOrbit : public CGraphDynamicTimeOrbit {
public:
    // The orbit view setting.
    static constexpr int kOrbit = 0, kChannelsAB = 1, kSignalsXY = 2;
    // Pixels of the direction arrow's shaft.
    static constexpr int kArrowLength = 30;

    CGraphOrbit();
    ~CGraphOrbit() override;

    bool CanZoomInX() override;
    bool CanZoomOutX() override;
    bool CanZoomInY() override;
    bool CanZoomOutY() override;
    bool CanShiftLeft() override;
    bool CanShiftRight() override;
    bool CanShiftUp() override;
    bool CanShiftDown() override;
    const double* GetCursorCurve() override;
    SignalWindowDynamic* GetSignalWindow() override { return &timeAreaA; }
    void ZoomOutX() override;
    void ZoomInX() override;
    void ZoomInY() override;
    void ZoomOutY() override;
    void ShiftLeft(int count) override;
    void ShiftRight(int count) override;
    void ShiftUp(int count) override;
    void ShiftDown(int count) override;
    void SetXRangeFromView() override;
    void LayoutPlotAreas(int left, int right, int top, int bottom, int titleHeight) override;
    void ForEachPlotArea(const std::function<void(SignalWindow&)>& visit) override {
        CGraphDynamicTimeOrbit::ForEachPlotArea(visit);
        for (SignalWindow* area : std::initializer_list<SignalWindow*>{&timeAreaA, &timeAreaB, &orbitArea}) visit(*area);
    }
    void UpdateFromData() override;
    void PrepareData() override;
    void ApplySettings() override;
    void DrawGraph() override;
    bool UsesDeltaX() override { return OrbitView() != kOrbit; }

    int OrbitView() const;
    // ---- what the tests and embedding screens read ----
    double OffsetA() const { return offsetA; }
    double OffsetB() const { return offsetB; }
    double OffsetX() const { return offsetX; }
    double OffsetY() const { return offsetY; }
    // RMS and zero-to-peak of A, B, X, Y over the record (negative: not yet).
    double TotalRms(int signal) const { return totalRms[size_t(signal)]; }
    double TotalPeak(int signal) const { return totalPeak[size_t(signal)]; }
    const SignalWindowProporcional& TimeAreaA() const { return timeAreaA; }
    const SignalWindowProporcional& TimeAreaB() const { return timeAreaB; }
    const SignalWindowPolar& OrbitArea() const { return orbitArea; }
    const ProbeMark& ProbeA() const { return probeA; }
    const ProbeMark& ProbeB() const { return probeB; }

private:
    DataBufferOrbit* Orbit() const;
    // The four signals A, B, X, Y of the record (null without one).
    const double* Signal(int signal) const;
    // The signal's value at the cursor, 0 when there is none.
    double AtCursor(int signal) const;
    double AngleOf(unsigned channel) const;
    // The orbit's x and y axes.
    Axe& OrbitAxis(bool y) { return y ? orbitArea.axisY : orbitArea.axisX; }
    static bool HasRoom(const Axe& axis);
    void DrawTimeView(SignalWindowProporcional& area, int signal, const plat::Pen& pen, const std::string& name);
    void DrawOrbitView();

    SignalWindowProporcional timeAreaA, timeAreaB;
    SignalWindowPolar orbitArea;
    ProbeMark probeA, probeB;
    AxeFeedbackAbscissa abscissaFeedback;
    // The probes' mounting angles in degrees (the sensors of channels 0 and 1).
    double angleA = 0, angleB = 0;
    std::array<AxeValuesCreatorDegrees*, 2> degreesCreators{};
    AxeFeedbackOrdinate ordinateFeedbackA, ordinateFeedbackB;
    double offsetA = 0, offsetB = 0, offsetX = 0, offsetY = 0;
    std::array<double, 4> totalRms{-DBL_MAX, -DBL_MAX, -DBL_MAX, -DBL_MAX};
    std::array<double, 4> totalPeak{-DBL_MAX, -DBL_MAX, -DBL_MAX, -DBL_MAX};
    std::vector<std::uint8_t> tachoMarks;
};

} // namespace k2200
