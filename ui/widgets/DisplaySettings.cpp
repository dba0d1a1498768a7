#include "ui/widgets/DisplaySettings.h"

#include <algorithm>
#include <cmath>

#include "core/log/Logger.h"
#include "platform/gui/Desktop.h"
#include "platform/gui/Window.h"
#include "settings/store/InstrumentGlobals.h"
#include "settings/store/SettingsStore.h"
#include "system/text/TextHelpers.h"

namespace {

const std::vector<int> kSideTopsMode2 = {0, 123, 257, 389, 522, 654, 788};
const std::vector<int> kBottomLeftsMode2 = {191, 382, 573, 764, 955};

// No screen is this many pixels from its origin; the layout's sums of such
// numbers stay far inside an int.
constexpr int kLayoutLimit = 10000;

} // namespace

DisplaySettings& DisplaySettings::Global() { return *GlobalPtr(); }

std::shared_ptr<DisplaySettings> DisplaySettings::GlobalPtr() {
    static const std::shared_ptr<DisplaySettings> settings = std::make_shared<DisplaySettings>();
    return settings;
}

void InstallDisplaySettingsPanel() { SetFrontPanel(DisplaySettings::GlobalPtr()); }

const std::string& DisplaySettings::Text(const std::string& key) const {
    static const std::string empty;
    const auto it = texts_.find(key);
    return it == texts_.end() ? empty : it->second;
}

void ParseIntText(const std::string& text, int& value) {
    try {
        const int read = utils::ParseInt(text);
        if (read >= -kLayoutLimit && read <= kLayoutLimit) value = read;
    } catch (const std::invalid_argument&) {
    }
}

std::optional<std::vector<int>> ReadOnScreenList(const std::string& text, size_t count, int extent) {
    std::vector<int> values = utils::ParseIntList(text, ",", utils::IntListEnd::AtFirstNonNumber);
    if (values.size() != count) return std::nullopt;
    // A start off the client would put its button where nobody can press it.
    for (int v : values)
        if (v < 0 || v >= extent) return std::nullopt;
    return values;
}

std::vector<int> ParseScaledIntList(const std::vector<int>& defaults, const std::string& text, int actual,
                                    int nominal) {
    if (std::optional<std::vector<int>> read = ReadOnScreenList(text, defaults.size(), actual)) return *read;
    if (actual == nominal || nominal == 0) return defaults;
    std::vector<int> out;
    for (int d : defaults) {
        const double scaled = std::round(static_cast<double>(d) * actual / nominal); // half away from zero
        out.push_back(static_cast<int>(std::clamp(scaled, -double(kLayoutLimit), double(kLayoutLimit))));
    }
    return out;
}

std::string JoinIntList(const std::vector<int>& values) {
    std::string s;
    for (size_t i = 0; i < values.size(); ++i) s += (i ? ", " : "") + std::to_string(values[i]);
    return s;
}

plat::Rect DisplaySettings::FactoryRect(int mode) {
    if (mode == 1) return {85, 0, 85 + 1140, 800};
    if (mode == 2) {
        const bool framed = InstrumentGlobals::Global().virtualUseWindow;
        return {66, 0, 66 + 1125 + (framed ? 100 : 0), 800 + (framed ? 64 : 0)};
    }
    return {0, 0, 800, 600};
}

void DisplaySettings::SetMode(int mode, bool rightButtons) {
    displayMode = mode;
    useRightButtons = rightButtons;
    const plat::Rect factory = FactoryRect(mode);
    x = factory.left;
    y = factory.top;
    width = factory.Width();
    height = factory.Height();
    virtualTop = 0;
    rightButtonsWidth = 0;
    if (mode == 1) {
        bottomButtonWidth = 98;
        sideButtonHeight = leftButtonsWidth = rightButtonsWidth = 86;
    } else if (mode == 2) {
        sideButtonHeight = 86;
        bottomButtonWidth = 98;
        leftButtonsWidth = 100;
        keyboardPenWidth = 5;
        if (!InstrumentGlobals::Global().virtualUseWindow) {
            virtualTop = 0;
            rightButtonsWidth = rightButtons ? 120 : 0;
        } else {
            virtualTop = 64;
            rightButtonsWidth = 100;
        }
    } else {
        displayMode = 0;
        bottomButtonWidth = sideButtonHeight = leftButtonsWidth = rightButtonsWidth = 86;
    }
    bottomButtonsHeight = 64;
    nominalWidth = width;
    nominalHeight = height;
    recPreviewLines = 4;
    ParseIntText(Text("screen x"), x);
    ParseIntText(Text("screen y"), y);
    ParseIntText(Text("screen width"), width);
    ParseIntText(Text("screen height"), height);
    ParseIntText(Text("side buttons height"), sideButtonHeight);
    ParseIntText(Text("bottom buttons width"), bottomButtonWidth);
    ParseIntText(Text("left buttons width"), leftButtonsWidth);
    ParseIntText(Text("right buttons width"), rightButtonsWidth);
    ParseIntText(Text("bottom buttons height"), bottomButtonsHeight);
    ParseIntText(Text("keyboard pen width"), keyboardPenWidth);
    ParseIntText(Text("rec preview height"), recPreviewLines);
}

