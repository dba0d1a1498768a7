#pragma once
// The engine's own user-visible words: the device messages ("DeviceMsg"), the
// battery caption ("AboutDlg"), the two soft-button labels ("Buttons"), the
// channel kind ("MenuSensors"), the stethoscope's buffering text
// ("Stethoscope") and the signal source error ("BufferError"). Those sections
// register the same keys with the same English defaults; the core cannot see
// these records, so BindToSections ties each record to its section member.
// Until then they show English. Built on first use.
#include <cstdint>
#include <string>

#include "core/texts/TrText.h"

namespace engine_texts {

struct EngineTexts {
    // DeviceMsg, in the section's order.
    k2200::TrText ReadingFromInput{"Reading from Input Buffer"};
    k2200::TrText MeasNotComplet{"Measurement is not completed"};
    k2200::TrText Measuring{"Measuring"};
    k2200::TrText ContinualSaving{"Continual Saving"};
    k2200::TrText WaitingTrig{"Waiting for trigger"};
    k2200::TrText WaitingTachoTrig{"Waiting for tacho trigger"};
    k2200::TrText WaitingSpeed{"Waiting for speed"};
    k2200::TrText WaitingExternalTrig{"Waiting for external trigger"};
    k2200::TrText WaitingAmplitudeTrig{"Waiting for amplitude trigger"};
    k2200::TrText WaitingManualTrig{"Waiting for manual trigger"};
    k2200::TrText WaitingRetrig{"Waiting for retrig"};
    k2200::TrText WaitingSpeedRetrig{"Waiting for speed retrig"};
    k2200::TrText WaitingTimeRetrig{"Waiting for time retrig"};
    k2200::TrText WaitingTimeOrSpeedRetrig{"Waiting for time or speed retrig"};
    k2200::TrText WaitingManualRetrig{"Waiting for manual retrig"};
    k2200::TrText WaitingRunupSpeed{"Waiting for runup speed"};
    k2200::TrText NegativeAveragingInitialization{"Negative Averaging Initialization"};
    k2200::TrText DontHit{"Please don't hit"};
    k2200::TrText PressEnterForTrig{"Press enter for trigger"};
    k2200::TrText PressEnterForRetrig{"Press enter for retrig"};
    k2200::TrText Init{"Device Initialisation"};
    k2200::TrText Stopping{"Stopping"};
    k2200::TrText FinishingAveraging{"Finishing Averaging"};
    k2200::TrText WifiNotFound{"Wifi adapter not found"};
    k2200::TrText WifiNotAvailable{"Wifi is not available"};
    k2200::TrText DriverNotFound{"Wifi driver not found"};
    k2200::TrText HotspotNotCreated{"Hotspot not created"};
    k2200::TrText DeviceNotFound{"Device not found"};
    k2200::TrText Disconnected{"Disconnected"};

    k2200::TrText Battery{"Battery:"};
    k2200::TrText Continue{"Continue"};
    k2200::TrText StopMeas{"Stop\nMeas"};
    k2200::TrText Ac{"AC"};
    k2200::TrText Buffering{"Buffering"};
    // BufferError E10.
    k2200::TrText SignalSourceError{"Signal source error"};
};

EngineTexts& texts();

// Binds every record above to the member of its text section, so that the
// engine shows the loaded language. The program calls it once, right after
// LanguageFile::RegisterSections; the sections outlive the records.
void BindToSections();

// The text of a device error code: 4 "Setup Error", 17 "Device
// Initialisation (1)", 19 "Memory Error", 20 and above "Unknown Error", any
// other code "Device Initialisation (2)".
std::string ErrorCodeToText(int32_t code);
// The device's letter: A for the first device, then B, C, ...
std::string DeviceLetter(uint32_t index);

} // namespace engine_texts

namespace k2200 {
class Unit;
}

namespace engine_texts {
// A unit's display text: "-" when it has no text, a leading blank when the
// text begins with a digit.
std::string FormatUnit(const k2200::Unit& unit);
} // namespace engine_texts
