#pragma once
// Converters of a stream of samples of one width and full scale into another,
// one sample per call, for example a WAV file's samples into the 24-bit codes
// of the measurement board (full scale 13800).
#include <cstdint>
#include <memory>

#include "core/recordings/SampleEncoder.h"

namespace k2200 {

class SampleConverter {
public:
    virtual ~SampleConverter() = default;
    // Converts one sample and advances each cursor by its sample size.
    virtual void Convert(const uint8_t*& source, uint8_t*& destination) const = 0;
};

// Equal full scales: a wider destination gets the source bytes as its most
// significant bytes and zeros below; a narrower one the most significant
// bytes of the source; equal sizes copy.
class SampleConverterPcm final : public SampleConverter {
public:
    SampleConverterPcm(uint32_t sourceSize, uint32_t destinationSize);
    void Convert(const uint8_t*& source, uint8_t*& destination) const override;

private:
    uint32_t sourceSize_;
    uint32_t destinationSize_;
};

// Decodes with the source format's encoder and encodes the value with the
// destination's; overload and overflow are not reported.
class SampleConverterGeneral final : public SampleConverter {
public:
    SampleConverterGeneral(std::shared_ptr<SampleEncoder> decoder, std::shared_ptr<SampleEncoder> encoder);
    void Convert(const uint8_t*& source, uint8_t*& destination) const override;

private:
    std::shared_ptr<SampleEncoder> decoder_;
    std::shared_ptr<SampleEncoder> encoder_;
};

// IEEE floats of 4 or 8 little-endian bytes, 1.0 standing for the source's
// full scale, into the destination's PCM codes: beyond full scale the
// extreme code, NaN as 0 (as the PCM encoder writes them).
class SampleConverterFloat final : public SampleConverter {
public:
    SampleConverterFloat(uint32_t sourceSize, double sourceFullScale, std::shared_ptr<SampleEncoder> encoder);
    void Convert(const uint8_t*& source, uint8_t*& destination) const override;

private:
    uint32_t sourceSize_;
    double sourceFullScale_;
    std::shared_ptr<SampleEncoder> encoder_;
};

// By type codes (SampleEncoder.h): a PCM converter when the full scales are
// equal, a general one otherwise; none for an unknown type or a full scale of
// 0 or one that is not finite.
std::unique_ptr<SampleConverter> make_sample_converter(double fullScaleA, int32_t typeA, double fullScaleB,
                                                       int32_t typeB);
// The same choice by sample sizes in bytes (1 to 4).
std::unique_ptr<SampleConverter> make_sample_converter_sized(double fullScaleA, uint32_t sizeA,
                                                             double fullScaleB, uint32_t sizeB);
// From floats of sizeA bytes (4 or 8) into PCM codes of sizeB bytes (1 to 4);
// none for other sizes or an unusable full scale.
std::unique_ptr<SampleConverter> make_float_sample_converter(double fullScaleA, uint32_t sizeA, double fullScaleB,
                                                             uint32_t sizeB);

} // namespace k2200
