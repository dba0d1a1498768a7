#pragma once
// The characteristic frequencies of a motor-current signature worked out from
// the supply (line) frequency and the running speed: synchronous speed, slip,
// pole-pass frequency and its sidebands around the supply, rotor-bar pass and
// its supply sidebands, the supply harmonics, the resolution the main current
// spectrum needs and the frequency markers the graphs show. Plain arithmetic;
// the Mcsa buffer applies the result to its sub-buffers.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace k2200 {

// The highest supply frequency that counts as valid. A core value that the
// instrument sets at start from its frequency table; 400 Hz until then.
double mcsa_supply_frequency_limit();
void set_mcsa_supply_frequency_limit(double hz);

struct McsaMarker {
    double frequency = 0.0;
    double weight = 0.0;
    int32_t kind = 0;
    std::string label;
    int32_t flag = 0;

    bool operator==(const McsaMarker&) const = default;
};

// Markers of one list and the index pairs of markers that belong together.
struct McsaMarkerList {
    std::vector<McsaMarker> markers;
    std::vector<std::pair<uint32_t, uint32_t>> pairs;

    void Clear() {
        markers.clear();
        pairs.clear();
    }
    void Add(const McsaMarker& m) { markers.push_back(m); }
    void AddPair(const McsaMarker& a, const McsaMarker& b);
};

struct McsaInputs {
    double supplyFrequency = 0.0;  // fL, Hz
    double speed = 0.0;            // fr, Hz
    uint16_t polePairs = 1;        // 0 counts as 1
    uint16_t rotorBars = 0;
    double supplyLimit = 400.0;
    double mainFmax = 0.0;         // the main spectrum's fmax and lines now,
    int32_t mainLines = 0;         // kept when no table value fits
    double channelFmax = 0.0;      // fmax of channel spectrum 0
    double channelSpacing = 0.0;   // line spacing of channel spectrum 0 (harmonic weight)
};

struct McsaAnalysis {
    double supplyFrequency = 0.0;
    double speed = 0.0;
    double syncSpeed = 0.0;
    double slipSpeed = 0.0;
    double polePassFrequency = 0.0;
    double lowerSideband = 0.0;
    double upperSideband = 0.0;
    double barPassFrequency = 0.0;
    double barSidebands[4] = {0.0, 0.0, 0.0, 0.0};  // R fr - fL, - 3 fL, + fL, + 3 fL
    double supplyViewFrom = 0.0;
    double supplyViewTo = 0.0;
    double harmonicsViewTo = 0.0;
    double barViewFrom = 0.0;
    double barViewTo = 0.0;
    bool supplyInvalid = false;
    bool speedMissing = false;
    bool slipInvalid = false;

    double resolution = 1.0;  // the line spacing the main spectrum needs at most
    double demand = 0.0;      // the frequency it must reach
    double mainFmax = 0.0;
    int32_t mainLines = 0;
    // Whether the main spectrum's window is limited to the supply view.
    bool limitMainView = false;

    McsaMarkerList mainMarkers;       // key 0 of the main spectrum
    McsaMarkerList barMarkers;        // key 1 of channel spectrum 0
    McsaMarkerList harmonicMarkers;   // key 2 of channel spectrum 0
};

McsaAnalysis analyse_mcsa(const McsaInputs& in);

// The fmax table of the main spectrum and the line counts it may take.
inline constexpr double kMcsaFmaxTable[] = {25, 50, 100, 200, 400, 800, 1600, 3200, 6400, 12800, 25600, 90000};
inline constexpr uint32_t kMcsaLineSteps = 18;  // 25, 50 ... 3276800

} // namespace k2200
