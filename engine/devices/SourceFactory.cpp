#include "engine/devices/SourceFactory.h"

#include "core/policy/EngineBuildPolicy.h"
#include "engine/generators/SignalSourceGenerator.h"
#include "engine/sources/SignalSourceDemo.h"
#include "engine/sources/SignalSourceHw.h"
#include "engine/sources/SignalSourceMath.h"
#include "engine/sources/SignalSourceMic.h"
#include "engine/sources/SignalSourcePlayback.h"
#include "engine/sources/SignalSourcePulsora.h"
#include "engine/sources/wendle/SignalSourceWendle.h"
#include "platform/usbserial/UsbSerial.h"
#include "settings/instrument/SourceSlot.h"

std::unique_ptr<SignalSource> make_signal_source(SourceSlot& slot, bool wireless, uint32_t wirelessId) {
    switch (slot.kind) {
    case SourceSlot::kRecording: return std::make_unique<SignalSourceRec>();
    case SourceSlot::kDemo: return std::make_unique<SignalSourceDemo>();
    case SourceSlot::kGenerator: return std::make_unique<SignalSourceGenerator>();
    case SourceSlot::kWav: return std::make_unique<SignalSourceWav>();
    case SourceSlot::kSoundCard: return std::make_unique<SignalSourceMic>();
    case SourceSlot::kMath: return std::make_unique<SignalSourceMath>();
    case SourceSlot::kPulsora: return std::make_unique<SignalSourcePulsora>();
    default: break;
    }
    if (wireless) {
        // The engine has no wireless devices: such a slot gets no source.
        const k2200::EngineBuildPolicy* policy = k2200::engine_build_policy();
        if (policy && !policy->wireless) return nullptr;
        return wirelessId != 0 ? std::make_unique<SignalSourceWendle>(wirelessId) : nullptr;
    }
    if (!plat::usb_serial_driver()) return nullptr;
    return std::make_unique<SignalSourceHw>();
}

utils::ServiceSlot<SignalSourceMaker>& signal_source_maker() {
    static utils::ServiceSlot<SignalSourceMaker> slot;
    return slot;
}
