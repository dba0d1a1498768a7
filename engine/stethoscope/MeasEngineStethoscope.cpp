/*
 * Plays one or two measured channels through a sound output while the measurement runs, and keeps
 * peak, overload and ICP state per channel for the screen. In ultrasound mode the sound is a
 * signal computed from a single channel. Init creates and sets up the source, StartMeasuring then
 * runs the loop, and a watcher thread reports its end. ProcessBlock does the work for each block.
 * Calls from the screen share their state with it under audioLock_ and mostly just set rebuild_,
 * so that the audio chain is rebuilt between two blocks on the loop's thread.
 */
#include "engine/stethoscope/MeasEngineStethoscope.h"

#include <algorithm>
#include <cmath>

#include "core/log/Logger.h"
#include "core/texts/MessagesSection.h"
#include "core/units/Unit.h"
#include "core/units/UnitConversion.h"
#include "engine/sources/SignalSource.h"
#include "engine/status/EngineTexts.h"
#include "processing/tools/BlockStatistics.h"
#include "settings/instrument/Instrument.h"
#include "settings/store/InstrumentGlobals.h"
#include "settings/support/RealTimePacer.h"
#include "system/utils/MainWindowPost.h"

namespace {

// The longest time by which the end of the loop is noticed late. A stop request ends the wait
// early.
constexpr uint32_t kWatchPollMs = 20;

} // namespace

MeasEngineStethoscope::MeasEngineStethoscope(bool ultrasound)
    : ultrasound_(ultrasound), pacerFactory_([] { return std::make_unique<RealTimePacer>(); }) {}

MeasEngineStethoscope::~MeasEngineStethoscope() {
    // The watcher of a device being deleted posts nothing.
    deleting_ = true;
    // The watcher is told to stop before the loop ends, then waited for. The audio lock is taken
    // only after that, because the loop's last block and OnMeasLoopEnd need it.
    watcher_.RequestStop();
    StopMeasLoop();
    watcher_.Stop(plat::kInfinite);
    std::lock_guard lock(audioLock_);
    DropAudio();
    processor_.reset();
}

// no program calls this: the program's main window takes the stop message; a rig without one watches here
void MeasEngineStethoscope::SetStoppedCallback(std::function<void()> callback) {
    std::lock_guard lock(callbackLock_);
    stoppedCallback_ = std::move(callback);
}

// no program calls this: the program paces by the wall clock; a rig gives a clock of its own so that nothing waits
void MeasEngineStethoscope::SetPacerFactory(PacerFactory factory) {
    std::lock_guard lock(audioLock_);
    pacerFactory_ = std::move(factory);
}

// The limits keep the result usable as a divisor and as an index bound for the channel arrays: a
// configured 0 counts as 1.
unsigned MeasEngineStethoscope::ChannelsPerBoard() const {
    return std::clamp<unsigned>(Instrument::Global().acPerBoard, 1u, kMaxChannels);
}

// The rate of the decoded samples: with fs 65536 and a factor of 2 it is 32768.
double MeasEngineStethoscope::DecodedRate() {
    const k2200::SignalSourceSetup& setup = DataPath().Decoder().GetSetup();
    const double scale = setup.boardFactor1;
    const double fs = static_cast<double>(setup.GetFs());
    // A rate scale of 0 (or not finite) would make the rate infinite: taken as 1.
    return scale > 0.0 && std::isfinite(scale) ? fs / scale : fs;
}

// no program calls this: no screen shows which channels are heard; a rig reads it to check the channel choice
std::vector<uint8_t> MeasEngineStethoscope::GetPlayedChannels() const {
    std::lock_guard lock(audioLock_);
    return playedChannels_;
}

bool MeasEngineStethoscope::MakeSignalSource(SourceSlot* slot, std::vector<std::string>& errors) {
    int code = 0;
    return CreateSignalSource(slot, false, 0, true, &code, errors);
}

