#include "engine/sources/SignalSourcePlayback.h"

#include "core/log/Logger.h"
#include "core/time/FileTime.h"
#include "engine/sources/BoardDataDecoder.h"
#include "settings/instrument/InstrumentStatus.h"
#include "settings/instrument/PlayedRecording.h"
#include "settings/instrument/SourceSlot.h"
#include "settings/store/InstrumentGlobals.h"

bool IsDecimationRatio(int32_t fs, int32_t rate) {
    if (fs <= 0 || rate <= 0 || fs % rate != 0)
        return false;
    int32_t q = fs / rate;
    while (q % 2 == 0)
        q /= 2;
    while (q % 3 == 0)
        q /= 3;
    return q == 1;
}

// ---- shared playback ---------------------------------------------------------------

bool SignalSourcePlayback::IsAcChannelAvailable(uint32_t channel) const {
    return channel < 4 && settings.settings.acEnabled[channel];
}

bool SignalSourcePlayback::IsDcChannelAvailable(uint32_t channel) const {
    return channel < 4 && settings.settings.dcEnabled[channel];
}

bool SignalSourcePlayback::IsTachoAvailable(uint32_t index) const { return index == 0 && settings.settings.tachoEnabled; }

bool SignalSourcePlayback::IsSampleRateSupported(int32_t rate) const {
    return IsDecimationRatio(settings.settings.fs, rate);
}

bool SignalSourcePlayback::IsBlockLenSupported(uint32_t length) const {
    return settings.settings.fs > 0 && length == static_cast<uint32_t>(settings.settings.fs);
}

// no program calls this: a source's block length; the module sizes its blocks from its cells
uint32_t SignalSourcePlayback::GetBlockLen() const {
    return settings.settings.fs > 0 ? static_cast<uint32_t>(settings.settings.fs) : 0;
}

bool SignalSourcePlayback::TakeSettings(int64_t storedBlockSize, int64_t dataSize, bool checkStored) {
    k2200::SignalSourceSetup setup;
    const char* refusal = nullptr;
    if (!Played()->GetSetup(setup))
        refusal = "no settings";
    else if (setup.blockLength <= 0 || setup.blockLength > BoardDataDecoder::kMaxGroups)
        refusal = "block length";
    else if (setup.headLength != static_cast<int32_t>(BoardDataDecoder::kHeadLength))
        refusal = "head length";
    else if (setup.GetBlockSize() <= 0 || setup.GetBlockSize() > static_cast<int64_t>(UINT32_MAX / 16))
        refusal = "block size";
    else if (checkStored && storedBlockSize != setup.GetBlockSize())
        refusal = "stored block size";
    else if (checkStored && storedBlockSize > dataSize)
        refusal = "block size beyond the data";
    if (refusal) {
        k2200::app_log().Logf(0, "%s: %s refused (%d)", Played()->GetName().c_str(), refusal, kErrorSizes);
        if (status)
            status->SetError(kErrorSizes, false, "");
        return false;
    }
    settings = setup;
    return true;
}

bool SignalSourcePlayback::Connect() {
    if (!Played()) {
        if (status)
            status->SetError(kErrorNoObject, false, "");
        return false;
    }
    return Close();
}

bool SignalSourcePlayback::SetRecordSettings(const k2200::SignalSourceSettings& record) {
    recordSettings = record;
    return CheckRecordSettings(recordSettings);
}

bool SignalSourcePlayback::StartTransfer(uint32_t skipBlocks) {
    StopReading();
    if (!Played() || !StartPlayed(skipBlocks)) {
        if (status)
            status->SetError(kErrorStart, false, "");
        return false;
    }
    const int64_t bytes = settings.GetBlockSize();
    AllocBlocks(static_cast<uint32_t>(bytes), static_cast<uint32_t>(15 * bytes), 0, 0);
    return StartReading();
}

bool SignalSourcePlayback::StopTransfer() {
    running = false;
    stopped = true;
    return true;
}

