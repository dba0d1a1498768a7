/*
 * Holds what the synthesising sources share: naming, set-up, the ring and the closing of each
 * frame. Setup must precede StartFrames, which takes the frame size from the settings.
 */
#include "engine/sources/SyntheticSource.h"

#include <cstring>
#include <string>

#include "settings/instrument/SourceSlot.h"

bool SyntheticSource::Init(SourceSlot* sourceSlot) {
    if (!SignalSource::Init(sourceSlot))
        return false;
    // slot is dereferenced here, so this must stay behind the successful base Init.
    name = "QR7_" + std::to_string(slot->boardNumber);
    return true;
}

bool SyntheticSource::Close() {
    StopReading();
    return true;
}

bool SyntheticSource::SetRecordSettings(const k2200::SignalSourceSettings& record) {
    recordSettings = record;
    settings.settings = record;
    return true;
}

bool SyntheticSource::Setup() {
    if (slot)
        synthetic::SetupSettings(settings, *slot);
    return true;
}

bool SyntheticSource::StopTransfer() {
    running = false;
    stopped = true;
    return true;
}

bool SyntheticSource::StartFrames() {
    const int64_t bytes = settings.GetBlockSize();
    // One block is exactly one frame, the size IsWholeFrame demands.
    AllocBlocks(static_cast<uint32_t>(bytes), static_cast<uint32_t>(15 * bytes), 0, 0);
    return StartReading();
}

bool SyntheticSource::IsWholeFrame(uint32_t length) const {
    return settings.blockLength > 0 && static_cast<int64_t>(length) == settings.GetBlockSize();
}

void SyntheticSource::CloseFrame(uint8_t* p, const std::array<uint16_t, 4>& dcCodes) {
    for (unsigned n = 0; n < 4; ++n)
        head_.SetDc(n, dcCodes[n]);
    head_.Seal();
    std::memcpy(p, head_.Data(), synthetic::kHeadBytes);
    // Advances after the copy, so the frame carries the count its checksum covers; the next call
    // seals the new count.
    head_.Advance();
}
