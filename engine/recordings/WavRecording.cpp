/*
 * Plays a WAV file as a sequence of raw board blocks. OpenWavRecording checks the name, creates
 * the object and has Read parse the header, refuse what cannot be replayed, and prepare the setup,
 * the converters and the frame buffer. Start then resets the block head and seeks to the first
 * sample, and repeated ReadBlock calls each turn one buffer of frames into a block until too few
 * are left. The stream's own position is the only record of progress, so nothing else may move
 * input_ during playback.
 */
#include "engine/recordings/WavRecording.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "core/files/Paths.h"
#include "core/log/Logger.h"
#include "core/recordings/SampleConverter.h"
#include "core/texts/MessagesSection.h"
#include "core/time/FileTime.h"
#include "core/time/FileTimeCheck.h"
#include "core/units/Unit.h"
#include "settings/paths/AppPaths.h"
#include "system/utils/UtilsError.h"

namespace {

constexpr uint8_t kHeadMagic[3] = {'Q', 'R', '7'};

// The vibration units a channel-information text most likely names; other
// texts become user units.
const k2200::Unit kKnownUnits[] = {k2200::kMV,    k2200::kVolt, k2200::kG,   k2200::kMPerS2, k2200::kMmPerS,
                                   k2200::kMPerS, k2200::kUm,   k2200::kMm,  k2200::kMil,    k2200::kIps,
                                   k2200::kIps2,  k2200::kPa,   k2200::kBar, k2200::kMA,     k2200::kDegC};

// Gives the text with its number, such as "text (12)."; a text too long for the buffer is cut, not
// overrun.
std::string format_value(const std::string& text, int value) {
    char buf[512];
    std::snprintf(buf, sizeof buf, "%s (%d).", text.c_str(), value);
    return buf;
}

} // namespace

// The remaining 13 bytes are zero from the member's initializer, so the block counter starts at 0
// even without Start.
WavRecording::WavRecording() { std::memcpy(head_.data(), kHeadMagic, 3); }

WavRecording::~WavRecording() = default;

