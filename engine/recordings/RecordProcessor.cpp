/*
 * Turns decoded source blocks into recording data, with Init sizing everything and Write driving
 * one block from trigger test to disk. Init must succeed before blocks arrive, and Bind must
 * supply the recorder before the trigger fires. At a reduced rate, Step gathers stream samples
 * between the Write calls, and CollectBlock then completes the block and empties the counts.
 * Display, encoder and preview all read the minima, maxima and flags gathered there. Until the
 * trigger, finished blocks go into the rings; Close writes the tail and drops both borrowed
 * pointers.
 */
#include "engine/recordings/RecordProcessor.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "core/buffers/ResultBuffers.h"
#include "core/log/Logger.h"
#include "core/recordings/ProjectRecorder.h"
#include "engine/devices/HwModul.h"
#include "engine/sources/BoardDataDecoder.h"
#include "platform/ByteOrder.h"
#include "processing/chain/SignalStream.h"
#include "processing/processors/ModuleInterfaces.h"

namespace {

// Durations count 100 ns ticks: 60 s x 10000000.
constexpr int64_t kTicksPerMinute = 600000000;

// The engine's module: its board data path's decoder and frame head.
class ModuleRecordInput final : public RecordInput {
public:
    // The module is borrowed, so it must outlive this input.
    explicit ModuleRecordInput(::HwModul* module) : module_(module) {}
    const BoardDataDecoder* Decoder() const override { return &module_->DataPath().Decoder(); }
    const uint8_t* LastHead() const override { return module_->DataPath().FrameHead(); }

private:
    ::HwModul* module_;
};

int64_t minutes_to_ticks_truncated(float minutes) {
    // Written as a negated comparison so that NaN also gives 0, like zero and negative lengths.
    if (!(minutes > 0.0f)) return 0;
    const double t = double(minutes) * double(kTicksPerMinute);
    // Converting a double beyond the int64 range is undefined, so the result saturates a little
    // below the limit of about 9.22e18.
    return t >= 9.0e18 ? std::numeric_limits<int64_t>::max() : int64_t(t);
}

} // namespace

// ---- rings ------------------------------------------------------------------------------

void RecordProcessor::Ring::Setup(size_t size) {
    // Size 0 switches the ring off: Put then ignores data and Drain succeeds without writing.
    bytes.assign(size, 0);
    position = 0;
    enabled = size != 0;
    wrapped = !enabled;
}

// The ring size must be a multiple of n, and n the same at each call. The position then lands
// exactly on the end and no entry is ever split; otherwise the copy could run past the buffer.
void RecordProcessor::Ring::Put(const uint8_t* data, size_t n) {
    if (!enabled || n == 0 || bytes.size() < n) return;
    std::memcpy(bytes.data() + position, data, n);
    position += n;
    if (position >= bytes.size()) {
        position = 0;
        wrapped = true;
    }
}

// Once wrapped, the position marks the oldest entry, so that part goes out before the front. With
// room for 3 blocks and 4 stored, the position is one block in: blocks 2 and 3 are written, then
// block 4. The first failed write stops the drain and returns false.
template <class F>
bool RecordProcessor::Ring::Drain(F write) const {
    if (!enabled) return true;
    if (wrapped && position < bytes.size() && !write(bytes.data() + position, bytes.size() - position)) return false;
    return position == 0 || write(bytes.data(), position);
}

// ---- set-up -----------------------------------------------------------------------------

RecordProcessor::RecordProcessor() = default;

RecordProcessor::~RecordProcessor() = default;

