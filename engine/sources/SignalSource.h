#pragma once
// The producer of raw sample blocks for one measuring device. Every kind of
// source (board, wireless device, Pulsora, sound card, recording, WAV file,
// generators, formula, demo) derives from it and supplies where the bytes come
// from; the base owns the ring of blocks, the reading thread that fills it,
// the hand-over to the device's data-processing thread, the real-time
// supervision of the queued data and the raw copy of every block.
//
// Two threads use a source while it measures: its reading thread (ReadingLoop,
// ReadBlock, OnReadingStart, OnReadingStop, OnInputBufferFull) and the
// device's data-processing thread (GetNextBlock). ringLock guards `filled`;
// the indices belong to one side each, and the block handed over last is never
// refilled before the consumer asks for the next one (the ring keeps one
// block spare). Every wait is bounded, so a missed event costs one wait.
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "core/recordings/SignalSourceSettings.h"
#include "core/recordings/SignalSourceSetup.h"
#include "core/streams/StreamFile.h"
#include "engine/sources/SourceClock.h"
#include "platform/Event.h"
#include "platform/Time.h"

class SourceSlot;
class InstrumentStatus;
class WorkerThread;

// Thrown by value when a measurement cannot be set up; the device reports the
// code as its device error.
class SignalSourceError {
public:
    // The sampling frequency is not one the device supports.
    static constexpr int32_t kRateNotSupported = 4;

    explicit SignalSourceError(int32_t code) : code_(code) {}
    int32_t Code() const { return code_; }

private:
    int32_t code_;
};

class SignalSource {
public:
    // Device error of a reading thread that cannot be started.
    static constexpr int32_t kErrorThreadStart = 12;
    // Bounds of the waits.
    static constexpr uint32_t kConsumerWaitMs = 1000;
    static constexpr uint32_t kFullRingWaitMs = 5000;
    static constexpr uint32_t kStopPollMs = 100;
    // Blocks of the live sources that deliver a byte stream (board, Pulsora).
    static constexpr uint32_t kStreamBlockBytes = 31744;
    // Ring bytes asked for by the live sources.
    static constexpr uint32_t kLiveRingBytes = 25000000;

    SignalSource();
    virtual ~SignalSource();
    SignalSource(const SignalSource&) = delete;
    SignalSource& operator=(const SignalSource&) = delete;

    // ---- what the kind answers about itself ----
    // (present, key) of the physical device behind the source.
    virtual std::pair<bool, uint32_t> GetDeviceKey() const;
    virtual bool IsDevice() const;
    virtual bool IsBoard() const;
    virtual bool IsWireless() const;
    virtual bool IsOffline() const;
    virtual bool NeedsCodecSettling() const;
    virtual bool IsHeadFirst() const;
    // What the board data path may do with this source's channels: the board
    // answers true to all three; other kinds say so in their own class.
    virtual bool SupportsLinearization() const;
    virtual bool HasDcChannels() const;
    virtual bool NeedsDcCanceller(uint32_t channel) const;
    virtual std::string GetKind() const;
    virtual std::string GetName() const;
    virtual std::string GetId() const;
    // Time of the first block and the time of the measurement, each a local
    // FILETIME with its zone bias in minutes.
    virtual void GetTimes(plat::FileTime& blockTime, int32_t& blockBias, plat::FileTime& measTime,
                          int32_t& measBias);
    virtual bool IsDeviceChannel(uint32_t channel) const;
    virtual bool IsAcChannelAvailable(uint32_t channel) const;
    virtual bool IsDcChannelAvailable(uint32_t channel) const;
    virtual bool IsTachoAvailable(uint32_t index) const;
    virtual bool IsSampleRateSupported(int32_t rate) const;
    // Block length in samples.
    virtual bool IsBlockLenSupported(uint32_t length) const;
    virtual uint32_t GetBlockLen() const;

    // ---- driven by the engine and the device ----
    // Binds the source to its slot; kinds call this first, then set `name`.
    virtual bool Init(SourceSlot* sourceSlot);
    virtual bool Connect() = 0;
    virtual bool WaitsForDevice() const;
    virtual bool Close() = 0;
    virtual bool SetRecordSettings(const k2200::SignalSourceSettings& record) = 0;
    virtual bool Setup() = 0;
    virtual bool StartTransfer(uint32_t skipBlocks) = 0;
    virtual bool StopTransfer() = 0;
    // The next filled block, a pointer into the ring valid until the next call.
    virtual bool GetNextBlock(uint8_t*& data, uint32_t& length) = 0;
    virtual uint32_t GetQueuedBytes() const;

protected:
    // ---- the reading thread's side ----
    virtual void ReadingLoop();
    virtual bool ReadBlock(uint8_t* block, uint32_t length) = 0;
    virtual bool OnReadingStart() = 0;
    virtual void OnReadingStop() = 0;
    virtual bool OnInputBufferFull() = 0;

public:
    void SetStatus(InstrumentStatus* deviceStatus) { status = deviceStatus; }
    InstrumentStatus* GetStatus() const { return status; }
    // Waits and sleeps go through this clock (tests install their own).
    void SetClock(std::shared_ptr<SourceClock> sourceClock);
    SourceClock& Clock() const { return *clock; }

