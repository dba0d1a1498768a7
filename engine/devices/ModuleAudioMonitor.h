#pragma once
// The audio monitor of a hardware module: while switched on it lets one AC
// channel of the module's blocks be heard. It is stepped for every block on
// the module's data-processing thread: a player that it holds takes the block
// (and paces a file source by its queue); without one the module paces the
// block as it always does.
//
// Where the engine's policy says so, the monitor manages its player itself:
// for a selected channel whose block is valid it makes one through the sound
// output factory and opens it with the module's rate (whole samples per
// second), one output and the channel's block length; a change of channel or
// of the block's layout makes it anew. A player that cannot be opened, or that
// fails to play, is dropped and never tried again for this monitor; a player
// that asks to stop is dropped and made again for the next block.
//
// Threads: SwitchOn and SelectChannel from any thread; Step and Drop on the
// data-processing thread (Drop also while that thread does not run). The
// player is made, fed and dropped under the monitor's own lock and only on
// the data-processing thread, so that thread may wait for it outside the lock.
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>

class SoundOutput;

class ModuleAudioMonitor {
public:
    static constexpr int kNoChannel = -1;

    // The selected channel's block as the module measures it.
    struct ChannelBlock {
        const double* samples = nullptr; // null: the module does not measure the channel
        int32_t length = 0;              // samples per block
        int32_t rate = 0;                // samples per second
        double scale = 1.0;              // volts per unit of the samples
        bool repeats = false;            // a file source
        bool Valid() const { return samples && length > 0 && rate > 0; }
        bool SameLayout(const ChannelBlock& o) const {
            return samples == o.samples && length == o.length && rate == o.rate && scale == o.scale &&
                   repeats == o.repeats;
        }
    };
    using BlockQuery = std::function<ChannelBlock(int channel)>;

    ModuleAudioMonitor();
    ~ModuleAudioMonitor();
    ModuleAudioMonitor(const ModuleAudioMonitor&) = delete;
    ModuleAudioMonitor& operator=(const ModuleAudioMonitor&) = delete;

    // Switching off silences a player at once; it goes at the next step.
    void SwitchOn(bool on);
    bool IsOn() const { return on_.load(); }
    // An AC channel of the module (0-3) or kNoChannel.
    void SelectChannel(int channel);
    int SelectedChannel() const { return selected_.load(); }

    // One block. True when the player took it (the caller then paces
    // nothing); false when the caller paces the block.
    bool Step(const BlockQuery& query);
    // The player goes (the end of the measurement loop).
    void Drop();

    bool HasPlayer() const;
    // A player could not be opened or failed to play: none is made again.
    bool GaveUp() const;

private:
    // The engine's management of the player, under the lock.
    void ManagePlayer(const BlockQuery& query);
    void DropLocked();

    mutable std::mutex lock_;
    std::atomic<bool> on_{false};
    std::atomic<int> selected_{kNoChannel};
    std::unique_ptr<SoundOutput> player_;
    int playerChannel_ = kNoChannel;
    ChannelBlock playerBlock_;
    bool gaveUp_ = false;
};
