/*
 * Draws a text label that can be transparent, hide its text or begin with a loudspeaker picture,
 * and runs the six info texts built from such labels. The kept text and its shown flag live apart
 * from the window's own text, and ShowWindowText carries them over. A transparent label does not
 * fill its own background, so a change of its text also invalidates the parent beneath it. The
 * free info text functions reach their labels through one shared pointer, which CreateInfoTexts
 * sets and the set's destructor clears; while it is null they change nothing.
 */
#include "ui/widgets/MyStaticDisplay.h"

#include <algorithm>
#include <cmath>
#include <string_view>
#include <vector>

#include "ui/widgets/GuiResources.h"
#include "ui/widgets/ScreenLayout.h"

bool MyStaticDisplay::Create(const std::string& initialText, plat::Window* parent, const plat::Font* font,
                             plat::Color textColour, const plat::Brush* background, int x, int y, int width,
                             int height, std::uint32_t style, bool visible) {
    textColour_ = textColour;
    // The brush and the transparent flag change together here, so a false transparent_ guarantees
    // a non-null background_, which OnPaint relies on. The pointer is kept, so the brush must
    // outlive the label.
    if (background != background_) {
        background_ = background;
        transparent_ = background == nullptr;
    }
    const std::uint32_t fullStyle =
        style | plat::WS_CHILD | plat::WS_CLIPSIBLINGS | (visible ? plat::WS_VISIBLE : 0u);
    if (!plat::Window::Create(parent, plat::MakeRect(x, y, width, height), fullStyle, 1, initialText)) return false;
    SetColors(textColour_, transparent_ ? std::nullopt : std::optional<plat::Color>(background_->color));
    SetLabelFont(font);
    if (transparent_) RepaintUnder();
    return true;
}

// A null font sets the default font, also replacing a font chosen earlier.
void MyStaticDisplay::SetLabelFont(const plat::Font* font) { SetFont(font ? *font : plat::DefaultWindowFont()); }

namespace {

// The loudspeaker picture in box: a magnet and its cone, with a sound wave.
void DrawSpeakerSign(plat::Dc& dc, const plat::Rect& box, plat::Color colour) {
    const double x = box.left, y = box.top, w = box.Width(), h = box.Height();
    if (w <= 0 || h <= 0) return;
    // The magnet, then the cone opening to the right over the full height.
    dc.FillPolygonAA({{x, y + 0.32 * h},
                      {x + 0.26 * w, y + 0.32 * h},
                      {x + 0.56 * w, y},
                      {x + 0.56 * w, y + h},
                      {x + 0.26 * w, y + 0.68 * h},
                      {x, y + 0.68 * h}},
                     colour);
    // One wave in front of the cone.
    plat::AaPen pen;
    pen.color = colour;
    // The stroke grows with the picture but stays at least 1.5 thick: a height of 27 gives 3, a
    // height of 9 gives 1.5.
    pen.width = std::max(1.5, h / 9);
    // The arc is centred on the cone's mouth. With its radius of 0.34 of the width it reaches 0.56
    // + 0.34 = 0.90 of the box, leaving room for the stroke.
    const double cx = x + 0.56 * w, cy = y + 0.5 * h, r = 0.34 * w;
    std::vector<plat::PointF> wave;
    // Eleven points from -50 to 50 degrees, 10 apart, form the arc, symmetric about the horizontal
    // middle.
    for (int a = -50; a <= 50; a += 10) {
        const double t = a * 3.14159265358979 / 180;
        wave.push_back({cx + r * std::cos(t), cy + r * std::sin(t)});
    }
    dc.PolylineAA(wave, pen);
}

} // namespace

// The window text decides here, not text_, so an initial text given to Create can show the picture
// too. A hidden label has an empty window text and takes the ordinary path. A text shorter than
// the sign simply compares as different.
void MyStaticDisplay::OnPaint(plat::Dc& dc) {
    const std::string text = GetWindowText();
    const std::string_view sign = kSpeakerSign;
    if (text.compare(0, sign.size(), sign) != 0) {
        plat::Static::OnPaint(dc);
        return;
    }
    // One line: the picture as wide as the font's ascent, then the rest of
    // the text, placed together as the style places a line.
    const plat::Rect client = GetClientRect();
    if (!transparent_) dc.FillRect(client, background_->color);
    dc.SelectFont(GetFont());
    dc.SetBkMode(plat::BkMode::Transparent);
    const plat::Color colour = IsWindowEnabled() ? textColour_ : plat::RGB(0x80, 0x80, 0x80);
    dc.SetTextColor(colour);
    const std::string rest = text.substr(sign.size());
    const plat::TextMetrics metrics = dc.GetTextMetrics();
    // Picture and remaining text are measured as one block. In a client 100 wide, with ascent 12
    // and a rest 48 wide, the block is 60 wide; centred, the picture starts at 20 and the text at
    // 32.
    const int side = std::max(1, metrics.ascent);
    const int width = side + dc.GetTextExtent(rest).cx;
    const std::uint32_t type = GetStyle() & plat::SS_TYPEMASK;
    int left = client.left;
    if (type == plat::SS_CENTER)
        left = client.left + (client.Width() - width) / 2;
    else if (type == plat::SS_RIGHT)
        left = client.right - width;
    const int top = (GetStyle() & plat::SS_CENTERIMAGE) ? client.top + (client.Height() - metrics.height) / 2 : client.top;
    // The picture stands on the baseline as high as a capital letter.
    const int baseline = top + metrics.ascent;
    // An ascent of 12 gives a picture 12 wide and 9 high, whose lower edge is on the baseline.
    const int height = std::max(1, metrics.ascent * 3 / 4);
    DrawSpeakerSign(dc, {left, baseline - height, left + side, baseline}, colour);
    dc.DrawText(rest, plat::Rect{left + side, top, client.right, top + metrics.height},
                plat::DT_SINGLELINE | plat::DT_LEFT | plat::DT_NOPREFIX);
}

