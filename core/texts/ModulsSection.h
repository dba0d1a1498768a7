#pragma once
// Section "Moduls": the names of the program's modules.
#include <string>

#include "core/texts/TextSection.h"

namespace k2200::texts {

class ModulsSection : public TextSection {
public:
    ModulsSection();

    std::string Analyzer;
    std::string Route;
    std::string Runup;
    std::string Balancer;
    std::string AdvBalancer;
    std::string Recorder;
    std::string Stethoscope;
    std::string KORIM;
    std::string Lubri;
    std::string Octave;
    std::string Calibration;
    std::string BumpTest;
    std::string Zev;
    std::string Tests;
    std::string Ultrasound;
    std::string IRCamera;
    std::string Camera;
    std::string Gallery;
    std::string MCSA;
    // Module 20, the waveform animation module (registered after Vexel).
    std::string WaveformAnimation;
    std::string Vexel;
};

extern ModulsSection Moduls;

} // namespace k2200::texts
