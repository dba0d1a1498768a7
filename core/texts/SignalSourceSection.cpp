#include "core/texts/SignalSourceSection.h"

namespace k2200::texts {

SignalSourceSection::SignalSourceSection() : TextSection("SignalSource") {
    AddText(Board, "Board", "Board");
    AddText(Live, "Live", "Live");
    AddText(Wireless, "Wireless", "Wireless");
}

SignalSourceSection SignalSource;

} // namespace k2200::texts
