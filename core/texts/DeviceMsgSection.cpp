/*
 * Registers the measurement state and wireless link messages under the section name "DeviceMsg".
 * The global object at the end runs the constructor once at start-up, and each call there ties one
 * member to its key and English text. None of the defaults holds a conversion, so these messages
 * take no values.
 */
#include "core/texts/DeviceMsgSection.h"

namespace k2200::texts {

DeviceMsgSection::DeviceMsgSection() : TextSection("DeviceMsg") {
    AddText(ReadingFromInput, "ReadingFromInput", "Reading from Input Buffer");
    AddText(MeasNotComplet, "MeasNotComplet", "Measurement is not completed");
    AddText(Measuring, "Measuring", "Measuring");
    AddText(ContinualSaving, "ContinualSaving", "Continual Saving");
    // Each waiting state is a whole sentence under its own key, not "Waiting for" joined to a
    // cause, so a translation can order its words freely.
    AddText(WaitingTrig, "WaitingTrig", "Waiting for trigger");
    AddText(WaitingTachoTrig, "WaitingTachoTrig", "Waiting for tacho trigger");
    AddText(WaitingSpeed, "WaitingSpeed", "Waiting for speed");
    AddText(WaitingExternalTrig, "WaitingExternalTrig", "Waiting for external trigger");
    AddText(WaitingAmplitudeTrig, "WaitingAmplitudeTrig", "Waiting for amplitude trigger");
    AddText(WaitingManualTrig, "WaitingManualTrig", "Waiting for manual trigger");
    AddText(WaitingRetrig, "WaitingRetrig", "Waiting for retrig");
    AddText(WaitingSpeedRetrig, "WaitingSpeedRetrig", "Waiting for speed retrig");
    AddText(WaitingTimeRetrig, "WaitingTimeRetrig", "Waiting for time retrig");
    AddText(WaitingTimeOrSpeedRetrig, "WaitingTimeOrSpeedRetrig",
            "Waiting for time or speed retrig");
    AddText(WaitingManualRetrig, "WaitingManualRetrig", "Waiting for manual retrig");
    AddText(WaitingRunupSpeed, "WaitingRunupSpeed", "Waiting for runup speed");
    AddText(NegativeAveragingInitialization, "NegativeAveragingInitialization",
            "Negative Averaging Initialization");
    AddText(DontHit, "DontHit", "Please don't hit");
    AddText(PressEnterForTrig, "PressEnterForTrig", "Press enter for trigger");
    AddText(PressEnterForRetrig, "PressEnterForRetrig", "Press enter for retrig");
    // Key and text are separate strings: the short key "Init" stands for "Device Initialisation",
    // and the wording can change while the key stays.
    AddText(Init, "Init", "Device Initialisation");
    AddText(Stopping, "Stopping", "Stopping");
    AddText(FinishingAveraging, "FinishingAveraging", "Finishing Averaging");
    AddText(WifiNotFound, "WifiNotFound", "Wifi adapter not found");
    AddText(WifiNotAvailable, "WifiNotAvailable", "Wifi is not available");
    AddText(DriverNotFound, "DriverNotFound", "Wifi driver not found");
    AddText(HotspotNotCreated, "HotspotNotCreated", "Hotspot not created");
    AddText(DeviceNotFound, "DeviceNotFound", "Device not found");
    AddText(Disconnected, "Disconnected", "Disconnected");
}

// The single instance; its members' addresses are what the entries refer to.
DeviceMsgSection DeviceMsg;

} // namespace k2200::texts
