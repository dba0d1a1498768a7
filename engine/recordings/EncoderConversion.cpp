/*
 * Pulls the raw blocks of one stored recording through a decoder into an encoder that owns the
 * target file. The steps in Run build on each other: the opened recording yields the setup, and
 * the setup configures both the encoder and the decoder and gives the block size. The loop then
 * reads, checks, decodes and encodes one block at a time, reporting progress to the listener. The
 * creator builds a converter with its own encoder for every recording, because an encoder holds
 * the state of one open file.
 */
#include "engine/recordings/EncoderConversion.h"

#include <filesystem>
#include <vector>

#include "core/files/FileSystem.h"
#include "core/texts/MessagesSection.h"
#include "engine/recordings/StoredRecording.h"
#include "engine/sources/BoardDataDecoder.h"
#include "system/utils/UserPrompt.h"

namespace Tools {

// The base class is built before encoder_ takes the pointer, so the parameter is still valid for
// GetFileName. Without an encoder the plain base becomes the target and Run returns 1.
RecordConverter::RecordConverter(const std::string& sourcePath, const std::string& targetBase,
                                 k2200::ILongProcessListener* listener, std::shared_ptr<Encoder> encoder)
    : Converter(sourcePath, encoder ? encoder->GetFileName(targetBase) : targetBase, listener),
      encoder_(std::move(encoder)) {}

uint64_t RecordConverter::GetSize() {
    uint64_t size = 0;
    k2200::add_path_size(size, source_ + "/data");
    return size;
}

k2200::ResultCode RecordConverter::Run() {
    if (!encoder_) return k2200::ResultCode(1);
    // Asked before anything is opened, so "no" leaves the existing file as it was. The question
    // shows the bare name: for "/out/rec1.csv" it is "rec1".
    if (k2200::path_exists(target_)) {
        std::string question = k2200::texts::Messages.OverwriteQuestion;
        const size_t at = question.find("%s");
        if (at != std::string::npos) question.replace(at, 2, std::filesystem::path(target_).stem().string());
        if (!utils::GetUserPrompt().AskYesNo(question)) return k2200::RC_OK;
    }
    const std::filesystem::path source(source_);
    StoredRecording recording;
    if (!recording.Open(source.parent_path().string(), source.filename().string(), false))
        return k2200::ResultCode(25);
    if (!recording.StartPlayback(0)) return k2200::ResultCode(25);
    k2200::SignalSourceSetup setup;
    recording.GetSetup(setup);
    // Opened only once the recording is known to be readable, so an unreadable source does not
    // replace an existing target.
    if (const k2200::ResultCode rc = encoder_->Open(target_, setup); rc != k2200::RC_OK) return rc;
    BoardDataDecoder decoder;
    if (!decoder.Init(setup, recording.IsHeadFirst(), false, false)) return k2200::ResultCode(22);
    const int64_t blockSize = setup.GetBlockSize();
    // One buffer serves all blocks; the encoder must be done with a block before the next read
    // overwrites it.
    std::vector<uint8_t> block(size_t(blockSize), 0);
    const int64_t blocks = int64_t(recording.GetBlockCount());
    for (int64_t b = 0; b < blocks; ++b) {
        if (!recording.ReadBlock(block.data(), uint32_t(blockSize))) return k2200::ResultCode(25);
        if (decoder.CheckHeadAt(block.data()) != BoardDataDecoder::kHeadGood) return k2200::ResultCode(22);
        decoder.DecodeFrame(block.data(), block.size());
        if (const k2200::ResultCode rc = encoder_->Encode(decoder); rc != k2200::RC_OK) return rc;
        if (listener_) {
            if (listener_->IsCancelled()) return k2200::RC_OK;
            listener_->AddDone(uint64_t(blockSize));
        }
    }
    // Close reports true for failure, hence the inverted look of this line.
    return encoder_->Close() ? k2200::ResultCode(1) : k2200::RC_OK;
}

std::shared_ptr<k2200::Converter> RecordConverterCreator::Create(const std::string& sourcePath,
                                                                 const std::string& targetPath,
                                                                 k2200::ILongProcessListener* listener) {
    return std::make_shared<RecordConverter>(sourcePath, targetPath, listener,
                                             encoders_ ? encoders_->Create() : nullptr);
}

} // namespace Tools
