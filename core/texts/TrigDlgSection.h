#pragma once
// Section "TrigDlg": the trigger settings of the analyser and the run-up.
#include <string>

#include "core/texts/TextSection.h"

namespace k2200::texts {

class TrigDlgSection : public TextSection {
public:
    TrigDlgSection();

    // Members in registration order.
    std::string TriggerMode;
    std::string AnalyzerTriggerMode;
    std::string TrigmodeSingle;
    std::string TrigmodeRetrig;
    std::string Trigger;
    std::string TriggerFreerun;
    std::string TriggerExternal;
    std::string TriggerTacho;
    std::string TriggerAmplitude;
    std::string TriggerManual;
    std::string TriggerManualSequential;
    std::string Pretrig;
    std::string RunupTriggerMode;
    std::string RunupModeAsap;
    std::string RunupModeSpeed;
    std::string RunupModeTime;
    std::string RunupModeTimeOrSpeed;
    std::string RunupModeManual;
    std::string RunupModeAsapAll;
    std::string RunupSpeed;
    std::string RunupTime;
    std::string RunupMinimumSpeed;
    std::string RunupMaximumSpeed;
    std::string TresholdLevel;
    std::string TresholdChannel;
    std::string UseAmplTacho;
    std::string AmplTachoHysteresis;
    std::string NegativeAveraging;
};

extern TrigDlgSection TrigDlg;

} // namespace k2200::texts