void WavRecording::Read(const std::string& path, const std::string& name) {
    using k2200::texts::Messages;
    path_ = path;
    name_ = name;
    // The UtilsErrors thrown in this block end up in the handlers below, which put the file name
    // in front; the inner messages therefore do not mention it.
    try {
        if (!input_.OpenRead(path)) {
            errno = input_.lastResult == 11 ? ENOENT : errno;
            throw utils::UtilsErrorWinError(Messages.ErrOpenFile, "Error while opening file");
        }
        const int result = header_.Read(input_);
        const int64_t fileSize = input_.Size();
        if (result > 0)
            throw utils::UtilsError(Messages.UnknownFormat, "Unknown format");
        // Samples coded in a way not read here are refused, never misread.
        const WavCoding coding = header_.GetCoding();
        // Has to precede the width test, which would judge an unknown coding by the list for
        // integer samples.
        if (coding == WavCoding::Unknown) {
            char log[128];
            std::snprintf(log, sizeof log, "Unknown format (format tag 0x%04X%s)", unsigned(header_.formatTag),
                          header_.formatTag == 0xFFFE ? ", unknown sub-format" : "");
            throw utils::UtilsError(Messages.UnknownFormat, log);
        }
        // Both properties are tested before throwing, so a file wrong in width and rate reports
        // the two together, on separate lines for the user.
        if (!header_.IsBitsPerSampleSupported() || !header_.IsSampleRateSupported()) {
            std::string user, log;
            char buf[128];
            if (!header_.IsBitsPerSampleSupported()) {
                user = format_value(Messages.UnsuportedValueBitsPerSample, header_.bitsPerSample);
                std::snprintf(buf, sizeof buf, "Unsuported value for bits per sample (%d). ", header_.bitsPerSample);
                log = buf;
            }
            if (!header_.IsSampleRateSupported()) {
                if (!user.empty()) user += "\n";
                user += format_value(Messages.UnsuportedValueSampleRate, int(header_.samplesPerSec));
                std::snprintf(buf, sizeof buf, "Unsuported value for sample rate (%d). ", int(header_.samplesPerSec));
                log += buf;
            }
            throw utils::UtilsError(user, log);
        }
        // The frame layout the blocks are cut from: one to four channels of
        // whole bytes, packed.
        const uint32_t bytes = header_.bitsPerSample / 8u;
        // Besides refusing odd layouts this bounds what follows: c stays below 4 as an index into
        // the setup's arrays, and blockAlign at no more than 4 x 8 = 32 bytes.
        if (!header_.IsFrameLayoutValid() || header_.channels > kMaxChannels) {
            char log[160];
            std::snprintf(log, sizeof log,
                          "Unknown format (%u channels, %u bits, block alignment %u, valid bits %u)",
                          unsigned(header_.channels), unsigned(header_.bitsPerSample), unsigned(header_.blockAlign),
                          unsigned(header_.validBitsPerSample));
            throw utils::UtilsError(Messages.UnknownFormat, log);
        }
        // Header reading has stopped right behind the data chunk's size, so the current position
        // is the first sample. It has to be taken before anything moves the stream.
        dataStart_ = input_.Tell();
        // A stated size beyond the file is cut to the file: with data starting at 132 in a file of
        // 1000 bytes and 2000 stated, the end is 1000. Chunks behind the data are kept out in the
        // same way.
        dataEnd_ = std::min<int64_t>(fileSize, dataStart_ + int64_t(header_.subchunk2Size));
        startTime_ = k2200::GetFileTimeOfPath(path);
        k2200::FileTime now = 0;
        // Just the bias is kept; the time delivered with it is dropped, since startTime_ comes
        // from the file.
        k2200::get_local_filetime_and_bias(now, bias_);

        // Starting from a fresh setup with all inputs off means that nothing from an earlier Read
        // remains; the channels the file has are switched on further down.
        setup_ = k2200::SignalSourceSetup();
        setup_.startTime = startTime_;
        setup_.bias = bias_;
        setup_.settings.fs = int32_t(header_.samplesPerSec);
        setup_.settings.acEnabled = {false, false, false, false};
        setup_.settings.dcEnabled = {false, false, false, false};
        setup_.settings.tachoEnabled = false;
        converters_.clear();
        // All four sensors get defaults, not just those of the file, so unused entries hold
        // defined values as well.
        for (uint32_t c = 0; c < kMaxChannels; ++c) {
            setup_.sensors[c].sensitivity = 1.0f;
            setup_.sensors[c].unit = k2200::kMV;
        }
        for (uint32_t c = 0; c < header_.channels; ++c) {
            setup_.settings.acEnabled[c] = true;
            double scale = WavSampleCodec::kDefaultFullScale;
            // Without channel records the default scale of 13800 and the sensor values set above
            // stay in force.
            if (c < header_.chInfo.size()) {
                const WavChannelInfo& info = header_.chInfo[c];
                scale = info.scale;
                setup_.sensors[c].sensitivity = float(info.sensitivity);
                setup_.sensors[c].unit = k2200::find_unit_by_text(info.GetUnitText(), kKnownUnits);
            }
            // A float's 1.0 stands for the full scale, as the largest PCM code does.
            auto converter =
                coding == WavCoding::Float
                    ? k2200::make_float_sample_converter(scale, bytes, WavSampleCodec::kDefaultFullScale, 3)
                    : k2200::make_sample_converter_sized(scale, bytes, WavSampleCodec::kDefaultFullScale, 3);
            // The factories may decline a combination with a null result; stopping here lets
            // ReadBlock use the converters without testing them.
            if (!converter) throw utils::UtilsError(Messages.UnknownFormat, "Unknown format");
            // The order matters: ReadBlock runs through the converters in this sequence to match
            // the channel order inside a frame.
            converters_.push_back(std::move(converter));
        }
        // Sized once for a full block and reused by each ReadBlock. With 8192 frames of two 24-bit
        // channels it is 8192 x 6 = 49152 bytes.
        frames_.assign(size_t(setup_.GetSamplesPerBlock()) * header_.blockAlign, 0);
        // Another tool's file: its channels measure in mV until their sensors are set.
        if (header_.chInfo.empty())
            k2200::app_log().Logf(0, "wav %s: no channel information, %u channels of full scale 13800 mV, sensors 1 mV/mV",
                                  name.c_str(), unsigned(header_.channels));
    } catch (const utils::UtilsErrorUserAbort&) {
        throw;
    } catch (const utils::UtilsError& e) {
        char user[1024], log[1024];
        std::snprintf(user, sizeof user, "%s (%s)", Messages.CannotOpenWav.c_str(), name.c_str());
        std::snprintf(log, sizeof log, "Cannot open wav (%s)", name.c_str());
        throw utils::UtilsError(user, log, e);
    }
}

// The pointer leads into setup_, so changes made through it appear in the next GetSetup.
k2200::Sensor* WavRecording::GetAcChannel(unsigned n) { return n < 4 ? &setup_.sensors[n] : nullptr; }

k2200::ChannelSettings* WavRecording::GetDcChannel(unsigned n) { return &setup_.dcChannels[n < 4 ? n : 0]; }

