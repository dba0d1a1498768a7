#pragma once
// Section "IRCamera": the IR camera screen, its image export and its
// calibrations.
#include <string>

#include "core/texts/TextSection.h"

namespace k2200::texts {

class IRCameraSection : public TextSection {
public:
    IRCameraSection();

    std::string Min;
    std::string Max;
    std::string Cursor;
    std::string Emissivity;
    std::string ColorSpectrum;
    std::string ColorSpectrumColored;
    std::string ColorSpectrumBaW;
    std::string Loading;
    std::string Run;
    std::string Pause;
    std::string ExportRAW;
    std::string IRCameraNotConnected;
    std::string ErrorWhileOpening;
    std::string ErrorWhileReadingData;
    std::string ErrorWhileReadingImage;
    std::string IRCameraNotInstalled;
    std::string IRCameraCalibration;
    std::string Calibrate;
    std::string EnterTemperatureValue;
    std::string CalibrationProcedure;
    std::string CalibrationInfo;
    std::string ResetCalibration;
    std::string TemperatrureCalibration;
    std::string IRCorrection;
    std::string IRCorrectionInfo;
    std::string IRCorrectionWarmUpMessage;
    std::string CalibrationDone;
    std::string ResetCompleted;
};

extern IRCameraSection IRCamera;

} // namespace k2200::texts
