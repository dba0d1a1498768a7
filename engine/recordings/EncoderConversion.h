#pragma once
// Converts one recording through an encoder: every raw block, in order, is
// decoded and handed to the encoder, which writes the target file (named by
// the encoder from the target base). Made per recording by the creator for
// the core's batch conversion job.
//
// Results: 0 converted, declined (an existing target and "no" to "Overwrite
// %s?") or cancelled; 25 the recording or a block cannot be read; 22 a block
// head is not valid; the encoder's code; 1 the encoder's file failed at close.
#include <memory>
#include <string>

#include "core/files/LongProcess.h"
#include "engine/recordings/EncoderCsv.h"

namespace Tools {

class RecordConverter final : public k2200::Converter {
public:
    RecordConverter(const std::string& sourcePath, const std::string& targetBase,
                    k2200::ILongProcessListener* listener, std::shared_ptr<Encoder> encoder);
    k2200::ResultCode Run() override;
    // The bytes of the recording's "data" (0 without one).
    uint64_t GetSize() override;

private:
    std::shared_ptr<Encoder> encoder_;
};

class RecordConverterCreator final : public k2200::ConverterCreator {
public:
    explicit RecordConverterCreator(std::shared_ptr<EncoderCreator> encoders) : encoders_(std::move(encoders)) {}
    std::shared_ptr<k2200::Converter> Create(const std::string& sourcePath, const std::string& targetPath,
                                             k2200::ILongProcessListener* listener) override;

private:
    std::shared_ptr<EncoderCreator> encoders_;
};

} // namespace Tools
