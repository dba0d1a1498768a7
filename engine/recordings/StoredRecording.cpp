/*
 * Replays a stored recording block by block and converts its preview to corrected channel
 * settings. project_ does the file access, preview_ holds the columns, and working_ is the
 * editable copy of the settings. After Open, a playback goes from StartPlayback through ReadBlock
 * and OnBlockConsumed to StopPlayback. Reading advances the file while OnBlockConsumed advances
 * the position, so the two are separate counters that StartPlayback brings together.
 */
#include "engine/recordings/StoredRecording.h"

#include <filesystem>
#include <vector>

#include "engine/recordings/WavRecording.h"
#include "engine/status/EngineTexts.h"
#include "processing/support/DcScaling.h"
#include "settings/instrument/UnitNames.h"

StoredRecording::StoredRecording() = default;

StoredRecording::~StoredRecording() { Close(); }

// Resetting the preview first waits for its worker, so that thread no longer reads the recording's
// files when the project closes.
void StoredRecording::Close() {
    preview_.Reset();
    project_.Close();
}

// The position counts as set here, so the start mode has no effect on the first playback.
bool StoredRecording::Open(const std::string& folder, const std::string& name, bool withPreview) {
    {
        std::lock_guard lock(positionLock_);
        position_ = 0;
        lastStart_ = 0;
        positionSet_ = true;
    }
    endReached_ = false;
    if (project_.Open(folder, name) != k2200::RC_OK) return false;
    working_ = project_.GetHeader().setup;
    // An empty recording gives -1, which makes GetBlockCount return 0.
    lastBlock_ = int64_t(int32_t(uint32_t(project_.GetBlockCount()))) - 1;
    dataSize_ = project_.GetDataFileSize();
    headFirst_ = false;
    // The data file is opened here just to find where the head lies; StartPlayback opens it again.
    if (project_.OpenDataFile() == k2200::RC_OK && working_.GetBlockSize() > 0) {
        headFirst_ = project_.IsHeadAtStart();
        project_.CloseDataFile();
    }
    if (withPreview && preview_.GetChannelCount() == 0) {
        // The result is not tested: a recording without a preview still opens, and the reason
        // stays in the preview's error text.
        preview_.Build(&project_, headFirst_);
        SelectFirstAc();
    }
    return true;
}

// Channel indexes begin with tacho and DC, so with a tacho and one DC channel the first AC channel
// is index 2. Without an AC channel the selection is 0.
void StoredRecording::SelectFirstAc() {
    std::lock_guard lock(channelLock_);
    selected_ = 0;
    for (size_t i = 0; i < preview_.GetChannelCount(); ++i)
        if (preview_.GetChannel(i)->kind == PreviewChannel::kAc) {
            selected_ = uint32_t(i);
            break;
        }
}

// ---- channels ------------------------------------------------------------------------------

k2200::Sensor* StoredRecording::GetAcChannel(unsigned n) { return n < 4 ? &working_.sensors[n] : nullptr; }

k2200::ChannelSettings* StoredRecording::GetDcChannel(unsigned n) { return n < 4 ? &working_.dcChannels[n] : nullptr; }

// The number is ignored, as there is one tacho. Like the two getters above, this points into the
// working copy, so a caller's changes take effect there directly.
k2200::TachoSettings* StoredRecording::GetTacho(unsigned) { return &working_.tacho; }

bool StoredRecording::GetSetup(k2200::SignalSourceSetup& out) const {
    if (!project_.IsOpen()) return false;
    out = working_;
    return true;
}

// A number above 3 or a null pointer changes nothing.
void StoredRecording::SetSensor(unsigned n, const k2200::Sensor* sensor) {
    if (n < 4 && sensor) working_.sensors[n] = *sensor;
}

void StoredRecording::SetDcChannel(unsigned n, const k2200::ChannelSettings* channel) {
    if (n < 4 && channel) working_.dcChannels[n] = *channel;
}

