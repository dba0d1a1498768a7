#pragma once
// The display mode ("facelift") and the placement of the main window: mode 0 is
// the classic 800 x 600 instrument, mode 1 a larger 1140 x 800 front, mode 2 the
// new look (1125 x 800, with room for a virtual window frame when the program
// runs in a window). Also the front panel that the settings store lays out: the
// layout texts of section "globals" live here and are written back unchanged
// where the program does not use them.
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/gui/Geometry.h"
#include "settings/instrument/FrontPanel.h"

namespace plat {
class Window;
}

class DisplaySettings : public FrontPanel {
public:
    // The process-wide instance, and the same as the installed front panel's owner.
    static DisplaySettings& Global();
    static std::shared_ptr<DisplaySettings> GlobalPtr();

    int displayMode = -1;
    bool useRightButtons = false;
    int x = 0, y = 0, width = 0, height = 0;
    int virtualTop = 0;
    int sideButtonHeight = 0;
    int bottomButtonWidth = 0;
    int leftButtonsWidth = 0;
    int rightButtonsWidth = 0;
    int bottomButtonsHeight = 0;
    int nominalWidth = 0, nominalHeight = 0;
    int keyboardPenWidth = 0;
    int iconTop = 0, iconWidth = 0, iconHeight = 0, iconSpaceX = 0, iconSpaceY = 0;
    int recPreviewLines = 0;
    std::vector<int> sideTops;
    std::vector<int> rightTops;
    std::vector<int> bottomLefts;

    // Sets the mode's sizes, then what the layout texts override. A mode other
    // than 1 or 2 is mode 0. Mode 2 with the "virtual use window" setting on adds
    // a frame of 100 x 64 around the work area.
    void SetMode(int mode, bool rightButtons);
    // The main-window rectangle that a mode has before any layout text moves it.
    static plat::Rect FactoryRect(int mode);
    // Sizes, clamps to the screen (with the window frame's insets) and shows the
    // main window, then sets the icon grid and, in mode 2, the button vectors.
    // Nothing without a window.
    void PlaceMainWindow(plat::Window* mainWindow);
    // A new window position for the next placement: stored as texts, saved, mode set again.
    void SetWindowRect(int left, int top, int right, int bottom);
    plat::Rect GetNominalScreenRect() const;
    // Under the work area, left of the first bottom key: where the clock goes. Empty
    // without a main window.
    plat::Rect GetClockRect(const plat::Window* mainWindow) const;

    const std::string& Text(const std::string& key) const;
    void SetText(const std::string& key, const std::string& text) { texts_[key] = text; }
    // What SetWindowRect calls to store the texts; by default the settings store.
    void SetSaver(std::function<void()> saver) { saver_ = std::move(saver); }

    // ---- FrontPanel ----
    std::string GetLayoutText(const std::string& key) const override { return Text(key); }
    void ApplyLayout(int facelift, bool rightButtons, const std::string (&texts)[16]) override;
    int GetScreenX() const override { return x; }
    int GetScreenY() const override { return y; }
    int GetDisplayType() const override { return displayMode < 0 ? 0 : displayMode; }

private:
    std::map<std::string, std::string> texts_;
    std::function<void()> saver_;
};

// Makes the display settings the front panel that the settings store lays out;
// the program does this at start, before the settings are read.
void InstallDisplaySettingsPanel();

// Reads one decimal integer; an empty or unreadable text, or a number beyond
// +-10000 (no position, size or line count of the layout is), leaves value as
// it was.
void ParseIntText(const std::string& text, int& value);
// The numbers of a ","-separated text up to the first part that is no number,
// when they are exactly count values that all lie on a client of extent pixels
// (0 .. extent - 1); nothing otherwise, and the caller takes its defaults.
std::optional<std::vector<int>> ReadOnScreenList(const std::string& text, size_t count, int extent);
// The text's list as ReadOnScreenList reads it for defaults.size() values on
// the actual client; without one: the defaults scaled by actual / nominal
// (rounded half away from zero, within +-10000) when the two differ, else the
// defaults.
std::vector<int> ParseScaledIntList(const std::vector<int>& defaults, const std::string& text, int actual,
                                    int nominal);
// "a, b, c" for the log.
std::string JoinIntList(const std::vector<int>& values);
