#include "ui/widgets/Icon.h"

#include "ui/pictures/MemBitmap.h"
#include "ui/text/TextExtent.h"
#include "ui/widgets/GuiResources.h"
#include "ui/widgets/Skin.h"
#include "ui/widgets/TextDraw.h"

void Icon::SetFrames(const ui::MemBitmap* background, const ui::Picture* focusedFrame, const ui::Picture* frame) {
    background_ = background;
    focusedFrame_ = focusedFrame;
    frame_ = frame;
}

void Icon::LoadPictures(const PictureFile& focused, const PictureFile& normal) {
    picture_.Load(&normal);
    focusedPicture_.Load(focused.kind >= ImageFileRef::kNone ? &normal : &focused);
}

void Icon::OnResized(int, int) { Redraw(); }

void Icon::Draw(plat::Dc& dc) {
    const Skin& skin = Skin::Global();
    const GuiResources& res = GuiResources::Global();
    const plat::Rect c = GetClientRect();
    const bool focused = HasFocus();
    if (background_) {
        const plat::Rect inParent = GetWindowRect();
        background_->DrawPart(dc, inParent);
    } else {
        dc.FillRect(c, res.brLook[33]);
    }
    const ui::Picture* f = focused ? focusedFrame_ : frame_;
    if (f && !f->IsEmpty())
        f->Draw(dc, c, skin.transparentColor);
    else if (focused)
        // A skin without frame pictures still shows which icon has the focus.
        dc.FrameRect(c, res.lookColor[3], 3);
    const plat::Rect pictureRect{skin.iconPictureLeft, skin.iconPictureTop, skin.iconPictureRight,
                                 skin.iconPictureBottom};
    (focused ? focusedPicture_ : picture_).Draw(dc, pictureRect, skin.transparentColor);
    if (!caption_ || caption_->empty() || skin.iconFontHeight == 0) return;
    dc.SelectFont(res.fontIconText);
    dc.SetBkMode(plat::BkMode::Transparent);
    dc.SetTextColor(focused ? skin.iconTextColorSel : skin.iconTextColor);
    int from = skin.iconTextX, to = c.right - 10;
    if (skin.iconTextHAlign == 1) from = c.left + 10;
    if (skin.iconTextHAlign == 2) from = c.left + 10, to = skin.iconTextX;
    std::string text = *caption_;
    plat::Size size;
    utils::WrapText(&size, dc, text, std::max(to - from, 1), false);
    DrawTextAt(dc, text, skin.iconTextX, skin.iconTextY, skin.iconTextVAlign, skin.iconTextHAlign);
}

void Icon::ForwardToParent(std::uint32_t msg, plat::Point client, plat::WParam keys) {
    plat::Window* parent = GetParent();
    if (!parent) return;
    const plat::Rect r = GetWindowRect();
    const plat::Point p{client.x + r.left, client.y + r.top};
    parent->SendMessage(msg, keys, plat::MAKELPARAM(p.x, p.y));
}

void Icon::OnMouse(std::uint32_t msg, plat::Point client, plat::WParam keys) {
    switch (msg) {
    case plat::WM_LBUTTONDOWN:
        doubleClicked_ = false;
        SetFocus();
        ForwardToParent(msg, client, keys);
        break;
    case plat::WM_LBUTTONDBLCLK:
        doubleClicked_ = true;
        SetFocus();
        break;
    case plat::WM_LBUTTONUP:
        if (doubleClicked_ && action_) {
            doubleClicked_ = false;
            action_->Run(*this);
        } else {
            ForwardToParent(msg, client, keys);
        }
        break;
    case plat::WM_MOUSEMOVE:
        ForwardToParent(msg, client, keys);
        break;
    default:
        break;
    }
}

void Icon::OnSetFocus(plat::Handle) {
    if (action_) action_->Focused(*this);
    Redraw();
}
void Icon::OnKillFocus(plat::Handle) { Redraw(); }
