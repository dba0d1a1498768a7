#include "core/texts/UltrasoundSection.h"

namespace k2200::texts {

UltrasoundSection::UltrasoundSection() : TextSection("Ultrasound") {
    AddText(UltrasoundSettings, "UltrasoundSettings", "Ultrasound\nSettings");
    AddText(ScaleMin, "ScaleMin", "Scale - minimum");
    AddText(ScaleMax, "ScaleMax", "Scale - maximum");
    AddText(Level, "Level", "Level");
    AddText(ShockFactor, "ShockFactor", "Shock Factor");
    AddText(Warning, "Warning", "Warning! Signal in headphones is about 1 second delayed.");
    AddText(AutoScaleBtn, "AutoScaleBtn", "Auto\nScale");
}

UltrasoundSection Ultrasound;

} // namespace k2200::texts
