#include "ui/keys/KeyStrips.h"

#include "ui/text/TextExtent.h"
#include "ui/utils/DrawHelpers.h"
#include "ui/utils/WindowHelpers.h"
#include "ui/widgets/BatteryChecker.h"
#include "ui/widgets/DisplaySettings.h"
#include "ui/widgets/GuiResources.h"
#include "ui/widgets/ScreenLayout.h"
#include "ui/widgets/Skin.h"

namespace {

constexpr std::uint32_t kChildStyle = plat::WS_CHILD | plat::WS_VISIBLE | plat::WS_CLIPSIBLINGS;
// Radius of the strips' frame corners; the open side runs this far past the edge.
constexpr int kFrameRadius = 10;

std::vector<int> relative(const std::vector<int>& positions) {
    std::vector<int> out;
    out.reserve(positions.size());
    for (int p : positions) out.push_back(p - positions.front());
    return out;
}

// The skin's key picture by name ("" when the skin has none of that name).
const PictureFile& key_picture(const char* name) {
    const Skin& skin = Skin::Global();
    for (int i = 0; i < Skin::kKeyCount; ++i)
        if (std::string_view(Skin::kKeyNames[i]) == name) return skin.keyImages[static_cast<size_t>(i)];
    static const PictureFile none;
    return none;
}

void load_icon(ui::ButtonIcon& icon, const char* name, const plat::Rect& size) {
    const GuiResources& res = GuiResources::Global();
    icon.Load(key_picture(name), size.Width(), size.Height(), res.brLook[17], false, Skin::Global().transparentColor);
}

// A pair label centred on the boundary between the pair's two keys.
void create_label(MyStaticDisplay& label, plat::Window* strip, int x, int y, int width, int height) {
    const GuiResources& res = GuiResources::Global();
    label.Create("", strip, &res.fontButton, res.lookColor[18], &res.brLook[17], x, y, width, height,
                 plat::SS_CENTER | plat::SS_CENTERIMAGE, false);
}

} // namespace

KeyStripWindows::~KeyStripWindows() {
    for (CMyButton& key : keys) key.Destroy();
    for (MyStaticDisplay& label : labels) label.Destroy();
    for (KeyboardPanel& strip : strips) strip.Destroy();
}

void KeyboardPanel::SetLayout(const std::vector<int>& positions, int orientation) {
    positions_ = positions;
    orientation_ = orientation;
}

void KeyboardPanel::OnPaint(plat::Dc& dc) {
    const GuiResources& res = GuiResources::Global();
    const plat::Rect client = GetClientRect();
    dc.FillRect(client, res.brLook[17]);
    const int u = DisplaySettings::Global().keyboardPenWidth;
    const int e = u / 2;
    const int w = client.Width(), h = client.Height();
    plat::Rect frame;
    switch (orientation_) {
    case kLeftColumn: frame = {-kFrameRadius, e, w - e, h - e}; break;
    case kBottomRow: frame = {e, e, w - e, h + kFrameRadius}; break;
    default: frame = {e, e, w + kFrameRadius, h - e}; break;
    }
    if (u > 0) utils::DrawRoundedRect(&dc, frame, res.lookColor[19], kFrameRadius, u);
    dc.SelectPen(plat::SolidPen(res.lookColor[19], 1));
    for (size_t i = 1; i + 1 < positions_.size(); ++i) {
        const int p = positions_[i] + e;
        switch (orientation_) {
        case kLeftColumn:
            dc.MoveTo(0, p);
            dc.LineTo(w - 4 * u, p);
            break;
        case kBottomRow:
            dc.MoveTo(p, h);
            dc.LineTo(p, 4 * u);
            break;
        default:
            dc.MoveTo(w, p);
            dc.LineTo(4 * u, p);
            break;
        }
    }
}

