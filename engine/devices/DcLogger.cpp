/*
 * Turns a device's received bytes into decoded, filtered blocks with one trigger byte per sample.
 * Setup has to come first: it initialises the decoder, and the frame size, block length and sample
 * buffers taken from there shape all later steps. AppendBytes then fills one frame, CheckFrameHead
 * judges it and ProcessFrame decodes it, doing the block work when a frame completes a block.
 * Filters and the amplitude tacho write into the decoder's own buffers, so readers find the
 * results there. Restart drops progress but keeps the set-up, while Clear drops the buffers as
 * well.
 */
#include "engine/devices/DcLogger.h"

#include <cstdio>
#include <cstring>

#include "core/files/FileSystem.h"
#include "core/files/Paths.h"
#include "core/log/Logger.h"
#include "engine/sources/SignalSource.h"
#include "processing/filters/DcBlocker.h"
#include "processing/filters/IirFilter.h"
#include "settings/instrument/InstrumentStatus.h"
#include "settings/store/IniSource.h"
#include "system/text/TextHelpers.h"
#include "system/utils/UtilsError.h"

namespace {

constexpr const char* kLogDcSection = "LOG DC";
constexpr int64_t kTicksPerSecond = 10000000;

} // namespace

bool IsFrameHeadValid(const uint8_t* head) { return BoardDataDecoder::CheckHead(head) == BoardDataDecoder::kHeadGood; }

DcLogger::DcLogger() = default;

DcLogger::~DcLogger() {
    Clear();
    dcLog_.reset();
}

// The linearisation filters and the DC log outlast this call; Setup replaces them itself.
void DcLogger::Clear() {
    frameBuffer_.clear();
    frameBuffer_.shrink_to_fit();
    triggerBuffer_.clear();
    triggerBuffer_.shrink_to_fit();
    frameFill_ = 0;
    frameSize_ = 0;
    triggerLength_ = 0;
    cancellerCount_ = 0;
    status_ = nullptr;
    options_ = DeviceTriggerOptions();
    channelEnabled_ = {};
    // The cancellers point into the decoder's buffers of this set-up.
    for (auto& c : canceller_) c.reset();
}

const double* DcLogger::ChannelSamples(int channel) const {
    // The range test runs on the signed number: -1 cast first would ask the decoder for channel
    // 4294967295.
    return channel >= 0 && channel < 4 ? decoder_.GetSamples(static_cast<uint32_t>(channel)) : nullptr;
}

void DcLogger::Setup(SignalSource& source, const DeviceTriggerOptions& options, const DataPathPlaces& places) {
    Clear();
    status_ = source.GetStatus();
    options_ = options;
    const k2200::SignalSourceSetup& setup = source.GetSettings();
    for (uint32_t c = 0; c < 4; ++c) channelEnabled_[c] = setup.IsAcEnabled(c);

    // The decoder makes its own tacho pulses unless the trigger follows the raw input or the
    // amplitude tacho is on; in the latter case BlockTrigger fills the decoder's bits, pulses and
    // speeds.
    const bool ownTacho = !options.externalTrigger && !options.useAmplitudeTacho;
    if (!decoder_.Init(setup, source.IsHeadFirst(), ownTacho, true))
        throw utils::UtilsError("Err initializing decoder", "DcLogger::Setup: decoder refused the layout");

    frameFill_ = 0;
    const int64_t blockSize = setup.GetBlockSize();
    // The sign is tested first because a negative size would turn into a huge unsigned one. Up to
    // here frameSize_ is still 0 from Clear, so after either throw AppendBytes takes no bytes.
    if (blockSize <= 0 || static_cast<uint64_t>(blockSize) != decoder_.GetFrameSize())
        throw utils::UtilsError("Err initializing decoder", "DcLogger::Setup: frame size differs from the layout");
    frameSize_ = static_cast<uint32_t>(blockSize);
    frameBuffer_.assign(frameSize_, 0);

    triggerLength_ = decoder_.GetBlockSamples();
    triggerBuffer_.assign(triggerLength_, 0);

    for (uint32_t c = 0; c < 4; ++c) icpFlag_[c] = setup.sensors[c].icp ? 1 : 0;

    const int fs = setup.GetFs();
    if (places.useDcCanceller) {
        for (uint32_t c = 0; c < 4; ++c) {
            if (!source.NeedsDcCanceller(c)) continue;
            double* samples = decoder_.MutableSamples(c);
            if (!samples) continue;
            // Counts the channels that really got a canceller; GetSettlingSeconds asks for
            // settling time when the count is above 0.
            ++cancellerCount_;
            canceller_[c] = std::make_unique<SignalAnalysis::DcBlocker>();
            canceller_[c]->Bind(samples, static_cast<int>(triggerLength_), fs);
        }
    }

    if (options.useAmplitudeTacho) {
        tachoTrigger_.InitHysteresis(options.level, options.hysteresis);
        tacho_.Init(static_cast<double>(static_cast<float>(fs)), 1.0, 1.0, setup.tacho.lowestSpeed, 8, 10);
    }
    amplitudeTrigger_.Init(options.level);

    // Filters of an earlier source never carry over to one without linearisation.
    for (auto& filter : linFilter_) filter.reset();
    if (source.SupportsLinearization()) {
        utils::WrapUtilsErrors("Err starting lin", "DcLogger::Setup: linearisation",
                               [&] { SetupLinearisation(source, places.sensorsDir); });
    }

    // Log, path and channel list go together, so a source without DC channels or without a slot
    // shows no trace of the log before it.
    dcLog_.reset();
    dcLogPath_.clear();
    loggedChannels_.clear();
    if (source.HasDcChannels() && places.hasSlot) SetupDcLog(places);
}

