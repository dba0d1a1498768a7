#include "core/texts/AdvisorSection.h"

namespace k2200::texts {

namespace {
// The translators' note of the advice texts that name a point.
constexpr const char* kNameNote = "{name} will be replaced by point name";
} // namespace

AdvisorSection::AdvisorSection() : TextSection("Advisor") {
    AddText(MachineName, "MachineName", "Machine Name");
    AddText(MechanicalConditionOfMachine, "MechanicalConditionOfMachine",
            "Mechanical condition of the machine");
    AddText(DetectedFaults, "DetectedFaults", "Detected faults and recommended repairs");
    AddText(ConditionsOfBearings, "ConditionsOfBearings", "Conditions of the bearings");
    AddText(machineMissingInfo, "machineMissingInfo",
            "Some information is missing. The machine condition cannot be determined.");
    AddText(machineInGoodCondition, "machineInGoodCondition",
            "Regarding mechanical faults, the machine is in good condition. No defects have been detected. It can be operated without time restrictions.");
    AddText(machineAproachingWarning, "machineAproachingWarning",
            "Regarding mechanical faults, the machine's condition is approaching the warning limit.");
    AddText(machineSlightlyAboveWarning, "machineSlightlyAboveWarning",
            "Regarding mechanical faults, the machine's condition has slightly exceeded the warning limit.");
    AddText(machineAboveWarning, "machineAboveWarning",
            "Regarding mechanical faults, the machine's condition is above the warning limit.");
    AddText(machineAproachingDanger, "machineAproachingDanger",
            "Regarding mechanical faults, the machine's condition is approaching the danger limit.");
    AddText(machineSlightlyAboveDanger, "machineSlightlyAboveDanger",
            "Regarding mechanical faults, the machine's condition has slightly exceeded the danger limit.");
    AddText(machineAboveDanger, "machineAboveDanger",
            "Regarding mechanical faults, the machine's condition is above the danger limit.");
    AddText(machineExtremeDanger, "machineExtremeDanger",
            "Regarding mechanical faults, the machine's condition has exceeded the danger limit more than twice. Extremely dangerous state!");
    AddText(allBearingsInGoodCondition, "allBearingsInGoodCondition",
            "All bearings are in good condition.");
    AddText(bearingsMissingInfo, "bearingsMissingInfo",
            "Some information is missing. The bearings' condition cannot be determined.");
    AddText(bearingInGoodCondition, "bearingInGoodCondition", "The bearing is in good condition.");
    AddText(bearingAproachingWarning, "bearingAproachingWarning",
            "The bearing's condition is approaching the warning limit.");
    AddText(bearingSlightlyAboveWarning, "bearingSlightlyAboveWarning",
            "The bearing's condition has slightly exceeded the warning limit.");
    AddText(bearingAboveWarning, "bearingAboveWarning",
            "The bearing's condition is above the warning limit.");
    AddText(bearingAproachingDanger, "bearingAproachingDanger",
            "The bearing's condition is approaching the danger limit.");
    AddText(bearingSlightlyAboveDanger, "bearingSlightlyAboveDanger",
            "The bearing's condition has slightly exceeded the danger limit.");
    AddText(bearingAboveDanger, "bearingAboveDanger",
            "The bearing's condition is above the danger limit.");
    AddText(bearingExtremeDanger, "bearingExtremeDanger",
            "The bearing's condition has exceeded the danger limit more than twice. Extremely dangerous state!");
    AddText(severityAproachingWarning, "severityAproachingWarning",
            "The severity is approaching the warning limit.");
    AddText(severitySlightlyAboveWarning, "severitySlightlyAboveWarning",
            "The severity has slightly exceeded the warning limit.");
    AddText(severityAboveWarning, "severityAboveWarning",
            "The severity is above the warning limit.");
    AddText(severityAproachingDanger, "severityAproachingDanger",
            "The severity is approaching the danger limit.");
    AddText(severitySlightlyAboveDanger, "severitySlightlyAboveDanger",
            "The severity has slightly exceeded the danger limit.");
    AddText(severityAboveDanger, "severityAboveDanger", "The severity is above the danger limit.");
    AddText(severityExtremeDanger, "severityExtremeDanger",
            "The severity has exceeded the danger limit more than twice. Extremely dangerous state!");
    AddText(warningAdvice, "warningAdvice",
            "The machine should be operated only for a limited time. Vibration measurements should be carried out more frequently. We recommend to schedule a repair for the next shutdown.");
    AddText(dangerAdvice, "dangerAdvice", "The machine should not be operated any further.");
    AddText(speedNotDefined, "speedNotDefined",
            "The machine speed is not defined. Therefore, the cause of the fault cannot be determined.");
    AddText(reasonMissingInfo, "reasonMissingInfo",
            "Some information is missing. The reason for the fault cannot be determined.");
    AddText(Unbalance, "Unbalance", "Unbalance");
    AddText(Looseness, "Looseness", "Looseness");
    AddText(Misalignment, "Misalignment", "Misalignment");
    AddText(OtherFault, "OtherFault", "Other fault (e.g., gear teeth, cavitation, etc.)");
    AddText(OtherFaultNotDescribed, "OtherFaultNotDescribed", "Other fault");
    AddText(MisalignmentOrLooseness, "MisalignmentOrLooseness", "Misalignment or looseness");
    AddText(MisalignmentAndLooseness, "MisalignmentAndLooseness", "Misalignment and looseness");
    AddText(UnbalanceAndLooseness, "UnbalanceAndLooseness", "Unbalance and looseness");
    AddText(UnbalanceAndMisalignment, "UnbalanceAndMisalignment", "Unbalance and misalignment");
    AddText(UnbalanceAndMisalignmentOrLooseness, "UnbalanceAndMisalignmentOrLooseness",
            "Unbalance and misalignment or looseness");
    AddText(UnbalanceMisalignmentAndLooseness, "UnbalanceMisalignmentAndLooseness",
            "Unbalance, misalignment and looseness");
    AddText(DirectionNotDefined, "DirectionNotDefined", "measurement direction not defined");
    AddText(UnbalanceAdvice, "UnbalanceAdvice",
            "We recommend trying to balance the rotor at point {name}.",
            kNameNote);
    AddText(LoosenessAdvice, "LoosenessAdvice",
            "We recommend measuring vibrations at velocity on the mounting bolts. If any value is significantly higher, the bolt may be loose - we recommend tightening it.");
    AddText(MisalignmentAdvice, "MisalignmentAdvice",
            "We recommend trying to align the machine axis at point {name} and then performing a new measurement.",
            kNameNote);
    AddText(OtherFaultAdvice, "OtherFaultAdvice",
            "We recommend performing further spectrum analysis or a consultation with a specialist.");
    AddText(MisalignmentAndLoosenessAdvice, "MisalignmentAndLoosenessAdvice",
            "First, measure the vibrations at velocity on the mounting bolts. If any value is significantly higher, the bolt is loose - tighten it. If all values are similar, We recommend trying to align the machine axis at point {name} and then performing a new measurement.",
            kNameNote);
    AddText(UnbalanceAndLoosenessAdvice, "UnbalanceAndLoosenessAdvice",
            "First, we recommend measuring the vibrations at velocity on the mounting bolts. If any value is significantly higher, the bolt may be loose - we recommend tightening it. If all values are similar, we recommend trying to balance the rotor at point {name}.",
            "{name} will be replace by point name");
    AddText(UnbalanceAndMisalignmentAdvice, "UnbalanceAndMisalignmentAdvice",
            "We recommend trying to align the machine axis at point {name} and then performing a new measurement.",
            kNameNote);
    AddText(UnbalanceMisalignmentAndLoosenessAdvice, "UnbalanceMisalignmentAndLoosenessAdvice",
            "First, we recommend measuring the vibrations at velocity on the mounting bolts. If any value is significantly higher, the bolt may loose - we recommend tightening it. If all values are similar, we recommend trying to align the machine axis at point {name} and then performing a new measurement.",
            "{name} will be replace by point name");
    AddText(DirectionNotDefinedAdvice, "DirectionNotDefinedAdvice",
            "Missing direction definition(radial, axial)) on measurement points. We advise defining it.");
    AddText(ManyBearings, "ManyBearings",
            "A worsened condition is found on many bearings. This may not be true. It is possible that you have set the Warning and Danger limits too low. We recommend checking the bearing conditions using demodulated spectra. If you do not find any higher amplitudes at the fault frequencies, it is possible that the limits for these bearings are set too low.");
    AddText(MachineConditionPercentChangeRef, "MachineConditionPercentChangeRef",
            "The machine's condition has changed by {percent}% compared to the reference measurement {days} days ago.",
            "{percent} will be replaced by percent value, {days} will be replaced by number of days");
    AddText(MachineConditionPercentChangeLast, "MachineConditionPercentChangeLast",
            "The machine's condition has changed by {percent}% compared to the measurement {days} days ago.",
            "{percent} will be replaced by percent value, {days} will be replaced by number of days");
    AddText(MachineConditionExtremeChangeRef, "MachineConditionExtremeChangeRef",
            "The machine's condition has extremely changed compared to the reference measurement {days} days ago.",
            "{days} will be replaced by number of days");
    AddText(MachineConditionExtremeChangeLast, "MachineConditionExtremeChangeLast",
            "The machine's condition has extremely changed compared to the measurement {days} days ago.",
            "{days} will be replaced by number of days");
    AddText(BearingConditionPercentChangeRef, "BearingConditionPercentChangeRef",
            "The bearing's condition at point {name} has changed by {percent}% compared to the reference measurement {days} days ago.",
            "{name} will be replaced by point name, {percent} will be replaced by percent value, {days} will be replaced by number of days");
    AddText(BearingConditionPercentChangeLast, "BearingConditionPercentChangeLast",
            "The bearing's condition at point {name} has changed by {percent}% compared to the measurement {days} days ago.",
            "{name} will be replaced by point name, {percent} will be replaced by percent value, {days} will be replaced by number of days");
    AddText(BearingConditionExtremeChangeRef, "BearingConditionExtremeChangeRef",
            "The bearing's condition at point {name} has extremely changed compared to the reference measurement {days} days ago.",
            "{name} will be replaced by point name, {days} will be replaced by number of days");
    AddText(BearingConditionExtremeChangeLast, "BearingConditionExtremeChangeLast",
            "The bearing's condition at point {name} has extremely changed compared to the measurement {days} days ago.",
            "{name} will be replaced by point name, {days} will be replaced by number of days");
    AddText(FaultSeverityPercentChangeRef, "FaultSeverityPercentChangeRef",
            "The fault severity {name} has changed by {percent}% compared to the reference measurement {days} days ago.",
            "{name} will be replaced by fault name, {percent} will be replaced by percent value, {days} will be replaced by number of days");
    AddText(FaultSeverityPercentChangeLast, "FaultSeverityPercentChangeLast",
            "The fault severity {name} has changed by {percent}% compared to the measurement {days} days ago.",
            "{name} will be replaced by fault name, {percent} will be replaced by percent value, {days} will be replaced by number of days");
    AddText(FaultSeverityExtremeChangeRef, "FaultSeverityExtremeChangeRef",
            "The fault severity {name} has extremely changed compared to the reference measurement {days} days ago.",
            "{name} will be replaced by fault name, {days} will be replaced by number of days");
    AddText(FaultSeverityExtremeChangeLast, "FaultSeverityExtremeChangeLast",
            "The fault severity {name} has extremely changed compared to the measurement {days} days ago.",
            "{name} will be replaced by fault name, {days} will be replaced by number of days");
}

AdvisorSection Advisor;

} // namespace k2200::texts
