#include "ui/keys/OnScreenKeyboard.h"

#include <algorithm>

#include "core/texts/KeyboardSection.h"
#include "platform/Encoding.h"
#include "platform/gui/Desktop.h"
#include "settings/store/InstrumentGlobals.h"
#include "ui/utils/WindowHelpers.h"
#include "ui/widgets/DisplaySettings.h"
#include "ui/widgets/GuiResources.h"

namespace {

std::unique_ptr<MyOsk2>& current_osk() {
    static std::unique_ptr<MyOsk2> osk;
    return osk;
}

std::string osk_utf8(char32_t c) { return plat::utf32_to_utf8(std::u32string(1, c)); }

void draw_key_face(plat::Dc& dc, const plat::Font& font, const plat::Rect& r, const std::string& text, bool lit) {
    const GuiResources& res = GuiResources::Global();
    dc.SelectFont(font);
    dc.SetBkMode(plat::BkMode::Transparent);
    dc.SetTextColor(res.lookColor[18]);
    dc.FillRect(r, lit ? plat::SolidBrush(ShadeColor(res.lookColor[17], 60)) : res.brLook[17]);
    dc.FrameRect(r, res.lookColor[19]);
    dc.DrawText(text, r, plat::DT_CENTER | plat::DT_VCENTER | plat::DT_SINGLELINE | plat::DT_NOPREFIX);
}

void fit_text(plat::Dc& dc, const plat::Rect& r, const std::string& text, int& index) {
    index = GuiResources::Global().fontRange.FindFitIndex(dc, r.Width(), r.Height(), text, index);
}

} // namespace

std::vector<std::string> SplitOskRow(const std::string& text) {
    std::vector<std::string> words;
    size_t pos = 0;
    while (pos < text.size()) {
        const size_t blank = text.find(' ', pos);
        const size_t end = blank == std::string::npos ? text.size() : blank;
        std::string word = text.substr(pos, end - pos);
        if (end == text.size()) {
            // Leading white space of the last word goes.
            const size_t first = word.find_first_not_of(" \t\r\n");
            word = first == std::string::npos ? std::string() : word.substr(first);
        }
        if (!word.empty()) words.push_back(std::move(word));
        pos = end + 1;
    }
    return words;
}

// ---- keys ----

void MyOskCodeKey::OnPress(MyOsk2& osk) {
    osk.Press(this);
    if (!osk.IsDeferred(code)) {
        osk.PostToFocus(plat::WM_KEYDOWN, static_cast<plat::WParam>(code));
        osk.SetTimer(MyOsk2::kTimerId, MyOsk2::kFirstRepeatMs);
    }
}

void MyOskCodeKey::OnTimer(MyOsk2& osk) {
    if (osk.IsDeferred(code)) return;
    osk.PostToFocus(plat::WM_KEYDOWN, static_cast<plat::WParam>(code));
    osk.SetTimer(MyOsk2::kTimerId, MyOsk2::kRepeatMs);
}

void MyOskCodeKey::OnRelease(MyOsk2& osk) {
    if (osk.IsDeferred(code)) osk.PostToFocus(plat::WM_KEYDOWN, static_cast<plat::WParam>(code));
    osk.PostToFocus(plat::WM_KEYUP, static_cast<plat::WParam>(code));
    osk.EndPress();
}

bool MyOskCodeKey::IsHighlighted(const MyOsk2& osk) const {
    const auto* p = dynamic_cast<const MyOskCodeKey*>(osk.PressedKey());
    return p && p->code == code;
}

void MyOskCodeKey::FitFont(plat::Dc& dc, int& index) const { fit_text(dc, rect, label, index); }

void MyOskCodeKey::Draw(plat::Dc& dc, const MyOsk2& osk) const {
    draw_key_face(dc, osk.KeyFont(), rect, label, IsHighlighted(osk));
}

MyOskSymbolsKey::MyOskSymbolsKey(int width, const std::string& text) : MyOskKey(width) {
    chars = plat::utf8_to_utf32(text);
    if (chars.empty()) chars.push_back(U' ');
}

void MyOskSymbolsKey::OnPress(MyOsk2& osk) {
    osk.Press(this);
    osk.SetTimer(MyOsk2::kTimerId, MyOsk2::kLongPressMs);
}

