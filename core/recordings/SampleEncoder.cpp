#include "core/recordings/SampleEncoder.h"

#include <cmath>
#include <cstring>

#include "core/recordings/SignalSourceSettings.h"

namespace k2200 {

namespace {

bool usable_full_scale(double fullScale) { return std::isfinite(fullScale) && fullScale != 0.0; }

void store_code(int32_t code, uint8_t* out, uint32_t n) {
    const auto bits = static_cast<uint32_t>(code);
    for (uint32_t i = 0; i < n; ++i) out[i] = static_cast<uint8_t>(bits >> (8 * i));
}

} // namespace

SampleEncoderPcm::SampleEncoderPcm(double fullScale, uint32_t sampleSize)
    : fullScale_(fullScale), size_(sampleSize >= 1 && sampleSize <= 4 ? sampleSize : 4) {
    const uint32_t bits = 8 * size_;
    signBit_ = uint32_t{1} << (bits - 1);
    largest_ = static_cast<int32_t>(signBit_ - 1);
    smallest_ = -largest_ - 1;
    overloadHigh_ = 126 * (int32_t{1} << (bits - 8));
    overloadLow_ = -overloadHigh_;
    scale_ = fullScale_ / largest_;
}

void SampleEncoderPcm::EncodeFlag(bool flag, uint8_t* out) const { store_code(flag ? largest_ : 0, out, size_); }

void SampleEncoderPcm::Encode(float value, uint8_t* out, bool& overflow) const {
    Encode(static_cast<double>(value), out, overflow);
}

void SampleEncoderPcm::Encode(double value, uint8_t* out, bool& overflow) const {
    const double code = value / scale_;
    int32_t stored;
    if (std::isnan(code)) {
        // No sample value: silence, and the caller learns of it.
        overflow = true;
        stored = 0;
    } else if (code >= largest_) {
        overflow = true;
        stored = largest_;
    } else if (code <= smallest_) {
        overflow = true;
        stored = smallest_;
    } else {
        stored = static_cast<int32_t>(std::round(code));
    }
    store_code(stored, out, size_);
}

// no program calls this: one of the encoder interface's operations; no reader of a recording the Parts give decodes flag bytes
void SampleEncoderPcm::DecodeFlag(const uint8_t* in, bool& flag) const {
    flag = false;
    for (uint32_t i = 0; i < size_; ++i)
        if (in[i] != 0) flag = true;
}

void SampleEncoderPcm::Decode(const uint8_t* in, float& value, bool& overload) const {
    double v;
    Decode(in, v, overload);
    value = static_cast<float>(v);
}

void SampleEncoderPcm::Decode(const uint8_t* in, double& value, bool& overload) const {
    const int32_t code = decode_pcm_code(in, size_);
    if (code > overloadHigh_ || code < overloadLow_) overload = true;
    value = code * scale_;
}

uint32_t sample_size_of_type(int32_t type) { return is_valid_sample_type(type) ? 4 - static_cast<uint32_t>(type) : 0; }

bool is_valid_sample_type(int32_t type) { return type >= 0 && type <= 3; }

bool is_valid_sample_bits(int32_t bits) { return bits == 8 || bits == 16 || bits == 24 || bits == 32; }

bool is_valid_sample_rate(int32_t rate) { return is_source_fs(rate); }

// no program calls this: the recordings convert through make_sample_converter_sized
std::unique_ptr<SampleEncoder> make_pcm_encoder(double fullScale, int32_t type) {
    if (!is_valid_sample_type(type) || !usable_full_scale(fullScale)) return nullptr;
    return std::make_unique<SampleEncoderPcm>(fullScale, sample_size_of_type(type));
}

int32_t decode_pcm_code(const uint8_t* in, uint32_t n) {
    if (n < 1 || n > 4) return 0;
    uint32_t word = 0;
    for (uint32_t i = 0; i < n; ++i) word |= uint32_t{in[i]} << (8 * i);
    // Sign extension from bit 8n-1.
    const uint32_t sign = uint32_t{1} << (8 * n - 1);
    if (n < 4 && (word & sign)) word |= ~((sign << 1) - 1);
    return static_cast<int32_t>(word);
}

double decode_pcm(const uint8_t* in, double fullScale, uint32_t n) {
    if (n < 1 || n > 4) return 0.0;
    const auto largest = static_cast<int32_t>((uint32_t{1} << (8 * n - 1)) - 1);
    return decode_pcm_code(in, n) * (fullScale / largest);
}

// no program calls this: the sensor record holds the same level as a constant
double overload_level_mv() {
    static const uint8_t kCode[3] = {0x00, 0x00, 0x7E};
    return decode_pcm(kCode, 13800.0, 3);
}

} // namespace k2200
