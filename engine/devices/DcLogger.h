#pragma once
// A device's board data path: collects the source's bytes into frames, checks
// and decodes them, and at each block end updates the channel status, filters
// the channels in place (DC canceller, then linearisation filter), writes a
// line of the DC channel log when one is due, drives the amplitude tacho and
// fills the block's trigger bytes. The processing chain reads the block
// through BoardDataView.
//
// No lock of its own: Setup, Restart and Clear run on the device's
// measurement-loop thread while no frames are processed; AppendBytes,
// CheckFrameHead and ProcessFrame on one thread at a time.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/sources/BoardDataDecoder.h"
#include "processing/chain/BoardDataView.h"
#include "processing/tacho/TachoProcessor.h"
#include "processing/triggers/LevelTrigger.h"

class SignalSource;
class InstrumentStatus;
namespace k2200 {
class Logger;
}
namespace SignalAnalysis {
class DcBlocker;
class IirFilter;
}

// The device's trigger and tacho options, filled by the hardware module.
struct DeviceTriggerOptions {
    bool externalTrigger = false;   // mode 1: the trigger follows the raw tacho input
    bool tachoTrigger = false;      // mode 4: the trigger follows the tacho pulses
    bool requestTrigger = false;    // modes 2 and 5: set by the device on request
    bool amplitudeTrigger = false;  // mode 3: a level crossing of one AC channel
    uint8_t channel = 0;            // AC channel of the amplitude trigger and tacho
    double level = 0.0;             // "treshold_level"
    bool useAmplitudeTacho = false; // "use ampl tacho"
    double hysteresis = 0.0;        // "ampl tacho hysteresis"
};

// Where the data path finds its files and what it knows of the instrument;
// the device fills it from AppPaths, the settings store and the instrument.
struct DataPathPlaces {
    std::string profileFile;     // current settings profile ("LOG DC")
    std::string scriptExFile;    // "scriptEx.cfg" ("LOG DC", wins over the profile)
    std::string logDir;          // DC log files
    std::string sensorsDir;      // "<sensor name>.lin" files
    uint32_t dcPerBoard = 4;     // the instrument's DC channels per board
    uint32_t slotIndex = 0;      // global index of the device's source slot
    bool hasSlot = true;         // the source has its instrument source slot
    bool useDcCanceller = false; // "Use Dc Canceller"
};

class DcLogger final : public SignalAnalysis::BoardDataView {
public:
    // CheckFrameHead's result for a frame number out of sequence.
    static constexpr int kHeadWrongSequence = 3;

    DcLogger();
    ~DcLogger() override;
    DcLogger(const DcLogger&) = delete;
    DcLogger& operator=(const DcLogger&) = delete;

    // Frees the buffers and forgets the source's records.
    void Clear();
    // Prepares everything for the source. Throws utils::UtilsError when the
    // decoder cannot take the layout or a linearisation filter cannot be
    // loaded ("Err starting lin", inner "Err initializing iir").
    void Setup(SignalSource& source, const DeviceTriggerOptions& options, const DataPathPlaces& places);
    // Takes received bytes; true when a whole frame is collected (data and
    // length then point past the bytes taken).
    bool AppendBytes(const uint8_t*& data, uint32_t& length);
    // 0 accepted, 1 wrong sign, 2 wrong checksum, 3 frame number out of sequence.
    int CheckFrameHead(bool checkSequence, uint8_t& expected, bool& started) const;
    // Decodes the frame; at a block end does the block work. Always true.
    bool ProcessFrame();
    // Before a transfer starts.
    void Restart();
    // 3 with a linearisation filter, 2 with a DC canceller, else 0.
    int GetSettlingSeconds() const;
    bool IsWaitingForTacho() const;

    // ---- passed to the decoder ----
    void ResetListeners() { decoder_.ResetListeners(); }
    void AddAcListener(std::shared_ptr<SignalAnalysis::AcSignalListener> l) { decoder_.AddAcListener(std::move(l)); }
    void AddDcListener(std::shared_ptr<SignalAnalysis::DcSignalListener> l) { decoder_.AddDcListener(std::move(l)); }
    void AddTachoListener(std::shared_ptr<SignalAnalysis::TachoSignalListener> l) {
        decoder_.AddTachoListener(std::move(l));
    }
    void SetOverloadHold(int blocks) { decoder_.SetHolds(blocks); }
    void SetDcSource(uint32_t channel, DcValueSource* provider) { decoder_.SetDcSource(channel, provider); }

