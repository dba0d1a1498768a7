#pragma once
// The sound output of the stethoscope device: one or two channels of every
// decoded block go to the sound card. The recordings-and-audio layer's player
// implements it; until that is installed the null output refuses to open, so
// the device plays nothing and paces a file source in real time instead.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

struct AudioError {
    int32_t code = 0;
    std::string text;
};

class SoundOutput {
public:
    virtual ~SoundOutput() = default;

    // rate in Hz, the playback speed, samples per block, the first channel's
    // block and scale (volts per unit), the second channel's (null when mono),
    // and whether the source replays a file. The blocks are read at each Play.
    virtual bool Init(int32_t rate, double speed, int32_t length, const double* data0, double scale0,
                      const double* data1, double scale1, bool repeats, AudioError& error) = 0;
    // Queues the current contents of the blocks.
    virtual bool Play(AudioError& error) = 0;
    // Waits for the queue to drain: at most 100 waits of 5 ms.
    virtual void WaitPlayed() = 0;
    // Silent at once (may be called from another thread while WaitPlayed runs).
    virtual void StopOutput() = 0;
    virtual void Close() = 0;
    // 0-100 while the queue fills before the output starts, -1 once it plays.
    virtual int BufferingProgress() const = 0;
    // The output was asked to stop (StopOutput) since it was opened.
    virtual bool StopRequested() const { return false; }
};

using SoundOutputFactory = std::function<std::unique_ptr<SoundOutput>()>;

// The process-wide output maker; an empty factory restores the null output.
void SetSoundOutputFactory(SoundOutputFactory factory);
std::unique_ptr<SoundOutput> MakeSoundOutput();

// The output used until a player is installed: Init fails (logged once).
class NullSoundOutput : public SoundOutput {
public:
    bool Init(int32_t, double, int32_t, const double*, double, const double*, double, bool,
              AudioError& error) override;
    bool Play(AudioError&) override { return false; }
    void WaitPlayed() override {}
    void StopOutput() override {}
    void Close() override {}
    int BufferingProgress() const override { return -1; }
};
