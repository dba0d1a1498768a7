#include "core/buffers/McsaAnalysis.h"

#include <algorithm>
#include <atomic>

namespace k2200 {

namespace {
std::atomic<double>& supply_limit() {
    static std::atomic<double> limit{400.0};
    return limit;
}
constexpr double kFinestResolution = 1.0 / 128.0;
} // namespace

double mcsa_supply_frequency_limit() { return supply_limit().load(); }
void set_mcsa_supply_frequency_limit(double hz) { supply_limit().store(hz); }

void McsaMarkerList::AddPair(const McsaMarker& a, const McsaMarker& b) {
    const auto first = static_cast<uint32_t>(markers.size());
    markers.push_back(a);
    markers.push_back(b);
    pairs.emplace_back(first, first + 1);
}

McsaAnalysis analyse_mcsa(const McsaInputs& in) {
    McsaAnalysis r;
    const double fL = in.supplyFrequency;
    const double fr = in.speed;
    // A pole-pair count of 0 would divide by zero: one pair is the least a motor has.
    const double p = in.polePairs == 0 ? 1.0 : static_cast<double>(in.polePairs);
    const double bars = static_cast<double>(in.rotorBars);

    r.supplyFrequency = fL;
    r.speed = fr;
    r.syncSpeed = fL / p;
    r.slipSpeed = r.syncSpeed - fr;
    r.polePassFrequency = 2.0 * p * r.slipSpeed;
    r.lowerSideband = fL - r.polePassFrequency;
    r.upperSideband = fL + r.polePassFrequency;
    if (in.rotorBars != 0) {
        r.barPassFrequency = bars * fr;
        r.barSidebands[0] = r.barPassFrequency - fL;
        r.barSidebands[1] = r.barPassFrequency - 3.0 * fL;
        r.barSidebands[2] = r.barPassFrequency + fL;
        r.barSidebands[3] = r.barPassFrequency + 3.0 * fL;
    }

    r.supplyInvalid = fL < 1.0 || fL > in.supplyLimit;
    if (!r.supplyInvalid) {
        r.speedMissing = fr <= 0.0;
        if (!r.speedMissing && fr >= r.syncSpeed) r.slipInvalid = true;
    }
    const double fp = r.polePassFrequency;
    r.resolution = (r.supplyInvalid || r.speedMissing || r.slipInvalid) ? 1.0 : fp / 16.0;
    if (fp / 16.0 < kFinestResolution) {
        r.slipInvalid = true;
        r.resolution = 1.0;
    }
    const bool slipKnown = !r.speedMissing && !r.slipInvalid;

    if (r.supplyInvalid) {
        r.demand = 100.0;
    } else {
        r.demand = std::max(2.0 * fL, slipKnown ? fL + fp + fp / 10.0 : 0.0);
    }
    r.mainFmax = in.mainFmax;
    for (double f : kMcsaFmaxTable) {
        if (f >= r.demand) {
            r.mainFmax = f;
            break;
        }
    }
    r.mainLines = in.mainLines;
    for (uint32_t i = 0, lines = 25; i < kMcsaLineSteps; ++i, lines *= 2) {
        if (r.mainFmax / lines <= r.resolution) {
            r.mainLines = static_cast<int32_t>(lines);
            break;
        }
    }

    r.supplyViewFrom = 0.0;
    r.supplyViewTo = r.mainFmax;
    r.harmonicsViewTo = in.channelFmax;
    r.barViewTo = in.channelFmax;
    r.barViewFrom = 0.0;

    if (!r.supplyInvalid && fr > 0.0 && in.rotorBars != 0) {
        auto bar = [](double f, int32_t kind) { return McsaMarker{f, 1.0, kind, {}, 1}; };
        r.barMarkers.Add(bar(r.barPassFrequency, 6));
        r.barMarkers.AddPair(bar(r.barSidebands[1], 4), bar(r.barSidebands[3], 8));
        r.barMarkers.AddPair(bar(r.barSidebands[0], 5), bar(r.barSidebands[2], 7));
        r.barViewFrom = r.barPassFrequency - 4.0 * fL;
        r.barViewTo = r.barPassFrequency + 4.0 * fL;
    }
    if (!r.supplyInvalid) {
        for (int j = 1; j <= 15; ++j) {
            r.harmonicMarkers.Add(McsaMarker{j * fL, in.channelSpacing, 0, std::to_string(j) + "*fL", 0});
        }
        r.harmonicsViewTo = 15.0 * fL;
    }

    const double w = slipKnown ? fp / 2.0 : 1.0;
    if (!r.supplyInvalid) {
        r.mainMarkers.Add(McsaMarker{fL, w, 1, {}, 1});
        if (slipKnown) {
            r.mainMarkers.AddPair(McsaMarker{r.lowerSideband, w, 2, {}, 1},
                                  McsaMarker{r.upperSideband, w, 3, {}, 1});
            r.supplyViewFrom = fL - 5.0 * fp;
            r.supplyViewTo = fL + 5.0 * fp;
            r.limitMainView = true;
        }
    }
    return r;
}

} // namespace k2200
