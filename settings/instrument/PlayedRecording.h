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
};

// An opened WAV recording, shared.
class RecordWav : public PlayedChannels {
public:
    virtual k2200::FileTime GetTimeStamp() const = 0;
    virtual int32_t GetTimeZoneBias() const = 0;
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