    // Sizes the ring: blockBytes per block, ringBytes ÷ blockBytes + 3 blocks
    // (3 for a block of 0 bytes); rtMax 0 means (blocks + 1) × blockBytes.
    void AllocBlocks(uint32_t blockBytes, uint32_t ringBytes, uint32_t rtMinBytes, uint32_t rtMaxBytes);
    bool StartReading();
    void StopReading();
    // The hand-over shared by all kinds.
    bool TakeBlock(uint8_t*& data, uint32_t& length);
    bool CheckRecordSettings(const k2200::SignalSourceSettings& record) const;

    // Sleeps (through the clock) until the tick count is PowerUpTimeMark's
    // settling time past the power-up mark; returns the ms slept (0: none).
    uint32_t WaitForPowerUp();

    // The raw dump's file name for a source name and a local time:
    // "Data_<source>_<%Y_%m_%d_%H_%M_%S>.bin", separators and other characters
    // that cannot stand in a file name replaced by "_".
    static std::string RawDumpName(const std::string& sourceName, const plat::SystemTime& localTime);

    // ---- read by the device and by tests ----
    uint32_t GetBlockCount() const { return blockCount; }
    uint32_t GetBlockBytes() const { return blockLen; }
    uint32_t GetRtMin() const { return rtMin; }
    uint32_t GetRtMax() const { return rtMax; }
    bool IsLagging() const { return lagging; }
    bool IsStopped() const { return stopped; }
    bool IsThreadAlive() const { return threadAlive; }
    bool IsFinished() const { return finished; }
    bool HasReadError() const { return readError; }
    int32_t GetFilled() const;
    const k2200::SignalSourceSetup& GetSettings() const { return settings; }
    const k2200::SignalSourceSettings& GetRecordSettings() const { return recordSettings; }
    SourceSlot* GetSlot() const { return slot; }
    const std::string& SourceName() const { return name; }
    // The path of the raw file of the last start; empty when none was opened.
    const std::string& GetRawPath() const { return rawPath; }

    std::atomic<uint8_t> loop{0};
    std::atomic<uint8_t> icpSettling{0};

protected:
    // The thread procedure around ReadingLoop.
    void ThreadProcedure();
    // The ring is full (filled reached fullLevel).
    bool IsRingFull();
    // Counts one filled block (after its bytes are written) and wakes the
    // consumer; appends it to the raw file first when that is open.
    void CommitBlock(const uint8_t* block);
    // The reading loops' hand-over of the block at writeIndex: commits it,
    // moves on and waits while the ring is full; a stop or a refused wait
    // (OnInputBufferFull false, which clears `running`) ends the wait.
    void HandOverBlock(const uint8_t* block);

    SourceSlot* slot = nullptr;
    InstrumentStatus* status = nullptr;
    std::string name;
    k2200::SignalSourceSetup settings;
    k2200::SignalSourceSettings recordSettings;

    std::atomic<bool> running{false};
    std::atomic<bool> threadAlive{false};
    std::atomic<bool> stopped{true};
    std::atomic<bool> finished{false};
    std::atomic<bool> readError{false};

    uint32_t rtMin = 0;
    uint32_t rtMax = 0;
    bool lagging = false;

    uint32_t blockCount = 0;
    int32_t fullLevel = 0;
    uint32_t blockLen = 0;
    std::vector<std::vector<uint8_t>> blocks;
    uint32_t writeIndex = 0;
    uint32_t readIndex = 0;
    int32_t filled = 0;
    std::atomic<uint32_t> queuedBytes{0};

    plat::Event dataReady{plat::Event::Mode::AutoReset};
    plat::Event spaceFree{plat::Event::Mode::AutoReset};
    mutable std::mutex ringLock;

    bool rawOpen = false;
    k2200::StreamFile rawFile;
    std::string rawPath;

private:
    std::shared_ptr<SourceClock> clock;
    std::unique_ptr<WorkerThread> thread;
};
