#pragma once
// The fault-source dashboard of one Korim reading: bar indicators of the
// machine, the bearing and the four fault sources, two ISO zone badges, a pie
// of the source distribution with its legend, and the diagnosis text the
// Korim screen shows. No axes and no curve.
#include <array>
#include <string>

#include "graphs/kinds/GraphDashboard.h"
#include "graphs/kinds/PieChart.h"
#include "graphs/window/Display.h"
#include "ui/pictures/MemBitmap.h"

namespace k2200 {

class DataBufferKorimVal;

// The seven icons of the Korim graphs, loaded once from the "korim" folder
// through the checked BMP decoder; an icon that does not load stays empty.
// UI thread only.
class KorimIcons {
public:
    enum Icon { kMotor, kBearing, kIso, kUnbalance, kLooseness, kMisalignment, kOther, kCount };
    static KorimIcons& Global();
    // Loads from the application's folder the first time.
    void EnsureLoaded();
    // Loads the files of that folder ("motor.bmp", ...) now.
    void LoadFrom(const std::string& folder);
    // Every pixel neither black nor the colour becomes the colour, once per colour.
    void SetColour(plat::Color colour);
    // Null when the icon did not load.
    const ui::MemBitmap* Get(Icon icon) const;
    static const char* FileName(Icon icon);
    // Forgets the icons (tests).
    void Reset();

private:
    std::array<ui::MemBitmap, kCount> icons_;
    bool loaded_ = false;
    bool coloured_ = false;
    plat::Color colour_ = 0;
};

// What the graph and the Korim screen read from the buffer's current record.
struct KorimGraphData {
    const DataBufferKorimVal* buffer = nullptr;
    double factor1 = 1.0;
    double factor2 = 1.0;
    std::string unit1Text, unit2Text;

    void SetBuffer(const DataBufferKorimVal* b) { buffer = b; }
    // g to unit1, mm/s to unit2 (a factor stays when its unit does not convert).
    void SetUnits(const Unit& unit1, const Unit& unit2);
    bool HasData() const;
    // Unbalance, misalignment, looseness and the rest in percent; all 0
    // without data or when the weights sum to 0.
    void GetShares(double& a, double& b, double& c, double& d) const;
    // Bars of the level bytes at 16, 17, 18, 20, 19 and 21.
    void GetLevels(int& l16, int& l17, int& l18, int& l20, int& l19, int& l21) const;
    std::string GetFirstValueText() const;
    std::string GetSecondValueText() const;
    std::string GetIsoClassText() const;
    std::string GetIsoValueText() const;
    int GetIsoZone() const;
    double GetSpeed() const;
    std::string GetDiagnosis() const;
};

class CGraphKorim : public CGraphDashboard {
public:
    static constexpr std::array<plat::Color, 4> kSourceColours{plat::RGB(241, 143, 78), plat::RGB(97, 86, 157),
                                                               plat::RGB(149, 149, 149), plat::RGB(234, 105, 160)};
    CGraphKorim();

    void LayoutPlotAreas(int left, int right, int top, int bottom, int titleHeight) override;
    void PrepareData() override;
    void DrawGraph() override;

    const KorimGraphData& Data() const { return data; }
    const DisplayIconBars& MachineBars() const { return machineBars; }
    const DisplayIconBars& BearingBars() const { return bearingBars; }
    // Unbalance, looseness, misalignment, other.
    const DisplayIconBars& SourceBars(int i) const { return *sourceBars[static_cast<size_t>(i)]; }
    const DisplayIconIso& IsoIndicator(bool low) const { return low ? isoIndicatorLow : isoIndicator; }
    const PieChart& Distribution() const { return distribution; }
    const plat::Rect& LegendSquare(int i) const { return legendSquares[static_cast<size_t>(i)]; }
    // Where "% Distribution" is written below the pie (graph coordinates);
    // empty when the plot leaves it no whole row, so it is not drawn cut.
    const plat::Rect& DistributionCaption() const { return distributionCaption; }

private:
    KorimGraphData data;
    DisplayIconBars machineBars, bearingBars, unbalanceBars, loosenessBars, misalignmentBars, otherBars;
    std::array<DisplayIconBars*, 4> sourceBars{&unbalanceBars, &loosenessBars, &misalignmentBars, &otherBars};
    DisplayIconIso isoIndicator, isoIndicatorLow;
    PieChart distribution;
    std::array<plat::Brush, 4> sourceBrushes;
    std::array<plat::Rect, 4> legendSquares{};
    plat::Rect distributionCaption{};
};

} // namespace k2200
