#pragma once
// A recording directory opened for replay and inspection: a working copy of
// the recorded channel settings that the user may correct (the header keeps
// the recorded ones), a play position counted in raw blocks with the rules
// where a playback starts, sequential block reads for the recording source,
// and the preview with one selected channel.
//
// Start of a playback: unless the position was set since the last one, the
// start mode applies (0 continue, 1 from the beginning, 2 again from the last
// start); a position on the last block starts at 0; the pre-roll is taken off
// (not below 0) while the last start remembers the position before it.
//
// Threads: the device's threads play (StartPlayback, ReadBlock, Rewind,
// OnBlockConsumed, StopPlayback); the user interface moves the position and
// the selection. The position and the selection have a lock each, never held
// together; the seek-allowed flag is an atomic.
#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>

#include "core/recordings/ProjectRecorder.h"
#include "core/recordings/SignalSourceSetup.h"
#include "engine/recordings/RecordingPreview.h"
#include "settings/instrument/PlayedRecording.h"

class StoredRecording final : public Recording {
public:
    StoredRecording();
    ~StoredRecording() override;

    // ---- PlayedChannels ----
    std::string GetName() const override { return project_.GetName(); }
    // Slots 0-3; null for others.
    k2200::Sensor* GetAcChannel(unsigned n) override;
    k2200::ChannelSettings* GetDcChannel(unsigned n) override;
    k2200::TachoSettings* GetTacho(unsigned n) override;
    bool IsAcChannelEnabled(unsigned n) const override { return working_.IsAcEnabled(n); }
    bool IsDcChannelEnabled(unsigned n) const override { return working_.IsDcEnabled(n); }
    uint32_t GetSourceIndex() const override { return working_.settings.group; }
    // The working settings.
    bool GetSetup(k2200::SignalSourceSetup& out) const override;
    bool ReadBlock(uint8_t* buffer, uint32_t length) override;
    // The data file back to block 0.
    bool Rewind() override;

    // ---- Recording ----
    // withProcessors: also build the preview.
    bool Open(const std::string& folder, const std::string& name, bool withProcessors) override;
    uint64_t GetBlockCount() const override { return uint64_t(lastBlock_ + 1); }
    bool IsAtStart() const override;
    // A playback read the data to its end.
    bool IsFinished() const override { return endReached_; }
    void SetReplayMode(int32_t mode) override { startMode_ = mode; }
    void StopPlayback() override;
    // The folder (or its last name) and the recording's name.
    bool HasNames(const std::string& a, const std::string& b) const override;
    int64_t GetStoredBlockSize() const override { return project_.GetHeader().setup.GetBlockSize(); }
    int64_t GetDataSize() const override { return dataSize_; }
    bool IsHeadFirst() const override { return headFirst_; }
    bool StartPlayback(uint32_t preRoll) override;
    void OnBlockConsumed() override;
    k2200::FileTime GetPlaybackTime() const override;
    int32_t GetTimeZoneBias() const override { return project_.GetHeader().setup.bias; }

    // ---- position ----
    void Close();
    void SetPosition(int64_t block);
    int64_t GetPosition() const;
    int64_t GetLastStart() const;
    uint64_t GetPositionTime() const;
    uint64_t GetDuration() const { return project_.GetDuration(); }
    bool IsPositionSet() const;
    bool IsSeekAllowed() const { return seekAllowed_; }

    // ---- working settings (sensor n above 3: sensor 0) ----
    void SetSensor(unsigned n, const k2200::Sensor* sensor);
    void SetDcChannel(unsigned n, const k2200::ChannelSettings* channel);
    void SetTachoSettings(unsigned index, const k2200::TachoSettings* tacho);

    // ---- preview ----
    void EnsurePreview();
    void SelectNextChannel();
    void SelectPreviousChannel();
    PreviewChannel* GetSelectedChannel();
    PreviewChannel* GetChannel(size_t index) { return preview_.GetChannel(index); }
    uint32_t GetSelectedIndex() const;
    // Value shown = preview value x scale + offset, from the recorded to the
    // working calibration; false (1, 0, "") for an index not in the preview.
    bool GetChannelScale(size_t index, double& scale, double& offset, std::string& unit);
    bool GetSelectedChannelScale(double& scale, double& offset, std::string& unit);
    RecordingPreview& Preview() { return preview_; }
    const k2200::ProjectRecorder& Project() const { return project_; }

private:
    void SelectFirstAc();

    k2200::ProjectRecorder project_;
    k2200::SignalSourceSetup working_;
    bool headFirst_ = false;
    RecordingPreview preview_;
    mutable std::mutex positionLock_;
    mutable std::mutex channelLock_;
    int64_t position_ = 0;
    int64_t lastStart_ = 0;
    std::atomic<int32_t> startMode_{0};
    bool positionSet_ = true;
    std::atomic<bool> seekAllowed_{true};
    std::atomic<bool> endReached_{false};
    int64_t lastBlock_ = 0;
    int64_t dataSize_ = 0;
    uint32_t selected_ = 0;
};

// Installs the recording factory and the WAV opener of this layer (the
// programs call it at start).
void InstallPlayedRecordings();