void MyOskSymbolsKey::OnTimer(MyOsk2& osk) { osk.OpenPopup(*this, chars); }

void MyOskSymbolsKey::OnRelease(MyOsk2& osk) {
    osk.PostToFocus(plat::WM_CHAR, static_cast<plat::WParam>(chars[0]));
    osk.EndPress();
    osk.ReleaseOneShotShift();
}

bool MyOskSymbolsKey::IsHighlighted(const MyOsk2& osk) const {
    const auto* p = dynamic_cast<const MyOskSymbolsKey*>(osk.PressedKey());
    return p && p->chars == chars;
}

void MyOskSymbolsKey::FitFont(plat::Dc& dc, int& index) const {
    for (char32_t c : chars) fit_text(dc, rect, osk_utf8(c), index);
}

void MyOskSymbolsKey::Draw(plat::Dc& dc, const MyOsk2& osk) const {
    draw_key_face(dc, osk.KeyFont(), rect, osk_utf8(chars[0]), IsHighlighted(osk));
    for (size_t i = 1; i < chars.size(); ++i)
        if (chars[i] >= U'0' && chars[i] <= U'9') {
            dc.SelectFont(GuiResources::Global().fontRange.Get(5));
            plat::Rect r = rect;
            r.left += 5;
            dc.DrawText(osk_utf8(chars[i]), r, plat::DT_SINGLELINE | plat::DT_NOPREFIX);
            break;
        }
}

void MyOskShiftKey::OnPress(MyOsk2& osk) {
    osk.Press(this);
    osk.StepShift();
}
void MyOskShiftKey::OnRelease(MyOsk2& osk) { osk.EndPress(); }
bool MyOskShiftKey::IsHighlighted(const MyOsk2& osk) const {
    return dynamic_cast<const MyOskShiftKey*>(osk.PressedKey()) || osk.ShiftState() != 0;
}
void MyOskShiftKey::FitFont(plat::Dc& dc, int& index) const {
    fit_text(dc, rect, k2200::texts::Keyboard.Shift, index);
    fit_text(dc, rect, k2200::texts::Keyboard.Caps, index);
}
void MyOskShiftKey::Draw(plat::Dc& dc, const MyOsk2& osk) const {
    draw_key_face(dc, osk.KeyFont(), rect,
                  osk.ShiftState() == 2 ? k2200::texts::Keyboard.Caps : k2200::texts::Keyboard.Shift,
                  IsHighlighted(osk));
}

void MyOskNumKey::OnPress(MyOsk2& osk) {
    osk.Press(this);
    osk.ToggleSymbols();
}
void MyOskNumKey::OnRelease(MyOsk2& osk) { osk.EndPress(); }
bool MyOskNumKey::IsHighlighted(const MyOsk2& osk) const {
    return dynamic_cast<const MyOskNumKey*>(osk.PressedKey()) || osk.SymbolsState() != 0;
}
void MyOskNumKey::FitFont(plat::Dc& dc, int& index) const { fit_text(dc, rect, k2200::texts::Keyboard.Symbols, index); }
void MyOskNumKey::Draw(plat::Dc& dc, const MyOsk2& osk) const {
    draw_key_face(dc, osk.KeyFont(), rect, k2200::texts::Keyboard.Symbols, IsHighlighted(osk));
}

void MyOskEmptyKey::Draw(plat::Dc& dc, const MyOsk2& osk) const {
    if (rect.IsEmpty()) return;
    draw_key_face(dc, osk.KeyFont(), rect, std::string(), false);
}

// ---- the popup ----

