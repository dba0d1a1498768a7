#pragma once
// The settings of the bump test: the channels (up to four) whose response
// spectra are averaged over a number of hits, the band and the unit of the
// spectra, and two settings of the hits that the bump-test screen hands on.
// A plain value, edited through its parameter list.
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "core/units/Unit.h"

namespace k2200 {

class Param;
class k2200_item;
struct ParamsConditions;

struct BumpTestSettings {
    static constexpr uint32_t kMaxChannels = 4;
    static constexpr uint8_t kNoChannel = 255;
    // The stored keys of the band: its values in Hz whatever language and
    // frequency unit are shown.
    static constexpr const char* kFminKey = "fmin hz";
    static constexpr const char* kFmaxKey = "fmax hz";

    // The unit is {ips} for unit system 1, else {mm/s}.
    explicit BumpTestSettings(int32_t unitSystem = 0);

    // channels[index] while index is below the channel count (and within the
    // four channels); 255 otherwise.
    uint8_t GetChannel(uint32_t index) const;
    uint32_t GetChannelCount() const { return channelCount; }
    // The stored unit, or the unit system's default when it is the none unit.
    Unit GetUnit(int32_t unitSystem) const;

    // The channels in use (at most four) and every other setting; floats by value.
    bool operator==(const BumpTestSettings& other) const;
    bool operator!=(const BumpTestSettings& other) const { return !(*this == other); }

    // The parameters that edit these settings: a single channel while the
    // conditions' data-type selector is 0, else the number of channels, four
    // chained channels and negative averaging. The band is stored in Hz under
    // kFminKey and kFmaxKey. The parameters point into this record and the
    // conditions; both must outlive the list.
    std::vector<std::shared_ptr<Param>> BuildParamList(std::shared_ptr<ParamsConditions> conditions);

    // The measurements of the bump test: one spectrum item per channel in use
    // (at most four), ids 1, 2, ..., each a copy of one template measurement
    // with its own channel. The spectrum: an exponential window of 1000 ms
    // shifted by -20 ms, the band and unit of these settings, no overlap, the
    // hits as averages and the lines of bump_test_lines.
    std::vector<k2200_item> MakeItems(int32_t unitSystem) const;

    uint32_t channelCount = 1;
    std::array<uint8_t, kMaxChannels> channels = {0, 1, 2, 3};
    uint32_t hits = 4;
    float fmax = 400.0f;  // Hz
    Unit unit;
    bool negAveraging = false;
    uint32_t value1 = 25;               // handed unchanged to the input groups before the hits
    uint32_t triggerLevelPercent = 25;  // of the largest overall value; the screen holds it to 10-90
    float fmin = 10.0f;                 // Hz
};

// What the bump-test settings dialog edits.
struct BumpTestSettingsParams {
    BumpTestSettings* settings = nullptr;
    std::shared_ptr<ParamsConditions> conditions;
};

// The lines of the bump test's response spectrum: the largest of 25, 50, 100,
// ..., 3276800 (25 x 2^k) that does not exceed 2 x fmax; 0 below 25. An fmax
// beyond the table (or not a number) gives the largest or no lines, never an
// overflow.
int32_t bump_test_lines(float fmax);

} // namespace k2200