void DisplaySettings::ApplyLayout(int facelift, bool rightButtons, const std::string (&texts)[16]) {
    for (size_t i = 0; i < 16; ++i) texts_[kLayoutKeys[i]] = texts[i];
    SetMode(facelift, rightButtons);
}

void DisplaySettings::PlaceMainWindow(plat::Window* mainWindow) {
    plat::Desktop* desktop = plat::Desktop::Current();
    if (!mainWindow || !desktop) return;
    const plat::Size screen = desktop->ScreenSize();
    if (width <= 0) width = screen.cx;
    if (height <= 0) height = screen.cy;
    const plat::Rect insets = desktop->FrameInsets();
    const int dx = insets.left + insets.right;
    const int dy = insets.top + insets.bottom;
    int w = width + dx;
    int h = height + dy;
    if (w > screen.cx) {
        w = screen.cx;
        width = screen.cx - dx;
    }
    if (h > screen.cy) {
        h = screen.cy;
        height = screen.cy - dy;
    }
    if (height < nominalHeight) virtualTop = 0;
    const plat::Size virtualScreen = desktop->VirtualScreenSize();
    if (x + w > virtualScreen.cx) x = virtualScreen.cx - w;
    if (y + h > virtualScreen.cy) y = virtualScreen.cy - h;
    if (x > virtualScreen.cx || x < 0) x = 0;
    if (y > virtualScreen.cy || y < 0) y = 0;
    // The frame belongs to the system: the window itself is its client area.
    mainWindow->MoveWindow(plat::MakeRect(x + insets.left, y + insets.top, width, height));
    mainWindow->ShowWindow(true);
    k2200::app_log().Logf(0, "x = %d, y = %d, cx = %d, cy = %d", x, y, width, height);
    if (displayMode < 2) {
        const bool large = width >= 1125 && height >= 800;
        iconTop = large ? 349 : 249;
        iconSpaceY = large ? 16 : 6;
        iconSpaceX = 10;
        iconHeight = 65;
        iconWidth = 196;
        return;
    }
    iconTop = 60;
    iconWidth = 200;
    iconHeight = 163;
    iconSpaceX = 10;
    iconSpaceY = 0;
    sideTops = ParseScaledIntList(kSideTopsMode2, Text("side buttons tops"), height, nominalHeight);
    bottomLefts = ParseScaledIntList(kBottomLeftsMode2, Text("bottom buttons lefts"), width, nominalWidth);
    // Seven right tops over the same span; the third slot is left out and takes the remainder.
    const int first = sideTops[0], last = sideTops[6];
    const int step = (last - first) / 7, r = (last - first) % 7;
    rightTops = {first, first + step, first + 3 * step + r, first + 4 * step + r, first + 5 * step + r,
                 first + 6 * step + r, last};
}

void DisplaySettings::SetWindowRect(int left, int top, int right, int bottom) {
    x = left;
    y = top;
    width = right - left;
    height = bottom - top;
    texts_["screen x"] = std::to_string(x);
    texts_["screen y"] = std::to_string(y);
    texts_["screen width"] = std::to_string(width);
    texts_["screen height"] = std::to_string(height);
    if (saver_)
        saver_();
    else
        SettingsStore::Global().SaveGlobals2();
    SetMode(displayMode, useRightButtons);
}

plat::Rect DisplaySettings::GetNominalScreenRect() const {
    if (displayMode == 1) return {85, 0, 1225, 800};
    if (displayMode == 2) return {66, 0, 1191, 800};
    return {0, 0, 800, 600};
}

