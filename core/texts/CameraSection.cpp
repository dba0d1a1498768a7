/*
 * Registers the camera texts: the constructor ties each member to a key and an English default,
 * and the global Camera object runs it at program start.
 */
#include "core/texts/CameraSection.h"

namespace k2200::texts {

CameraSection::CameraSection() : TextSection("Camera") {
    AddText(Capture, "Capture", "Capture");
    AddText(CameraNotConnected, "CameraNotConnected", "Camera is not connected");
    AddText(ErrorWhileConnecting, "ErrorWhileConnecting", "Error while connecting camera device");
    AddText(ErrorWhileInitializing, "ErrorWhileInitializing",
            "Error while initializing camera device");
    AddText(ErrorWhileProcessing, "ErrorWhileProcessing", "Error while processing");
    AddText(ErrorWhileStartingPreview, "ErrorWhileStartingPreview", "Error while starting preview");
    AddText(ErrorWhileStoppingPreview, "ErrorWhileStoppingPreview", "Error while stopping preview");
    AddText(ErrorWhileStartingRecord, "ErrorWhileStartingRecord", "Error while starting record");
    AddText(ErrorWhileStoppingRecord, "ErrorWhileStoppingRecord", "Error while stopping record");
    AddText(ErrorWhileTakingPhoto, "ErrorWhileTakingPhoto", "Error while taking photo");
}

// The order of static initialisation across source files is not fixed, so start-up code elsewhere
// must not count on these texts being registered yet.
CameraSection Camera;

} // namespace k2200::texts
