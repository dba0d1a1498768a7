#pragma once
// Raw samples are little-endian signed integers of 1 to 4 bytes standing for a
// physical value between minus and plus a full scale. An encoder turns a value
// into such a code and back.
//
// The overflow and overload outputs are only ever set, never cleared: callers
// clear them first and collect them over many samples.
#include <cstdint>
#include <memory>

namespace k2200 {

class SampleEncoder {
public:
    virtual ~SampleEncoder() = default;

    virtual uint32_t GetSampleSize() const = 0;
    // The largest code for true, 0 for false.
    virtual void EncodeFlag(bool flag, uint8_t* out) const = 0;
    virtual void Encode(float value, uint8_t* out, bool& overflow) const = 0;
    virtual void Encode(double value, uint8_t* out, bool& overflow) const = 0;
    // True when any byte is non-zero.
    virtual void DecodeFlag(const uint8_t* in, bool& flag) const = 0;
    virtual void Decode(const uint8_t* in, float& value, bool& overload) const = 0;
    virtual void Decode(const uint8_t* in, double& value, bool& overload) const = 0;
};

class SampleEncoderPcm final : public SampleEncoder {
public:
    // sampleSize 1 to 4 bytes (others are taken as 4); the factories refuse a
    // full scale of 0 or one that is not finite.
    SampleEncoderPcm(double fullScale, uint32_t sampleSize);

    uint32_t GetSampleSize() const override { return size_; }
    void EncodeFlag(bool flag, uint8_t* out) const override;
    // code = value / scale; at or above the largest code: the largest code and
    // overflow; at or below the smallest: the smallest and overflow; else
    // rounded to nearest, halves away from zero. NaN writes 0 and sets overflow.
    void Encode(float value, uint8_t* out, bool& overflow) const override;
    void Encode(double value, uint8_t* out, bool& overflow) const override;
    void DecodeFlag(const uint8_t* in, bool& flag) const override;
    // The sign-extended code times the scale; overload when the code lies
    // beyond +-126 x 2^(8n-8) (a top byte past 126).
    void Decode(const uint8_t* in, float& value, bool& overload) const override;
    void Decode(const uint8_t* in, double& value, bool& overload) const override;

    double GetFullScale() const { return fullScale_; }
    double GetScale() const { return scale_; }
    int32_t GetLargestCode() const { return largest_; }
    int32_t GetSmallestCode() const { return smallest_; }
    int32_t GetOverloadHigh() const { return overloadHigh_; }
    int32_t GetOverloadLow() const { return overloadLow_; }

private:
    double fullScale_;
    int32_t largest_;
    int32_t smallest_;
    int32_t overloadHigh_;
    int32_t overloadLow_;
    uint32_t signBit_;
    double scale_;     // the value of one code step
    uint32_t size_;
};

// Sample type codes of the stored formats: 0 = 4 bytes, 1 = 3, 2 = 2, 3 = 1.
uint32_t sample_size_of_type(int32_t type);  // 0 for an unknown type
bool is_valid_sample_type(int32_t type);
bool is_valid_sample_bits(int32_t bits);     // 8, 16, 24 or 32
// One of the source sampling frequencies.
bool is_valid_sample_rate(int32_t rate);

// A PCM encoder of the type's size; none for an unknown type or a full scale
// of 0 or one that is not finite.
std::unique_ptr<SampleEncoder> make_pcm_encoder(double fullScale, int32_t type);

// The sign-extended code of n (1 to 4) little-endian bytes; 0 for another n.
int32_t decode_pcm_code(const uint8_t* in, uint32_t n);
// One sample as SampleEncoder::Decode gives it, without the overload test.
double decode_pcm(const uint8_t* in, double fullScale, uint32_t n);
// The 3-byte code 0x7E0000 at the board's full scale of 13800 mV:
// 13584.376619383886 mV, the level at which the board reports overload.
double overload_level_mv();

} // namespace k2200
