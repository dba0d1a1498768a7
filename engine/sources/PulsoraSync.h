#pragma once
// Finding a board frame head ("QR7" ... XOR byte) in a window of the Pulsora's
// byte stream, which may begin anywhere inside a frame.
#include <cstddef>
#include <cstdint>

namespace k2200 {

struct PulsoraHeadMatch {
    // Where the head begins; the window's length when nothing can begin a head.
    size_t position = 0;
    // A whole head whose XOR byte differs from the XOR of its first 15 bytes.
    bool xorMismatch = false;
    uint8_t computed = 0;
    uint8_t received = 0;
};

// The first position s where the window holds a whole head (its XOR byte
// checked and reported, not required) or, nearer the end than 16 bytes, the
// start of the sign as far as the bytes go. Reads only the window's bytes.
PulsoraHeadMatch FindPulsoraHead(const uint8_t* window, size_t length);

} // namespace k2200
