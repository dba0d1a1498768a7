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
    plat::store_le(out.data() + 70, extra);
    out[78] = flag;
    return out;
}

KorimResult KorimResult::FromBytes(const uint8_t* data, size_t length) {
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

namespace {

class Filler {
public:
    explicit Filler(uint8_t* at) : at_(at) {}
    template <class T>
    void Put(T v) {
        plat::store_le(at_, v);
        at_ += sizeof(T);
    }
    void Zeros(size_t n) {
        std::memset(at_, 0, n);
        at_ += n;
    }
    uint8_t* At() const { return at_; }

private:
    uint8_t* at_;
};

void fill_point_values(uint8_t* at) {
    Filler f(at);
    f.Put<uint32_t>(VexelValueSet::kPointValuesSize);
    f.Put<uint8_t>(0);
    for (int w = 0; w < 4; ++w) {
        f.Put<uint32_t>(VexelValueSet::kAveragingWindowSize);
        f.Put<uint8_t>(0);
        f.Zeros(16);
        f.Put<uint32_t>(0);
        f.Put<double>(DBL_MAX);
        f.Put<double>(std::numeric_limits<double>::infinity());
        f.Put<double>(-std::numeric_limits<double>::infinity());
        f.Put<uint32_t>(0);
        f.Put<uint32_t>(0);
    }
    // The live block.
    f.Put<uint32_t>(45);
    f.Put<double>(0.0);
    f.Put<uint32_t>(8192);
    f.Put<double>(DBL_MAX);
    f.Put<double>(DBL_MAX);
    f.Put<double>(DBL_MAX);
    f.Put<uint32_t>(0);
    f.Put<uint8_t>(0);
    f.Put<uint32_t>(32);
    f.Put<double>(0.0);
    f.Put<double>(2.0);
    f.Put<double>(4.0);
    f.Put<uint32_t>(0);
    // The remaining 44 bytes stay 0.
}

} // namespace

void VexelValueSet::Reset() {
    bytes_.fill(0);
    Filler f(bytes_.data());
    f.Put<uint32_t>(kSize);
    for (int w = 0; w < 4; ++w) {
        f.Put<uint32_t>(kWindowHeaderSize);
        f.Put<double>(DBL_MAX);
        f.Put<uint32_t>(8192);
        f.Put<float>(0.0f);
        f.Put<double>(0.0);
    }
    for (size_t i = 0; i < kPointValuesCount; ++i) fill_point_values(bytes_.data() + PointValuesOffset(i));
}

bool VexelValueSet::Write(Stream& stream) const { return stream.Write(bytes_.data(), kSize); }

bool VexelValueSet::Read(Stream& stream) {
    std::array<uint8_t, kSize> in{};
    if (!stream.Read(in.data(), kSize)) {
        Reset();
        return false;
    }
    bytes_ = in;
    return true;
}

bool VexelValueSet::FromBytes(const uint8_t* data, size_t length) {
    if (data == nullptr || length != kSize) {
        Reset();
        return false;
    }
    std::memcpy(bytes_.data(), data, kSize);
    return true;
}

} // namespace k2200
