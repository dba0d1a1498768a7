#pragma once
// The instrument as a listening device. It reuses the device base's signal
// source, measurement thread and frame decoding but makes no data processors:
// every decoded block sends one or two AC channels to the sound output and
// keeps the peak of every AC channel of the board for the screen's level
// panel. In ultrasound mode it measures one channel at 196608 Hz, keeps its
// 30-50 kHz band, plays that band shifted down by 35 kHz and publishes a
// level, a crest factor and the band and product histories.
//
// Threads: the screen calls the public operations on the user-interface
// thread; OnSetupDone, ProcessBlock and OnMeasLoopEnd run on the measurement
// thread; a watcher thread waits for the measurement thread to end and then
// tells the main window (message 0x8008) or, where no main window takes
// messages, the owner's callback. The audio lock serialises all of them. The
// player and the processor are made and dropped only on the measurement
// thread, or while it does not run. The watcher is joined when the device is
// stopped again or deleted, and posts nothing for a device being deleted.
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "engine/devices/QR7Device.h"
#include "engine/stethoscope/SoundOutput.h"
#include "engine/stethoscope/UltrasoundProcessor.h"
#include "settings/store/ModuleSettings.h"
#include "system/threads/WorkerThread.h"

class RealTimePacer;

// One AC channel's reading for the level panel.
struct ChannelPeakInfo {
    double peak = 0.0;       // largest absolute sample value, in the channel's unit
    double scale = 1.0;      // volts per unit (sensitivity in mV per unit / 1000)
    std::string unit = "-";
    bool icpError = false;
    bool overload = false;
    // Filled by other producers of this record (the bump test); left 0 here.
    int32_t number1 = 0;
    int32_t number2 = 0;
    std::vector<uint8_t> bytes;

    void Reset() { *this = ChannelPeakInfo(); }
};

class MeasEngineStethoscope : public QR7Device {
public:
    static constexpr int32_t kUltrasoundFs = 196608;
    static constexpr int32_t kStethoscopeFs = 65536;
    static constexpr unsigned kMaxChannels = 4;

    using PacerFactory = std::function<std::unique_ptr<RealTimePacer>()>;

    explicit MeasEngineStethoscope(bool ultrasound);
    ~MeasEngineStethoscope() override;

    // Creates and prepares the signal source; channels are AC channel numbers
    // (in ultrasound mode at least one).
    bool Init(std::vector<std::string>& errors, const std::vector<uint8_t>& channels);
    void SetSettings(const StethoscopeSettings& settings);
    // Starts the measurement thread and its watcher; true when the thread runs.
    bool StartMeasuring();
    void SetChannels(const std::vector<uint8_t>& channels);
    // The held records of channels 0 to count - 1 (count at most 4); from then
    // on the held peak starts again from the last block's peak.
    void GetChannelInfo(ChannelPeakInfo* out, unsigned count);
    void GetUltrasoundResult(UltrasoundResult& out);
    // The output's buffering progress, -1 for a file source or without output.
    void GetBufferingProgress(int& percent);
    // The last failure of the sound output since Init (an output that could
    // not open or play); false when there was none. The null output's refusal
    // is not a failure: it only means that no player is installed.
    bool GetAudioError(AudioError& out) const;
    // The user's stop: silent at once, peaks 0, the measurement loop ends.
    void Stop();
    // Drops the audio chain (only while the measurement thread does not run,
    // or from its own hooks).
    void StopAudio();

    bool IsUltrasound() const { return ultrasound_; }
    // Blocks handed to ProcessBlock since construction.
    uint64_t ProcessedBlocks() const { return processedBlocks_.load(); }
    std::vector<uint8_t> GetPlayedChannels() const;

    // ---- seams ----
    // Called by the watcher when no main window takes the message.
    void SetStoppedCallback(std::function<void()> callback);
    void SetPacerFactory(PacerFactory factory);

protected:
    // Makes the device's source from the slot through the device base's source
    // factory (tests install theirs in signal_source_maker()); false with one
    // text in errors, also when the instrument has no slot.
    virtual bool MakeSignalSource(SourceSlot* slot, std::vector<std::string>& errors);
    void OnSetupDone() override;
    void ProcessBlock() override;
    void OnMeasLoopEnd() override;

private:
    void BuildAudioChain();
    void DropAudio();
    // Without sound a file source is paced in real time (at play speed 1).
    void StartSilentPace();
    void EndWatcher();
    unsigned ChannelsPerBoard() const;
    // The decoded sampling rate: fs / the rate scale of the decoder's settings.
    double DecodedRate();

    const bool ultrasound_;
    mutable std::recursive_mutex audioLock_;
    std::atomic<bool> stopping_{false};
    std::unique_ptr<SoundOutput> player_;
    AudioError playError_;
    bool audioFailed_ = false;
    bool rebuild_ = false;
    std::vector<uint8_t> playedChannels_;
    std::vector<uint8_t> requestedChannels_;
    StethoscopeSettings settings_;
    ChannelPeakInfo heldInfo_[kMaxChannels];
    ChannelPeakInfo blockInfo_[kMaxChannels];
    std::unique_ptr<UltrasoundProcessor> processor_;
    UltrasoundResult result_;
    std::unique_ptr<RealTimePacer> pacer_;
    PacerFactory pacerFactory_;
    std::mutex callbackLock_;
    std::function<void()> stoppedCallback_;
    std::atomic<bool> deleting_{false};
    std::atomic<uint64_t> processedBlocks_{0};
    WorkerThread watcher_;
};
