/*
 * Declares the strings of the calibration settings dialog as public members of one shared object,
 * which its constructor fills with English texts.
 */
#pragma once
// Section "CalibDlg": the calibration settings dialog.
#include <string>

#include "core/texts/TextSection.h"

namespace k2200::texts {

class CalibDlgSection : public TextSection {
public:
    CalibDlgSection();

    std::string Channel;
    // A template with %s for the frequency unit, unlike Highpass and Lowpass, whose unit is fixed
    // in the text.
    std::string Fs;
    std::string NumberOfMeasurements;
    std::string PeriodsDisplayed;
    std::string ExportToCsv;
    std::string CsvPath;
    std::string Trigger;
    std::string TriggerAuto;
    std::string TriggerUser;
    std::string TriggerValue;
    std::string WaitForSettling;
    std::string Tolerance;
    std::string SettlingNS;
    std::string MeasNS;
    std::string UseDcCanceler;
    std::string UseFIR;
    std::string DeleteOldDataQuestion;
    std::string DataCouldNotBeDeleted;
    std::string Highpass;
    std::string Lowpass;
    std::string Integrations;
    std::string Envelope;
};

extern CalibDlgSection CalibDlg;

} // namespace k2200::texts
