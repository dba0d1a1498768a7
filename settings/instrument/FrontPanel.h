#pragma once
// What the settings need of the instrument frame's front panel: its layout
// texts ("screen x" to "rec preview height") with the facelift style and the
// side of the buttons, the screen position the layout then uses, and the
// display's hardware type (0, 1, 2 and higher), which decides the product name
// and the regional checks. The window layer implements it and installs it at
// start-up; without one the layout is left alone and the display type is 0.
#include <memory>
#include <string>

class FrontPanel {
public:
    virtual ~FrontPanel() = default;
    // The layout text of a key in effect now.
    virtual std::string GetLayoutText(const std::string& key) const = 0;
    // Takes the texts read from the settings (keys as in LayoutKeys) and lays
    // the panel out with the facelift style (0-2) and the button side.
    virtual void ApplyLayout(int facelift, bool rightButtons,
                             const std::string (&texts)[16]) = 0;
    // The screen position in use after the layout.
    virtual int GetScreenX() const = 0;
    virtual int GetScreenY() const = 0;
    virtual int GetDisplayType() const = 0;

    // The layout keys of the settings section "globals", in order.
    static const char* const kLayoutKeys[16];
};

void SetFrontPanel(std::shared_ptr<FrontPanel> panel);
std::shared_ptr<FrontPanel> GetFrontPanel();
// The installed panel's display type; 0 without a panel.
int GetDisplayHardwareType();