MyOskPopup::MyOskPopup(MyOsk2& owner_, const plat::Rect& keyRect, const std::u32string& chars) : owner(owner_) {
    const plat::Point origin = owner.ClientToScreen(plat::Point{0, 0});
    const plat::Rect key = keyRect.Offset(origin.x, origin.y);
    static constexpr int kOffsets[9][2] = {{0, 0}, {-1, 0}, {-1, 1}, {0, 1}, {1, 1}, {1, 0}, {1, -1}, {0, -1}, {-1, -1}};
    plat::Rect bounds = key;
    for (size_t i = 0; i < 9 && i < chars.size(); ++i) {
        if (chars[i] == U' ') continue;
        const plat::Rect r = key.Offset(kOffsets[i][1] * (key.Width() + kGap), kOffsets[i][0] * (key.Height() + kGap));
        cells.push_back({chars[i], r});
        bounds = bounds.Union(r);
    }
    bounds = bounds.Inflate(kGap, kGap);
    plat::Window* main = utils::GetMainWindow();
    if (!main) main = owner.GetParent();
    if (!main) return;
    const plat::Rect inMain = main->ScreenToClient(bounds);
    if (!Create(main, inMain, plat::WS_CHILD | plat::WS_VISIBLE, 0)) return;
    BringToTop();
    if (plat::Desktop* d = plat::Desktop::Current()) d->SetCapture(this);
    const plat::Point me = ClientToScreen(plat::Point{0, 0});
    for (Cell& c : cells) c.rect = c.rect.Offset(-me.x, -me.y);
    selected = cells.empty() ? nullptr : &cells.front();
}

void MyOskPopup::OnMouse(std::uint32_t msg, plat::Point client, plat::WParam) {
    if (msg == plat::WM_MOUSEMOVE) {
        selected = nullptr;
        for (const Cell& c : cells)
            if (c.rect.Contains(client)) {
                selected = &c;
                break;
            }
        Invalidate();
    } else if (msg == plat::WM_LBUTTONUP) {
        if (selected) owner.PostToFocus(plat::WM_CHAR, static_cast<plat::WParam>(selected->character));
        if (plat::Desktop* d = plat::Desktop::Current(); d && d->GetCapture() == this) d->ReleaseCapture();
        owner.EndPopup();
    }
}

void MyOskPopup::OnPaint(plat::Dc& dc) {
    const GuiResources& res = GuiResources::Global();
    dc.FillRect(GetClientRect(), res.lookColor[19]);
    for (const Cell& c : cells) draw_key_face(dc, owner.KeyFont(), c.rect, osk_utf8(c.character), &c == selected);
}

// ---- the keyboard ----

MyOsk2::MyOsk2(bool numeric, bool timeEntry) {
    if (numeric)
        BuildNumeric(timeEntry);
    else
        BuildText();
}

MyOsk2::~MyOsk2() {
    popup.reset();
    endedPopup.reset();
}

void MyOsk2::OpenPopup(const MyOskKey& key, const std::u32string& chars) {
    popup.reset();
    popup = std::make_unique<MyOskPopup>(*this, key.rect, chars);
}

void MyOsk2::EndPopup() {
    pressedKey = nullptr;
    ReleaseOneShotShift();
    Invalidate();
    if (popup) {
        popup->Destroy();
        endedPopup = std::move(popup);
    }
}

void MyOsk2::BuildNumeric(bool timeEntry) {
    OskLayer& l = layers[2];
    auto sym = [&](const std::string& c, int w = 100) { l.push_back(std::make_unique<MyOskSymbolsKey>(w, c)); };
    auto code = [&](int vk, const std::string& label) { l.push_back(std::make_unique<MyOskCodeKey>(100, vk, label)); };
    auto row = [&] { l.push_back(std::make_unique<MyOskRowSeparator>()); };
    const auto& t = k2200::texts::Keyboard;
    sym("1"), sym("2"), sym("3"), code(plat::VK_BACK, t.Back), row();
    sym("4"), sym("5"), sym("6"), code(plat::VK_RETURN, t.Enter), row();
    sym("7"), sym("8"), sym("9"), sym(timeEntry ? ":" : "-e"), row();
    sym("0", 200), sym("."), code(plat::VK_ESCAPE, t.Esc), row();
    shiftState = 0;
    symbolsState = 1;
    currentLayer = 2;
}

