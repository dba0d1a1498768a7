#include "core/texts/SubtypesSection.h"

namespace k2200::texts {

SubtypesSection::SubtypesSection() : TextSection("Subtypes") {
    AddText(SelectRequiredMeasurement, "SelectRequiredMeasurement", "Select required measurement");
    AddText(GENERAL, "GENERAL", "GENERAL");
    AddText(SPEED, "SPEED", "SPEED");
    AddText(ISO_RMS, "ISO_RMS", "ISO RMS");
    AddText(BEARING_RMS, "BEARING_RMS", "BEARING RMS");
    AddText(LBEARING_RMS, "LBEARING_RMS", "LBEARING RMS");
    AddText(OVERALL_RMS, "OVERALL_RMS", "OVERALL RMS");
    AddText(ISO_0P, "ISO_0P", "ISO 0-P");
    AddText(BEARING_0P, "BEARING_0P", "BEARING 0-P");
    AddText(LBEARING_0P, "LBEARING_0P", "LBEARING 0-P");
    AddText(OVERALL_0P, "OVERALL_0P", "OVERALL 0-P");
    AddText(ISO_TIME, "ISO_TIME", "ISO TIME");
    AddText(BEARING_TIME, "BEARING_TIME", "BEARING TIME");
    AddText(LBEARING_TIME, "LBEARING_TIME", "LBEARING TIME");
    AddText(OVERALL_TIME, "OVERALL_TIME", "OVERALL TIME");
    AddText(ISO_SPEC, "ISO_SPEC", "ISO SPECTRUM");
    AddText(OVERALL_SPEC, "OVERALL_SPEC", "OVERALL SPECTRUM");
}

SubtypesSection Subtypes;

} // namespace k2200::texts
