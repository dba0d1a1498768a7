/*
 * Registers the status and error texts, each under a key with an English default, when the global
 * Error object is constructed at start-up. Nearly all are fixed phrases; only the message about
 * too many measurements takes a value.
 */
#include "core/texts/ErrorSection.h"

namespace k2200::texts {

ErrorSection::ErrorSection() : TextSection("Error") {
    AddText(InputBufFull, "InputBufFull", "Input Buffer Full");
    AddText(NoSpace, "NoSpace", "Not enough space");
    // Takes exactly one integer: 30 gives "Too many runup measurements (30).". A floating value
    // does not fit "%d", so the format check refuses it.
    AddText(MaxMeas, "MaxMeas", "Too many runup measurements (%d).");
    AddText(MissingDriver, "MissingDriver", "Missing driver");
    AddText(EndOfRec, "EndOfRec", "End of Record");
    AddText(Head, "Head", "Head error");
    AddText(Connection, "Connection", "Connection error");
    AddText(Stream, "Stream", "Stream error");
    AddText(HwNotFound, "HwNotFound", "HW not found");
    AddText(Icp, "Icp", "ICP error");
    AddText(Overload, "Overload", "overload");
    AddText(NoData, "NoData", "No Data");
    AddText(HiSpeed, "HiSpeed", "High speed");
    AddText(LoSpeed, "LoSpeed", "Low speed");
    AddText(NoSpeed, "NoSpeed", "No speed");
    AddText(NoTrig, "NoTrig", "No trigger");
    AddText(UnstableAmplitude, "UnstableAmplitude", "Unstable amplitude");
    AddText(UnstablePhase, "UnstablePhase", "Unstable phase");
    AddText(UnstableSpeed, "UnstableSpeed", "Unstable speed");
    AddText(UnstableLineFreq, "UnstableLineFreq", "Unstable line frequency");
    AddText(Memory, "Memory", "Memory Error");
    AddText(LineFreqError, "LineFreqError", "Line frequency error");
    AddText(SetupError, "SetupError", "Setup Error");
    AddText(BordersCrossed, "BordersCrossed", "Borders crossed");
    AddText(MachineNotRunning, "MachineNotRunning", "Machine not running");
    AddText(ConditionNotMet, "ConditionNotMet", "Condition not met");
    AddText(SpeedConditionNotMet, "SpeedConditionNotMet", "Speed condition not met");
    AddText(WaitingForControlButton, "WaitingForControlButton", "Waiting for control button");
    AddText(NotAvailable, "NotAvailable", "Not available");
    // The key must match as spelled here; the English text beside it is independent and has its
    // own spelling.
    AddText(ControllCellError, "ControllCellError", "Control cell error");
    AddText(Unknown, "Unknown", "Unknown Error");
}

// Defined at namespace scope, so it lives until the program ends and its members stay valid for
// the registered entries.
ErrorSection Error;

} // namespace k2200::texts