    const BoardDataDecoder& Decoder() const { return decoder_; }
    // The frame just collected, at its head.
    const uint8_t* FrameHead() const { return frameBuffer_.data() + decoder_.GetHeadOffset(); }
    // Channel c's block, for the device's taper of the initialisation
    // interval; null for a channel the frames do not carry (its block stays 0).
    double* MutableChannel(uint32_t c) { return c < 4 && channelEnabled_[c] ? decoder_.MutableSamples(c) : nullptr; }
    // The block's speed trace, which a speed check overrides.
    double* MutableSpeedTrace() { return decoder_.MutableSpeeds(); }
    // A trigger at the block's first sample (a requested trigger).
    void MarkTrigger() {
        if (!triggerBuffer_.empty()) triggerBuffer_[0] = 1;
    }
    const std::vector<uint32_t>& LoggedChannels() const { return loggedChannels_; }
    // The DC log's path as given to the logger; empty without a DC log.
    const std::string& DcLogPath() const { return dcLogPath_; }
    uint32_t BlocksPerLine() const { return blocksPerLine_; }
    uint32_t DcLogMaxLines() const { return maxLines_; }
    bool HasLinearisation(uint32_t channel) const { return channel < 4 && linFilter_[channel] != nullptr; }
    uint32_t CancellerCount() const { return cancellerCount_; }

    // ---- BoardDataView ----
    int32_t SamplesPerBlock() const override { return static_cast<int32_t>(triggerLength_); }
    int32_t SamplingFrequency() const override { return decoder_.GetSetup().GetFs(); }
    float RateScale() const override { return decoder_.GetSetup().boardFactor1; }
    float SecondRateFactor() const override { return decoder_.GetSetup().boardFactor2; }
    const uint8_t* TriggerBytes() const override { return triggerBuffer_.data(); }
    const uint8_t* RawTachoBits() const override { return decoder_.GetTachoBits(); }
    const uint8_t* TachoPulses() const override { return decoder_.GetTachoOutput(); }
    const double* SpeedTrace() const override { return decoder_.GetSpeeds(); }
    const double* ChannelSamples(int channel) const override;
    const double* DcValues() const override { return dcValues_.data(); }

private:
    void SetupLinearisation(const SignalSource& source, const std::string& sensorsDir);
    void SetupDcLog(const DataPathPlaces& places);
    void WriteDcLine();
    void BlockTrigger();

    BoardDataDecoder decoder_;
    uint32_t frameFill_ = 0;
    uint32_t frameSize_ = 0;
    std::vector<uint8_t> frameBuffer_;
    InstrumentStatus* status_ = nullptr;
    DeviceTriggerOptions options_;
    std::array<bool, 4> channelEnabled_{};
    std::array<uint8_t, 4> icpFlag_{};
    SignalAnalysis::LevelTrigger amplitudeTrigger_;
    SignalAnalysis::LevelTrigger tachoTrigger_;
    SignalAnalysis::TachoProcessor tacho_;
    uint32_t cancellerCount_ = 0;
    std::array<std::unique_ptr<SignalAnalysis::DcBlocker>, 4> canceller_;
    std::array<std::unique_ptr<SignalAnalysis::IirFilter>, 4> linFilter_;
    std::unique_ptr<k2200::Logger> dcLog_;
    std::string dcLogPath_;
    std::vector<uint32_t> loggedChannels_;
    uint32_t lineCounter_ = 0;
    uint32_t blocksPerLine_ = 0;
    uint32_t maxLines_ = 0;
    uint32_t triggerLength_ = 0;
    std::vector<uint8_t> triggerBuffer_;
    std::array<double, 4> dcValues_{};
    std::string line_;
};

// The frame head at that address has the sign and a correct checksum.
bool IsFrameHeadValid(const uint8_t* head);
