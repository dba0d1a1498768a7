#include "engine/devices/ModuleAudioMonitor.h"

#include "core/log/Logger.h"
#include "core/policy/EngineBuildPolicy.h"
#include "engine/stethoscope/SoundOutput.h"

ModuleAudioMonitor::ModuleAudioMonitor() = default;

ModuleAudioMonitor::~ModuleAudioMonitor() { Drop(); }

// no program calls this: the engine build's module plays the selected channel once its
// monitor is on, and no step names what switches it on
void ModuleAudioMonitor::SwitchOn(bool on) {
    std::lock_guard lock(lock_);
    on_ = on;
    if (!on && player_) player_->StopOutput();
}

void ModuleAudioMonitor::SelectChannel(int channel) {
    selected_ = channel >= 0 && channel < 4 ? channel : kNoChannel;
}

// no program calls this: the monitor's state, for its owner to show
bool ModuleAudioMonitor::HasPlayer() const {
    std::lock_guard lock(lock_);
    return player_ != nullptr;
}

// no program calls this: the monitor's state, for its owner to show
bool ModuleAudioMonitor::GaveUp() const {
    std::lock_guard lock(lock_);
    return gaveUp_;
}

void ModuleAudioMonitor::Drop() {
    std::lock_guard lock(lock_);
    DropLocked();
}

void ModuleAudioMonitor::DropLocked() {
    if (player_) {
        player_->Close();
        player_.reset();
    }
    playerChannel_ = kNoChannel;
    playerBlock_ = ChannelBlock();
}

void ModuleAudioMonitor::ManagePlayer(const BlockQuery& query) {
    const int channel = selected_.load();
    const ChannelBlock block = channel == kNoChannel || !query ? ChannelBlock() : query(channel);
    if (player_ && channel == playerChannel_ && block.SameLayout(playerBlock_)) return;
    // Another channel (or none), or the block moved: the old player is of no use.
    DropLocked();
    if (gaveUp_ || !block.Valid()) return;
    player_ = MakeSoundOutput();
    AudioError error;
    if (!player_ ||
        !player_->Init(block.rate, 1.0, block.length, block.samples, block.scale, nullptr, 0.0, block.repeats, error)) {
        k2200::app_log().Logf(0, "Audio monitor: channel %d cannot be played (%d %s), the monitor stays silent",
                              channel + 1, static_cast<int>(error.code), error.text.c_str());
        DropLocked();
        gaveUp_ = true;
        return;
    }
    playerChannel_ = channel;
    playerBlock_ = block;
}

bool ModuleAudioMonitor::Step(const BlockQuery& query) {
    // Off with no player (this thread's own): nothing to drop, no lock to take.
    if (!on_ && !player_) return false;
    // Only this thread makes and drops the player, so it is waited for
    // outside the lock; a switch-off meanwhile silences it.
    if (on_ && player_) player_->WaitPlayed();
    std::lock_guard lock(lock_);
    if (!on_) {
        DropLocked();
        return false;
    }
    const k2200::EngineBuildPolicy* policy = k2200::engine_build_policy();
    if (policy && policy->monitorManagesPlayer) ManagePlayer(query);
    if (!player_) return false;
    AudioError error;
    const bool played = player_->Play(error);
    if (player_->StopRequested()) {
        DropLocked();
        return played;
    }
    if (!played) {
        k2200::app_log().Logf(0, "Audio monitor: playing failed (%d %s), the monitor stays silent",
                              static_cast<int>(error.code), error.text.c_str());
        DropLocked();
        gaveUp_ = true;
    }
    return played;
}