void StoredRecording::SetTachoSettings(unsigned index, const k2200::TachoSettings* tacho) {
    if (index == 0 && tacho) working_.tacho = *tacho;
}

// For the directory /data/set1 both "/data/set1" and "set1" match, provided the recording's name
// is equal too.
bool StoredRecording::HasNames(const std::string& a, const std::string& b) const {
    if (!project_.IsOpen() || b != project_.GetName()) return false;
    const std::string& dir = project_.GetDirectory();
    return a == dir || a == std::filesystem::path(dir).filename().string();
}

// ---- playback ------------------------------------------------------------------------------

bool StoredRecording::StartPlayback(uint32_t preRoll) {
    if (project_.OpenDataFile() != k2200::RC_OK) return false;
    // From here to StopPlayback SetPosition does nothing, so the user cannot move the counter away
    // from the file.
    seekAllowed_ = false;
    endReached_ = false;
    std::lock_guard lock(positionLock_);
    if (!positionSet_) {
        // In mode 0 neither branch applies and the playback goes on where position_ was left.
        if (startMode_ == 1) position_ = 0;
        else if (startMode_ == 2) position_ = lastStart_;
    }
    if (position_ >= lastBlock_) position_ = 0;
    // Taken before the pre-roll: with position 40 and a pre-roll of 10, the last start is 40 while
    // position and file go to block 30. A pre-roll of 50 would give block 0.
    lastStart_ = position_;
    position_ = std::max<int64_t>(0, position_ - int64_t(preRoll));
    project_.SeekBlock(position_);
    // Used up by this start, so the next one follows the start mode unless SetPosition is called
    // in between.
    positionSet_ = false;
    return true;
}

void StoredRecording::StopPlayback() {
    project_.CloseDataFile();
    seekAllowed_ = true;
}

// Every failed read counts as the end of the data. The flag stays set until the next StartPlayback
// or Open; Rewind does not clear it.
bool StoredRecording::ReadBlock(uint8_t* buffer, uint32_t length) {
    if (project_.ReadData(buffer, length) == k2200::RC_OK) return true;
    endReached_ = true;
    return false;
}

// Moves the file alone; position_ keeps its value.
bool StoredRecording::Rewind() { return project_.SeekBlock(0); }

// Wraps after the last block: with 100 blocks, position 99 is followed by 0.
void StoredRecording::OnBlockConsumed() {
    std::lock_guard lock(positionLock_);
    if (++position_ > lastBlock_) position_ = 0;
}

k2200::FileTime StoredRecording::GetPlaybackTime() const {
    std::lock_guard lock(positionLock_);
    return project_.GetBlockTime(position_);
}

// ---- position ------------------------------------------------------------------------------

void StoredRecording::SetPosition(int64_t block) {
    if (!seekAllowed_) return;
    if (block < 0) block = 0;
    // The inner maximum covers an empty recording, where lastBlock_ is -1 and the position must
    // still be 0.
    if (block > lastBlock_) block = std::max<int64_t>(lastBlock_, 0);
    std::lock_guard lock(positionLock_);
    positionSet_ = true;
    position_ = block;
}

int64_t StoredRecording::GetPosition() const {
    std::lock_guard lock(positionLock_);
    return position_;
}

// no program calls this: the block a playback remembers as its start, which start
// mode 2 returns to; no screen shows it
int64_t StoredRecording::GetLastStart() const {
    std::lock_guard lock(positionLock_);
    return lastStart_;
}

uint64_t StoredRecording::GetPositionTime() const {
    std::lock_guard lock(positionLock_);
    // Blocks count from 0, so the position is also the number of blocks before it.
    return project_.GetDurationOfBlocks(uint64_t(position_));
}

// Both values are needed: a start at block 5 with a pre-roll of 10 has position 0 too, but did not
// begin at the start.
bool StoredRecording::IsAtStart() const {
    std::lock_guard lock(positionLock_);
    return position_ == 0 && lastStart_ == 0;
}