bool RecordProcessor::Init(k2200::DataBufferRecord* buffer, SignalAnalysis::BlockFormat* format,
                           const k2200::RecordSettings& record, const k2200::SignalSourceSettings& source) {
    // A repeated Init leaves a mark that Encode puts into the head of the next block.
    if (prepared_)
        restart_ = true;
    prepared_ = true;
    buffer_ = buffer;
    counter_ = 0;
    record_ = record;
    // An input set beforehand wins; otherwise the format must really be the engine's module, or no
    // decoder is found and Init fails.
    if (!input_) {
        if (auto* module = dynamic_cast<::HwModul*>(format)) {
            ownInput_ = std::make_unique<ModuleRecordInput>(module);
            input_ = ownInput_.get();
        }
    }
    decoder_ = input_ ? input_->Decoder() : nullptr;
    if (!buffer_ || !decoder_ || !decoder_->IsReady()) {
        k2200::app_log().Log(0, "RecordProcessor: no decoded source to record");
        return false;
    }
    // This is a private copy, changed below to describe the recorded data rather than the source.
    setup_ = decoder_->GetSetup();
    const int32_t sourceFs = setup_.settings.fs;
    int32_t fs = sourceFs;
    // A requested rate of 0, or one above the source's, keeps the source rate. Only whole divisors
    // pass: 48000 to 16000 gives ratio 3, while 32000 is refused.
    if (source.fs > 0 && source.fs < fs) fs = source.fs;
    if (fs <= 0 || sourceFs % fs != 0) {
        k2200::app_log().Logf(0, "RecordProcessor: rate %d not reached from %d", fs, sourceFs);
        return false;
    }
    ratio_ = uint32_t(sourceFs / fs);
    const uint32_t blockSamples = decoder_->GetBlockSamples();
    // A block must hold whole groups after the reduction: 960 samples at ratio 3 leave 320, which
    // make 40 groups of 8.
    if (blockSamples % (ratio_ * k2200::SignalSourceSetup::kSamplesPerFrame) != 0) {
        k2200::app_log().Logf(0, "RecordProcessor: a block of %u samples does not divide by %u", blockSamples, ratio_);
        return false;
    }
    groups_ = blockSamples / ratio_ / k2200::SignalSourceSetup::kSamplesPerFrame;
    setup_.settings.fs = fs;
    setup_.blockLength = int32_t(groups_);
    setup_.headLength = int32_t(BoardDataDecoder::kHeadLength);
    setup_.tachoDelay = 0;  // the decoder's tacho bits are already delayed
    setup_.settings.group = source.group;
    const uint32_t perBlock = groups_ * k2200::SignalSourceSetup::kSamplesPerFrame;

    {
        std::lock_guard lock(buffer_->Mutex());
        buffer_->ResetChannels();
        ac_.clear();
        dc_.clear();
        for (uint32_t c = 0; c < 4; ++c) {
            // An AC channel is recorded only if the source delivers it and the settings ask for
            // it.
            const bool on = setup_.settings.acEnabled[c] && source.acEnabled[c];
            setup_.settings.acEnabled[c] = on;
            if (!on) continue;
            AcPath path;
            path.channel = c;
            if (ratio_ > 1) {
                SignalAnalysis::StreamRequest request;
                // Stream channels are numbered across groups of four: channel 2 of group 1 is 6.
                request.channel = uint8_t(source.group * 4 + c);
                request.fs = fs;
                path.cursor = format ? format->RequestStream(request, nullptr) : nullptr;
                if (!path.cursor) {
                    k2200::app_log().Logf(0, "RecordProcessor: no stream of channel %u at %d Hz", c, fs);
                    return false;
                }
            }
            path.samples.assign(perBlock, 0.0);
            k2200::DataBufferRecord::AcChannel& slot = buffer_->acChannels[c];
            slot.used = 1;
            slot.flag = uint8_t(c);
            // Sized here so that UpdateBuffer only has to copy into it for each block.
            slot.samples.assign(perBlock, 0.0);
            ac_.push_back(std::move(path));
        }
        for (uint32_t c = 0; c < 4; ++c) {
            const bool on = source.dcEnabled[c] != 0;
            setup_.settings.dcEnabled[c] = on;
            if (!on) continue;
            dc_.push_back(c);
            buffer_->dcChannels[c].used = 1;
            buffer_->dcChannels[c].flag = uint8_t(c);
        }
        tacho_ = source.tachoEnabled;
        setup_.settings.tachoEnabled = tacho_;
        buffer_->speedChannel.used = tacho_ ? 1 : 0;
        // Two floats per AC channel hold minimum and maximum: tacho, 2 DC and 3 AC channels make 1
        // + 2 + 6 = 9 floats, 36 bytes.
        preview_.assign(size_t(tacho_) + dc_.size() + 2 * ac_.size(), 0.0f);
        previewBytes_.assign(preview_.size() * 4, 0);
    }
    tachoFlags_.assign(perBlock, 0);
    // The size is asked for only now, after rate, groups and channel flags in the setup are final.
    block_.assign(size_t(setup_.GetBlockSize()), 0);
    setup_.acCodes = {0, 1, 2, 3};

    // Computed in 64 bits because the product soon exceeds 32: 960 samples at 48000 Hz give
    // 9600000000 / 48000 = 200000 ticks, or 20 ms.
    blockDuration_ = int64_t(uint64_t(blockSamples) * 10000000u / uint64_t(sourceFs));
    maxDuration_ = minutes_to_ticks_truncated(record.length);
    preTriggerDuration_ = 0;
    if (record.triggerMode == k2200::QR7_RecorderTrigger::Freerun) {
        dataRing_.Setup(0);
        previewRing_.Setup(0);
    } else {
        level_.Init(record.triggerLevel);
        // Only whole blocks are kept: 0.5 min is 300000000 ticks, or 1500 blocks of 20 ms. Both
        // rings get the same number of entries, so data and preview stay in step. A pre-trigger
        // shorter than one block disables both.
        const int64_t history = blockDuration_ > 0 ? minutes_to_ticks_truncated(record.pretrigger) / blockDuration_ : 0;
        dataRing_.Setup(size_t(history) * block_.size());
        previewRing_.Setup(size_t(history) * previewBytes_.size());
    }
    return true;
}

