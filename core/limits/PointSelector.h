#pragma once
// The ISO machine class of a measuring point: machine group and foundation,
// and the zone borders of that class in mm/s RMS (ISO 10816 / 20816).
#include <cstdint>

namespace k2200 {

struct PointSelector {
    uint8_t group = 0;       // 1-4; 0 unset
    uint8_t foundation = 0;  // 1 flexible; any other value rigid

    bool IsValid() const { return group >= 1 && group <= 4; }
    bool IsFlexible() const { return foundation == 1; }

    // Groups 1 and 3 (large machines) have the wider zones; every other group
    // takes those of groups 2 and 4.
    double BorderAB() const { return Borders()[0]; }
    double BorderBC() const { return Borders()[1]; }
    double BorderCD() const { return Borders()[2]; }

private:
    const double* Borders() const {
        static constexpr double kLarge[2][3] = {{2.3, 4.5, 7.1}, {3.5, 7.1, 11.0}};
        static constexpr double kSmall[2][3] = {{1.4, 2.8, 4.5}, {2.3, 4.5, 7.1}};
        const int f = IsFlexible() ? 1 : 0;
        return (group == 1 || group == 3) ? kLarge[f] : kSmall[f];
    }
};

} // namespace k2200
