/*
 * Converts the two result records to and from their stored bytes, giving each field a fixed offset
 * so that the layout depends on neither struct padding nor host byte order. ToBytes and FromBytes
 * mirror each other, so an offset changed in one must change in the other. Loading accepts any
 * length: surplus bytes are ignored and missing ones keep the empty value.
 */
#include "core/buffers/ResultRecords.h"

#include <algorithm>
#include <cfloat>
#include <cstring>
#include <limits>

#include "core/streams/Stream.h"
#include "platform/ByteOrder.h"

namespace k2200 {

std::array<uint8_t, KorimResult::kSize> KorimResult::ToBytes() const {
    std::array<uint8_t, kSize> out{};
    levels.Store(out.data());
    // The double sits unaligned at offset 70, right behind the levels, and ends at 78, where the
    // flag takes the last byte.
    plat::store_le(out.data() + 70, extra);
    out[78] = flag;
    return out;
}

KorimResult KorimResult::FromBytes(const uint8_t* data, size_t length) {
    // Starting from a serialized empty record, not from zeros, keeps extra at DBL_MAX when the
    // input stops early: 70 bytes give the levels, no extra and flag 0.
    auto bytes = KorimResult{}.ToBytes();
    if (data != nullptr) std::memcpy(bytes.data(), data, std::min(length, kSize));
    KorimResult r;
    r.levels = KorimLevels::Load(bytes.data());
    r.extra = plat::load_le<double>(bytes.data() + 70);
    r.flag = bytes[78];
    return r;
}

std::array<uint8_t, McsaRecord::kSize> McsaRecord::ToBytes() const {
    std::array<uint8_t, kSize> out{};
    std::copy(assessment.begin(), assessment.end(), out.begin());
    // Each quantity is stored as a block of three phases, not phase by phase: for i = 2 the
    // offsets are 12, 24 and 36.
    for (size_t i = 0; i < 3; ++i) {
        plat::store_le(out.data() + 4 + 4 * i, current[i]);
        plat::store_le(out.data() + 16 + 4 * i, phaseAngle[i]);
        plat::store_le(out.data() + 28 + 4 * i, distortion[i]);
    }
    plat::store_le(out.data() + 40, supplyFrequency);
    plat::store_le(out.data() + 44, syncSpeed);
    plat::store_le(out.data() + 48, speed);
    plat::store_le(out.data() + 52, slipSpeed);
    return out;
}

McsaRecord McsaRecord::FromBytes(const uint8_t* data, size_t length) {
    std::array<uint8_t, kSize> bytes{};
    if (data != nullptr) std::memcpy(bytes.data(), data, std::min(length, kSize));
    McsaRecord r;
    std::copy(bytes.begin(), bytes.begin() + 4, r.assessment.begin());
    for (size_t i = 0; i < 3; ++i) {
        r.current[i] = plat::load_le<float>(bytes.data() + 4 + 4 * i);
        r.phaseAngle[i] = plat::load_le<float>(bytes.data() + 16 + 4 * i);
        r.distortion[i] = plat::load_le<float>(bytes.data() + 28 + 4 * i);
    }
    r.supplyFrequency = plat::load_le<float>(bytes.data() + 40);
    r.syncSpeed = plat::load_le<float>(bytes.data() + 44);
    r.speed = plat::load_le<float>(bytes.data() + 48);
    r.slipSpeed = plat::load_le<float>(bytes.data() + 52);
    return r;
}

double McsaRecord::MaxDistortion() const {
    double m = 0.0;
    for (float d : distortion) {
        if (d > m) m = d;  // NaN never wins
    }
    return m;
}

} // namespace k2200