void RecordProcessor::Bind(k2200::ProjectRecorder* recorder) { recorder_ = recorder; }

// Ends the recording for good: later Write calls return at once. Only the first failure is logged.
void RecordProcessor::Fail(const char* what) {
    if (!failureLogged_) {
        failureLogged_ = true;
        k2200::app_log().Logf(0, "RecordProcessor: %s; the recording ends", what);
    }
    writeError_ = true;
    finished_ = true;
}

// ---- the block ---------------------------------------------------------------------------

void RecordProcessor::Step() {
    // At the full rate there is nothing to gather, since CollectBlock copies straight from the
    // decoder.
    if (finished_ || ratio_ <= 1) return;
    for (AcPath& path : ac_) {
        // A stream may deliver more than the block holds: never past it.
        if (path.cursor && path.cursor->HasSample() && path.count < path.samples.size())
            path.samples[path.count++] = path.cursor->Sample();
    }
}

void RecordProcessor::CollectBlock() {
    const uint32_t n = uint32_t(tachoFlags_.size());
    const uint8_t* bits = decoder_->GetTachoBits();
    pulsesLost_ = false;
    for (uint32_t i = 0; i < n; ++i) {
        uint32_t pulses = 0;
        // At ratio 3, the source bits 0, 1, 1 become one flag, and the second pulse is reported as
        // lost.
        for (uint32_t k = 0; k < ratio_; ++k) pulses += bits[i * ratio_ + k] != 0;
        tachoFlags_[i] = pulses ? 1 : 0;
        if (pulses > 1) pulsesLost_ = true;
    }
    for (AcPath& path : ac_) {
        if (ratio_ == 1) {
            const double* src = decoder_->GetSamples(path.channel);
            std::copy_n(src, path.samples.size(), path.samples.begin());
        } else if (path.count < path.samples.size()) {
            // A stream short of samples: the rest of the block repeats its last value.
            const double last = path.count ? path.samples[path.count - 1] : 0.0;
            // If the stream gave nothing for this block, the fill value is 0.
            std::fill(path.samples.begin() + long(path.count), path.samples.end(), last);
        }
        // Step starts filling from the front again for the next block.
        path.count = 0;
        const auto [lo, hi] = std::minmax_element(path.samples.begin(), path.samples.end());
        path.min = *lo;
        path.max = *hi;
    }
}

bool RecordProcessor::Triggered(const uint8_t* tacho, size_t n) {
    switch (record_.triggerMode) {
    case k2200::QR7_RecorderTrigger::External:
        return std::any_of(tacho, tacho + n, [](uint8_t f) { return f == 1; });
    case k2200::QR7_RecorderTrigger::Amplitude: {
        // If the trigger channel is not among the recorded ones, the amplitude trigger does not
        // fire.
        const auto it = std::find_if(ac_.begin(), ac_.end(),
                                     [&](const AcPath& p) { return p.channel == record_.triggerChannel; });
        // Process stands first in the condition below so that it sees every sample. With the
        // operands swapped, a hit would skip the remaining samples of the block.
        bool fired = false;
        if (it != ac_.end())
            for (double x : it->samples) fired = level_.Process(x) || fired;
        return fired;
    }
    // Free run starts with the first complete block.
    default:
        return true;
    }
}