// Has to succeed before StartMeasuring; on failure the reason is in errors. StopAudio takes the
// audio lock itself, so it is called before the lock is taken here, and it clears rebuild_, which
// is therefore set afterwards.
bool MeasEngineStethoscope::Init(std::vector<std::string>& errors, const std::vector<uint8_t>& channels) {
    StopAudio();
    {
        std::lock_guard lock(audioLock_);
        requestedChannels_ = channels;
        settings_.playbackSpeed = 1.0;
        rebuild_ = true;
        for (unsigned i = 0; i < kMaxChannels; ++i) {
            heldInfo_[i].Reset();
            blockInfo_[i].Reset();
        }
        playError_ = AudioError();
        audioFailed_ = false;
    }

    if (!MakeSignalSource(Instrument::Global().GetSourceSlot(0), errors)) {
        StopAudio();
        return false;
    }
    // A recording or WAV file starts again from its beginning: it plays endlessly.
    GetSignalSource()->loop = 1;
    triggerOptions = DeviceTriggerOptions();

    SignalSource& src = *GetSignalSource();
    k2200::SignalSourceSettings setup;
    // Ultrasound always asks for its own rate. Otherwise a file keeps the rate it was recorded
    // with and a live source gets the stethoscope's.
    setup.fs = ultrasound_ ? kUltrasoundFs : (src.IsOffline() ? src.GetSettings().GetFs() : kStethoscopeFs);
    bool any = false;
    for (uint32_t i = 0; i < kMaxChannels; ++i) {
        // Ultrasound records just the first requested channel, so an empty list leaves none and
        // fails below. Normal listening records each available channel, which lets SetChannels
        // switch between them without a new source set-up.
        const bool used = ultrasound_ ? (!channels.empty() && i == channels[0]) : src.IsAcChannelAvailable(i);
        setup.acEnabled[i] = used;
        any = any || used;
    }
    if (!any) {
        errors.push_back(k2200::texts::Messages.NoMeasurableGraph);
        return false;
    }
    setup.dcEnabled = {false, false, false, false};
    setup.tachoEnabled = false;
    setup.group = 0;
    if (src.SetRecordSettings(setup)) return true;
    errors.push_back(engine_texts::texts().SignalSourceError.Get());
    return false;
}

void MeasEngineStethoscope::SetSettings(const StethoscopeSettings& settings) {
    std::lock_guard lock(audioLock_);
    // Only a new playback speed is taken; the stereo flag is the screen's.
    if (settings.playbackSpeed == settings_.playbackSpeed) return;
    settings_ = settings;
    rebuild_ = true;
}

bool MeasEngineStethoscope::StartMeasuring() {
    if (SignalSource* source = GetSignalSource()) {
        const auto [present, key] = source->GetDeviceKey();
        if (present && key != 0) Instrument::Global().EnsureWendlePool(true);
    }
    // An earlier loop and its watcher end before the audio lock is taken: its
    // last block and its end hook take that lock, so waiting for them under it
    // would never end.
    StopMeasLoop();
    watcher_.Stop(plat::kInfinite);
    bool alive = false;
    {
        std::lock_guard lock(audioLock_);
        // Cleared before the loop starts; otherwise its first blocks would still be silenced and
        // their peaks set to 0.
        stopping_ = false;
        StartMeasLoop();
        // Read under the lock, while the result decides whether a watcher is needed at all.
        alive = IsThreadAlive();
    }
    if (!alive) return false;
    watcher_.Start([this] {
        while (IsThreadAlive())
            if (watcher_.WaitStop(kWatchPollMs) == plat::WaitResult::Signalled) return;
        // The loop may end just as a stop is requested, so the request is checked once more before
        // anything is reported.
        if (!watcher_.ShouldRun() || deleting_) return;
        // The callback is the fallback for when the message cannot be posted.
        if (utils::PostToMainWindow(utils::kMsgMeasStopped, 0, 1)) return;
        std::function<void()> callback;
        {
            std::lock_guard guard(callbackLock_);
            // Copied under the lock and called outside it, so the callback may itself set a new
            // one without blocking.
            callback = stoppedCallback_;
        }
        if (callback) callback();
    });
    return true;
}

void MeasEngineStethoscope::SetChannels(const std::vector<uint8_t>& channels) {
    std::lock_guard lock(audioLock_);
    // An unchanged list returns here, since a rebuild would interrupt the sound for nothing.
    if (channels == requestedChannels_) return;
    requestedChannels_ = channels;
    rebuild_ = true;
}

