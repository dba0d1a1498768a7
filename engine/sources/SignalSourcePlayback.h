#pragma once
// The sources that play stored signals back as if a board measured them:
// SignalSourceRec (kind 1) plays the slot's recording, SignalSourceWav (kind 4)
// the slot's WAV recording. The played object belongs to the slot; the source
// only uses it. Blocks go out as fast as they are consumed; at the end of the
// data the source ends, or starts again from the first block with `loop` set.
//
// Stored sizes are never trusted: a settings block whose frames the board
// layout cannot hold (a block length of 0 or above 2^15 groups, a head length
// other than 16, a block size of 0) is refused with code 20 before anything is
// allocated, and so is a recording whose stored block size differs from its
// settings' frame formula or exceeds its data file.
#include <string>

#include "engine/sources/SignalSource.h"

class PlayedChannels;
class Recording;
class RecordWav;

// rate divides fs and the quotient has no prime factor but 2 and 3.
bool IsDecimationRatio(int32_t fs, int32_t rate);

class SignalSourcePlayback : public SignalSource {
public:
    // Device errors: no object in the slot, data that cannot be started, sizes refused.
    static constexpr int32_t kErrorNoObject = 1;
    static constexpr int32_t kErrorStart = 10;
    static constexpr int32_t kErrorSizes = 20;

    bool IsAcChannelAvailable(uint32_t channel) const override;
    bool IsDcChannelAvailable(uint32_t channel) const override;
    bool IsTachoAvailable(uint32_t index) const override;
    bool IsSampleRateSupported(int32_t rate) const override;
    bool IsBlockLenSupported(uint32_t length) const override;
    uint32_t GetBlockLen() const override;

    bool Connect() override;
    bool SetRecordSettings(const k2200::SignalSourceSettings& record) override;
    bool Setup() override { return true; }
    bool StartTransfer(uint32_t skipBlocks) override;
    bool StopTransfer() override;

    bool ReadBlock(uint8_t* block, uint32_t length) override;

protected:
    bool OnReadingStart() override { return true; }
    void OnReadingStop() override {}
    bool OnInputBufferFull() override { return true; }

    // The object played, null without one.
    virtual PlayedChannels* Played() const = 0;
    virtual bool StartPlayed(uint32_t skipBlocks) = 0;
    // Copies the object's settings after checking its sizes; false (logged,
    // device error 20) when they are refused.
    bool TakeSettings(int64_t storedBlockSize, int64_t dataSize, bool checkStored);
};

class SignalSourceRec : public SignalSourcePlayback {
public:
    SignalSourceRec() = default;
    ~SignalSourceRec() override;

    bool IsHeadFirst() const override;
    std::string GetKind() const override;
    void GetTimes(plat::FileTime& blockTime, int32_t& blockBias, plat::FileTime& measTime, int32_t& measBias) override;
    bool Init(SourceSlot* sourceSlot) override;
    bool Close() override;
    bool GetNextBlock(uint8_t*& data, uint32_t& length) override;

protected:
    PlayedChannels* Played() const override;
    bool StartPlayed(uint32_t skipBlocks) override;

private:
    // Held, not owned: the slot owns the recording.
    Recording* recording_ = nullptr;
};

class SignalSourceWav : public SignalSourcePlayback {
public:
    SignalSourceWav() = default;
    ~SignalSourceWav() override;

    std::string GetKind() const override;
    void GetTimes(plat::FileTime& blockTime, int32_t& blockBias, plat::FileTime& measTime, int32_t& measBias) override;
    bool Init(SourceSlot* sourceSlot) override;
    bool Close() override;
    bool GetNextBlock(uint8_t*& data, uint32_t& length) override;

protected:
    PlayedChannels* Played() const override;
    bool StartPlayed(uint32_t skipBlocks) override;

private:
    std::shared_ptr<RecordWav> wav_;
};
