#pragma once
// Section "Common": words many screens share, the names of the physical
// quantities, and the long names of the units and decimal prefixes, which it
// registers into the global name tables of the unit library.
#include <string>

#include "core/texts/TextSection.h"

namespace k2200::texts {

class CommonSection : public TextSection {
public:
    CommonSection();

    // Members in registration order.
    std::string Amplitude;
    std::string Phase;
    std::string Speed;
    std::string LinearSpeed;
    std::string ChooseLinearSpeedUnit;
    std::string LineFrequency;
    std::string Mass;
    std::string Default;
    std::string On;
    std::string Off;
    std::string Yes;
    std::string No;
    std::string Empty;
    std::string Invalid;
    std::string Over;
    std::string DeleteQuestion;
    std::string Exists;
    std::string HourShortcut;
    std::string MinuteShortcut;
    std::string SecondShortcut;
    std::string UnitChanged;
    std::string IcpChanged;
    std::string SenssitivityChaged;
    std::string ManualEntry;
    std::string UsedSensor;
    std::string UsedSensors;
    std::string PrepositionOn_OnChannel;
    std::string OFFLINE;
    std::string Revs;
    std::string Or;
    std::string NewInterfaceInfo;
    std::string RestartNow;
    std::string Min;
    std::string Max;
    std::string Ref;
    std::string Wait;
    std::string Insert;
    std::string Enter;
    std::string Acceleration;
    std::string Velocity;
    std::string Displacement;
    std::string DisplacementLength;
    std::string Angle;
    std::string Area;
    std::string Current;
    std::string Energy;
    std::string Force;
    std::string Power;
    std::string Pressure;
    // The name of the percentage quantity: never registered, so it stays empty.
    std::string Percentage;
    std::string Temperature;
    std::string Time;
    std::string Torque;
    std::string Voltage;
    std::string Volume;
    std::string VolumetricFlow;
};

extern CommonSection Common;

} // namespace k2200::texts