// Each read hands out the highest peak since the last one and starts the hold again from the
// latest block. After blocks of 3, 8 and 2 the caller gets 8, and the hold goes on from 2.
void MeasEngineStethoscope::GetChannelInfo(ChannelPeakInfo* out, unsigned count) {
    if (!out) return;
    std::lock_guard lock(audioLock_);
    count = std::min(count, kMaxChannels);
    for (unsigned i = 0; i < count; ++i) {
        out[i] = heldInfo_[i];
        heldInfo_[i].peak = blockInfo_[i].peak;
    }
}

void MeasEngineStethoscope::GetUltrasoundResult(UltrasoundResult& out) {
    std::lock_guard lock(audioLock_);
    out = result_;
}

// Gives -1 when there is no buffering to show: for a file, or when no player exists.
void MeasEngineStethoscope::GetBufferingProgress(int& percent) {
    std::lock_guard lock(audioLock_);
    const SignalSource* source = GetSignalSource();
    if ((source && source->IsOffline()) || !player_)
        percent = -1;
    else
        percent = player_->BufferingProgress();
}

// out is left alone when there is no error. A failure stays readable until the next Init.
bool MeasEngineStethoscope::GetAudioError(AudioError& out) const {
    std::lock_guard lock(audioLock_);
    if (!audioFailed_) return false;
    out = playError_;
    return true;
}

// Does not wait for the loop. The player is only silenced here and is dropped by the loop's thread
// in OnMeasLoopEnd; stopping_ keeps the peaks of blocks still to come at 0.
void MeasEngineStethoscope::Stop() {
    std::lock_guard lock(audioLock_);
    if (player_) player_->StopOutput();
    stopping_ = true;
    UserTermination(false);
    for (unsigned i = 0; i < kMaxChannels; ++i) heldInfo_[i].peak = blockInfo_[i].peak = 0.0;
}

void MeasEngineStethoscope::StopAudio() {
    std::lock_guard lock(audioLock_);
    DropAudio();
}

// The caller must hold audioLock_. This also clears rebuild_, so whoever wants a new chain sets it
// afterwards. The ultrasound processor is kept.
void MeasEngineStethoscope::DropAudio() {
    pacer_.reset();
    if (player_) {
        player_->Close();
        player_.reset();
    }
    rebuild_ = false;
}

// Sensors and sample rate are settled only now, so the chain is marked for rebuilding and the
// scales and units are taken from the decoder's set-up.
void MeasEngineStethoscope::OnSetupDone() {
    std::lock_guard lock(audioLock_);
    rebuild_ = true;
    initBlockCount = 0;
    icpSeconds = 1;
    const k2200::SignalSourceSetup& setup = DataPath().Decoder().GetSetup();
    for (unsigned i = 0; i < ChannelsPerBoard(); ++i) {
        const k2200::Sensor& sensor = setup.sensors[i];
        blockInfo_[i].scale = sensor.GetSensitivity() / 1000.0;
        blockInfo_[i].unit = engine_texts::FormatUnit(sensor.GetUnit());
        // Copies the whole entry, so the held values start with the same scale and unit.
        heldInfo_[i] = blockInfo_[i];
    }
}

void MeasEngineStethoscope::BuildAudioChain() {
    // The old player goes first, because it may still be reading from the processor that is
    // replaced below.
    DropAudio();
    const unsigned perBoard = ChannelsPerBoard();
    playedChannels_ = requestedChannels_;
    const double* buffer[2] = {nullptr, nullptr};
    double scale[2] = {0.0, 0.0};
    for (size_t i = 0; i < 2 && i < playedChannels_.size(); ++i) {
        // Maps a channel number to its place on a board: with 4 channels per board, 6 becomes 2.
        const uint8_t channel = static_cast<uint8_t>(playedChannels_[i] % perBoard);
        playedChannels_[i] = channel;
        buffer[i] = DataPath().ChannelSamples(channel);
        // A channel without samples gets scale 0 along with its null buffer.
        scale[i] = buffer[i] ? blockInfo_[channel].scale : 0.0;
    }
    const double fs = DecodedRate();
    const int32_t rate = static_cast<int32_t>(fs);
    const int32_t n = DataPath().SamplesPerBlock();
    int32_t length = n;
    const double* data = buffer[0];
    if (ultrasound_) {
        processor_ = std::make_unique<UltrasoundProcessor>(buffer[0], n, fs);
        // In ultrasound mode the player reads the processor's product, whose length differs from
        // the block's and so replaces it.
        length = processor_->Length();
        data = processor_->Product();
        const k2200::Sensor* sensor =
            playedChannels_.empty() ? nullptr : &DataPath().Decoder().GetSetup().sensors[playedChannels_[0]];
        const k2200::Unit pascal(k2200::kUnitPascal, k2200::kNoPrefix);
        result_.pressureScale = 0.001 * (sensor ? k2200::get_conversion_factor(pascal, sensor->GetUnit()) : 1.0);
    }
    const SignalSource* source = GetSignalSource();
    const bool repeats = source && source->IsOffline();
    player_ = MakeSoundOutput();
    AudioError error;
    // Play is later called without data, so the pointers given here are read block after block and
    // must stay valid until DropAudio.
    if (!player_ || !player_->Init(rate, settings_.playbackSpeed, length, data, scale[0], buffer[1], scale[1], repeats, error)) {
        // A null output that fails is not an error to report, as no sound was expected from it.
        // Either way the run goes on without sound.
        if (player_ && !dynamic_cast<NullSoundOutput*>(player_.get())) {
            playError_ = error;
            audioFailed_ = true;
        }
        DropAudio();
        StartSilentPace();
    }
    // Cleared after a failure too, so the output is not tried again on every block but only after
    // a new speed, channel choice or set-up.
    rebuild_ = false;
}

