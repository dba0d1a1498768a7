#pragma once
// Turns frames in the measurement board's format into what the measurement
// chain uses: a block of samples in physical units per AC channel, the four DC
// values, the tacho pulses and the speed derived from them, the overload and
// ICP-fault flags, and (in temperature frames) battery and temperatures.
//
// A frame is G groups and a 16-byte head (after the groups, or before them for
// a head-first source). A group is 8 sub-samples of one signed 24-bit code
// (least significant byte first) per enabled AC channel, in channel-map order,
// then one tacho byte whose bit j is the tacho input at sub-sample j. Head:
// "QR7", frame number, 2 unused bytes, ICP faults (bits 7-4), four big-endian
// 16-bit DC words, XOR of bytes 0-14.
//
// All buffers are made in Init; DecodeFrame allocates nothing. One thread uses
// a decoder (the device's data-processing thread).
#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "core/recordings/SignalSourceSetup.h"
#include "processing/speed/SignalListener.h"
#include "processing/tacho/TachoProcessor.h"

// An external DC value that replaces a DC input of the frames; written by
// other threads under its lock.
struct DcValueSource {
    std::mutex lock;
    float value = 0.0f;
};

// The recorder's hook into the decoder: it receives each complete block's
// tacho data and answers the tacho state byte.
class DecoderRecorder {
public:
    virtual ~DecoderRecorder() = default;
    // kind is 1 (tacho block); speeds and flags hold count samples.
    virtual uint8_t OnTachoBlock(int32_t kind, const double* speeds, const uint8_t* flags, unsigned count) = 0;
};

class BoardDataDecoder {
public:
    static constexpr size_t kHeadLength = 16;
    static constexpr uint32_t kSubSamples = 8;
    // Frame layouts beyond this many groups are refused.
    static constexpr int32_t kMaxGroups = 1 << 15;
    static constexpr int32_t kMaxTachoDelay = 65536;
    static constexpr double kDcScale = static_cast<double>(24100.0f / 32768.0f);
    static constexpr uint16_t kTemperatureI2cError = 57644;
    // Results of CheckHead.
    static constexpr int kHeadGood = 0;
    static constexpr int kHeadWrongSign = 1;
    static constexpr int kHeadWrongChecksum = 2;

    struct Temperature {
        uint16_t word = 0;
        bool topBit = false;
        bool failedSensor = false;  // the I2C error word
        double celsius = -273.15;
        bool fault = false;         // top bit set, not the I2C error
    };

    BoardDataDecoder();
    ~BoardDataDecoder();
    BoardDataDecoder(const BoardDataDecoder&) = delete;
    BoardDataDecoder& operator=(const BoardDataDecoder&) = delete;

    // Prepares for a measurement. False (logged, decoder left unprepared)
    // for a layout it cannot walk: block length <= 0 or above kMaxGroups,
    // head length other than 16, a channel map that is not a permutation of
    // 0-3, a tacho delay below 0 or above kMaxTachoDelay, a rate of 0 or below.
    bool Init(const k2200::SignalSourceSetup& setup, bool headFirst, bool tachoSpeed, bool decimating);
    // Decodes one frame whose head passed the device's check. False, doing
    // nothing, when the decoder is not prepared or the frame is shorter than
    // the frame size.
    bool DecodeFrame(const uint8_t* frame, size_t length);

    void AddAcListener(std::shared_ptr<SignalAnalysis::AcSignalListener> listener);
    void AddDcListener(std::shared_ptr<SignalAnalysis::DcSignalListener> listener);
    void AddTachoListener(std::shared_ptr<SignalAnalysis::TachoSignalListener> listener);
    bool HasAcListenerFor(int32_t channel) const;
    void ResetListeners();
    // Running time 0, tacho delay line cleared, tacho processor reset.
    void Reset();
    void SetRecorder(std::shared_ptr<DecoderRecorder> hook);
    // Inputs 0-3; others are ignored. Null clears.
    void SetDcSource(uint32_t input, DcValueSource* source);
    // Hold lengths in blocks (ICP faults 0 while "save icp values" is on).
    void SetHolds(int32_t holdBlocks);

    static int CheckHead(const uint8_t* head);
    // CheckHead at the head offset of the prepared layout.
    int CheckHeadAt(const uint8_t* frame) const;
    static bool IsHeadFirstBlock(const uint8_t* block, size_t length);
    // value ÷ the channel's scale, truncated, clamped to ±0x7FFFFF, as the
    // 3 bytes of the frame (least significant first).
    std::array<uint8_t, 3> ValueToCode(uint32_t channel, double value) const;

