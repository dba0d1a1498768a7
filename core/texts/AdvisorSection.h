#pragma once
// Section "Advisor": the sentences of the machine condition report, so the
// report comes out in the active language. The advisor replaces "{name}",
// "{percent}" and "{days}" by text substitution; they are plain text to the
// language files.
#include <string>

#include "core/texts/TextSection.h"

namespace k2200::texts {

class AdvisorSection : public TextSection {
public:
    AdvisorSection();

    std::string MachineName;
    std::string MechanicalConditionOfMachine;
    std::string DetectedFaults;
    std::string ConditionsOfBearings;
    std::string machineMissingInfo;
    std::string machineInGoodCondition;
    std::string machineAproachingWarning;
    std::string machineSlightlyAboveWarning;
    std::string machineAboveWarning;
    std::string machineAproachingDanger;
    std::string machineSlightlyAboveDanger;
    std::string machineAboveDanger;
    std::string machineExtremeDanger;
    std::string allBearingsInGoodCondition;
    std::string bearingsMissingInfo;
    std::string bearingInGoodCondition;
    std::string bearingAproachingWarning;
    std::string bearingSlightlyAboveWarning;
    std::string bearingAboveWarning;
    std::string bearingAproachingDanger;
    std::string bearingSlightlyAboveDanger;
    std::string bearingAboveDanger;
    std::string bearingExtremeDanger;
    std::string severityAproachingWarning;
    std::string severitySlightlyAboveWarning;
    std::string severityAboveWarning;
    std::string severityAproachingDanger;
    std::string severitySlightlyAboveDanger;
    std::string severityAboveDanger;
    std::string severityExtremeDanger;
    std::string warningAdvice;
    std::string dangerAdvice;
    std::string speedNotDefined;
    std::string reasonMissingInfo;
    std::string Unbalance;
    std::string Looseness;
    std::string Misalignment;
    std::string OtherFault;
    std::string OtherFaultNotDescribed;
    std::string MisalignmentOrLooseness;
    std::string MisalignmentAndLooseness;
    std::string UnbalanceAndLooseness;
    std::string UnbalanceAndMisalignment;
    std::string UnbalanceAndMisalignmentOrLooseness;
    std::string UnbalanceMisalignmentAndLooseness;
    std::string DirectionNotDefined;
    std::string UnbalanceAdvice;
    std::string LoosenessAdvice;
    std::string MisalignmentAdvice;
    std::string OtherFaultAdvice;
    std::string MisalignmentAndLoosenessAdvice;
    std::string UnbalanceAndLoosenessAdvice;
    std::string UnbalanceAndMisalignmentAdvice;
    std::string UnbalanceMisalignmentAndLoosenessAdvice;
    std::string DirectionNotDefinedAdvice;
    std::string ManyBearings;
    std::string MachineConditionPercentChangeRef;
    std::string MachineConditionPercentChangeLast;
    std::string MachineConditionExtremeChangeRef;
    std::string MachineConditionExtremeChangeLast;
    std::string BearingConditionPercentChangeRef;
    std::string BearingConditionPercentChangeLast;
    std::string BearingConditionExtremeChangeRef;
    std::string BearingConditionExtremeChangeLast;
    std::string FaultSeverityPercentChangeRef;
    std::string FaultSeverityPercentChangeLast;
    std::string FaultSeverityExtremeChangeRef;
    std::string FaultSeverityExtremeChangeLast;
};

extern AdvisorSection Advisor;

} // namespace k2200::texts
