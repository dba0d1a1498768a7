#pragma once
// The base of the sources that synthesise board frames (generator, math and
// demo): named after their slot's board, set up with the board's framing and
// handing whole frames over through the base's reading loop. Each kind says
// how a frame's samples and tacho bits are made; the frame head and the ring
// are the same for all.
#include <array>
#include <cstdint>

#include "engine/sources/SignalSource.h"
#include "engine/sources/SyntheticFrame.h"

class SyntheticSource : public SignalSource {
public:
    bool Init(SourceSlot* sourceSlot) override;
    bool Connect() override { return Close(); }
    bool Close() override;
    bool SetRecordSettings(const k2200::SignalSourceSettings& record) override;
    // The board's framing from the slot (see synthetic::SetupSettings).
    bool Setup() override;
    bool StopTransfer() override;
    bool GetNextBlock(uint8_t*& data, uint32_t& length) override { return TakeBlock(data, length); }

protected:
    bool OnReadingStart() override { return true; }
    void OnReadingStop() override {}
    bool OnInputBufferFull() override { return true; }

    // A ring of 15 frames' bytes and the reading thread started.
    bool StartFrames();
    // A buffer other than one whole frame is refused before anything is written.
    bool IsWholeFrame(uint32_t length) const;
    // Ends the frame at p with the four DC codes and the sealed head, and
    // moves the head's counter on.
    void CloseFrame(uint8_t* p, const std::array<uint16_t, 4>& dcCodes);

    synthetic::FrameHead head_;
};
