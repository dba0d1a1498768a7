#include "ui/widgets/MyButton.h"

#include <algorithm>

#include "platform/gui/Desktop.h"
#include "settings/store/InstrumentGlobals.h"
#include "ui/text/TextExtent.h"
#include "ui/widgets/DisplaySettings.h"
#include "ui/widgets/GuiResources.h"
#include "ui/widgets/ScreenLayout.h"
#include "ui/widgets/Skin.h"

BtnWindows SoftButtons;

ui::ButtonIcon BtnBackgroundLeft, BtnBackgroundRight, BtnBackgroundBottom, BtnIconUp, BtnIconDown, BtnIconLeft,
    BtnIconRight, BtnIconStart, BtnIconStop, BtnIconUpMirrored, BtnIconDownMirrored, BtnIconStopMirrored,
    BtnIconSelectedMirrored, BtnIconPowerOff;

namespace {

bool small_modes() { return DisplaySettings::Global().displayMode < 2; }

// Room left and right of a caption on the key face of the large display.
constexpr int kFaceMargin = 6;

} // namespace

// ---- the button window ----

bool CMyButton::Create(plat::Window* parent, int kind, const plat::Rect& rect, int id) {
    shown_.enabled = 1;
    kind_ = kind;
    captionRect_ = rect;
    switch (kind) {
    case kLeft: background_ = disabledBackground_ = &BtnBackgroundLeft; break;
    case kRight: background_ = disabledBackground_ = &BtnBackgroundRight; break;
    case kBottom: background_ = disabledBackground_ = &BtnBackgroundBottom; break;
    default: background_ = disabledBackground_ = nullptr; break;
    }
    // Touch input arrives as mouse input here; there is nothing to register.
    plat::Window::Create(parent, rect, plat::WS_CHILD | plat::WS_VISIBLE | plat::WS_CLIPSIBLINGS, id);
    return true;
}

void CMyButton::SetEntry(const BtnEntry& entry) {
    if (entry.enabled != shown_.enabled) EnableWindow(entry.enabled != 0);
    if (entry.EffectiveCaption() != shown_.EffectiveCaption() || entry.font != shown_.font)
        LayoutCaption(entry.EffectiveCaption(), entry.font);
    shown_ = entry;
    Invalidate();
}

void CMyButton::LayoutCaption(const std::string& text, const plat::Font* font) {
    GuiResources& res = GuiResources::Global();
    layoutCaption_ = text;
    layoutFont_ = font ? font : &res.fontClock;
    plat::Rect r = GetClientRect();
    if (small_modes()) {
        const int inset = ScreenMetrics::Global().buttonSideInset;
        switch (kind_) {
        case kLeft: r = {r.left, r.top + 6, r.right - (inset + 6), r.bottom - 6}; break;
        case kRight: r = {r.left + inset + 6, r.top + 6, r.right, r.bottom - 6}; break;
        case kBottom: r = {r.left + 6, r.top, r.right - 6, r.bottom - 2}; break;
        default: break;
        }
    } else if (background_ && !background_->IsEmpty()) {
        // The key's face is its picture, centred in the window as OnPaint
        // draws it; the caption keeps off the face's side edges.
        const int w = background_->Width(), h = background_->Height();
        const int left = (r.left + r.right) / 2 - w / 2, top = (r.top + r.bottom) / 2 - h / 2;
        r = plat::Rect{left + kFaceMargin, top, left + w - kFaceMargin, top + h}.Intersect(r);
    }
    plat::Size block;
    utils::WrapTextFont(&block, *layoutFont_, layoutCaption_, r.Width(), false);
    if (block.cx > r.Width() || block.cy > r.Height()) {
        layoutCaption_ = text;
        layoutFont_ = &res.fontButtonSmall;
        utils::WrapTextFont(&block, *layoutFont_, layoutCaption_, r.Width(), false);
    }
    plat::Rect placed;
    if (small_modes() && kind_ == kBottom) {
        placed.left = (r.left + r.right) / 2 - block.cx / 2;
        placed.top = r.bottom - block.cy;
    } else {
        placed.left = (r.left + r.right) / 2 - block.cx / 2;
        placed.top = (r.top + r.bottom) / 2 - block.cy / 2;
    }
    placed.right = placed.left + block.cx;
    placed.bottom = placed.top + block.cy;
    captionRect_ = placed.Intersect(r);
}

