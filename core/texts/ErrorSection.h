#pragma once
// Section "Error": the texts of measurement statuses and errors shown on
// graphs, in lists and in status lines.
#include <string>

#include "core/texts/TextSection.h"

namespace k2200::texts {

class ErrorSection : public TextSection {
public:
    ErrorSection();

    // Members in registration order.
    std::string InputBufFull;
    std::string NoSpace;
    std::string MaxMeas;
    std::string MissingDriver;
    std::string EndOfRec;
    std::string Head;
    std::string Connection;
    std::string Stream;
    std::string HwNotFound;
    std::string Icp;
    std::string Overload;
    std::string NoData;
    std::string HiSpeed;
    std::string LoSpeed;
    std::string NoSpeed;
    std::string NoTrig;
    std::string UnstableAmplitude;
    std::string UnstablePhase;
    std::string UnstableSpeed;
    std::string UnstableLineFreq;
    std::string Memory;
    std::string LineFreqError;
    std::string SetupError;
    std::string BordersCrossed;
    std::string MachineNotRunning;
    std::string ConditionNotMet;
    std::string SpeedConditionNotMet;
    std::string WaitingForControlButton;
    std::string NotAvailable;
    std::string ControllCellError;
    std::string Unknown;
};

extern ErrorSection Error;

} // namespace k2200::texts
