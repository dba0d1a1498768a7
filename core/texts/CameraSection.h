/*
 * Declares the camera texts as string members of one global object; the entries made by the
 * constructor refer to the members by address, so a copy of a member is not a registered text.
 */
#pragma once
// Section "Camera": the camera module's capture and device errors.
#include <string>

#include "core/texts/TextSection.h"

namespace k2200::texts {

class CameraSection : public TextSection {
public:
    CameraSection();

    std::string Capture;
    std::string CameraNotConnected;
    std::string ErrorWhileConnecting;
    std::string ErrorWhileInitializing;
    std::string ErrorWhileProcessing;
    std::string ErrorWhileStartingPreview;
    std::string ErrorWhileStoppingPreview;
    std::string ErrorWhileStartingRecord;
    std::string ErrorWhileStoppingRecord;
    std::string ErrorWhileTakingPhoto;
};

extern CameraSection Camera;

} // namespace k2200::texts
