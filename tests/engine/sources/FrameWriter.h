#pragma once
// A small frame writer of the tests' own (independent of the decoder): groups
// of eight sub-samples of 24-bit codes in channel-map order and a tacho byte,
// and the 16-byte head with its XOR byte.
#include <array>
#include <cstdint>
#include <vector>

namespace enginetest {

inline std::array<uint8_t, 16> make_head(uint8_t number, uint8_t icp, const std::array<uint16_t, 4>& words) {
    std::array<uint8_t, 16> h{};
    h[0] = 'Q';
    h[1] = 'R';
    h[2] = '7';
    h[3] = number;
    h[6] = icp;
    for (int i = 0; i < 4; ++i) {
        h[7 + 2 * i] = static_cast<uint8_t>(words[i] >> 8);
        h[8 + 2 * i] = static_cast<uint8_t>(words[i]);
    }
    uint8_t x = 0;
    for (int i = 0; i < 15; ++i) x ^= h[i];
    h[15] = x;
    return h;
}

// codes[c][i] for the enabled channels (others ignored); tacho[g] per group.
inline std::vector<uint8_t> make_frame(int groups, const std::array<int32_t, 4>& map,
                                       const std::array<bool, 4>& enabled,
                                       const std::array<std::vector<int32_t>, 4>& codes,
                                       const std::vector<uint8_t>& tacho, const std::array<uint8_t, 16>& head,
                                       bool headFirst = false) {
    std::vector<uint8_t> data;
    for (int g = 0; g < groups; ++g) {
        for (int j = 0; j < 8; ++j) {
            for (int n = 0; n < 4; ++n) {
                const int c = map[n];
                if (!enabled[c]) continue;
                const size_t at = static_cast<size_t>(g) * 8 + j;
                const int32_t code = at < codes[c].size() ? codes[c][at] : 0;
                const auto raw = static_cast<uint32_t>(code);
                data.push_back(static_cast<uint8_t>(raw));
                data.push_back(static_cast<uint8_t>(raw >> 8));
                data.push_back(static_cast<uint8_t>(raw >> 16));
            }
        }
        data.push_back(static_cast<size_t>(g) < tacho.size() ? tacho[g] : 0);
    }
    std::vector<uint8_t> frame;
    if (headFirst) frame.insert(frame.end(), head.begin(), head.end());
    frame.insert(frame.end(), data.begin(), data.end());
    if (!headFirst) frame.insert(frame.end(), head.begin(), head.end());
    return frame;
}

} // namespace enginetest
