#pragma once
// Section "SensorDlg": the sensor settings dialogs (AC and DC sensors), the
// sensor list file and its messages.
#include <string>

#include "core/texts/TextSection.h"

namespace k2200::texts {

class SensorDlgSection : public TextSection {
public:
    SensorDlgSection();

    // Members in registration order.
    std::string Type;
    std::string wired;
    std::string wireless;
    std::string SerialNumber;
    std::string undefinedsn;
    std::string Axis;
    std::string Name;
    std::string DcGapChannel;
    std::string DcGapChannelUndef;
    std::string Position;
    std::string PositionUndef;
    std::string Icp;
    std::string Sensitivity;
    std::string Unit;
    std::string Offset;
    std::string linearized;
    std::string SensorAlreadyDefined;
    std::string LoadParametersQuestion;
    std::string RewriteParametersQuestion;
    std::string ErrReadingSensorsList;
    std::string ErrWritingSensorsList;
};

extern SensorDlgSection SensorDlg;

} // namespace k2200::texts
