/*
 * Loads its picture once on construction, sits in the work area's lower right corner and paints
 * background, frame and picture in that order.
 */
#include "ui/widgets/SensorHelperWindow.h"

#include "platform/gui/Dc.h"
#include "settings/paths/AppPaths.h"
#include "ui/utils/WindowHelpers.h"
#include "ui/widgets/GuiResources.h"
#include "ui/widgets/ScreenLayout.h"

namespace {

// The edit background of the instrument look.
constexpr int kSensorBackgroundLook = 37;

} // namespace

SensorHelperWindow::SensorHelperWindow(const std::string& folder) {
    picture_.Load((folder.empty() ? AppPaths::BmpDir() : folder) + "/SensorAngles.emf");
}

// The window is destroyed here, while picture_ still exists, since members are destructed after
// this body.
SensorHelperWindow::~SensorHelperWindow() { Destroy(); }

bool SensorHelperWindow::Create() {
    // The corner is taken once, at creation; a later change of the work area does not move the
    // window.
    const plat::Rect area = ScreenMetrics::Global().workArea;
    if (!plat::Window::Create(utils::GetMainWindow(),
                              {area.right - kWidth, area.bottom - kHeight, area.right, area.bottom},
                              plat::WS_CHILD | plat::WS_CLIPSIBLINGS, 1))
        return false;
    EnableWindow(false);
    BringToTop();
    return true;
}

void SensorHelperWindow::OnPaint(plat::Dc& dc) {
    const plat::Rect r = GetClientRect();
    const GuiResources& res = GuiResources::Global();
    dc.FillRect(r, res.brLook[kSensorBackgroundLook]);
    dc.FrameRect(r, plat::RGB(0, 0, 0));
    // The inset keeps the picture from covering the frame.
    if (HasPicture()) picture_.Play(dc, {r.left + 1, r.top + 1, r.right - 2, r.bottom - 2});
}
