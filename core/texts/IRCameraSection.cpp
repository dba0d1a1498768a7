#include "core/texts/IRCameraSection.h"

namespace k2200::texts {

IRCameraSection::IRCameraSection() : TextSection("IRCamera") {
    AddText(Min, "Min", "Min");
    AddText(Max, "Max", "Max");
    AddText(Cursor, "Cursor", "Cursor");
    AddText(Emissivity, "Emissivity", "Emissivity");
    AddText(ColorSpectrum, "ColorSpectrum", "Color Spectrum");
    AddText(ColorSpectrumColored, "ColorSpectrumColored", "colored");
    AddText(ColorSpectrumBaW, "ColorSpectrumBaW", "black and white");
    AddText(Loading, "Loading", "Loading");
    AddText(Run, "Run", "Run");
    AddText(Pause, "Pause", "Pause");
    AddText(ExportRAW, "ExportRAW", "Export\nRAW");
    AddText(IRCameraNotConnected, "IRCameraNotConnected", "IR camera is not connected");
    AddText(ErrorWhileOpening, "ErrorWhileOpening", "Error while opening");
    AddText(ErrorWhileReadingData, "ErrorWhileReadingData", "Error while reading data");
    AddText(ErrorWhileReadingImage, "ErrorWhileReadingImage", "Error while reading image");
    AddText(IRCameraNotInstalled, "IRCameraNotInstalled", "IR camera is not installed");
    AddText(IRCameraCalibration, "IRCameraCalibration", "IR Camera Calibration");
    AddText(Calibrate, "Calibrate", "Calibrate");
    AddText(EnterTemperatureValue, "EnterTemperatureValue",
            "Enter temperature value at cursor position");
    AddText(CalibrationProcedure, "CalibrationProcedure", "Calibration procedure");
    AddText(CalibrationInfo, "CalibrationInfo",
            "Make captures of two objects with different temperatures and enter their temperatures into the device. For calibration you have to know the real temperature of these objects.");
    AddText(ResetCalibration, "ResetCalibration", "Reset Calibration");
    AddText(TemperatrureCalibration, "TemperatrureCalibration", "Temperature Calibration");
    AddText(IRCorrection, "IRCorrection", "IR Image Correction");
    AddText(IRCorrectionInfo, "IRCorrectionInfo",
            "Set the IR camera to see uniform temperature scene. Then press \"Calibrate\".");
    AddText(IRCorrectionWarmUpMessage, "IRCorrectionWarmUpMessage",
            "IR image distortion may be caused by insufficient warm-up of the IR camera. After connecting the IR camera, wait at least 5 minutes before running the IR Image Correction.");
    AddText(CalibrationDone, "CalibrationDone", "Calibration done");
    AddText(ResetCompleted, "ResetCompleted", "Reset completed");
}

IRCameraSection IRCamera;

} // namespace k2200::texts
