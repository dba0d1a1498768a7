/*
 * Exports the named recordings of a directory as WAV files, with each AC channel separate or all
 * mixed into one. Run takes the names one after another; Export opens a recording, plans the
 * channels, checks the space and settles the gain; Pass reads all blocks, and WalkBlock decodes
 * the samples of each. With automatic scaling Pass runs twice, first to find the peak and then to
 * write. The header holds the range that results from the gain, so it can be written only between
 * the two. Masks, gain, peak and the tacho delay are members that Export must set before WalkBlock
 * runs.
 */
#include "engine/recordings/RecordConverter.h"

#include <cmath>
#include <limits>

#include "core/files/Disks.h"
#include "core/files/FileSystem.h"
#include "core/files/Paths.h"
#include "core/params/ValueTexts.h"
#include "core/recordings/SampleEncoder.h"
#include "core/texts/MessagesSection.h"
#include "settings/store/InstrumentGlobals.h"
#include "settings/store/ModuleSettings.h"
#include "system/utils/UserPrompt.h"

namespace {

constexpr double kCodeStep = 0.0016450883919105997;  // 13800 / 8388607 mV
constexpr double kFullScale = 13800.0;
// Bytes that must remain free on the target disk beyond the size of the new file.
constexpr uint64_t kSpareBytes = 100000000;

std::string fill_name(std::string text, const std::string& name) {
    const size_t at = text.find("%s");
    if (at != std::string::npos) text.replace(at, 2, name);
    return text;
}

} // namespace

// The list of names is kept as a pointer and must live until Run has ended. A sample format other
// than kWavPcm16 is taken as 24-bit.
RecordConverter::RecordConverter(std::string sourceDirectory, std::string targetDirectory,
                                 const std::vector<std::string>* names, k2200::ILongProcessListener* listener,
                                 const WavExportSettings& s, int32_t sampleFormat)
    : LongProcess(listener), source_(std::move(sourceDirectory)), target_(std::move(targetDirectory)),
      names_(names), factors_(s.ac), rangeType_(s.rangeType), rangeValue_(s.rangeValue), mixer_(s.mixer),
      tacho_(s.tacho), format_(sampleFormat == kWavPcm16 ? kWavPcm16 : kWavPcm24) {
    // Export reads four factors without a bounds check; a missing one becomes 0, which leaves that
    // channel out.
    factors_.resize(4, 0.0);
    // Type 1 uses the fixed full scale and type 0 with a positive value uses that range.
    // Everything else, including type 0 with value 0, measures the peak first.
    automatic_ = !(rangeType_ == 1 || (rangeType_ == 0 && rangeValue_ > 0.0));
}

RecordConverter::RecordConverter(std::string sourceDirectory, std::string targetDirectory,
                                 const std::vector<std::string>* names, k2200::ILongProcessListener* listener)
    : RecordConverter(std::move(sourceDirectory), std::move(targetDirectory), names, listener,
                      ModuleSettings::Global().wavExport, InstrumentGlobals::Global().wavEncoding) {}

RecordConverter::~RecordConverter() = default;

k2200::ResultCode RecordConverter::Run() {
    if (!names_) return k2200::RC_OK;
    uint64_t total = 0;
    for (const std::string& name : *names_)
        if (k2200::is_safe_name(name)) k2200::add_path_size(total, source_ + "/" + name + "/data");
    // Automatic scaling reads each block twice and reports it twice, so 5 MB of data count as 10
    // MB of progress.
    StartProgress(automatic_ ? 2 * total : total);
    bool any = false;
    for (const std::string& name : *names_) {
        // Names without a data file are passed over; if that applies to the whole list, the result
        // is 13.
        if (!k2200::ProjectRecorder::HasDataFile(source_, name)) continue;
        // A recording with data counts also when the user kept its old file.
        bool exported = false;
        const k2200::ResultCode rc = Export(name, exported);
        // Closed after each recording, whatever the outcome, so neither file is still open when
        // the job returns or goes on.
        recorder_.Close();
        output_.Close();
        any = true;
        if (Cancelled()) return k2200::RC_OK;
        if (rc != k2200::RC_OK) return rc;
    }
    return any ? k2200::RC_OK : k2200::ResultCode(13);
}

