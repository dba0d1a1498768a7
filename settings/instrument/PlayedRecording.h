#pragma once
// What the instrument needs of a recording or WAV file that a source slot
// plays: the channel descriptions and enabled flags it carries in place of the
// slot's own, its name, the slot that recorded it and, for a recording, the
// playback state. The recordings layer implements both and installs the
// factories at start-up.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "core/time/FileTime.h"

namespace k2200 {
struct SignalSourceSetup;
struct Sensor;
struct ChannelSettings;
struct TachoSettings;
}

// The channel side shared by recordings and WAV files. Channels 0-3; others
// give null and "not enabled".
class PlayedChannels {
public:
    virtual ~PlayedChannels() = default;
    virtual std::string GetName() const = 0;
    virtual k2200::Sensor* GetAcChannel(unsigned n) = 0;
    virtual k2200::ChannelSettings* GetDcChannel(unsigned n) = 0;
    virtual k2200::TachoSettings* GetTacho(unsigned n) = 0;
    virtual bool IsAcChannelEnabled(unsigned n) const = 0;
    virtual bool IsDcChannelEnabled(unsigned n) const = 0;
    // The index of the source slot that recorded it (from its settings block).
    virtual uint32_t GetSourceIndex() const = 0;

    // ---- playback by a signal source; the defaults refuse ----
    // A copy of its settings block (rate, channels, block geometry).
    virtual bool GetSetup(k2200::SignalSourceSetup& out) const {
        (void)out;
        return false;
    }
    // The next block of exactly length bytes in the board frame layout; false
    // at the end of the data or on a read error.
    virtual bool ReadBlock(uint8_t* buffer, uint32_t length) {
        (void)buffer;
        (void)length;
        return false;
    }
    // Back to the first block (first sample).
    virtual bool Rewind() { return false; }
};

// A recording opened for playback.
class Recording : public PlayedChannels {
public:
    // Opens folder/name; withProcessors also builds its channel processors.
    virtual bool Open(const std::string& folder, const std::string& name, bool withProcessors) = 0;
    virtual uint64_t GetBlockCount() const = 0;
    // Both position counters are 0.
    virtual bool IsAtStart() const = 0;
    virtual bool IsFinished() const = 0;
    virtual void SetReplayMode(int32_t mode) = 0;
    // Closes the data file; called before the recording is released.
    virtual void StopPlayback() = 0;
    // The recording has these two names (its folder name and its own name).
    virtual bool HasNames(const std::string& a, const std::string& b) const = 0;

    // ---- playback; the defaults refuse ----
    // The block size stored with the data (0 when unknown) and the bytes of
    // the data file.
    virtual int64_t GetStoredBlockSize() const { return 0; }
    virtual int64_t GetDataSize() const { return 0; }
    // The frame head stands at the start of each block.
    virtual bool IsHeadFirst() const { return false; }
    // Opens the data at the stored playback position, moved back by skip
    // blocks but not before the first.
    virtual bool StartPlayback(uint32_t skip) {
        (void)skip;
        return false;
    }
    // The consumer took one block: the playback position advances.
    virtual void OnBlockConsumed() {}
    // Start time plus the duration of the blocks before the read position.
    virtual k2200::FileTime GetPlaybackTime() const { return 0; }
    virtual int32_t GetTimeZoneBias() const { return 0; }
};

// An opened WAV recording, shared.
class RecordWav : public PlayedChannels {
public:
    virtual k2200::FileTime GetTimeStamp() const = 0;
    virtual int32_t GetTimeZoneBias() const = 0;
    // The length of its frames at its rate, in 100-ns ticks; the default knows none.
    virtual uint64_t GetDuration() const { return 0; }
    // Resets its frame head and positions the reading at the first sample of
    // the data; the default refuses.
    virtual bool Start() { return false; }
};

using RecordingFactory = std::function<std::unique_ptr<Recording>()>;
// Opens a WAV file of the WAV folder; empty when it cannot be read.
using RecordWavOpener = std::function<std::shared_ptr<RecordWav>(const std::string& name)>;
void SetRecordingFactory(RecordingFactory factory);
// A new, unopened recording; null without a factory.
std::unique_ptr<Recording> CreateRecording();
void SetRecordWavOpener(RecordWavOpener opener);
// Empty without an opener.
std::shared_ptr<RecordWav> OpenRecordWav(const std::string& name);
