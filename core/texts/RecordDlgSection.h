#pragma once
// Section "RecordDlg": the record settings dialog and the recorder parameters.
#include <string>

#include "core/texts/TextSection.h"

namespace k2200::texts {

class RecordDlgSection : public TextSection {
public:
    RecordDlgSection();

    // Members in registration order.
    std::string EditRecord;
    std::string TrigsLost;
    std::string NoData;
    std::string Length;
    std::string Time;
    std::string Date;
    std::string FrequencyRange;
    std::string Group;
    std::string Pretrig;
    std::string RecTrigger;
    std::string RecTriggerFreerun;
    std::string RecTriggerExternal;
    std::string RecTriggerAmplitude;
    std::string RequiredTime;
    std::string RequiredTimeManuallyStopped;
};

extern RecordDlgSection RecordDlg;

} // namespace k2200::texts
