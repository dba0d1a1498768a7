#pragma once
// The octave graph: one bar per frequency band under its nominal centre,
// then the linear overall level "L" and, with a frequency weighting, the
// weighted overall level, each with a held maximum while actual data are
// shown. A band cursor steps over the bands and on to the overall bars. No
// zoom, no shift, no axis feedback. UI thread only, buffer locked by the
// base's refresh.
#include <cfloat>
#include <string>
#include <vector>

#include "graphs/base/GraphDynamic.h"
#include "graphs/plot/SignalWindowKinds.h"

namespace k2200 {

class DataBufferOctave;

class CGraphOctave : public CGraphDynamic {
public:
    // The cursor mode the buffer keeps for the next preparation.
    enum CursorMode { kBandMode = 0, kLinearMode = 1, kWeightedMode = 2 };

    CGraphOctave();
    ~CGraphOctave() override;

    bool CanLinkWith(const CGraph* other) override;
    bool CanMoveCursorRight() override;
    bool CanMoveCursorLeft() override;
    // No zoom and no shift (the y ones are the base's false).
    bool CanZoomInX() override { return false; }
    bool CanZoomOutX() override { return false; }
    bool CanShiftLeft() override { return false; }
    bool CanShiftRight() override { return false; }
    int GetCursorMax() override { return lastCursor; }
    int GetCursorMin() override { return 0; }
    SignalWindowDynamic* GetSignalWindow() override { return &bandArea; }
    std::vector<double> GetPropertyValues() override { return centres; }
    std::vector<std::string> GetPropertyLabels() override { return bandLabels; }
    void MoveCursorLeft(int count) override;
    void MoveCursorRight(int count) override;
    void SetXRangeFromView() override;
    void LayoutPlotAreas(int left, int right, int top, int bottom, int titleHeight) override;
    void ForEachPlotArea(const std::function<void(SignalWindow&)>& visit) override {
        CGraphDynamic::ForEachPlotArea(visit);
        visit(bandArea);
    }
    void UpdateFromData() override;
    void PrepareData() override;
    void ApplySettings() override;
    void DrawGraph() override;

    // Whether the weighted overall level is shown (weighting A to D).
    bool ShowsWeighted() const;
    int Bands() const { return bands; }
    int LastCursor() const { return lastCursor; }
    const std::vector<double>& Centres() const { return centres; }
    const std::vector<std::string>& BandLabels() const { return bandLabels; }
    const std::vector<AxeLabel>& ChosenLabels() const { return chosenLabels; }
    const std::vector<double>& BandMaxHold() const { return bandMaxHold; }
    double LinearMaxHold() const { return linearMaxHold; }
    double WeightedMaxHold() const { return weightedMaxHold; }
    const plat::Rect& LinearBar() const { return linearBar; }
    const plat::Rect& WeightedBar() const { return weightedBar; }
    const plat::Rect& ReadoutLine() const { return readoutLine; }
    const SignalWindowProporcional& BandArea() const { return bandArea; }

    // The band whose centre is nearest to frequency (the lower on a tie);
    // the first below all, the last above all; -1 without bands.
    static int NearestBand(const std::vector<double>& centres, double frequency);

private:
    DataBufferOctave* Octave() const;
    // The level a summary or band value shows, mapped to the y axis's
    // display value, as read-out text.
    std::string LevelText(double level) const;
    void DrawBars();
    void DrawReadout();

    SignalWindowProporcional bandArea;
    plat::Rect readoutLine{};
    plat::Rect linearBar{}, weightedBar{};
    plat::Rect bandClip{};
    int bandRight = 0;
    int linearCentre = 0, weightedCentre = 0;
    std::string yTitle;
    int bands = 0;
    int lastCursor = 0;
    std::vector<AxeLabel> chosenLabels;
    bool labelsNeeded = true;
    std::vector<double> centres;
    std::vector<std::string> bandLabels;
    std::string linearLabel = "L";
    std::string weightedLabel;
    std::vector<double> bandMaxHold;
    double linearMaxHold = -DBL_MAX, weightedMaxHold = -DBL_MAX;
    int bandsPerOctave = 1;
};

} // namespace k2200