void RecordProcessor::UpdateBuffer() {
    std::lock_guard lock(buffer_->Mutex());
    for (const AcPath& path : ac_) {
        k2200::DataBufferRecord::AcChannel& slot = buffer_->acChannels[path.channel];
        std::copy(path.samples.begin(), path.samples.end(), slot.samples.begin());
        slot.value1 = path.min;
        slot.value2 = path.max;
        const bool icp = decoder_->IsIcpFault(path.channel);
        const bool over = decoder_->IsOverload(path.channel);
        // These flags latch: a fault in one block stays set for later blocks and ends up in the
        // tail that Close writes.
        icp_[path.channel] = icp_[path.channel] || icp;
        overload_[path.channel] = overload_[path.channel] || over;
        // Bits: 1 ICP error, 2 overload; word now, word2 at any time so far.
        slot.word = (icp ? 1u : 0u) | (over ? 2u : 0u);
        slot.word2 = (icp_[path.channel] ? 1u : 0u) | (overload_[path.channel] ? 2u : 0u);
    }
    for (uint32_t c : dc_) {
        k2200::DataBufferRecord::DcChannel& slot = buffer_->dcChannels[c];
        slot.value = decoder_->GetDcValue(c);
        dcOverload_[c] = dcOverload_[c] || decoder_->IsDcOverload(c);
        slot.state[0] = decoder_->IsDcOverload(c) ? 1 : 0;
        slot.state[1] = dcOverload_[c] ? 1 : 0;
    }
    // The speed shown is the one at the block's last source sample.
    if (tacho_) buffer_->speedChannel.value = decoder_->GetSpeeds()[decoder_->GetBlockSamples() - 1];
    // counters: recorded seconds, waiting for the trigger, record complete.
    buffer_->counters[0] = uint32_t(recordedDuration_ / 10000000);
    buffer_->counters[1] = triggered_ ? 0 : 1;
    // Without a length limit this entry is constantly 1.
    buffer_->counters[2] = maxDuration_ > 0 ? (finished_ ? 1 : 0) : 1;
    buffer_->recordedDuration = recordedDuration_;
    buffer_->waitingForTrigger = !triggered_;
    buffer_->hasData = true;
    buffer_->newData = true;
}

// Samples are interleaved by channel, and the sample index runs on across groups. With 3 AC
// channels a group takes 8 x 3 x 3 + 1 = 73 bytes. Pulses at samples 0 and 3 give the tacho byte 1
// + 8 = 9.
void RecordProcessor::Encode() {
    uint8_t* out = block_.data();
    size_t sample = 0;
    for (uint32_t g = 0; g < groups_; ++g) {
        uint8_t tachoByte = 0;
        for (uint32_t s = 0; s < k2200::SignalSourceSetup::kSamplesPerFrame; ++s, ++sample) {
            for (const AcPath& path : ac_) {
                const auto code = decoder_->ValueToCode(path.channel, path.samples[sample]);
                std::memcpy(out, code.data(), 3);
                out += 3;
            }
            if (tachoFlags_[sample]) tachoByte = uint8_t(tachoByte | (1u << s));
        }
        *out++ = tachoByte;
    }
    const uint8_t* head = input_->LastHead();
    if (head)
        std::memcpy(out, head, BoardDataDecoder::kHeadLength);
    else
        std::memcpy(out, "QR7", 3);
    // Must follow the head copy, which would overwrite it. The counter is 8 bits wide and wraps
    // from 255 to 0.
    out[3] = counter_++;
    if (restart_) {
        restart_ = false;
        counter_ = 0;
        out[0] = 0;
    }
    // Computed last, because it covers the counter and the restart mark. XOR over the complete
    // head therefore gives 0.
    uint8_t check = 0;
    for (size_t i = 0; i + 1 < BoardDataDecoder::kHeadLength; ++i) check ^= out[i];
    out[15] = check;
}

// The order of entries must match the size that Init reserved: tacho, DC, then the AC pairs.
void RecordProcessor::FillPreview() {
    size_t i = 0;
    if (tacho_) preview_[i++] = float(decoder_->GetSpeeds()[decoder_->GetBlockSamples() - 1]);
    for (uint32_t c : dc_) preview_[i++] = float(decoder_->GetDcValue(c));
    for (const AcPath& path : ac_) {
        preview_[i++] = float(path.min);
        preview_[i++] = float(path.max);
    }
    for (size_t k = 0; k < preview_.size(); ++k) plat::store_le(previewBytes_.data() + 4 * k, preview_[k]);
}