k2200::TachoSettings* WavRecording::GetTacho(unsigned) { return &setup_.tacho; }

bool WavRecording::IsAcChannelEnabled(unsigned n) const { return setup_.IsAcEnabled(n); }

bool WavRecording::IsDcChannelEnabled(unsigned n) const { return setup_.IsDcEnabled(n); }

// A channel above 3 or a null pointer is ignored. The converters keep the scale they were built
// with, so a new sensor changes the setup and not the converted samples.
void WavRecording::SetSensor(unsigned n, const k2200::Sensor* sensor) {
    if (n < 4 && sensor) setup_.sensors[n] = *sensor;
}

void WavRecording::SetDcChannel(unsigned n, const k2200::ChannelSettings* channel) {
    if (n < 4 && channel) setup_.dcChannels[n] = *channel;
}

// Stricter than GetTacho, which returns the one record for any index: here an index other than 0
// is ignored.
void WavRecording::SetTachoSettings(unsigned index, const k2200::TachoSettings* tacho) {
    if (index == 0 && tacho) setup_.tacho = *tacho;
}

bool WavRecording::GetSetup(k2200::SignalSourceSetup& out) const {
    // The converters are created by Read, so an empty list means no file has been prepared; out is
    // then left unchanged.
    if (converters_.empty()) return false;
    out = setup_;
    return true;
}

// Sets the counter back to 0 before seeking. Rewind alone leaves the head as it is, so blocks read
// after it continue the numbering.
bool WavRecording::Start() {
    std::memcpy(head_.data(), kHeadMagic, 3);
    std::fill(head_.begin() + 3, head_.end(), 0);
    return Rewind();
}

bool WavRecording::Rewind() {
    // Zeroed before the seek so that a result left by an earlier read does not carry over.
    input_.lastResult = 0;
    return input_.IsOpen() && input_.Seek(dataStart_);
}

bool WavRecording::ReadBlock(uint8_t* block, uint32_t length) {
    if (converters_.empty() || int64_t(length) != setup_.GetBlockSize()) return false;
    const int64_t at = input_.Tell();
    // A block is delivered whole or not at all: of 10000 frames the first 8192 are played and the
    // last 1808 are not. Comparing with dataEnd_ instead of the file's end keeps trailing chunks
    // from being converted as samples.
    if (at < 0 || at + int64_t(frames_.size()) > dataEnd_) return false;
    if (!input_.Read(frames_.data(), uint32_t(frames_.size()))) return false;
    // 8-bit WAV samples are unsigned around 128; the converters take signed codes.
    if (header_.bitsPerSample == 8)
        for (uint8_t& b : frames_) b ^= 0x80u;
    const uint8_t* src = frames_.data();
    uint8_t* dst = block;
    const uint32_t groups = uint32_t(setup_.blockLength);
    // Nothing in these loops moves src, and dst moves here just for the tacho byte, so Convert has
    // to advance both past the sample it handled. The source is read strictly in sequence, frame
    // by frame and channel by channel.
    for (uint32_t g = 0; g < groups; ++g) {
        for (uint32_t s = 0; s < k2200::SignalSourceSetup::kSamplesPerFrame; ++s)
            for (const auto& converter : converters_) converter->Convert(src, dst);
        *dst++ = 0;  // no tacho
    }
    uint8_t check = 0;
    // XOR over the first 15 bytes, leaving out the check byte itself, so that all 16 together give
    // 0. With counter 0 this is 0x51 ^ 0x52 ^ 0x37 = 0x34, with counter 1 it is 0x35.
    for (size_t i = 0; i + 1 < head_.size(); ++i) check ^= head_[i];
    head_[15] = check;
    // dst now stands behind the samples, so the head closes the block instead of opening it.
    std::memcpy(dst, head_.data(), head_.size());
    // Advanced after the copy, so the block carries the old number; it wraps from 255 to 0. The
    // early returns above do not use up a number.
    head_[3] = uint8_t(head_[3] + 1);
    return true;
}

std::shared_ptr<RecordWav> OpenWavRecording(const std::string& name) {
    // Only a file of the WAV folder itself.
    if (!k2200::is_safe_name(name)) {
        utils::UtilsError(k2200::texts::Messages.UnknownFormat, "Cannot open wav: not a plain file name").Show();
        return nullptr;
    }
    auto wav = std::make_shared<WavRecording>();
    try {
        wav->Read(AppPaths::WavDir() + "/" + name, name);
    } catch (const utils::UtilsError& e) {
        e.Show();
        return nullptr;
    } catch (...) {
        return nullptr;
    }
    return wav;
}