void MyOsk2::BuildText() {
    const auto& t = k2200::texts::Keyboard;
    const int n = static_cast<int>(SplitOskRow(t.lower3).size());
    // Fewer than nine words in the bottom letter row would make negative spacers
    // and overlapping keys: a spacer is never narrower than nothing.
    const int spacer = std::max(0, n * 100 - 900);
    const std::string* rows[3][3] = {{&t.lower1, &t.lower2, &t.lower3},
                                     {&t.upper1, &t.upper2, &t.upper3},
                                     {&t.symbols1, &t.symbols2, &t.symbols3}};
    auto digit = [](int d) {
        const char32_t sup = d == 1 ? U'\u00b9' : d == 2 ? U'\u00b2' : d == 3 ? U'\u00b3' : U'\u2070' + d;
        return plat::utf32_to_utf8(std::u32string{static_cast<char32_t>(U'0' + d), sup, static_cast<char32_t>(U'\u2080' + d)});
    };
    for (int li = 0; li < 3; ++li) {
        OskLayer& l = layers[li];
        auto add = [&](std::unique_ptr<MyOskKey> k) { l.push_back(std::move(k)); };
        auto code = [&](int w, int vk, const std::string& label) { add(std::make_unique<MyOskCodeKey>(w, vk, label)); };
        auto sym = [&](const std::string& c, int w = 100) { add(std::make_unique<MyOskSymbolsKey>(w, c)); };
        auto words = [&](int row) {
            for (const std::string& w : SplitOskRow(*rows[li][row])) sym(w);
        };
        auto row = [&] { add(std::make_unique<MyOskRowSeparator>()); };
        if (li < 2) {
            words(0), code(100, plat::VK_BACK, t.Back), row();
            add(std::make_unique<MyOskEmptyKey>(50)), words(1), code(100, plat::VK_RETURN, t.Enter), row();
            add(std::make_unique<MyOskShiftKey>(100)), words(2), add(std::make_unique<MyOskShiftKey>(100)), row();
            add(std::make_unique<MyOskNumKey>(100));
            code(std::max(0, n * 100 - 300), plat::VK_SPACE, std::string());
        } else {
            words(0), add(std::make_unique<MyOskEmptyKey>(spacer)), sym(digit(1)), sym(digit(2)), sym(digit(3));
            code(100, plat::VK_BACK, t.Back), row();
            words(1), add(std::make_unique<MyOskEmptyKey>(spacer)), sym(digit(4)), sym(digit(5)), sym(digit(6));
            code(100, plat::VK_RETURN, t.Enter), row();
            words(2), add(std::make_unique<MyOskEmptyKey>(spacer)), sym(digit(7)), sym(digit(8)), sym(digit(9));
            sym("-e"), row();
            add(std::make_unique<MyOskNumKey>(100));
            code(300, plat::VK_SPACE, std::string());
        }
        code(100, plat::VK_DELETE, t.Delete);
        code(100, plat::VK_LEFT, t.Left);
        code(100, plat::VK_RIGHT, t.Right);
        if (li == 2) add(std::make_unique<MyOskEmptyKey>(spacer)), sym(digit(0), 200), sym(".,");
        code(100, plat::VK_ESCAPE, t.Esc);
        row();
    }
    SetState(0, 0);
}

void MyOsk2::SelectLayer() { currentLayer = symbolsState == 1 ? 2 : shiftState != 0 ? 1 : 0; }

void MyOsk2::SetState(int shift, int symbols) {
    shiftState = shift < 3 ? shift : 0;
    symbolsState = symbols < 2 ? symbols : 0;
    SelectLayer();
}

void MyOsk2::ToggleSymbols() {
    if (shiftState >= 3) shiftState = 0;
    symbolsState = symbolsState == 0 ? 1 : 0;
    SelectLayer();
}

void MyOsk2::StepShift() {
    if (symbolsState != 0) return;
    shiftState = (shiftState + 1) % 3;
    currentLayer = shiftState != 0 ? 1 : 0;
}

void MyOsk2::ReleaseOneShotShift() {
    if (symbolsState == 0 && shiftState == 1) {
        shiftState = 0;
        currentLayer = 0;
    }
}

bool MyOsk2::IsDeferred(int code) const {
    return (code == plat::VK_RETURN && enterOnRelease) || (code == plat::VK_ESCAPE && escapeOnRelease);
}

void MyOsk2::PostToFocus(std::uint32_t msg, plat::WParam wp) {
    plat::Desktop* d = plat::Desktop::Current();
    if (!d) return;
    // Without a focus window the input has nowhere to go.
    if (plat::Window* focus = d->GetFocus()) d->Post(focus->GetHandle(), msg, wp, 0);
}

