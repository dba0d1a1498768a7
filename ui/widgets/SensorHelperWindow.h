#pragma once
// The small picture in the lower right corner of the screen area that shows
// how sensor angles are measured ("SensorAngles.emf" of the bitmap folder).
// The sensor dialogs create it, show and hide it, and keep their lists above
// its top edge. A missing picture leaves an empty framed window.
#include <string>

#include "platform/gui/Window.h"
#include "ui/pictures/EmfImage.h"

class SensorHelperWindow : public plat::Window {
public:
    static constexpr int kWidth = 400;
    static constexpr int kHeight = 247;

    // Loads the picture from the given folder (by default the bitmap folder).
    explicit SensorHelperWindow(const std::string& folder = {});
    ~SensorHelperWindow() override;

    // A hidden, disabled child of the main window, id 1, in the corner, on top
    // of its siblings.
    bool Create();
    // Its top edge in main-window coordinates.
    int GetTop() const { return GetWindowRect().top; }
    bool HasPicture() const { return !picture_.IsEmpty(); }

protected:
    void OnPaint(plat::Dc& dc) override;

private:
    EmfImage picture_;
};
