#include "core/texts/RecordDlgSection.h"

#include "core/params/catalogue/CatalogueTexts.h"

namespace k2200::texts {

RecordDlgSection::RecordDlgSection() : TextSection("RecordDlg") {
    CatalogueTexts& t = catalogue_texts();
    AddText(EditRecord, "EditRecord", "Record Settings");
    AddText(TrigsLost, "TrigsLost", "Trigs lost");
    AddText(NoData, "NoData", "No Data");
    AddTrText(Length, "Length", t.RecordLength);
    AddText(Time, "Time", "Time");
    AddText(Date, "Date", "Date");
    AddTrText(FrequencyRange, "FrequencyRange", t.FrequencyRange);
    AddTrText(Group, "Group", t.Group);
    AddTrText(Pretrig, "Pretrig", t.Pretrig);
    AddTrText(RecTrigger, "RecTrigger", t.RecTrigger);
    AddTrText(RecTriggerFreerun, "RecTriggerFreerun", t.RecTriggerFreerun);
    AddTrText(RecTriggerExternal, "RecTriggerExternal", t.RecTriggerExternal);
    AddTrText(RecTriggerAmplitude, "RecTriggerAmplitude", t.RecTriggerAmplitude);
    AddText(RequiredTime, "RequiredTime", "Time [minutes]");
    AddTrText(RequiredTimeManuallyStopped, "RequiredTimeManuallyStopped", t.RequiredTimeManuallyStopped);
}

RecordDlgSection RecordDlg;

} // namespace k2200::texts
