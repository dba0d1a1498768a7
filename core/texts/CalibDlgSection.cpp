/*
 * Registers the captions and messages of the calibration settings dialog and defines the global
 * object that holds them. Units are either filled in through a placeholder or written into the
 * text.
 */
#include "core/texts/CalibDlgSection.h"

namespace k2200::texts {

CalibDlgSection::CalibDlgSection() : TextSection("CalibDlg") {
    AddText(Channel, "Channel", "Channel");
    // With the unit "Hz" this becomes "Sampling Frequency[Hz]", so the %s has to stay.
    AddText(Fs, "Fs", "Sampling Frequency[%s]", "%s will be replace with frequency unit");
    AddText(NumberOfMeasurements, "NumberOfMeasurements", "Number of Measurements");
    AddText(PeriodsDisplayed, "PeriodsDisplayed", "Periods displayed");
    AddText(ExportToCsv, "ExportToCsv", "Export to csv");
    AddText(CsvPath, "CsvPath", "Csv path");
    AddText(Trigger, "Trigger", "Trigger");
    // TriggerAuto and TriggerUser word the two choices for Trigger.
    AddText(TriggerAuto, "TriggerAuto", "auto");
    AddText(TriggerUser, "TriggerUser", "user");
    AddText(TriggerValue, "TriggerValue", "Trigger Value");
    AddText(WaitForSettling, "WaitForSettling", "Wait for Settling");
    AddText(Tolerance, "Tolerance", "Tolerance");
    AddText(SettlingNS, "SettlingNS", "Settling NS");
    AddText(MeasNS, "MeasNS", "Meas NS");
    AddText(UseDcCanceler, "UseDcCanceler", "Use Dc Canceller");
    AddText(UseFIR, "UseFIR", "Use FIR");
    AddText(DeleteOldDataQuestion, "DeleteOldDataQuestion", "Delete old data?");
    AddText(DataCouldNotBeDeleted, "DataCouldNotBeDeleted", "Data could not be deleted");
    // Highpass and Lowpass have Hz written into the text, so a value shown beside them must be in
    // hertz.
    AddText(Highpass, "Highpass", "Highpass[Hz]");
    AddText(Lowpass, "Lowpass", "Lowpass[Hz]");
    AddText(Integrations, "Integrations", "Integrations");
    AddText(Envelope, "Envelope", "Envelope");
}

CalibDlgSection CalibDlg;

} // namespace k2200::texts
