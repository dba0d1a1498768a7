/*
 * Declares the texts of measurement progress and of the wireless link as string members of one
 * global section object. The constructor registers the members, and code that includes this header
 * reads them through that object.
 */
#pragma once
// Section "DeviceMsg": the measurement states shown while a measurement runs
// and the errors of the wireless link.
#include <string>

#include "core/texts/TextSection.h"

namespace k2200::texts {

class DeviceMsgSection : public TextSection {
public:
    DeviceMsgSection();

    // A member declared here becomes a section text only once the constructor registers it;
    // without that, SectionDefault finds no English default and returns the member's own content.
    std::string ReadingFromInput;
    std::string MeasNotComplet;
    std::string Measuring;
    std::string ContinualSaving;
    std::string WaitingTrig;
    std::string WaitingTachoTrig;
    std::string WaitingSpeed;
    std::string WaitingExternalTrig;
    std::string WaitingAmplitudeTrig;
    std::string WaitingManualTrig;
    std::string WaitingRetrig;
    std::string WaitingSpeedRetrig;
    std::string WaitingTimeRetrig;
    std::string WaitingTimeOrSpeedRetrig;
    std::string WaitingManualRetrig;
    std::string WaitingRunupSpeed;
    std::string NegativeAveragingInitialization;
    std::string DontHit;
    std::string PressEnterForTrig;
    std::string PressEnterForRetrig;
    std::string Init;
    std::string Stopping;
    std::string FinishingAveraging;
    std::string WifiNotFound;
    std::string WifiNotAvailable;
    std::string DriverNotFound;
    std::string HotspotNotCreated;
    std::string DeviceNotFound;
    std::string Disconnected;
};

extern DeviceMsgSection DeviceMsg;

} // namespace k2200::texts