bool SignalSourcePlayback::ReadBlock(uint8_t* block, uint32_t length) {
    PlayedChannels* played = Played();
    if (!played)
        return false;
    if (played->ReadBlock(block, length))
        return true;
    if (!loop) {
        finished = true;
        return false;
    }
    if (played->Rewind() && played->ReadBlock(block, length))
        return true;
    readError = true;
    return false;
}

// ---- recording -----------------------------------------------------------------------

SignalSourceRec::~SignalSourceRec() {
    StopReading();
    if (recording_)
        recording_->StopPlayback();
}

bool SignalSourceRec::IsHeadFirst() const { return recording_ && recording_->IsHeadFirst(); }

std::string SignalSourceRec::GetKind() const { return recording_ ? recording_->GetName() : std::string(); }

void SignalSourceRec::GetTimes(plat::FileTime& blockTime, int32_t& blockBias, plat::FileTime& measTime,
                               int32_t& measBias) {
    k2200::get_local_filetime_and_bias(measTime, measBias);
    if (InstrumentGlobals::Global().currentTimeInRecords || !recording_) {
        blockTime = measTime;
        blockBias = measBias;
        return;
    }
    blockTime = recording_->GetPlaybackTime();
    blockBias = recording_->GetTimeZoneBias();
}

bool SignalSourceRec::Init(SourceSlot* sourceSlot) {
    if (!SignalSource::Init(sourceSlot))
        return false;
    recording_ = slot->GetRecording();
    if (!recording_)
        return false;
    if (!TakeSettings(recording_->GetStoredBlockSize(), recording_->GetDataSize(), true)) {
        recording_ = nullptr;
        return false;
    }
    name = "Rec";
    return true;
}

bool SignalSourceRec::Close() {
    StopReading();
    if (recording_)
        recording_->StopPlayback();
    return true;
}

bool SignalSourceRec::GetNextBlock(uint8_t*& data, uint32_t& length) {
    if (!TakeBlock(data, length))
        return false;
    if (recording_)
        recording_->OnBlockConsumed();
    return true;
}

PlayedChannels* SignalSourceRec::Played() const { return recording_; }

bool SignalSourceRec::StartPlayed(uint32_t skipBlocks) {
    recording_->StopPlayback();
    return recording_->StartPlayback(skipBlocks);
}

// ---- WAV -------------------------------------------------------------------------------

SignalSourceWav::~SignalSourceWav() { StopReading(); }

std::string SignalSourceWav::GetKind() const { return wav_ ? wav_->GetName() : std::string(); }

void SignalSourceWav::GetTimes(plat::FileTime& blockTime, int32_t& blockBias, plat::FileTime& measTime,
                               int32_t& measBias) {
    k2200::get_local_filetime_and_bias(measTime, measBias);
    if (!wav_) {
        blockTime = measTime;
        blockBias = measBias;
        return;
    }
    blockTime = wav_->GetTimeStamp();
    blockBias = wav_->GetTimeZoneBias();
}

bool SignalSourceWav::Init(SourceSlot* sourceSlot) {
    if (!SignalSource::Init(sourceSlot))
        return false;
    wav_ = slot->GetWav();
    if (!wav_)
        return false;
    if (!TakeSettings(0, 0, false)) {
        wav_.reset();
        return false;
    }
    for (unsigned i = 0; i < 4; ++i)
        if (const k2200::Sensor* sensor = slot->GetAcChannel(i))
            settings.sensors[i] = *sensor;
    name = "Wav";
    return true;
}

bool SignalSourceWav::Close() {
    StopReading();
    return true;
}

bool SignalSourceWav::GetNextBlock(uint8_t*& data, uint32_t& length) { return TakeBlock(data, length); }

PlayedChannels* SignalSourceWav::Played() const { return wav_.get(); }

bool SignalSourceWav::StartPlayed(uint32_t) { return wav_->Start(); }