k2200::ResultCode RecordConverter::Export(const std::string& name, bool& exported) {
    recorder_.Close();
    if (const k2200::ResultCode rc = recorder_.Open(source_, name); rc != k2200::RC_OK) return rc;
    const k2200::SignalSourceSetup& setup = recorder_.GetHeader().setup;
    const int64_t blockSize = setup.GetBlockSize();
    // A block must hold more than its 16-byte head, and its size is kept in 32 bits from here on.
    if (blockSize <= 16 || blockSize > int64_t(UINT32_MAX / 2)) return k2200::ResultCode(22);
    blockSize_ = uint32_t(blockSize);
    blockCount_ = recorder_.GetBlockCount();
    acChannels_ = setup.GetAcCount();
    groups_ = uint32_t(setup.blockLength);
    const uint32_t samples = groups_ * k2200::SignalSourceSetup::kSamplesPerFrame;

    // Two masks are needed because a recorded channel takes up bytes in the block even when it is
    // not exported. Channels 0 and 1 recorded with factor 0 for channel 1 give the masks 3 and 1.
    recordedMask_ = exportedMask_ = 0;
    std::vector<WavChannelInfo> info;
    for (uint32_t c = 0; c < 4; ++c) {
        if (!setup.IsAcEnabled(c)) continue;
        recordedMask_ |= 1u << c;
        if (factors_[c] == 0.0) continue;
        exportedMask_ |= 1u << c;
        if (!mixer_)
            info.emplace_back(0.0, setup.sensors[c].GetSensitivity(), setup.sensors[c].GetUnit());
    }
    // The mix is a single channel in mV, however many channels go into it.
    if (mixer_) info.assign(1, WavChannelInfo(0.0, 1.0, k2200::kMV));
    tachoChannel_ = tacho_ && !mixer_;
    if (tachoChannel_) {
        info.emplace_back(0.0, 1.0, k2200::kNoUnit);
        info.back().SetUnitText("");
        // A ring of delay + 1 entries: with a tachoDelay of 3 it has 4, and a mark comes out 3
        // samples after it went in. A negative delay counts as 0, where one entry hands each mark
        // straight through.
        delay_.assign(size_t(std::max(0, setup.tachoDelay)) + 1, 0);
        delayPos_ = 0;
    }
    const WavSampleCodec codec(format_);
    wavChannels_ = uint32_t(info.size());
    const uint64_t wavBlock = uint64_t(codec.GetBytesPerSample()) * wavChannels_ * samples;
    const uint64_t dataBytes = wavBlock * uint64_t(blockCount_);
    WavHeader header;
    // This first Init only yields the header's size for the space check; the header is set up
    // again below with the real data size and range.
    const uint64_t fileSize = uint64_t(header.Init(uint32_t(setup.settings.fs), 0, info, codec)) + dataBytes + 8;
    uint64_t freeBytes = 0, totalBytes = 0;
    const bool known = k2200::disk_free_space(target_, freeBytes, totalBytes);
    // WAV sizes are 32-bit, so a larger file is refused. An unknown amount of free space does not
    // stop the export. The check comes before the question and before Create, so an existing file
    // is not replaced when there is no room.
    if (fileSize > UINT32_MAX || (known && freeBytes <= fileSize + kSpareBytes)) return k2200::ResultCode(23);
    wavBlockBytes_ = uint32_t(wavBlock);

    const std::string path = target_ + "/" + name + ".wav";
    // Declining returns success, so the batch carries on with the next recording.
    if (k2200::path_exists(path) &&
        !utils::GetUserPrompt().AskYesNo(fill_name(k2200::texts::Messages.OverwriteQuestion, name)))
        return k2200::RC_OK;
    if (!output_.Create(path)) return k2200::ResultCode(26);
    if (const k2200::ResultCode rc = recorder_.OpenDataFile(); rc != k2200::RC_OK) return rc;

    block_.assign(blockSize_, 0);
    wavBlock_.assign(wavBlockBytes_, 0);
    // This block only shows where the head lies; Pass goes back to block 0 before it processes
    // anything.
    if (recorder_.ReadData(block_.data(), blockSize_) != k2200::RC_OK) return k2200::ResultCode(22);
    // Two layouts occur: the head in the last 16 bytes with the samples from 0, or the head first
    // with the samples from 16. The position found here is used for all blocks.
    if (k2200::ProjectRecorder::IsValidHead(block_.data() + blockSize_ - 16)) {
        headOffset_ = blockSize_ - 16;
        sampleStart_ = 0;
    } else if (k2200::ProjectRecorder::IsValidHead(block_.data())) {
        headOffset_ = 0;
        sampleStart_ = 16;
    } else {
        return k2200::ResultCode(22);
    }
    // Each group holds 8 samples of 3 bytes per channel and one tacho byte. Two channels and 128
    // groups need 128 x 49 + 16 = 6288 bytes. WalkBlock steps through the block without bounds
    // checks and relies on this equality.
    if (blockSize_ != groups_ * (24 * acChannels_ + 1) + 16) return k2200::ResultCode(22);

    double range = kFullScale;
    gain_ = 1.0;
    peak_ = 0.0;
    if (rangeType_ == 0 && rangeValue_ > 0.0) {
        // The set range is brought to millivolts: a value of 2 gives range 2000 and gain 13800 /
        // 2000 = 6.9.
        range = 1000.0 * rangeValue_;
        gain_ = kFullScale / range;
    } else if (automatic_) {
        // The measuring pass leaves its result in peak_. On a cancel nothing has been written to
        // the output yet.
        if (const k2200::ResultCode rc = Pass(false); rc != k2200::RC_OK || Cancelled()) return rc;
        // A recording of zeros keeps gain 1: nothing to scale, no division by 0.
        gain_ = peak_ > 0.0 ? 12000.0 / peak_ : 1.0;
        // The range shrinks as the gain grows, so both describe the same signal: peak 3000 gives
        // gain 4 and range 3450.
        range = kFullScale / gain_;
    }
    for (WavChannelInfo& c : info) c.scale = range;
    header.Init(uint32_t(setup.settings.fs), uint32_t(dataBytes), info, codec);
    if (!header.Write(output_)) return k2200::ResultCode(24);
    const k2200::ResultCode rc = Pass(true);
    exported = rc == k2200::RC_OK;
    return rc;
}

