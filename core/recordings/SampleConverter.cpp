#include "core/recordings/SampleConverter.h"

#include <cmath>
#include <cstring>
#include <limits>
#include <utility>

#include "platform/ByteOrder.h"

namespace k2200 {

namespace {

bool usable_full_scale(double fullScale) { return std::isfinite(fullScale) && fullScale != 0.0; }
bool valid_size(uint32_t size) { return size >= 1 && size <= 4; }

// Stored floats are IEEE 754 binary32 and binary64.
static_assert(std::numeric_limits<float>::is_iec559 && sizeof(float) == 4);
static_assert(std::numeric_limits<double>::is_iec559 && sizeof(double) == 8);

} // namespace

SampleConverterPcm::SampleConverterPcm(uint32_t sourceSize, uint32_t destinationSize)
    : sourceSize_(sourceSize), destinationSize_(destinationSize) {}

void SampleConverterPcm::Convert(const uint8_t*& source, uint8_t*& destination) const {
    if (destinationSize_ >= sourceSize_) {
        // Little-endian: the low destination bytes are the zeros below.
        const uint32_t below = destinationSize_ - sourceSize_;
        std::memset(destination, 0, below);
        std::memcpy(destination + below, source, sourceSize_);
    } else {
        std::memcpy(destination, source + (sourceSize_ - destinationSize_), destinationSize_);
    }
    source += sourceSize_;
    destination += destinationSize_;
}

SampleConverterGeneral::SampleConverterGeneral(std::shared_ptr<SampleEncoder> decoder,
                                               std::shared_ptr<SampleEncoder> encoder)
    : decoder_(std::move(decoder)), encoder_(std::move(encoder)) {}

void SampleConverterGeneral::Convert(const uint8_t*& source, uint8_t*& destination) const {
    double value = 0.0;
    bool ignored = false;
    decoder_->Decode(source, value, ignored);
    encoder_->Encode(value, destination, ignored);
    source += decoder_->GetSampleSize();
    destination += encoder_->GetSampleSize();
}

SampleConverterFloat::SampleConverterFloat(uint32_t sourceSize, double sourceFullScale,
                                           std::shared_ptr<SampleEncoder> encoder)
    : sourceSize_(sourceSize), sourceFullScale_(sourceFullScale), encoder_(std::move(encoder)) {}

void SampleConverterFloat::Convert(const uint8_t*& source, uint8_t*& destination) const {
    const double x = sourceSize_ == 8 ? plat::load_le<double>(source) : double(plat::load_le<float>(source));
    bool ignored = false;
    encoder_->Encode(x * sourceFullScale_, destination, ignored);
    source += sourceSize_;
    destination += encoder_->GetSampleSize();
}

// no program calls this: callers give sample sizes to make_sample_converter_sized
std::unique_ptr<SampleConverter> make_sample_converter(double fullScaleA, int32_t typeA, double fullScaleB,
                                                       int32_t typeB) {
    if (!is_valid_sample_type(typeA) || !is_valid_sample_type(typeB)) return nullptr;
    return make_sample_converter_sized(fullScaleA, sample_size_of_type(typeA), fullScaleB,
                                       sample_size_of_type(typeB));
}

std::unique_ptr<SampleConverter> make_sample_converter_sized(double fullScaleA, uint32_t sizeA,
                                                             double fullScaleB, uint32_t sizeB) {
    if (!valid_size(sizeA) || !valid_size(sizeB) || !usable_full_scale(fullScaleA) ||
        !usable_full_scale(fullScaleB))
        return nullptr;
    if (fullScaleA == fullScaleB) return std::make_unique<SampleConverterPcm>(sizeA, sizeB);
    return std::make_unique<SampleConverterGeneral>(std::make_shared<SampleEncoderPcm>(fullScaleA, sizeA),
                                                    std::make_shared<SampleEncoderPcm>(fullScaleB, sizeB));
}

std::unique_ptr<SampleConverter> make_float_sample_converter(double fullScaleA, uint32_t sizeA, double fullScaleB,
                                                             uint32_t sizeB) {
    if ((sizeA != 4 && sizeA != 8) || !valid_size(sizeB) || !usable_full_scale(fullScaleA) ||
        !usable_full_scale(fullScaleB))
        return nullptr;
    return std::make_unique<SampleConverterFloat>(sizeA, fullScaleA,
                                                  std::make_shared<SampleEncoderPcm>(fullScaleB, sizeB));
}

} // namespace k2200
