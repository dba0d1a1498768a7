#pragma once
// The recorder's writer: turns every block that the module decodes into a
// raw block of the board layout and a preview entry, and writes them into the
// recording that the recorder processor opened (ProjectRecorder).
//
// Raw block: G groups of 8 samples, each sample one 24-bit code per recorded
// AC channel in channel order (value / the decoder's scale, truncated toward
// zero, clamped to +-8388607), then a tacho byte (bit s = a pulse at sample
// s); behind the groups a copy of the module's last frame head with byte 3
// the block counter and byte 15 the XOR of bytes 0-14. After a restart the
// next block's head starts with 0 so readers see where the record broke.
// Preview entry: 32-bit floats: tacho speed, each recorded DC value, minimum
// and maximum of each recorded AC channel.
//
// The record rate may be below the module's: the AC channels then come from
// the chain's streams at that rate (collected at each step by Step()), and a
// recorded sample carries a tacho pulse when any source sample in it did;
// two pulses in one recorded sample mark the tail's pulse-loss flag.
//
// Start triggers: free run, external (any tacho pulse in a block) or
// amplitude (a level crossing on the trigger channel); while waiting, the
// newest blocks of the pre-trigger length are kept in two rings sized once.
// The block step and the rings allocate nothing.
//
// A failed BeginRecording or write ends the recording with one log line.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/recordings/RecordSettings.h"
#include "core/recordings/RecordingHeader.h"
#include "core/recordings/SignalSourceSetup.h"
#include "processing/processors/RecordWriter.h"
#include "processing/triggers/LevelTrigger.h"

class BoardDataDecoder;

namespace SignalAnalysis {
class SampleCursor;
}

// What the writer reads of the module each block: its decoder (samples,
// tacho bits, speeds, DC values, fault flags) and the head of the frame just
// decoded. The engine's module gives both; tests give their own.
class RecordInput {
public:
    virtual ~RecordInput() = default;
    virtual const BoardDataDecoder* Decoder() const = 0;
    // The 16 bytes of the last frame head; null when none was seen.
    virtual const uint8_t* LastHead() const = 0;
};

class RecordProcessor final : public SignalAnalysis::RecordWriter {
public:
    RecordProcessor();
    ~RecordProcessor() override;

    // Uses this input instead of the one the block format gives (tests).
    void SetInput(RecordInput* input) { input_ = input; }

    bool Init(k2200::DataBufferRecord* buffer, SignalAnalysis::BlockFormat* format,
              const k2200::RecordSettings& record, const k2200::SignalSourceSettings& source) override;
    void Bind(k2200::ProjectRecorder* recorder) override;
    void Step() override;
    void Write(plat::FileTime blockTime, uint32_t headerBlocks) override;
    // Writes the tail (once) and forgets recorder and buffer.
    void Close() override;
    bool IsFinished() const override { return finished_; }

    // ---- state, for the screens and tests ----
    bool IsTriggered() const { return triggered_; }
    bool HasWriteError() const override { return writeError_; }
    const k2200::SignalSourceSetup& GetSetup() const { return setup_; }
    uint32_t GetGroupsPerBlock() const { return groups_; }
    int64_t GetRecordedDuration() const { return recordedDuration_; }
    int64_t GetPreTriggerDuration() const { return preTriggerDuration_; }
    uint32_t GetPreviewEntrySize() const { return uint32_t(preview_.size() * 4); }
    const std::vector<uint8_t>& GetBlock() const { return block_; }
    const k2200::RecordingTail& GetTail() const { return tail_; }

private:
    struct Ring {
        std::vector<uint8_t> bytes;
        size_t position = 0;
        bool wrapped = false;
        bool enabled = false;
        void Setup(size_t size);
        void Put(const uint8_t* data, size_t n);
        // Oldest first.
        template <class F>
        bool Drain(F write) const;
    };
    struct AcPath {
        uint32_t channel = 0;
        SignalAnalysis::SampleCursor* cursor = nullptr;  // at a lower record rate
        std::vector<double> samples;                     // one block at the record rate
        size_t count = 0;
        double min = 0.0;
        double max = 0.0;
    };

    bool Triggered(const uint8_t* tacho, size_t n);
    void CollectBlock();
    void UpdateBuffer();
    void Encode();
    void FillPreview();
    void Fail(const char* what);

    RecordInput* input_ = nullptr;
    std::unique_ptr<RecordInput> ownInput_;
    k2200::DataBufferRecord* buffer_ = nullptr;
    k2200::ProjectRecorder* recorder_ = nullptr;
    const BoardDataDecoder* decoder_ = nullptr;

    bool finished_ = false;
    bool triggered_ = false;
    bool writeError_ = false;
    bool prepared_ = false;
    bool restart_ = false;
    bool failureLogged_ = false;
    bool tailWritten_ = false;

    k2200::SignalSourceSetup setup_;
    k2200::RecordSettings record_;
    uint32_t groups_ = 0;
    uint32_t ratio_ = 1;           // source samples per recorded sample
    uint8_t counter_ = 0;
    std::vector<AcPath> ac_;       // recorded AC channels in channel order
    std::vector<uint32_t> dc_;     // recorded DC channels
    bool tacho_ = false;
    std::vector<uint8_t> tachoFlags_;  // per recorded sample
    bool pulsesLost_ = false;         // in this block
    SignalAnalysis::LevelTrigger level_;
    Ring dataRing_;
    Ring previewRing_;
    std::vector<uint8_t> block_;
    std::vector<float> preview_;
    std::vector<uint8_t> previewBytes_;
    int64_t blockDuration_ = 0;
    int64_t recordedDuration_ = 0;
    int64_t preTriggerDuration_ = 0;
    int64_t maxDuration_ = 0;
    k2200::RecordingTail tail_;
    std::array<bool, 4> icp_{};
    std::array<bool, 4> overload_{};
    std::array<bool, 4> dcOverload_{};
};

// The writer the recorder processors use, installed by the programs.
void InstallRecordWriter();