// Without a window or a parent this does nothing, so the text setters may run before Create.
void MyStaticDisplay::RepaintUnder() {
    if (IsCreated() && GetParent()) GetParent()->InvalidateRect(GetWindowRect());
}

// Before the window exists nothing is pushed, but text_ and textShown_ keep their new values.
void MyStaticDisplay::ShowWindowText() {
    if (IsCreated()) SetWindowText(textShown_ ? text_ : std::string());
}

void MyStaticDisplay::SetText(const char* text) {
    const std::string t = text ? text : "";
    // The comparison is with the kept text, so an initial text from Create does not count as
    // already set.
    if (t == text_) return;
    text_ = t;
    // While hidden, a new text is just stored; ShowText(true) puts it into the window later.
    if (textShown_) ShowWindowText();
    if (transparent_) RepaintUnder();
}

void MyStaticDisplay::ShowText(bool show) {
    if (show == textShown_) return;
    textShown_ = show;
    ShowWindowText();
    if (transparent_) RepaintUnder();
}

// no program calls this: no display is placed through it
int MyStaticDisplay::MoveAbove(int left, int right, int bottom, int height) {
    // MoveAbove(10, 110, 200, 20) places a rectangle 100 wide and 20 high at y 180 and returns
    // 180, which can serve as the bottom of the next label up.
    MoveWindow(plat::MakeRect(left, bottom - height, right - left, height));
    return bottom - height;
}

// no program calls this: no display is placed through it
int MyStaticDisplay::MoveBelow(int left, int right, int top, int height) {
    MoveWindow(plat::MakeRect(left, top, right - left, height));
    return top + height;
}

namespace {

// Does not own the set. The set created last is the current one.
InfoTextSet* g_currentInfoTexts = nullptr;

// first is 1 or 4, the full-height text of a group; the two halves follow it. All three texts are
// written on each call, so changing between one line and a pair leaves no old text in the hidden
// windows.
void set_group(int first, const std::string& full, const std::string& upper, const std::string& lower, bool pair) {
    InfoTextSet* set = InfoTextSet::Current();
    if (!set) return;
    set->Text(first).ShowWindow(!pair);
    set->Text(first + 1).ShowWindow(pair);
    set->Text(first + 2).ShowWindow(pair);
    set->Text(first).SetText(full);
    set->Text(first + 1).SetText(upper);
    set->Text(first + 2).SetText(lower);
}

} // namespace

InfoTextSet::~InfoTextSet() {
    // The comparison keeps a newer current set in place when an older one is destroyed.
    if (g_currentInfoTexts == this) g_currentInfoTexts = nullptr;
}

InfoTextSet* InfoTextSet::Current() { return g_currentInfoTexts; }

void CreateInfoTexts(InfoTextSet& set, plat::Window* parent) {
    const ScreenMetrics& m = ScreenMetrics::Global();
    const GuiResources& res = GuiResources::Global();
    // Right-column rectangles 1..5 belong to buttons 14, 13, 12, 11, 10.
    const plat::Rect uppers[2] = {m.rightButtonRects[3], m.rightButtonRects[0]};
    const plat::Rect lowers[2] = {m.rightButtonRects[4], m.rightButtonRects[1]};
    for (int g = 0; g < 2; ++g) {
        const plat::Rect& u = uppers[g];
        const plat::Rect& l = lowers[g];
        // Both halves get the height l.top - mid. For a gap from 100 to 140, mid is 120: the full
        // line is 40 high from 100, the halves are 20 high from 100 and 120.
        const int mid = (u.bottom + l.top) / 2;
        const int w = u.right - u.left;
        struct Place {
            int y, height;
        };
        // The order full, upper, lower must match set_group, which addresses them as first, first
        // + 1 and first + 2.
        const Place places[3] = {{u.bottom, l.top - u.bottom}, {u.bottom, l.top - mid}, {mid, l.top - mid}};
        for (int k = 0; k < 3; ++k)
            set.texts_[static_cast<size_t>(3 * g + k)].Create(
                "", parent, &res.fontButtonSmall, res.lookColor[16], &res.brLook[15], u.left, places[k].y, w,
                places[k].height, plat::SS_CENTER | plat::SS_CENTERIMAGE, true);
    }
    // Registered after the loop, so the free functions cannot reach a set whose labels are still
    // being created.
    g_currentInfoTexts = &set;
}

void SetInfoText1(const std::string& text) { set_group(1, text, "", "", false); }
void SetInfoText2(const std::string& text) { set_group(4, text, "", "", false); }
void SetInfoText1Pair(const std::string& upper, const std::string& lower) { set_group(1, "", upper, lower, true); }
void SetInfoText2Pair(const std::string& upper, const std::string& lower) { set_group(4, "", upper, lower, true); }

// Hides the texts through ShowText and leaves window visibility alone, so the choice between full
// line and halves survives. The result is true even without a current set.
bool ShowInfoTexts(bool show) {
    if (InfoTextSet* set = InfoTextSet::Current())
        for (int n = 1; n <= 6; ++n) set->Text(n).ShowText(show);
    return true;
}

// no program calls this: no info text's font is changed after it is made
void SetInfoTextFont(const plat::Font* font) {
    if (InfoTextSet* set = InfoTextSet::Current())
        for (int n = 1; n <= 6; ++n) set->Text(n).SetLabelFont(font);
}
