#pragma once
// The order-analysis graph: the order spectrum of a reading (type 9), one
// order's amplitude and phase per reading (type 10) and a filtered
// component as X and Y (type 33). Trend face, by display kind: 1 amplitude,
// phase and speed over time; 2 amplitude and phase over speed (Bode); 3
// amplitude and the vector difference from the reading at the cursor over
// speed; 4 the complex value in the plane; 5 the plane over time in depth.
// Current face: the order bars with an optional value table (type 9) or the
// value panel (types 10 and 33).
#include <string>
#include <vector>

#include "graphs/kinds/GraphStatic.h"
#include "graphs/plot/SignalWindow3D.h"

namespace k2200 {

class SignalWindow3DPolar final : public SignalWindow3D {
public:
    using SignalWindow3D::SignalWindow3D;
};

class CGraphStaticOrda : public CGraphStatic {
public:
    CGraphStaticOrda();
    ~CGraphStaticOrda() override;

    bool HasProperties() override;
    bool HasZAxis() override { return displayKind == 5 && laidOut && historyMode; }
    bool CanMoveCursorRight() override;
    bool CanMoveCursorLeft() override;
    bool CanZoomInX() override;
    bool CanZoomOutX() override;
    bool CanShiftLeft() override;
    bool CanShiftRight() override;
    bool CanZoomInY() override;
    bool CanZoomOutY() override;
    bool CanShiftUp() override;
    bool CanShiftDown() override;
    bool CanZoomInZ() override { return displayKind == 5 && CGraphStatic::CanZoomInX(); }
    bool CanZoomOutZ() override { return displayKind == 5 && CGraphStatic::CanZoomOutX(); }
    bool CanShiftZBack() override { return displayKind == 5 && CGraphStatic::CanShiftLeft(); }
    bool CanShiftZForward() override { return displayKind == 5 && CGraphStatic::CanShiftRight(); }
    void MoveCursorLeft(int count) override;
    void MoveCursorRight(int count) override;
    void ZoomOutX() override;
    void ZoomInX() override;
    void ZoomInY() override;
    void ZoomOutY() override;
    void ShiftLeft(int count) override;
    void ShiftRight(int count) override;
    void ShiftUp(int count) override;
    void ShiftDown(int count) override;
    void ZoomInZ() override { CGraphStatic::ZoomInX(); }
    void ZoomOutZ() override { CGraphStatic::ZoomOutX(); }
    void ShiftZBack() override { CGraphStatic::ShiftLeft(1); }
    void ShiftZForward() override { CGraphStatic::ShiftRight(1); }
    void LayoutPlotAreas(int left, int right, int top, int bottom, int titleHeight) override;
    void ForEachPlotArea(const std::function<void(SignalWindow&)>& visit) override {
        CGraphStatic::ForEachPlotArea(visit);
        for (SignalWindow* area : std::initializer_list<SignalWindow*>{&amplitudeBars, &phaseBars, &amplitudeTrend, &phaseTrend, &speedTrend, &amplitudeBode, &phaseBode, &differenceBode, &polar, &polar3D}) visit(*area);
    }
    void PrepareData() override;
    void ApplySettings() override;
    void DrawGraph() override;
    SignalWindowDynamic* GetTrendPlotArea() override { return timeRangeApplied ? &amplitudeTrend : nullptr; }
    // The value panel of a single order: amplitude and phase.
    void UpdateValueText() override;
    bool ValuePhase(double& degrees) const override;
    void ValueMinMax(double& lo, double& hi) const override;

    // The phase bars under the amplitude bars (else both take the whole
    // rectangle and only the amplitudes are drawn).
    bool kindOption1 = true;

    int DisplayKind() const { return displayKind; }
    bool IsOrderSpectrum() const { return isOrderSpectrum; }
    bool OrderFaceShown() const { return orderFaceShown; }
    int SelectedOrder();
    const SignalWindowProporcional& AmplitudeBars() const { return amplitudeBars; }
    const SignalWindowProporcional& PhaseBars() const { return phaseBars; }
    const SignalWindowProporcional& AmplitudeTrend() const { return amplitudeTrend; }
    const SignalWindowProporcional& SpeedTrend() const { return speedTrend; }
    const SignalWindowProporcional& AmplitudeBode() const { return amplitudeBode; }
    const SignalWindowProporcional& DifferenceBode() const { return differenceBode; }
    const SignalWindowProporcional& Polar() const { return polar; }
    const SignalWindow3DPolar& Polar3D() const { return polar3D; }
    const std::vector<double>& Difference() const { return difference; }
    // x of order index i on the bar axes: the half order stands at 0.5.
    static double OrderX(int index) { return index == 0 ? 0.5 : index; }

private:
    enum Quantity { kAmplitude, kPhase, kReal, kImag, kSpeed, kDifference, kQuantities };
    void DrawOrderBars();
    void DrawTrends(TrendHistory& series);
    void ComputeDifference(const TrendHistory& series, const double* real, const double* imag);
    std::vector<Axe*> ValueAxes();
    std::vector<Axe*> XAxes();
    double XCursorValue() const;

    bool isOrderSpectrum = false;
    bool orderFaceShown = false;
    int displayKind = 0;
    std::string amplitudeUnit;
    SignalWindowProporcional amplitudeBars, phaseBars;
    SignalWindowProporcional amplitudeTrend, phaseTrend, speedTrend;
    SignalWindowProporcional amplitudeBode, phaseBode, differenceBode;
    SignalWindowProporcional polar;
    SignalWindow3DPolar polar3D;
    AxeFeedbackOrdinate amplitudeFeedback, phaseFeedback, speedFeedback, differenceFeedback, planeXFeedback,
        planeYFeedback;
    double readout[kQuantities] = {}, line[kQuantities] = {};
    std::string realName = "Re", imagName = "Im";
    std::vector<double> difference;
    double differenceMin = 0, differenceMax = 0;
};

} // namespace k2200
