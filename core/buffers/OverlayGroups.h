#pragma once
// What a buffer lays over its graphs: groups of alarm levels and groups of
// frequency markers, each group switched on or off as a whole. Whoever sets
// up the limits fills them under the buffer's lock; the graphs only read.
#include <cstdint>
#include <string>
#include <vector>

namespace k2200 {

struct AlarmLevelLine {
    double value = 0;
    // 0, 1 and 2 are the three alarm classes; any other index draws in the
    // envelope colour.
    int32_t levelIndex = 0;
};

struct AlarmLevelGroup {
    std::vector<AlarmLevelLine> levels;
    bool active = false;
};

struct FrequencyMarker {
    double frequency = 0;  // Hz
    // An entry of the fixed marker-name table; 0 uses name.
    int32_t nameIndex = 0;
    std::string name;
    bool showValue = false;
};

struct FrequencyMarkerGroup {
    std::vector<FrequencyMarker> markers;
    bool active = false;
};

struct OverlayGroups {
    std::vector<AlarmLevelGroup> alarmLevels;
    std::vector<FrequencyMarkerGroup> frequencyMarkers;
};

} // namespace k2200