void KeyPanel::Create(plat::Window& mainWindow) {
    Destroy();
    const DisplaySettings& d = DisplaySettings::Global();
    const GuiResources& res = GuiResources::Global();
    const plat::Rect area = ScreenMetrics::Global().workArea;
    const plat::Rect mainClient = mainWindow.GetClientRect();
    const int u = d.keyboardPenWidth;
    const int w0 = d.leftButtonsWidth, hb = d.bottomButtonsHeight;
    const int h = utils::GetFontHeight(res.fontButton);
    // Missing or short lists would index past their ends: the layout needs 7, 5 and 7 boundaries.
    if (d.sideTops.size() < 7 || d.bottomLefts.size() < 5 || d.rightTops.size() < 7) return;
    const std::vector<int> q0 = relative(d.sideTops), q1 = relative(d.bottomLefts), q2 = relative(d.rightTops);
    windows_ = std::make_unique<KeyStripWindows>();
    KeyStripWindows& win = *windows_;

    KeyboardPanel& left = win.strips[0];
    left.SetLayout(q0, KeyboardPanel::kLeftColumn);
    left.Create(&mainWindow, {0, area.top + d.sideTops[0], w0, area.top + d.sideTops[6] + u}, kChildStyle);
    for (int k = 0; k < 3; ++k)
        create_label(win.labels[static_cast<size_t>(k)], &left, 0, q0[static_cast<size_t>(2 * k + 1)] - h / 2,
                     w0 - 2 * u, h);
    for (int k = 0; k < 6; ++k)
        win.keys[static_cast<size_t>(k)].Create(
            &left, CMyButton::kLeft,
            {0, q0[static_cast<size_t>(k)] + u, w0 - u - 5, q0[static_cast<size_t>(k + 1)]},
            kKeyCodes[static_cast<size_t>(k)]);
    const plat::Rect leftKey = win.keys[5].GetClientRect();
    const char* const leftArrows[4] = {"Arrow_LU", "Arrow_LD", "Arrow_LL", "Arrow_LR"};
    for (size_t i = 0; i < 4; ++i) load_icon(win.leftPairIcons[i], leftArrows[i], leftKey);

    KeyboardPanel& bottom = win.strips[1];
    bottom.SetLayout(q1, KeyboardPanel::kBottomRow);
    bottom.Create(&mainWindow, {d.bottomLefts[0], area.bottom, d.bottomLefts[4] + u, mainClient.bottom},
                  kChildStyle);
    for (int k = 3; k < 5; ++k)
        create_label(win.labels[static_cast<size_t>(k)], &bottom,
                     q1[static_cast<size_t>(2 * (k - 3) + 1)] - (w0 - 2 * u) / 2, hb - h, w0 - 2 * u, h);
    for (int k = 0; k < 4; ++k)
        win.keys[static_cast<size_t>(6 + k)].Create(
            &bottom, CMyButton::kBottom,
            {q1[static_cast<size_t>(k)] + u + 5, u, q1[static_cast<size_t>(k + 1)] - 5, hb},
            kKeyCodes[static_cast<size_t>(6 + k)]);
    // The battery indicator sits right of the bottom strip.
    BatteryChecker::SetKeyStripRight(bottom.GetWindowRect().right);
    const plat::Rect bottomKey = win.keys[9].GetClientRect();
    const char* const bottomArrows[4] = {"Arrow_BU", "Arrow_BD", "Arrow_BL", "Arrow_BR"};
    for (size_t i = 0; i < 4; ++i) load_icon(win.bottomPairIcons[i], bottomArrows[i], bottomKey);

    KeyboardPanel& right = win.strips[2];
    right.SetLayout(q2, KeyboardPanel::kRightColumn);
    right.Create(&mainWindow, {area.right, area.top + d.rightTops[0], mainClient.right, area.top + d.rightTops[6] + u},
                 kChildStyle);
    const int sw = right.GetClientRect().Width();
    const int half = (sw - u) / 2;
    const int m1 = u + half, m2 = u + 2 * half;
    const int third = (q2[2] - u - q2[1]) / 3;
    const int t1 = q2[1] + u + third, t2 = q2[2] - third;
    const plat::Rect nav[9] = {
        {u + 5, q2[0] + u, sw, q2[1]}, {u, q2[1] + u, m2, t1}, {u, t1, m1, t2},
        {m1, t1, m2, t2},              {u, t2, m2, q2[2]},     {u + 5, q2[2] + u, sw, q2[3]},
        {u + 5, q2[3] + u, sw, q2[4]}, {u + 5, q2[4] + u, sw, q2[5]}, {u + 5, q2[5] + u, sw, q2[6]},
    };
    const char* const navPictures[9] = {"butEscape", "butUp",        "butLeft", "butRight", "butDown",
                                        "butReturn", "butBackspace", "butTab",  "butHome"};
    for (size_t i = 0; i < 9; ++i) {
        CMyButton& key = win.keys[static_cast<size_t>(kEsc) + i];
        key.Create(&right, CMyButton::kRight, nav[i], kKeyCodes[static_cast<size_t>(kEsc) + i]);
        load_icon(win.navigationIcons[i], navPictures[i], nav[i]);
        key.SetPictures(&win.navigationIcons[i], nullptr);
    }

    // A pair label lies over the ends of its two keys (made after it): it
    // goes above them, else only the strip between the keys shows of it.
    for (MyStaticDisplay& label : win.labels) label.BringToTop();

    Reset();
    // Reset pushes only entries that differ from what the windows show; a new
    // window shows an enabled empty entry, so every key gets its entry now.
    for (int i = 0; i < kKeys; ++i) win.keys[static_cast<size_t>(i)].SetEntry(Entry(i));
    HardwareKeyMode = true;
}

void KeyPanel::Destroy() {
    if (windows_) BatteryChecker::SetKeyStripRight(-1);
    windows_.reset();
    HardwareKeyMode = false;
}

// no program calls this: no window places itself beside the bottom key row
plat::Rect KeyPanel::GetBottomStripRect() const {
    if (!windows_ || !windows_->strips[1].IsCreated()) return {};
    return windows_->strips[1].GetWindowRect();
}