void DcLogger::SetupLinearisation(const SignalSource& source, const std::string& sensorsDir) {
    const k2200::SignalSourceSetup& setup = source.GetSettings();
    const double fs = setup.GetFs();
    for (uint32_t c = 0; c < 4; ++c) {
        linFilter_[c].reset();
        if (!channelEnabled_[c]) continue;
        const std::string& sensor = setup.sensors[c].name;
        // The sensor name is joined to the sensors folder: one plain entry only.
        if (!k2200::is_safe_name(sensor + ".lin")) {
            k2200::app_log().Logf(0, "DcLogger::Setup: sensor name of channel %u refused for linearisation: %s", c,
                                  sensor.c_str());
            continue;
        }
        const std::string path = k2200::path_join(sensorsDir, sensor + ".lin");
        // A missing file is no error, the channel simply stays unfiltered; a file that exists but
        // does not load ends the set-up with an exception.
        if (!k2200::path_exists(path)) continue;
        auto filter = std::make_unique<SignalAnalysis::IirFilter>();
        if (!filter->LoadFile(path, fs)) throw utils::UtilsError("Err initializing iir", "DcLogger::Setup: " + path);
        linFilter_[c] = std::move(filter);
    }
}

// Picks this board's channels from a list of zero-based numbers that run over all boards. With 4
// per board and slot 1, "4,6,9" keeps 4 and 6 (4 / 4 and 6 / 4 are 1, 9 / 4 is 2), logs local
// channels 0 and 2, and names the file "dc_ch05&07.log", counted from one.
void DcLogger::SetupDcLog(const DataPathPlaces& places) {
    const IniSourcePair sources{{places.profileFile, kLogDcSection}, {places.scriptExFile, kLogDcSection}};
    std::string channels;
    sources.ReadString("channels", channels);
    if (channels.empty()) return;
    std::vector<int> list;
    utils::ParseIntList(list, channels, ",");

    const uint32_t perBoard = places.dcPerBoard > 0 ? places.dcPerBoard : 1;
    std::string suffix;
    for (const int n : list) {
        if (n < 0 || static_cast<uint32_t>(n) / perBoard != places.slotIndex) continue;
        suffix += suffix.empty() ? "_ch" : "&";
        char number[16];
        std::snprintf(number, sizeof number, "%02d", n + 1);
        suffix += number;
        loggedChannels_.push_back(static_cast<uint32_t>(n) % perBoard);
    }
    // No channel of the list lies on this board: dcLog_ stays null and ProcessFrame skips the
    // logging.
    if (loggedChannels_.empty()) return;

    int files = 2;
    sources.ReadInt("files", files);
    const int64_t fs = decoder_.GetSetup().GetFs();
    // A block's length in ticks, widened to 64 bits before the multiplication. 8192 samples at
    // 65536 Hz last 1250000 ticks, which gives 8 blocks per second; both divisions round down.
    const int64_t duration = fs > 0 ? static_cast<int64_t>(triggerLength_) * kTicksPerSecond / fs : 0;
    const uint32_t blocksPerSecond = duration > 0 ? static_cast<uint32_t>(kTicksPerSecond / duration) : 0;
    int interval = 0;
    sources.ReadInt("interval sec", interval);
    lineCounter_ = 0;
    // At 8 blocks per second an interval of 10 gives a line per 80 blocks. Without an interval the
    // 0 makes ProcessFrame write a line at each block.
    blocksPerLine_ = interval > 0 ? static_cast<uint32_t>(interval) * blocksPerSecond : 0;
    int history = 3600;
    sources.ReadInt("history sec", history);
    const uint32_t historySec = history > 0 ? static_cast<uint32_t>(history) : 0;
    // The history as a number of lines: 3600 seconds hold 360 lines at an interval of 10, or 28800
    // with a line for each of 8 blocks per second.
    maxLines_ = blocksPerLine_ != 0 ? historySec / static_cast<uint32_t>(interval) : historySec * blocksPerSecond;

    dcLogPath_ = k2200::path_join(places.logDir, "dc" + suffix + ".log");
    dcLog_ = std::make_unique<k2200::Logger>();
    dcLog_->Open(dcLogPath_, static_cast<int32_t>(maxLines_), files, true, "");
}

