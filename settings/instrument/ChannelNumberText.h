#pragma once
// Channel numbers as the user sees them: counted from 1 over every board, the
// first board shifted by the global "modul offset" (four AC or DC channels per
// board), written with at least `width` digits.
#include <cstdint>
#include <string>

// AC channel n (0-based over all boards): n + 4 x offset + 1; null: "???"
// (no value given).
std::string ChannelNumberToText(const uint8_t* channel, int width);
// The same numbering for DC inputs.
std::string DcChannelNumberToText(const uint8_t* channel, int width);
