/*
 * Registers the captions for choosing and describing a bearing, its geometry and its fault
 * frequencies, and defines the global object that holds them.
 */
#include "core/texts/BearingSettingsDlgSection.h"

namespace k2200::texts {

BearingSettingsDlgSection::BearingSettingsDlgSection() : TextSection("BearingSettingsDlg") {
    AddText(Bearing, "Bearing", "Bearing");
    AddText(BearingDesignation, "BearingDesignation", "Bearing Designation");
    AddText(Reading, "Reading", "Reading Bearing Database");
    AddText(Import, "Import", "Importing Bearing Database");
    AddText(Error, "Error", "Bearing database error");
    AddText(BearingFaults, "BearingFaults", "Bearing Faults");
    AddText(BearingTypeDatabase, "BearingTypeDatabase", "database");
    // The note keeps the text from being read as a speed: it asks which race turns, and
    // RotationRaceIn and RotationRaceOut word the two answers.
    AddText(BearingRotationRace, "BearingRotationRace",
            "Rotating Race",
            "Rotating Race: It is not speed. It defines, whether inner or outer race rotates. We suppose mechanically, that always one race is fixed and one race rotates.");
    AddText(RotationRaceIn, "RotationRaceIn", "inner");
    AddText(RotationRaceOut, "RotationRaceOut", "outer");
    // The next four keys are abbreviations, but their texts are written out.
    AddText(NB, "NB", "Number of Balls");
    AddText(BD, "BD", "Ball Diameter");
    AddText(PD, "PD", "Bearing Pitch Diameter");
    AddText(FI, "FI", "Contact Angle");
    // From here on, the English text equals the key, so these captions appear as bare
    // abbreviations.
    AddText(FTF, "FTF", "FTF");
    AddText(BSF, "BSF", "BSF");
    AddText(BSF2, "BSF2", "BSF2");
    AddText(BPFO, "BPFO", "BPFO");
    AddText(BPFI, "BPFI", "BPFI");
}

BearingSettingsDlgSection BearingSettingsDlg;

} // namespace k2200::texts