// Needed only for files at play speed 1: a live source sets its own pace, and at other speeds the
// file is read without waiting.
void MeasEngineStethoscope::StartSilentPace() {
    const SignalSource* source = GetSignalSource();
    if (!source || !source->IsOffline() || InstrumentGlobals::Global().recPlaySpeed != 1 || !pacerFactory_) return;
    // No sound: the file is processed silently at real-time pace.
    pacer_ = pacerFactory_();
    if (pacer_) pacer_->Start(DataPath().SamplesPerBlock(), DataPath().SamplingFrequency(), true);
}

void MeasEngineStethoscope::ProcessBlock() {
    // The player is made and dropped only on this thread, so it can be waited
    // for outside the lock; the screen meanwhile only silences it.
    if (!stopping_ && player_) player_->WaitPlayed();
    std::lock_guard lock(audioLock_);
    // The only place where a requested rebuild is carried out, always between two blocks and
    // before the next one is played.
    if (rebuild_) BuildAudioChain();
    if (player_) {
        if (!player_->Play(playError_)) {
            audioFailed_ = true;
            DropAudio();
            // A file goes on at its real pace, not as fast as it can be read.
            StartSilentPace();
        }
    } else if (pacer_) {
        pacer_->WaitForNextBlock();
    }
    const StatusBlock flags = Status().GetBlock();
    if (ultrasound_ && processor_) {
        processor_->Process(result_);
        // kMaxChannels stands for "no channel"; the tests below then skip the flag arrays instead
        // of reading past them.
        const unsigned c = playedChannels_.empty() ? kMaxChannels : playedChannels_[0];
        result_.overload = c < kMaxChannels && flags.acOverload[c] != 0;
        result_.icpError = c < kMaxChannels && flags.icpError[c] != 0;
    }
    const int32_t n = DataPath().SamplesPerBlock();
    for (unsigned d = 0; d < ChannelsPerBoard(); ++d) {
        // Blocks that arrive after Stop must not bring the level display back up.
        if (stopping_) {
            heldInfo_[d].peak = blockInfo_[d].peak = 0.0;
        } else {
            const double* samples = DataPath().ChannelSamples(static_cast<int>(d));
            const double p = samples ? SignalAnalysis::MaxAbsInRange(samples, 0, n - 1, n, 0.0) : 0.0;
            blockInfo_[d].peak = p;
            // The held peak only rises here; GetChannelInfo lowers it again when it is read.
            if (p > heldInfo_[d].peak) heldInfo_[d].peak = p;
        }
        const bool icp = flags.icpError[d] != 0;
        const bool overload = flags.acOverload[d] != 0;
        // Unlike the peak, the ICP and overload flags are not held: both entries show the latest
        // block's state.
        heldInfo_[d].icpError = blockInfo_[d].icpError = icp;
        heldInfo_[d].overload = blockInfo_[d].overload = overload;
    }
    ++processedBlocks_;
}

void MeasEngineStethoscope::OnMeasLoopEnd() {
    std::lock_guard lock(audioLock_);
    DropAudio();
}
