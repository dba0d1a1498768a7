#pragma once
// The signal source of a source slot, by the slot's kind: recording (1), demo
// (2), generator (3), WAV file (4), sound card (5), formula (6), Pulsora (8);
// any other kind is a wireless device when the module key says so (its
// number must not be 0) or else the measurement board behind the USB-serial
// driver (none when the driver is not loaded).
//
// Tests and the engine's tests replace the maker through the service slot:
// every device then gets its sources from there.
#include <cstdint>
#include <memory>

#include "system/utils/ServiceSlot.h"

class SignalSource;
class SourceSlot;

class SignalSourceMaker {
public:
    virtual ~SignalSourceMaker() = default;
    // Null when the slot gives no source.
    virtual std::unique_ptr<SignalSource> Make(SourceSlot& slot, bool wireless, uint32_t wirelessId) = 0;
};

// The table above.
std::unique_ptr<SignalSource> make_signal_source(SourceSlot& slot, bool wireless, uint32_t wirelessId);

// Empty: the table above is used.
utils::ServiceSlot<SignalSourceMaker>& signal_source_maker();
