#include "engine/sources/SignalSourceMic.h"

#include <sys/syscall.h>
#include <unistd.h>

#include <cstring>

#include "core/log/Logger.h"
#include "core/text/Format.h"
#include "platform/audio/AudioCapture.h"
#include "settings/instrument/InstrumentStatus.h"
#include "settings/instrument/SourceSlot.h"
#include "system/utils/SystemHelpers.h"

SignalSourceMic::SignalSourceMic() { settings.settings.fs = kRate; }

SignalSourceMic::~SignalSourceMic() {
    StopReading();
    CloseInput();
}

void SignalSourceMic::Log(const std::string& text) const {
    k2200::app_log().Log(0, k2200::format("Mic (%d): %s", static_cast<int>(::syscall(SYS_gettid)), text.c_str()));
}

void SignalSourceMic::LogError(const char* operation, int code) const {
    const auto driver = plat::audio_capture_driver();
    std::string text = driver ? driver->ErrorText(code) : std::string("error decode error (UNKNOWN)");
    if (text.size() > 256) text.resize(256);
    k2200::app_log().Log(0, k2200::format("Mic error: %s (%s)", operation, text.c_str()));
}

bool SignalSourceMic::IsSampleRateSupported(int32_t rate) const {
    if (rate <= 0 || kRate % rate != 0) return false;
    int32_t ratio = kRate / rate;
    while (ratio % 2 == 0) ratio /= 2;
    while (ratio % 3 == 0) ratio /= 3;
    return ratio == 1;
}

bool SignalSourceMic::Close() { return true; }

bool SignalSourceMic::SetRecordSettings(const k2200::SignalSourceSettings& record) {
    recordSettings = record;
    settings.settings.acEnabled = record.acEnabled;
    return true;
}

bool SignalSourceMic::Setup() {
    if (!slot) return false;
    for (uint32_t i = 0; i < 4; ++i) {
        if (const k2200::Sensor* s = slot->GetAcChannel(i)) settings.sensors[i] = *s;
        if (const k2200::ChannelSettings* c = slot->GetDcChannel(i)) settings.dcChannels[i] = *c;
    }
    if (const k2200::TachoSettings* t = slot->GetTacho(0)) settings.tacho = *t;
    plat::FileTime local = 0;
    plat::utc_to_local(plat::filetime_now(), local);
    settings.startTime = local;
    return true;
}

bool SignalSourceMic::StartTransfer(uint32_t) {
    const int64_t b = settings.GetBlockSize();
    const int64_t a = b * (kRate / (8 * static_cast<int64_t>(settings.blockLength)) + 1);
    AllocBlocks(static_cast<uint32_t>(b), kLiveRingBytes, static_cast<uint32_t>(a), static_cast<uint32_t>(2 * a));
    return StartReading();
}

bool SignalSourceMic::StopTransfer() {
    running = false;
    Log("stop transfer");
    return true;
}

uint32_t SignalSourceMic::StallTimeoutMs() const {
    if (stallMs_) return stallMs_;
    // One buffer is 8 x L sample times.
    const uint64_t periodMs = uint64_t{8} * static_cast<uint64_t>(settings.blockLength) * 1000 / kRate;
    return static_cast<uint32_t>(kStallPeriods * (periodMs ? periodMs : 1));
}

bool SignalSourceMic::OnReadingStart() {
    Log("starting...");
    channels_ = 0;
    uint32_t mask = 0;
    static constexpr uint32_t kPositions[4] = {plat::kAudioFrontLeft, plat::kAudioFrontRight, plat::kAudioBackLeft,
                                               plat::kAudioBackRight};
    for (uint32_t i = 0; i < 4; ++i) {
        if (!settings.settings.acEnabled[i]) continue;
        ++channels_;
        mask |= kPositions[i];
    }
    if (channels_ == 0) {
        Log("no channel enabled: the input is not opened");
        return false;
    }
    // The program's sound input is ALSA unless something else (a test's
    // fake) was installed first.
    if (!plat::audio_capture_driver() && plat::alsa_available())
        plat::set_audio_capture_driver(plat::make_alsa_driver());
    const auto driver = plat::audio_capture_driver();
    if (!driver) {
        k2200::app_log().Log(0, "Mic error: open (error decode error (MMSYSERR_NODRIVER))");
        return false;
    }
    plat::AudioFormat format;
    format.channels = channels_;
    format.rate = kRate;
    format.bytesPerSample = 3;
    format.channelMask = mask;
    const int32_t device = slot ? slot->deviceId : -1;
    int rc = driver->Open(device, format, capture_);
    if (rc != 0 || !capture_) {
        LogError("open", rc);
        capture_.reset();
        return false;
    }
    buffer_.assign(size_t{channels_} * 24 * static_cast<size_t>(settings.blockLength), 0);
    if ((rc = capture_->Start()) != 0) {
        LogError("start", rc);
        CloseInput();
        return false;
    }
    Log("started...");
    return true;
}

void SignalSourceMic::CloseInput() {
    if (!capture_) return;
    capture_->Stop();
    Log("close");
    capture_->Close();
    capture_.reset();
}

void SignalSourceMic::ReadFailure() {
    readError = true;
    if (status) status->SetError(kErrorReading, false, std::string());
}

void SignalSourceMic::ReadingLoop() {
    uint8_t head[16] = {'Q', 'R', '7'};
    const size_t frameBytes = size_t{channels_} * 3;
    const uint32_t groups = static_cast<uint32_t>(settings.blockLength);
    const uint32_t stall = StallTimeoutMs();
    while (running) {
        int error = 0;
        const plat::AudioRead result = capture_->Read(buffer_.data(), buffer_.size(), stall, error);
        if (result == plat::AudioRead::Timeout) {
            // A card that stops delivering would hold the thread for ever.
            Log(k2200::format("no data for %u ms", stall));
            ReadFailure();
            running = false;
            break;
        }
        if (result == plat::AudioRead::Error) {
            LogError("reading data", error);
            ReadFailure();
            running = false;
            break;
        }
        // A buffer that completes after the stop is dropped.
        if (!running) break;
        uint8_t* block = blocks[writeIndex].data();
        const uint8_t* in = buffer_.data();
        uint8_t* out = block;
        for (uint32_t g = 0; g < groups; ++g) {
            std::memcpy(out, in, 8 * frameBytes);
            in += 8 * frameBytes;
            out += 8 * frameBytes;
            *out++ = 0;  // no tacho input
        }
        head[15] = utils::ComputeXorChecksum(head, 15);
        std::memcpy(out, head, sizeof head);
        ++head[3];
        HandOverBlock(block);
    }
    CloseInput();
}

bool SignalSourceMic::OnInputBufferFull() {
    Log("input buffer full");
    return false;
}