    // ---- outputs ----
    bool IsReady() const { return ready; }
    const k2200::SignalSourceSetup& GetSetup() const { return view.setup; }
    const SignalAnalysis::SourceSettingsView& GetSettingsView() const { return view; }
    // Samples of a whole block (8 × G × multiple) and the multiple (1 or 3).
    uint32_t GetBlockSamples() const { return blockSamples; }
    uint32_t GetBlockMultiple() const { return blockMultiple; }
    uint32_t GetSamplesSoFar() const { return samplesSoFar; }
    bool IsBlockComplete() const { return ready && samplesSoFar >= blockSamples; }
    uint32_t GetIcpSettling() const { return icpSettling; }
    size_t GetFrameSize() const { return dataBytes + kHeadLength; }
    size_t GetDataBytes() const { return dataBytes; }
    size_t GetGroupBytes() const { return groupBytes; }
    size_t GetHeadOffset() const { return headOffset; }
    size_t GetDataOffset() const { return dataOffset; }
    double GetScale(uint32_t channel) const { return channel < 4 ? scale[channel] : 0.0; }
    // Channel 0-3's sample buffer (null for others or before Init).
    const double* GetSamples(uint32_t channel) const;
    const uint8_t* GetTachoBits() const { return tachoBits.data(); }
    const uint8_t* GetTachoOutput() const { return tachoOutput.data(); }
    const double* GetSpeeds() const { return speeds.data(); }
    bool IsOverload(uint32_t channel) const { return channel < 4 && acOverload[channel]; }
    bool IsIcpFault(uint32_t channel) const { return channel < 4 && icpFault[channel]; }
    double GetDcValue(uint32_t input) const { return input < 4 ? dcValue[input] : 0.0; }
    bool IsDcOverload(uint32_t input) const { return input < 4 && dcOverload[input]; }
    bool IsHeldIcpFault(uint32_t channel) const { return channel < 4 && heldIcp[channel].flag; }
    bool IsHeldAcOverload(uint32_t channel) const { return channel < 4 && heldAc[channel].flag; }
    bool IsHeldDcOverload(uint32_t input) const { return input < 4 && heldDc[input].flag; }
    uint16_t GetBatteryWord() const { return batteryWord; }
    double GetBatteryVoltage() const { return batteryVoltage; }
    const Temperature& GetTemperature(uint32_t index) const { return temperatures[index < 2 ? index : 0]; }
    uint8_t GetTachoState() const { return tachoState; }
    bool UsesOwnTacho() const { return tachoSpeed; }

    // The block's arrays for the board data path, which filters the channels
    // in place and may put an amplitude tacho in place of the tacho input.
    double* MutableSamples(uint32_t channel) { return const_cast<double*>(GetSamples(channel)); }
    uint8_t* MutableTachoBits() { return tachoBits.data(); }
    uint8_t* MutableTachoOutput() { return tachoOutput.data(); }
    double* MutableSpeeds() { return speeds.data(); }
    void SetTachoState(uint8_t state) { tachoState = state; }
    double GetRunningTime() const { return runningTime; }
    double GetFrameDuration() const { return frameDuration; }
    int32_t GetIcpHold() const { return icpHold; }
    int32_t GetOverloadHold() const { return overloadHold; }

private:
    // The decoder's copy of the settings, as the listeners read it.
    struct SettingsCopy final : SignalAnalysis::SourceSettingsView {
        double GetFs() const override;
        const k2200::Sensor& GetSensor(int channel) const override;
        const k2200::ChannelSettings& GetDcChannel(int channel) const override;
        const k2200::TachoSettings& GetTacho() const override;
        k2200::SignalSourceSetup setup;
    };
    struct Held {
        bool flag = false;
        int32_t counter = 0;
        void Update(bool now, int32_t hold);
    };

    void Free();
    void CompleteBlock();

    SettingsCopy view;
    bool ready = false;
    bool tachoSpeed = false;
    bool temperatureFrames = false;
    uint32_t blockMultiple = 1;
    uint32_t blockSamples = 0;
    uint32_t samplesSoFar = 0;
    uint32_t icpSettling = 0;
    uint32_t groups = 0;

    SignalAnalysis::TachoProcessor tacho;
    std::vector<uint8_t> delayLine;
    size_t delayPos = 0;

    std::vector<std::shared_ptr<SignalAnalysis::AcSignalListener>> acListeners;
    std::vector<std::shared_ptr<SignalAnalysis::DcSignalListener>> dcListeners;
    std::vector<std::shared_ptr<SignalAnalysis::TachoSignalListener>> tachoListeners;
    std::vector<SignalAnalysis::SignalListener*> allListeners;
    std::shared_ptr<DecoderRecorder> recorder;
    std::array<DcValueSource*, 4> dcSources{};

    size_t headOffset = 0;
    size_t dataOffset = 0;
    size_t dataBytes = 0;
    size_t groupBytes = 0;
    // The enabled channels in frame order (channel numbers) and their count.
    std::array<uint32_t, 4> places{};
    uint32_t placeCount = 0;

    std::array<double, 4> scale{};
    std::array<std::vector<double>, 4> samples;
    std::vector<uint8_t> tachoBits;
    std::vector<uint8_t> tachoOutput;
    std::vector<double> speeds;

    std::array<bool, 4> acOverload{};
    std::array<bool, 4> icpFault{};
    std::array<double, 4> dcValue{};
    std::array<bool, 4> dcOverload{};
    std::array<Held, 4> heldIcp{};
    std::array<Held, 4> heldAc{};
    std::array<Held, 4> heldDc{};
    int32_t icpHold = 0;
    int32_t overloadHold = 0;

    uint16_t batteryWord = 0;
    double batteryVoltage = 0.0;
    std::array<Temperature, 2> temperatures{};
    uint8_t tachoState = 0;
    double runningTime = 0.0;
    double frameDuration = 0.0;
};
