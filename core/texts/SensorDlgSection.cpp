#include "core/texts/SensorDlgSection.h"

#include "core/texts/CoreTexts.h"

namespace k2200::texts {

SensorDlgSection::SensorDlgSection() : TextSection("SensorDlg") {
    AddText(Type, "Type", "Type");
    // The core library writes this word into sensor descriptions.
    AddTrText(wired, "wired", core_texts().Wired);
    AddText(wireless, "wireless", "wireless");
    AddText(SerialNumber, "SerialNumber", "Serial Number");
    AddText(undefinedsn, "undefinedsn", "undefined serial number", "note in title");
    AddText(Axis, "Axis", "Axis");
    AddText(Name, "Name", "Name");
    AddText(DcGapChannel, "DcGapChannel", "DC gap channel");
    AddText(DcGapChannelUndef, "DcGapChannelUndef", "undef");
    AddText(Position, "Position", "Position [°]");
    AddText(PositionUndef, "PositionUndef", "undef");
    AddText(Icp, "Icp", "ICP");
    AddText(Sensitivity, "Sensitivity", "Sensitivity");
    AddText(Unit, "Unit", "Unit");
    AddText(Offset, "Offset", "Offset");
    AddText(linearized, "linearized", "linearized");
    AddText(SensorAlreadyDefined, "SensorAlreadyDefined", "Sensor \"%s\" has been already defined.",
            "%%s will be replaced by name of the sensor");
    AddText(LoadParametersQuestion, "LoadParametersQuestion", "Load its parameters?");
    AddText(RewriteParametersQuestion, "RewriteParametersQuestion", "Rewrite its parameters?");
    AddText(ErrReadingSensorsList, "ErrReadingSensorsList", "Error while reading sensors list.");
    AddText(ErrWritingSensorsList, "ErrWritingSensorsList", "Error while writing sensors list.");
}

SensorDlgSection SensorDlg;

} // namespace k2200::texts
