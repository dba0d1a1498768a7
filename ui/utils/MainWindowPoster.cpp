/*
 * Registers a callback that looks up the current desktop at each post, so a message sent while
 * none exists returns false instead of being queued.
 */
#include "ui/utils/MainWindowPoster.h"

#include "platform/gui/Desktop.h"
#include "system/utils/MainWindowPost.h"

namespace ui {

void InstallMainWindowPoster(plat::Handle mainWindow) {
    utils::SetMainWindowPoster([mainWindow](uint32_t msg, uintptr_t wp, intptr_t lp) {
        plat::Desktop* desktop = plat::Desktop::Current();
        return desktop && desktop->Post(mainWindow, msg, wp, lp);
    });
}

void RemoveMainWindowPoster() { utils::SetMainWindowPoster(nullptr); }

} // namespace ui
