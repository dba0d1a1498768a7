#pragma once
// The motor current analysis dashboard of one reading: rotor, stator,
// eccentricity and power-quality bars, the motor values (line frequency,
// synchronous and rotor speed, slip, slip in percent, harmonic distortion),
// the phasors of the three phase currents, the phase currents and, when there
// is room, the diagnosis text. No axes and no curve.
#include <array>
#include <string>

#include "graphs/kinds/GraphDashboard.h"
#include "graphs/window/Display.h"

namespace k2200 {

class DataBufferMca;

// level >= 170 appends danger, >= 85 warning, else nothing; a line feed
// separates appended texts.
void AppendConditionText(std::string& text, int level, const std::string& warning, const std::string& danger);

// The motor-value rows as the graph shows them; "-" for values not above 0.
struct McaValueTexts {
    std::array<std::string, 6> values;
    std::array<std::string, 6> units;
};
McaValueTexts MakeMcaValueTexts(float lineFrequency, float syncSpeed, float rotorSpeed, float slip,
                                double maxDistortion);

class CGraphMca : public CGraphDashboard {
public:
    static constexpr const char* kCellSample = "NR: 888.88";
    CGraphMca();

    void LayoutPlotAreas(int left, int right, int top, int bottom, int titleHeight) override;
    void PrepareData() override;
    void ApplySettings() override;
    void DrawGraph() override;

    int MinimumHeightForDiagnosis() const;
    // The diagnosis of the current record ("Motor is in good condition..."
    // when no level calls for a text).
    std::string DiagnosisText() const;
    bool ShowsDiagnosis() const { return showDiagnosis; }
    int PhaseCount() const { return phaseCount; }
    plat::Color PhaseColour(int i) const { return phaseColours[static_cast<size_t>(i)]; }
    const DisplayIconBars& Bars(int i) const { return *bars[static_cast<size_t>(i)]; }
    const DisplayValue& PhaseValue(int i) const { return phaseValues[static_cast<size_t>(i)]; }
    const DisplayPhasorDiagram& Phasors() const { return phasors; }
    const DisplayText& Diagnosis() const { return diagnosis; }
    // The strip's height with its title and frame whose plot holds the
    // diagnosis (MinimumHeightForDiagnosis is the plot's part).
    int PreferredHeight();
    // The bottom of the motor-value block (graph coordinates).
    int ValuesBottom() const { return valuesTop + kValueRows * cellHeight; }
    static constexpr int kValueRows = 6;
    plat::Point ValuesTopLeft() const { return {valuesLeft, valuesTop}; }
    const McaValueTexts& ShownValues() const { return shownValues; }
    // Where the last drawing put a motor-value row's label and value.
    const plat::Rect& LabelRect(int row) const { return labelRects[static_cast<size_t>(row)]; }
    const plat::Rect& ValueRect(int row) const { return valueRects[static_cast<size_t>(row)]; }

private:
    const DataBufferMca* Mca() const;

    DisplayIconBars rotorBars, statorBars, eccentricityBars, powerQualityBars;
    std::array<DisplayIconBars*, 4> bars{&rotorBars, &statorBars, &eccentricityBars, &powerQualityBars};
    DisplayPhasorDiagram phasors;
    std::array<DisplayValue, 3> phaseValues;
    DisplayText diagnosis;
    int valuesLeft = 0, valuesTop = 0;
    int cellWidth = 0, cellHeight = 0;
    int spaceWidth = 0, spaceHeight = 0;
    plat::Font valueFont, valueFontB;
    bool showDiagnosis = false;
    int phaseCount = 3;
    std::array<plat::Color, 3> phaseColours{};
    McaValueTexts shownValues;
    std::array<plat::Rect, kValueRows> labelRects{}, valueRects{};
};

} // namespace k2200