void CMyButton::OnPaint(plat::Dc& dc) {
    GuiResources& res = GuiResources::Global();
    const plat::Rect r = GetClientRect();
    const bool centred = !small_modes();
    const plat::Brush& buttonBackground = res.brLook[17];
    const bool enabled = IsWindowEnabled();
    bool drawn = false;
    if (enabled) {
        const ui::ButtonIcon* picture = shown_.icon ? shown_.icon : background_;
        if (picture && !picture->IsEmpty()) {
            picture->Draw(dc, r, centred, buttonBackground);
            drawn = true;
        }
    }
    if (!drawn) {
        if (disabledBackground_ && !disabledBackground_->IsEmpty())
            disabledBackground_->Draw(dc, r, centred, buttonBackground);
        else
            dc.FillRect(r, buttonBackground);
    }
    if (!enabled || layoutCaption_.empty()) return;
    dc.Save();
    dc.SelectFont(layoutFont_ ? *layoutFont_ : res.fontClock);
    dc.SetTextColor(small_modes() ? static_cast<plat::Color>(InstrumentGlobals::Global().buttonTextColor)
                                  : res.lookColor[18]);
    dc.SetBkMode(plat::BkMode::Transparent);
    dc.DrawText(layoutCaption_, captionRect_, plat::DT_CENTER | plat::DT_VCENTER);
    if (!shown_.subText.empty()) {
        if (shown_.subFont) dc.SelectFont(*shown_.subFont);
        dc.SetTextAlign(plat::TA_BASELINE | plat::TA_CENTER);
        dc.TextOut((captionRect_.left + captionRect_.right) / 2, (captionRect_.bottom + r.bottom) / 2,
                   shown_.subText);
    }
    dc.Restore();
}

void CMyButton::PostKey(std::uint32_t msg, plat::LParam data) {
    plat::Desktop* desktop = plat::Desktop::Current();
    plat::Window* focus = desktop ? desktop->GetFocus() : nullptr;
    if (focus) focus->PostMessage(msg, static_cast<plat::WParam>(GetId()), data);
}

bool CMyButton::StillHeld() const {
    const plat::Desktop* desktop = plat::Desktop::Current();
    return desktop && desktop->GetCapture() == this && (desktop->GetKeyState(plat::VK_LBUTTON) & 0x8000) != 0;
}

void CMyButton::EndPress() {
    KillTimer(kTimerFirst);
    KillTimer(kTimerRepeat);
    // One key-up per press: a button that already ended its press at the
    // first timer sends nothing more when the mouse is released over it.
    if (pressed_) PostKey(plat::WM_KEYUP, 0);
    pressed_ = false;
    plat::Desktop* desktop = plat::Desktop::Current();
    if (desktop && desktop->GetCapture() == this) ReleaseCapture();
}

void CMyButton::OnMouse(std::uint32_t msg, plat::Point, plat::WParam) {
    if (msg == plat::WM_LBUTTONDOWN || msg == plat::WM_LBUTTONDBLCLK) {
        if (pressed_) EndPress(); // a press whose release never came
        SetCapture();
        SetTimer(kTimerFirst, kFirstDelayMs);
        pressed_ = true;
        PostKey(plat::WM_KEYDOWN, 0);
    } else if (msg == plat::WM_LBUTTONUP) {
        EndPress();
    }
}

void CMyButton::OnTimer(std::uintptr_t id) {
    if (id == kTimerFirst) {
        KillTimer(kTimerFirst);
        if (shown_.repeat && StillHeld())
            SetTimer(kTimerRepeat, kRepeatMs);
        else
            EndPress();
    } else if (id == kTimerRepeat) {
        if (StillHeld())
            PostKey(plat::WM_KEYDOWN, plat::KF_REPEAT_BIT);
        else
            EndPress();
    }
}