// Call again while it returns true, handling the frame in between, because the next call
// overwrites the buffer from its start. With 60 of 100 bytes filled and 70 arriving, 40 complete
// the frame and length becomes 30. On false the bytes are stored but data and length do not move.
bool DcLogger::AppendBytes(const uint8_t*& data, uint32_t& length) {
    if (length == 0 || frameSize_ == 0) return false;
    const uint32_t room = frameSize_ - frameFill_;
    if (length < room) {
        std::memcpy(frameBuffer_.data() + frameFill_, data, length);
        frameFill_ += length;
        return false;
    }
    std::memcpy(frameBuffer_.data() + frameFill_, data, room);
    frameFill_ = 0;
    data += room;
    length -= room;
    return true;
}

int DcLogger::CheckFrameHead(bool checkSequence, uint8_t& expected, bool& started) const {
    if (frameBuffer_.empty()) return BoardDataDecoder::kHeadWrongSign;
    const int head = decoder_.CheckHeadAt(frameBuffer_.data());
    // A bad head is returned before its number is looked at, so a damaged frame cannot shift the
    // expected sequence.
    if (head != BoardDataDecoder::kHeadGood || !checkSequence) return head;
    const uint8_t number = frameBuffer_[decoder_.GetHeadOffset() + 3];
    if (started && number != expected) return kHeadWrongSequence;
    started = true;
    // The number is one byte, so 0 follows 255. A mismatch returns earlier and leaves expected as
    // it was.
    expected = static_cast<uint8_t>(number + 1);
    return BoardDataDecoder::kHeadGood;
}

void DcLogger::Restart() {
    decoder_.Reset();
    amplitudeTrigger_.Rearm();
    tacho_.Reset();
    // Bytes of a half-collected frame are dropped, so the new transfer begins at a frame's first
    // byte; the line counter at 0 makes the first complete block write a log line.
    frameFill_ = 0;
    lineCounter_ = 0;
}

int DcLogger::GetSettlingSeconds() const {
    for (const auto& filter : linFilter_)
        if (filter) return 3;
    return cancellerCount_ > 0 ? 2 : 0;
}

bool DcLogger::IsWaitingForTacho() const {
    if (options_.useAmplitudeTacho) return !tacho_.IsUpdated();
    // The decoder's own tacho counts only when the source delivers a tacho input.
    return decoder_.UsesOwnTacho() && decoder_.GetSetup().HasTacho() && decoder_.GetTachoState() == 0;
}