// Handles one decoded block. Encoding also runs while waiting, since the rings store finished
// blocks; the block counter thus runs on from the history into the triggering block.
void RecordProcessor::Write(plat::FileTime blockTime, uint32_t) {
    if (finished_ || !decoder_ || !buffer_ || !decoder_->IsBlockComplete()) return;
    CollectBlock();
    bool justTriggered = false;
    // Once triggered, the condition is no longer evaluated.
    if (!triggered_ && Triggered(tachoFlags_.data(), tachoFlags_.size())) {
        triggered_ = true;
        justTriggered = true;
    }
    if (justTriggered) {
        // The recording starts where the kept history starts: with 1500 blocks of 20 ms, 30 s
        // before this block.
        const plat::FileTime start = blockTime - preTriggerDuration_;
        if (!recorder_ || recorder_->BeginRecording(setup_, start, setup_.bias) != k2200::RC_OK) {
            Fail("the recording cannot begin");
            UpdateBuffer();
            return;
        }
        // The history counts towards the length limit.
        recordedDuration_ = preTriggerDuration_;
        auto data = [&](const uint8_t* p, size_t n) { return recorder_->WriteData(p, uint32_t(n)); };
        auto preview = [&](const uint8_t* p, size_t n) { return recorder_->WritePreview(p, uint32_t(n)); };
        // Drained before the current block is written below, which keeps the recording in time
        // order.
        if (!dataRing_.Drain(data) || !previewRing_.Drain(preview)) Fail("the pre-trigger history cannot be written");
    }
    if (triggered_) {
        recordedDuration_ += blockDuration_;
        // The block that reaches the limit is still written, because the write below tests only
        // the error flag. At 20 ms per block, a limit of 1 min without history ends with block
        // 3000.
        if (maxDuration_ > 0 && recordedDuration_ >= maxDuration_) finished_ = true;
    } else if (dataRing_.enabled && !dataRing_.wrapped) {
        // Grows only until the ring is full. The Put comes later in this call, so the block that
        // takes the last free slot is still counted, and the sum equals the ring's capacity.
        preTriggerDuration_ += blockDuration_;
    }
    tail_.ended = tail_.ended || pulsesLost_;
    UpdateBuffer();
    Encode();
    FillPreview();
    if (triggered_ && !writeError_) {
        if (!recorder_)
            Fail("the recording was released");
        else if (!recorder_->WriteData(block_.data(), uint32_t(block_.size())) ||
            !recorder_->WritePreview(previewBytes_.data(), uint32_t(previewBytes_.size())))
            Fail("a block cannot be written");
    }
    if (writeError_) finished_ = true;
    // A triggering block goes straight to the recorder and never into the rings.
    if (!triggered_) {
        dataRing_.Put(block_.data(), block_.size());
        previewRing_.Put(previewBytes_.data(), previewBytes_.size());
    }
}

// May be called repeatedly: the second call finds no buffer and no recorder.
void RecordProcessor::Close() {
    if (buffer_) {
        std::lock_guard lock(buffer_->Mutex());
        for (const AcPath& path : ac_) {
            tail_.acFlags[path.channel] = icp_[path.channel] ? 1 : 0;
            tail_.acFlags2[path.channel] = overload_[path.channel] ? 1 : 0;
        }
        for (uint32_t c : dc_) tail_.dcFlags[c] = dcOverload_[c] ? 1 : 0;
    }
    // Without a trigger no recording was begun, so there is no tail to write.
    if (recorder_ && triggered_ && !tailWritten_) {
        recorder_->WriteTail(tail_);
        tailWritten_ = true;
    }
    dataRing_.Setup(0);
    previewRing_.Setup(0);
    recorder_ = nullptr;
    // With the buffer gone, Write returns at once until another Init.
    buffer_ = nullptr;
}

void InstallRecordWriter() {
    // Each request to the factory gets a writer of its own, so no state is shared between
    // recordings.
    SignalAnalysis::SetRecordWriterFactory([] { return std::make_unique<RecordProcessor>(); });
}
