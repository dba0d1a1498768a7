#include "ui/dialogs/TextEditDlg.h"

#include <algorithm>
#include <cstdlib>

#include "core/text/Format.h"
#include "core/text/NumberText.h"
#include "core/texts/MessagesSection.h"
#include "core/exceptions/TextConversionError.h"
#include "platform/Encoding.h"
#include "ui/keys/KeyPanel.h"
#include "ui/keys/OnScreenKeyboard.h"
#include "ui/text/TextExtent.h"
#include "ui/text/TextUtils.h"
#include "ui/widgets/GuiResources.h"
#include "ui/widgets/ScreenLayout.h"
#include "ui/widgets/SoftButtons.h"

namespace {

plat::Size text_edit_measure(const plat::Font& font, std::string& text, int maxWidth) {
    plat::Size size{};
    // A word wider than the screen keeps its line but never widens the dialog past it.
    if (!text.empty()) utils::WrapTextFont(&size, font, text, maxWidth, true);
    return size;
}

std::string trimmed(const std::string& s) {
    const size_t a = s.find_first_not_of(" \t\r\n");
    if (a == std::string::npos) return {};
    const size_t b = s.find_last_not_of(" \t\r\n");
    return s.substr(a, b - a + 1);
}

} // namespace

CTextEditDlg::CTextEditDlg(const std::string& title_, const std::string& text_, int maxLength_,
                           const char* excluded_, int mode_, const std::string& hint_)
    : title(title_), hint(hint_), text(text_), excluded(excluded_), mode(mode_), maxLength(maxLength_) {}

CTextEditDlg::~CTextEditDlg() { HideOnScreenKeyboard(); }

bool CTextEditDlg::IsNumberChar(char32_t c, bool timeEntry) {
    if (c >= U'0' && c <= U'9') return true;
    switch (c) {
    case U'.': case U',': case U'+': case U'-': case U'e': case U'E': case U' ': return true;
    case U':': return timeEntry;
    default: return false;
    }
}

double CTextEditDlg::GetValue() const {
    try {
        return k2200::text_to_double(text);
    } catch (const k2200::Exceptions::TextConversionError&) {
        return 0.0;
    }
}

bool CTextEditDlg::OnInitDialog() {
    MyDialog::OnInitDialog();
    const GuiResources& res = GuiResources::Global();
    const plat::Rect area = ScreenMetrics::Global().workArea;
    const int maxWidth = std::max(1, area.Width() - 40);
    std::string t = title, h = hint;
    const plat::Size st = text_edit_measure(res.fontDialogBold, t, maxWidth);
    const plat::Size sh = text_edit_measure(res.fontText, h, maxWidth);
    const int w = std::max({area.Width() * 3 / 4, st.cx, sh.cx});
    const int lineHeight = utils::GetFontHeight(res.fontDialogBold) + 6;
    const int width = w + 16;
    const int height = st.cy + sh.cy + lineHeight + 19;
    const int x = area.left + area.Width() / 2 - width / 2;
    MoveWindow({x, area.top, x + width, area.top + height});

    const plat::Color colour = res.lookColor[3];
    const plat::Brush* background = &res.brLook[34];
    titleText.Create(t, this, &res.fontDialogBold, colour, background, 8, 8, w, st.cy, plat::SS_LEFT, true);
    hintText.Create(h, this, &res.fontText, colour, background, 8, 8 + st.cy, w, sh.cy, plat::SS_LEFT, true);
    edit.Create(this, &res.fontDialogBold, res.lookColor[3], &res.brLook[35], &res.brLook[34], 0, maxLength, 8,
                st.cy + sh.cy + 11, w, lineHeight, false, false);
    if (IsNumericMode(mode)) {
        // A number field takes what a number is written with, from every
        // source: a keyboard would type letters ("nan", "inf") otherwise.
        const std::u32string refused = excluded ? plat::utf8_to_utf32(excluded) : std::u32string();
        const bool timeEntry = mode == 2;
        edit.SetCharFilter([refused, timeEntry](char32_t c) {
            return refused.find(c) != std::u32string::npos || !IsNumberChar(c, timeEntry);
        });
    } else if (excluded && *excluded) {
        const std::u32string refused = plat::utf8_to_utf32(excluded);
        std::string listed;
        for (char32_t c : refused) {
            if (!listed.empty()) listed += ' ';
            listed += plat::utf32_to_utf8(std::u32string(1, c));
        }
        const int noteHeight = utils::GetFontHeight(res.fontText) + 4;
        refusedText.Create({}, this, &res.fontText, res.colTextError, background, 8,
                           st.cy + sh.cy + 11 + lineHeight + 3, w, noteHeight, plat::SS_LEFT, false);
        refusedText.SetText(k2200::format("%s %s", k2200::texts::Messages.InvalidName.c_str(), listed.c_str()));
        edit.SetCharFilter([this, refused](char32_t c) {
            const bool out = refused.find(c) != std::u32string::npos;
            if (out) ShowRefused();
            return out;
        });
    }
    edit.SetWindowText(text);
    const size_t length = edit.Length();
    if (initialCaret < 0 || static_cast<size_t>(initialCaret) > length)
        edit.SelectAll();
    else
        edit.SetSel(static_cast<size_t>(initialCaret), static_cast<size_t>(initialCaret));
    edit.SetFocus();

    const bool numeric = IsNumericMode(mode);
    const bool timeEntry = mode == 2;
    if (HardwareKeyMode) {
        KeyPanel::Global().SetupTextEntry(excluded, true, !numeric, !numeric, timeEntry);
    } else if (numeric) {
        GetShownBtnPanel().SetNumericKeypad(false, timeEntry);
    } else {
        GetShownBtnPanel().SetAlphaKeypad(false, excluded ? excluded : "", false, true);
    }
    ShowOnScreenKeyboard(numeric, true, timeEntry);
    return false;
}

void CTextEditDlg::ShowRefused() {
    if (refusedShown) return;
    refusedShown = true;
    const plat::Rect r = GetWindowRect();
    const plat::Rect note = refusedText.GetWindowRect();
    MoveWindow({r.left, r.top, r.right, r.bottom + note.Height() + 3});
    refusedText.ShowWindow(true);
}

void CTextEditDlg::OnOK() {
    text = trimmed(edit.GetWindowText());
    if (IsNumericMode(mode)) std::replace(text.begin(), text.end(), ',', '.');
    MyDialog::OnOK();
    HideOnScreenKeyboard();
}

void CTextEditDlg::OnGotFocus() { edit.SetFocus(); }

bool CTextEditDlg::PreTranslateMessage(plat::Msg& msg) {
    if (msg.message == plat::WM_KEYDOWN || msg.message == plat::WM_SYSKEYDOWN) {
        const int vk = static_cast<int>(msg.wParam);
        if (vk >= 124 && vk <= 135) return false;
        if (vk == plat::VK_TAB) return true;
    }
    return MyDialog::PreTranslateMessage(msg);
}