// ---- the 15 windows ----

void BtnWindows::Destroy() {
    for (auto& b : buttons_) b.reset();
}

void BtnWindows::Create(plat::Window& parent) {
    Destroy();
    const ScreenMetrics& m = ScreenMetrics::Global();
    for (int i = 0; i < BtnPanel::kButtons; ++i) {
        int kind;
        plat::Rect rect;
        if (i < 5) {
            kind = CMyButton::kLeft;
            rect = m.leftButtonRects[static_cast<size_t>(i)];
        } else if (i < 10) {
            kind = CMyButton::kBottom;
            rect = m.bottomButtonRects[static_cast<size_t>(i - 5)];
        } else {
            kind = CMyButton::kRight;
            rect = m.rightButtonRects[static_cast<size_t>(14 - i)];
        }
        auto button = std::make_unique<CMyButton>();
        button->Create(&parent, kind, rect, BtnPanel::kButtonKeys[static_cast<size_t>(i)]);
        buttons_[static_cast<size_t>(i)] = std::move(button);
    }
}

// ---- shared icons ----

void DeleteButtonIcons() {
    for (ui::ButtonIcon* icon : {&BtnBackgroundLeft, &BtnBackgroundRight, &BtnBackgroundBottom, &BtnIconUp,
                                 &BtnIconDown, &BtnIconLeft, &BtnIconRight, &BtnIconStart, &BtnIconStop,
                                 &BtnIconUpMirrored, &BtnIconDownMirrored, &BtnIconStopMirrored,
                                 &BtnIconSelectedMirrored, &BtnIconPowerOff})
        icon->Release();
}

void CreateButtonIcons() {
    DeleteButtonIcons();
    const Skin& skin = Skin::Global();
    const ScreenMetrics& m = ScreenMetrics::Global();
    const plat::Brush background = GuiResources::Global().brLook[15];
    const plat::Size left{m.leftButtonRects[0].Width(), m.leftButtonRects[0].Height()};
    const plat::Size right{m.rightButtonRects[0].Width(), m.rightButtonRects[0].Height()};
    const plat::Size bottom{m.bottomButtonRects[0].Width(), m.bottomButtonRects[0].Height()};
    struct Item {
        ui::ButtonIcon* icon;
        int picture;
        plat::Size size;
        bool mirrored;
    };
    const Item items[] = {
        {&BtnBackgroundLeft, Skin::kEmptyLeft, left, false},
        {&BtnBackgroundRight, Skin::kEmptyRight, right, false},
        {&BtnBackgroundBottom, Skin::kEmptyBottom, bottom, false},
        {&BtnIconUp, Skin::kUp, right, false},
        {&BtnIconDown, Skin::kDown, right, false},
        {&BtnIconLeft, Skin::kLeft, right, false},
        {&BtnIconRight, Skin::kRight, right, false},
        {&BtnIconStart, Skin::kStart, right, false},
        {&BtnIconStop, Skin::kStop, left, false},
        {&BtnIconUpMirrored, Skin::kUp, right, true},
        {&BtnIconDownMirrored, Skin::kDown, right, true},
        {&BtnIconStopMirrored, Skin::kStop, right, true},
        {&BtnIconSelectedMirrored, Skin::kEmptySelLeft, right, true},
        {&BtnIconPowerOff, Skin::kPowerOff, bottom, false},
    };
    for (const Item& item : items)
        item.icon->Load(skin.keyImages[static_cast<size_t>(item.picture)], item.size.cx, item.size.cy, background,
                        item.mirrored, skin.transparentColor);
}

void CreateSoftButtons(plat::Window& main) {
    CreateButtonIcons();
    SoftButtons.Create(main);
    ScreenBtnPanel.Attach(&SoftButtons);
    ScreenBtnPanel.ResetEnabled(1);
}