void MyOsk2::Press(MyOskKey* key) {
    pressedKey = key;
    if (plat::Desktop* d = plat::Desktop::Current()) d->SetCapture(this);
    Invalidate();
}

void MyOsk2::EndPress() {
    KillTimer(kTimerId);
    if (plat::Desktop* d = plat::Desktop::Current(); d && d->GetCapture() == this) d->ReleaseCapture();
    pressedKey = nullptr;
    Invalidate();
}

void MyOsk2::Layout(int cx, int cy) {
    int maxWidth = 0, maxRows = 0;
    for (const OskLayer& l : layers) {
        int rows = 0, sum = 0;
        for (const auto& k : l) {
            if (k->IsRowSeparator()) {
                ++rows;
                maxWidth = std::max(maxWidth, sum);
                sum = 0;
            } else {
                sum += k->width;
            }
        }
        maxRows = std::max(maxRows, rows);
    }
    if (maxWidth <= 0 || maxRows <= 0) return;
    const int unit = cx * 100 / maxWidth;
    const int rowHeight = cy / maxRows;
    for (OskLayer& l : layers) {
        int x = 0, y = 0;
        for (size_t i = 0; i < l.size(); ++i) {
            MyOskKey& k = *l[i];
            if (k.IsRowSeparator()) {
                x = 0;
                y += rowHeight;
                continue;
            }
            const bool last = i + 1 < l.size() && l[i + 1]->IsRowSeparator();
            const int w = std::max(0, last ? cx - x : k.width * unit / 100);
            k.rect = {x, y, x + w, y + rowHeight};
            x += w;
        }
    }
    plat::Bitmap scratch(1, 1);
    plat::Dc dc(scratch);
    int index = FontRange::kCount - 1;
    for (const OskLayer& l : layers)
        for (const auto& k : l) k->FitFont(dc, index);
    keyFontIndex = index;
    keyFont = GuiResources::Global().fontRange.Get(index < 0 ? 0 : index);
}

void MyOsk2::OnSize(int cx, int cy) { Layout(cx, cy); }

void MyOsk2::OnMouse(std::uint32_t msg, plat::Point client, plat::WParam) {
    if (msg == plat::WM_LBUTTONDOWN || msg == plat::WM_LBUTTONDBLCLK) {
        pressedKey = nullptr;
        for (const auto& k : layers[currentLayer])
            if (k->rect.Contains(client)) {
                k->OnPress(*this);
                break;
            }
    } else if (msg == plat::WM_LBUTTONUP) {
        if (MyOskKey* k = pressedKey) {
            k->OnRelease(*this);
            pressedKey = nullptr;
        }
    }
}

void MyOsk2::OnTimer(std::uintptr_t id) {
    if (id != kTimerId) return;
    KillTimer(kTimerId);
    if (pressedKey) pressedKey->OnTimer(*this);
}

void MyOsk2::OnPaint(plat::Dc& dc) {
    for (const auto& k : layers[currentLayer]) k->Draw(dc, *this);
}

// ---- showing ----

MyOsk2* CurrentOnScreenKeyboard() { return current_osk().get(); }

void ShowOnScreenKeyboard(bool numeric, bool enterOnRelease, bool timeEntry) {
    if (current_osk() || DisplaySettings::Global().displayMode < 2 || !InstrumentGlobals::Global().enableTouchscreen) return;
    plat::Window* main = utils::GetMainWindow();
    if (!main) return;
    auto osk = std::make_unique<MyOsk2>(numeric, timeEntry);
    osk->enterOnRelease = enterOnRelease;
    const plat::Rect area = main->GetClientRect();
    const plat::Rect r{area.left, area.bottom - 2 * area.Height() / 5, area.right, area.bottom};
    if (!osk->Create(main, r, plat::WS_CHILD | plat::WS_VISIBLE | plat::WS_CLIPSIBLINGS, 0)) return;
    osk->BringToTop();
    current_osk() = std::move(osk);
}

void HideOnScreenKeyboard() {
    current_osk().reset();
    if (plat::Window* main = utils::GetMainWindow()) main->Invalidate();
}