// Both passes share this walk, so the peak is taken from the same values that are written later. A
// cancel returns success here, and the callers test Cancelled() themselves.
k2200::ResultCode RecordConverter::Pass(bool write) {
    if (!recorder_.SeekBlock(0)) return k2200::ResultCode(22);
    for (int64_t b = 0; b < blockCount_; ++b) {
        if (Cancelled()) return k2200::RC_OK;
        if (const k2200::ResultCode rc = recorder_.ReadData(block_.data(), blockSize_); rc != k2200::RC_OK) return rc;
        if (const k2200::ResultCode rc = WalkBlock(write); rc != k2200::RC_OK) return rc;
        if (listener_) listener_->AddDone(blockSize_);
        // Written only after the whole block was walked without error, so a block with a bad head
        // adds nothing to the file.
        if (write && !output_.Write(wavBlock_.data(), wavBlockBytes_)) return k2200::ResultCode(24);
    }
    return k2200::RC_OK;
}

k2200::ResultCode RecordConverter::WalkBlock(bool write) {
    if (!k2200::ProjectRecorder::IsValidHead(block_.data() + headOffset_)) return k2200::ResultCode(22);
    const WavSampleCodec codec(format_);
    const uint32_t bytes = uint32_t(codec.GetBytesPerSample());
    const uint8_t* p = block_.data() + sampleStart_;
    uint8_t* out = wavBlock_.data();
    for (uint32_t g = 0; g < groups_; ++g) {
        const uint8_t tacho = p[24 * acChannels_];
        for (uint32_t s = 0; s < 8; ++s) {
            double sum = 0.0;
            for (uint32_t c = 0; c < 4; ++c) {
                if (!(recordedMask_ & (1u << c))) continue;
                const double v = k2200::decode_pcm_code(p, 3) * kCodeStep * factors_[c];
                // Advanced before the export test: a channel that is left out must still be
                // stepped over, or the following channels would read its bytes.
                p += 3;
                if (!(exportedMask_ & (1u << c))) continue;
                if (mixer_) {
                    // The mix is summed without gain; gain and clipping apply once to the finished
                    // sum, so channels that cancel each other out do not clip on their own.
                    sum += v;
                } else if (write) {
                    codec.Encode(v * gain_, out, clip_);
                    out += bytes;
                } else {
                    peak_ = std::max(peak_, std::fabs(v));
                }
            }
            if (mixer_) {
                if (write) {
                    codec.Encode(sum * gain_, out, clip_);
                    out += bytes;
                } else {
                    // The mix has its own peak, since the sum can be larger or smaller than its
                    // channels.
                    peak_ = std::max(peak_, std::fabs(sum));
                }
            }
            if (tachoChannel_ && write) {
                // The new mark is stored before the position moves on; the entry then reached is
                // the oldest one. The ring moves only while writing, and it runs on across blocks.
                delay_[delayPos_] = uint8_t((tacho >> s) & 1u);
                delayPos_ = (delayPos_ + 1) % delay_.size();
                codec.EncodeMark(delay_[delayPos_] != 0, out);
                out += bytes;
            }
        }
        ++p;  // the tacho byte
    }
    // The bytes produced must fill the block exactly; otherwise the channels walked here and those
    // announced in the header would disagree.
    if (write && out != wavBlock_.data() + wavBlockBytes_) return k2200::ResultCode(22);
    return k2200::RC_OK;
}