// no program calls this: a position query of the recording for the preview windows and
// screens; none names a use (the start question asks IsAtStart)
bool StoredRecording::IsPositionSet() const {
    std::lock_guard lock(positionLock_);
    return positionSet_;
}

// ---- preview -------------------------------------------------------------------------------

void StoredRecording::EnsurePreview() {
    // No channels means not built yet or a failed build, so after a failure each call tries again.
    if (preview_.GetChannelCount() > 0) return;
    preview_.Build(&project_, headFirst_);
    SelectFirstAc();
}

void StoredRecording::SelectNextChannel() {
    const size_t count = preview_.GetChannelCount();
    std::lock_guard lock(channelLock_);
    // Stops at the last channel without wrapping. Adding on the left instead of subtracting from
    // count keeps the test right for an empty preview.
    if (selected_ + 1 < count) ++selected_;
}

void StoredRecording::SelectPreviousChannel() {
    std::lock_guard lock(channelLock_);
    if (selected_ > 0) --selected_;
}

uint32_t StoredRecording::GetSelectedIndex() const {
    std::lock_guard lock(channelLock_);
    return selected_;
}

// Null when the preview has no channels. The preview owns the channel, so the pointer ends with
// its next Reset or Build.
PreviewChannel* StoredRecording::GetSelectedChannel() {
    std::lock_guard lock(channelLock_);
    return preview_.GetChannel(selected_);
}

bool StoredRecording::GetChannelScale(size_t index, double& scale, double& offset, std::string& unit) {
    scale = 1.0;
    offset = 0.0;
    unit.clear();
    const PreviewChannel* ch = preview_.GetChannel(index);
    if (!ch) return false;
    const k2200::SignalSourceSetup& recorded = project_.GetHeader().setup;
    // The mask keeps the index inside the four-element settings arrays.
    const size_t c = size_t(ch->channel) & 3;
    switch (ch->kind) {
    case PreviewChannel::kAc: {
        // Undoes the recorded sensitivity and applies the working one: recorded 100 and working 50
        // give a scale of 2. A working value of 0 cannot be divided by and leaves the scale at 1.
        const double working = working_.sensors[c].GetSensitivity();
        scale = working != 0.0 ? recorded.sensors[c].GetSensitivity() / working : 1.0;
        unit = engine_texts::FormatUnit(working_.sensors[c].GetUnit());
        break;
    }
    case PreviewChannel::kDc: {
        // The preview holds the board's millivolts, converted as the measurement does.
        const k2200::ChannelSettings& dc = working_.dcChannels[c];
        GetDcScaling(nullptr, dc.unit, dc.sensitivity, dc.offset, scale, offset);
        unit = engine_texts::FormatUnit(dc.unit);
        break;
    }
    default: {
        const auto names = GetUnitNames();
        // More pulses per revolution mean a lower speed: recorded with 1 and corrected to 2, a
        // speed of 1500 becomes 750 before the unit factor. Without unit names the factor is 1 and
        // the unit stays empty.
        const double working = working_.tacho.pulsesPerRevolution;
        scale = (names ? names->GetSpeedUnitFactor() : 1.0) *
                (working != 0.0 ? recorded.tacho.pulsesPerRevolution / working : 1.0);
        unit = names ? names->GetSpeedUnitName() : std::string();
        break;
    }
    }
    return true;
}

// GetChannelScale runs with channelLock_ held and must not take it itself, since a std::mutex
// cannot be locked twice by one thread.
bool StoredRecording::GetSelectedChannelScale(double& scale, double& offset, std::string& unit) {
    std::lock_guard lock(channelLock_);
    return GetChannelScale(selected_, scale, offset, unit);
}

// The factory makes a new, still closed recording for each call, and the caller owns it.
void InstallPlayedRecordings() {
    SetRecordingFactory([] { return std::make_unique<StoredRecording>(); });
    SetRecordWavOpener([](const std::string& name) { return OpenWavRecording(name); });
}
