#include "ui/pictures/PrintScreen.h"

#include "core/log/Logger.h"
#include "platform/gui/Desktop.h"
#include "platform/gui/Window.h"
#include "system/utils/UtilsError.h"
#include "ui/utils/SaveImage.h"
#include "ui/utils/WindowHelpers.h"

namespace ui {
namespace {

// User-interface thread only. The window is kept by handle, so a window that
// goes away before the capture runs is not touched.
plat::Handle g_target = 0;
std::string g_path;
std::string g_lastSaved;

} // namespace

void PrintScreen::Start(plat::Window* window, const std::string& path) {
    if (!window) return;
    k2200::app_log().Log(0, "PrintScreen: Start begin");
    g_target = window->GetHandle();
    g_path = path;
    plat::Window* main = utils::GetMainWindow();
    if (!main) main = window->GetTopLevel();
    // Handled after the messages already waiting; Capture composes the frame first.
    if (!main || !main->PostMessage(kCaptureMessage)) k2200::app_log().Log(0, "PrintScreen: no main window");
    k2200::app_log().Log(0, "PrintScreen: Start end");
}

void PrintScreen::Capture() {
    if (!g_target) return;
    k2200::app_log().Log(0, "PrintScreen: Capture begin");
    plat::Desktop* desktop = plat::Desktop::Current();
    const plat::Window* target = desktop ? desktop->FromHandle(g_target) : nullptr;
    g_target = 0;
    std::string path = g_path;
    const plat::Bitmap image = target ? utils::CaptureClientArea(*target) : plat::Bitmap();
    if (image.IsNull()) {
        k2200::app_log().Log(0, "PrintScreen: nothing to capture");
    } else {
        try {
            utils::SaveImage(image, ".png", path);
            g_lastSaved = path;
        } catch (const utils::UtilsError& e) {
            e.Show();
        } catch (const std::exception& e) {
            k2200::app_log().Logf(0, "PrintScreen: %s", e.what());
        }
    }
    k2200::app_log().Log(0, "PrintScreen: Capture end");
}

bool PrintScreen::HandleMessage(std::uint32_t msg) {
    if (msg != kCaptureMessage) return false;
    Capture();
    return true;
}

bool PrintScreen::IsPending() { return g_target != 0; }

const std::string& PrintScreen::LastSavedPath() { return g_lastSaved; }

} // namespace ui
