#include "core/texts/ModulsSection.h"

namespace k2200::texts {

ModulsSection::ModulsSection() : TextSection("Moduls") {
    AddText(Analyzer, "Analyzer", "Analyzer");
    AddText(Route, "Route", "Route");
    AddText(Runup, "Runup", "Runup");
    AddText(Balancer, "Balancer", "Balancer");
    AddText(AdvBalancer, "AdvBalancer", "Advanced Balancer");
    AddText(Recorder, "Recorder", "Recorder");
    AddText(Stethoscope, "Stethoscope", "Stethoscope");
    AddText(KORIM, "KORIM", "KORIM");
    AddText(Lubri, "Lubri", "Lubri");
    AddText(Octave, "Octave", "Octave Analysis");
    AddText(Calibration, "Calibration", "Calibration");
    AddText(BumpTest, "BumpTest", "Bump Test");
    AddText(Zev, "Zev", "ZEV");
    AddText(Tests, "Tests", "Tests");
    AddText(Ultrasound, "Ultrasound", "Ultrasound");
    AddText(IRCamera, "IRCamera", "IR Camera");
    AddText(Camera, "Camera", "Camera");
    AddText(Gallery, "Gallery", "Gallery");
    AddText(MCSA, "MCSA", "MCSA", "Motor Current Sig... Analysis");
    AddText(Vexel, "Vexel", "Vexel");
    AddText(WaveformAnimation, "WaveformAnimation", "Waveform Animation");
}

ModulsSection Moduls;

} // namespace k2200::texts
