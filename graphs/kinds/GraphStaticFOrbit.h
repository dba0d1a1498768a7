/*
 * Declares a graph with two views over five plot areas: four order plots and one orbit plane. The
 * settings choose the view at each call, so nothing here stores it; the key methods and DrawGraph
 * ask afresh. The synthesised orbit is cached between paints, together with the cursor point that
 * the zoom keys use.
 */
#pragma once
// The filtered-orbit graph: from the amplitude and phase of the orders 1/2 to
// 10 at two probes it synthesises the shaft orbit of the chosen orders (two
// revolutions) and draws it with the probes around it (view 0), or shows the
// order spectra of both probes as bars (view 1). It has no trend face.
#include <string>

#include "graphs/kinds/GraphStatic.h"
#include "graphs/kinds/OrbitSynthesis.h"
#include "ui/widgets/AngleMarker.h"

namespace k2200 {

class CGraphStaticFOrbit : public CGraphStatic {
public:
    CGraphStaticFOrbit();
    ~CGraphStaticFOrbit() override;

    bool HasProperties() override { return true; }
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
    void LayoutPlotAreas(int left, int right, int top, int bottom, int titleHeight) override;
    // Visits all five areas, shown or not, after those of the base. A plot area added to the class
    // must be added to this list too, or visitors will miss it.
    void ForEachPlotArea(const std::function<void(SignalWindow&)>& visit) override {
        CGraphStatic::ForEachPlotArea(visit);
        for (SignalWindow* area : std::initializer_list<SignalWindow*>{&amplitudeA, &amplitudeB, &phaseA, &phaseB, &orbitPlane}) visit(*area);
    }
    void UpdateFromData() override;
    void PrepareData() override;
    void ApplySettings() override;
    void DrawGraph() override;
    // Null tells callers that there is no plot against time.
    SignalWindowDynamic* GetTrendPlotArea() override { return nullptr; }

    bool OrbitView() const { return Settings().filteredOrbitView() == 0; }
    const OrbitSynthesis& Orbit() const { return orbit; }
    const SignalWindowProporcional& OrbitPlane() const { return orbitPlane; }
    // Any probe number other than 0 gives probe B.
    const SignalWindowProporcional& AmplitudePlot(int probe) const { return probe == 0 ? amplitudeA : amplitudeB; }
    const SignalWindowProporcional& PhasePlot(int probe) const { return probe == 0 ? phaseA : phaseB; }
    int OrbitCursor();
    int SelectedOrder();
    double CursorX() const { return cursorX; }
    double CursorY() const { return cursorY; }

private:
    // Returns a reference that the methods write through, so changes to the order cursor land in
    // the buffer.
    IndexWindow& OrderWindow();
    void SetProbes();
    void Synthesise();
    void DrawOrbit();
    void DrawOrderSpectra();

    std::string amplitudeTitle;
    SignalWindowProporcional amplitudeA, amplitudeB, phaseA, phaseB;
    SignalWindowProporcional orbitPlane;
    AxeFeedbackOrdinate orbitXFeedback, orbitYFeedback, amplitudeAFeedback, amplitudeBFeedback, phaseAFeedback,
        phaseBFeedback;
    ProbeMark probeA, probeB;
    OrbitSynthesis orbit;
    // The orbit point under the cursor at the last DrawOrbit, in the units of the orbit data; 0, 0
    // when there was none.
    double cursorX = 0, cursorY = 0;
    // Starts true so that the first orbit paint synthesises; a new reading or a new order range
    // sets it again.
    bool orbitDirty = true;
};

} // namespace k2200
