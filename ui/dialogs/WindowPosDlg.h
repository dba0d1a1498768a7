#pragma once
// Moves and resizes the main window pixel by pixel (service part of the about
// dialog). Each arrow press stores the rectangle in the display settings and
// places the main window again at once, so the change holds however the
// dialog ends. Enter ends with 1, Escape with 2 (on key up).
#include "platform/gui/Geometry.h"
#include "ui/dialogs/MyDialog.h"

class WindowPosDlg : public MyDialog {
public:
    bool PreTranslateMessage(plat::Msg& msg) override;
    const plat::Rect& Rectangle() const { return rect; }
    bool EdgeMode() const { return edgeMode; }
    // The lines shown: the rectangle against the factory one, and the edge mode.
    std::string Text() const;

protected:
    bool OnInitDialog() override;
    void OnPaint(plat::Dc& dc) override;

    plat::Rect rect{};
    bool edgeMode = false;
    int edgeKey = 0;
    int factoryKey = 0;

private:
    void Apply();
    void PlaceSelf();
};
