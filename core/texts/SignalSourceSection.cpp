#include "core/texts/SignalSourceSection.h"

namespace k2200::texts {

SignalSourceSection::SignalSourceSection() : TextSection("SignalSource") {
    AddText(SignalSource, "SignalSource", "Signal Source");
    AddText(SelectSignalSource, "SelectSignalSource", "Select signal source");
    AddText(Live, "Live", "Live");
    AddText(Demo, "Demo", "Demo");
    AddText(Record, "Record", "Record");
    AddText(Board, "Board", "Board");
    AddText(Wireless, "Wireless", "Wireless");
}

SignalSourceSection SignalSource;

} // namespace k2200::texts
