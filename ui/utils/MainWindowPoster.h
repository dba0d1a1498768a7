#pragma once
// Delivers the messages that worker threads below the window layer address to
// the main window (utils::PostToMainWindow) through the window layer's queue.
// The shell installs it when its main window exists and removes it before the
// window goes.
#include "platform/gui/Messages.h"

namespace ui {

// Posts to this window through the current desktop's queue.
void InstallMainWindowPoster(plat::Handle mainWindow);
void RemoveMainWindowPoster();

} // namespace ui
