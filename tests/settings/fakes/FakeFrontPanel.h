#pragma once
// A front panel that keeps the layout texts it was given and reports a fixed
// screen position and display type.
#include <map>
#include <string>

#include "settings/instrument/FrontPanel.h"

namespace settingstest {

class FakeFrontPanel : public FrontPanel {
public:
    std::string GetLayoutText(const std::string& key) const override {
        const auto it = texts.find(key);
        return it == texts.end() ? "panel " + key : it->second;
    }
    void ApplyLayout(int faceliftIn, bool rightButtonsIn, const std::string (&given)[16]) override {
        facelift = faceliftIn;
        rightButtons = rightButtonsIn;
        for (size_t i = 0; i < 16; ++i) texts[kLayoutKeys[i]] = given[i];
        ++layouts;
    }
    int GetScreenX() const override { return screenX; }
    int GetScreenY() const override { return screenY; }
    int GetDisplayType() const override { return displayType; }

    std::map<std::string, std::string> texts;
    int facelift = -100;
    bool rightButtons = false;
    int layouts = 0;
    int screenX = 11;
    int screenY = 22;
    int displayType = 0;
};

} // namespace settingstest