bool DcLogger::ProcessFrame() {
    if (frameBuffer_.empty()) return true;
    decoder_.DecodeFrame(frameBuffer_.data(), frameBuffer_.size());
    if (!decoder_.IsBlockComplete()) return true;

    const int n = static_cast<int>(triggerLength_);
    const k2200::SignalSourceSetup& setup = decoder_.GetSetup();
    for (uint32_t c = 0; c < 4; ++c) {
        if (channelEnabled_[c] && status_) {
            status_->SetAcOverload(static_cast<int>(c), decoder_.IsOverload(c));
            // The fault is reported for sensors set up as ICP; for others the status is set to no
            // error.
            status_->SetIcpError(static_cast<int>(c), icpFlag_[c] != 0 && decoder_.IsIcpFault(c));
        }
        if (setup.IsAcEnabled(c) && canceller_[c]) canceller_[c]->FilterBound();
        // Both filters change the samples in place, and BlockTrigger below takes its level
        // crossings from the filtered result.
        if (linFilter_[c]) {
            if (double* samples = decoder_.MutableSamples(c)) linFilter_[c]->Filter(samples, n);
        }
    }
    for (uint32_t i = 0; i < 4; ++i) {
        if (status_) status_->SetDcOverload(static_cast<int>(i), decoder_.IsDcOverload(i));
        dcValues_[i] = decoder_.GetDcValue(i);
    }

    if (dcLog_) {
        if (lineCounter_ == 0) WriteDcLine();
        // With 80 blocks per line the counter runs from 0 to 79 and then returns to 0, where the
        // next line is written.
        lineCounter_ = lineCounter_ + 1 < blocksPerLine_ ? lineCounter_ + 1 : 0;
    }
    BlockTrigger();
    return true;
}

void DcLogger::WriteDcLine() {
    line_.clear();
    char field[64];
    for (const uint32_t channel : loggedChannels_) {
        std::snprintf(field, sizeof field, "%9.1f;", decoder_.GetDcValue(channel));
        line_ += field;
    }
    dcLog_->Write(line_);
}

// Fills the trigger bytes from one source: raw tacho bits, tacho pulses, level crossings, or zeros
// when no such trigger is chosen.
void DcLogger::BlockTrigger() {
    const uint32_t n = triggerLength_;
    const double* samples = decoder_.GetSamples(options_.channel);
    if (options_.externalTrigger) {
        std::memcpy(triggerBuffer_.data(), decoder_.GetTachoBits(), n);
    } else if (options_.useAmplitudeTacho && samples) {
        // The results go into the decoder's buffers, so TachoPulses and SpeedTrace serve the
        // amplitude tacho and the decoder's own one alike.
        uint8_t* bits = decoder_.MutableTachoBits();
        uint8_t* pulses = decoder_.MutableTachoOutput();
        double* speeds = decoder_.MutableSpeeds();
        for (uint32_t s = 0; s < n; ++s) {
            const bool bit = tachoTrigger_.Process(samples[s]);
            bits[s] = bit ? 1 : 0;
            bool counted = false;
            tacho_.ProcessSample(bit, counted);
            pulses[s] = counted ? 1 : 0;
            speeds[s] = tacho_.GetSpeed();
        }
        decoder_.SetTachoState(tacho_.IsUpdated() ? 1 : 0);
    }
    // The raw bits are already copied; going on would reach the branch that fills the bytes with
    // zeros.
    if (options_.externalTrigger) return;
    if (options_.tachoTrigger) {
        std::memcpy(triggerBuffer_.data(), decoder_.GetTachoOutput(), n);
    } else if (!options_.amplitudeTrigger) {
        // The zeros also wipe the mark that MarkTrigger may have set in the block before.
        std::memset(triggerBuffer_.data(), 0, n);
    } else if (options_.useAmplitudeTacho) {
        std::memcpy(triggerBuffer_.data(), decoder_.GetTachoOutput(), n);
    } else if (samples) {
        for (uint32_t s = 0; s < n; ++s) triggerBuffer_[s] = amplitudeTrigger_.Process(samples[s]) ? 1 : 0;
    }
}
