#include "ui/dialogs/SelectDialogs.h"


#include <algorithm>

#include "core/texts/BearingSettingsDlgSection.h"
#include "core/texts/ButtonsSection.h"
#include "core/texts/CheckedFormat.h"
#include "core/texts/CommonSection.h"
#include "core/texts/DlgFindSection.h"
#include "platform/gui/Dc.h"
#include "settings/instrument/BearingDatabaseSource.h"
#include "system/text/TextLines.h"
#include "ui/dialogs/MsgDlg.h"
#include "ui/keys/KeyPanel.h"
#include "ui/keys/OnScreenKeyboard.h"
#include "ui/lists/ListLook.h"
#include "ui/text/TextExtent.h"
#include "ui/text/UnitTexts.h"
#include "ui/text/ValueTexts.h"
#include "ui/widgets/GuiResources.h"
#include "ui/widgets/ScreenLayout.h"
#include "ui/widgets/SoftButtons.h"

namespace {

plat::Size select_wrapped(const plat::Font& font, std::string& text, int maxWidth) {
    plat::Size size{};
    if (!text.empty()) utils::WrapTextFont(&size, font, text, std::max(1, maxWidth), false);
    return size;
}

bool is_key_down_message(std::uint32_t message) {
    return message == plat::WM_KEYDOWN || message == plat::WM_SYSKEYDOWN;
}

// A key switched off in the key model of the mode is not handled.
bool key_disabled(int vk) {
    if (HardwareKeyMode) return !KeyPanel::Global().IsKeyEnabled(vk);
    return false;
}

} // namespace

const std::string& ManualEntryText() { return k2200::texts::Common.ManualEntry; }

// ---------------------------------------------------------------------------

DlgSelect::DlgSelect(std::string t) : title(std::move(t)) {}

DlgSelect::~DlgSelect() = default;

bool DlgSelect::OnInitDialog() {
    Prepare();
    MyDialog::OnInitDialog();
    const GuiResources& res = GuiResources::Global();
    framePen = &res.penLook2Frame;
    const plat::Rect area = ScreenMetrics::Global().workArea;
    const int h = utils::GetFontHeight(res.fontText);
    const int w = area.Width() * 3 / 4;
    const int ht = fullHeight ? (area.bottom - area.top) * 3 / 4 : area.bottom - h / 4 - area.top - 3 * h;
    // Laid out at the final width first; the height follows the content.
    MoveWindow({area.left, area.top, area.left + w, area.top + ht});

    std::string wrappedTitle = title;
    const plat::Size titleSize = select_wrapped(res.fontDialogBold, wrappedTitle, w - 16);
    titleText.Create(wrappedTitle, this, &res.fontDialogBold, res.lookColor[3], &res.brLook[34], 8, 8, w - 16,
                     titleSize.cy, plat::SS_LEFT, true);
    // Whole rows only: a value cut at the list's bottom cannot be read.
    const int listTop = titleSize.cy + 11;
    const int listBottom = listTop + listlook::WholeRowsHeight(ht - 8 - listTop);
    list.Create(8, w - 8, listTop, listBottom, 8, w - 8, listTop, listBottom, this, this, 1);
    list.SetLabelFonts(&res.fontText, &res.fontTextBold);
    FillList();
    list.RecalcLayout(false);
    list.ShowWindow(true);
    if (selected >= 0 && static_cast<unsigned>(selected) < list.GetCount()) list.SelectCell(selected, true);
    busy.reset();

    if (fullHeight) {
        const int x = area.left + area.Width() / 2 - w / 2;
        MoveWindow({x, area.top + 3 * h, x + w, area.top + 3 * h + ht});
    } else {
        const int width = std::max(list.GetRight(), 8 + titleSize.cx) + 8;
        const int height = list.GetBottom() + 8;
        const int x = area.left + area.Width() / 2 - width / 2;
        const int top = area.top + 3 * h;
        const int y = top + (area.bottom - top) / 2 - height / 2;
        MoveWindow({x, y, x + width, y + height});
    }

    if (HardwareKeyMode) {
        EnablePlainKeys({KeyPanel::kEnter, KeyPanel::kEsc, KeyPanel::kHome, KeyPanel::kUp, KeyPanel::kDown});
    } else {
        DialogBtnPanel.SetDialogButtons(false, false, true, true);
    }
    return true;
}

bool DlgSelect::PreTranslateMessage(plat::Msg& msg) {
    if (msg.message == kSelectNotifyMessage && msg.hwnd == GetHandle()) {
        if (msg.wParam == 1 || msg.wParam == 4) {
            OnOK();
            EndModalLoop(kConfirmed);
        }
        return true;
    }
    if (is_key_down_message(msg.message)) {
        const int vk = static_cast<int>(msg.wParam);
        if (IsUsbChannelKey(vk)) return plat::Window::PreTranslateMessage(msg);
        if (key_disabled(vk)) return true;
        if (vk == plat::VK_UP) {
            list.MoveUp();
            return true;
        }
        if (vk == plat::VK_DOWN) {
            list.MoveDown();
            return true;
        }
    }
    return MyDialog::PreTranslateMessage(msg);
}

// ---------------------------------------------------------------------------

std::string SpeedToStr::operator()(const double& hz) const {
    return inSpeedUnit ? ui::SpeedToText(hz, digits, true) : ui::FrequencyToText(hz, digits, true);
}

utils::ServiceSlot<SpeedSpectrumMaker>& speed_spectrum_maker() {
    static utils::ServiceSlot<SpeedSpectrumMaker> slot;
    return slot;
}

DlgSelectSpeed::DlgSelectSpeed(std::vector<double> candidates, int digits, bool inSpeedUnit, std::string title,
                               const void* spectrumData)
    : DlgSelectValue<int>(std::move(title), 0, static_cast<int>(candidates.size()) - 1,
                          [c = candidates, f = SpeedToStr{digits, inSpeedUnit}](const int& i) {
                              return f(c[static_cast<size_t>(i)]);
                          },
                          true),
      spectrumData_(spectrumData) {
    fullHeight = true;
}

DlgSelectSpeed::~DlgSelectSpeed() = default;

bool DlgSelectSpeed::OnInitDialog() {
    DlgSelect::OnInitDialog();
    const plat::Rect client = GetClientRect();
    spectrumRect_ = {list.GetRight() + 3, list.GetTop(), client.right - 8, client.bottom - 8};
    if (const auto maker = speed_spectrum_maker().Get(); maker && *maker) {
        spectrum_ = (*maker)(spectrumData_);
        if (spectrum_ && !spectrum_->Create(this, spectrumRect_)) spectrum_.reset();
    }
    return true;
}

void DlgSelectSpeed::OnPaint(plat::Dc& dc) {
    DlgSelect::OnPaint(dc);
    // Until the graph layer supplies the spectrum its place is an empty frame.
    if (!spectrum_ && spectrumRect_.Width() > 0 && spectrumRect_.Height() > 0)
        dc.FrameRect(spectrumRect_, GuiResources::Global().lookColor[0]);
}

// ---------------------------------------------------------------------------

DlgFind::DlgFind() : title(k2200::texts::Buttons.Find) {}

DlgFind::~DlgFind() { HideOnScreenKeyboard(); }

bool DlgFind::OnInitDialog() {
    Prepare();
    MyDialog::OnInitDialog();
    const GuiResources& res = GuiResources::Global();
    framePen = &res.penLook2Frame;
    const plat::Rect area = ScreenMetrics::Global().workArea;
    const int w = area.Width() * 3 / 4;
    const int ht = (area.bottom - area.top) / 2;
    const int x = area.left + area.Width() / 2 - w / 2;
    MoveWindow({x, area.top, x + w, area.top + ht});
    const int inner = w - 16;

    std::string wrappedTitle = title;
    const plat::Size titleSize = select_wrapped(res.fontDialogBold, wrappedTitle, inner);
    titleText.Create(wrappedTitle, this, &res.fontDialogBold, res.lookColor[3], &res.brLook[34], 8, 8, inner,
                     titleSize.cy, plat::SS_LEFT, true);
    const int noticeLeft = 8 + titleSize.cx + 9;
    notFoundText.Create(k2200::texts::DlgFind.ItemNotExists, this, &res.fontSmall, res.lookColor[27], &res.brLook[34],
                        noticeLeft, 8, std::max(0, inner + 8 - noticeLeft), titleSize.cy, plat::SS_RIGHT, true);
    const int lineHeight = utils::GetFontHeight(res.fontText);
    search.Create(this, &res.fontText, res.lookColor[0], &res.brLook[37], &res.brLook[37], 0, 0, 8,
                  titleSize.cy + 8, inner, lineHeight, false, true);
    search.SetId(kSearchId);
    const int listTop = titleSize.cy + lineHeight + 16;
    list.Create(8, inner + 8, listTop, ht - 8, 8, inner + 8, listTop, ht - 8, this, this, 1);
    list.SetLabelFonts(&res.fontText, &res.fontTextBold);
    FillList();
    list.RecalcLayout(false);
    list.ShowWindow(true);
    found = true;
    SelectInitial();
    notFoundText.ShowWindow(false);
    search.SetWindowText({});
    busy.reset();

    if (HardwareKeyMode) {
        KeyPanel::Global().SetupTextEntry(nullptr, false, true, false, false);
        EnablePlainKeys({KeyPanel::kEnter, KeyPanel::kEsc, KeyPanel::kUp, KeyPanel::kDown, KeyPanel::kLeft,
                         KeyPanel::kRight});
    } else {
        GetShownBtnPanel().SetAlphaKeypad(false, "", false, true);
    }
    ShowOnScreenKeyboard(false, true);
    // The focus goes on to the search line once the dialog is shown.
    return true;
}

void DlgFind::OnGotFocus() { search.SetFocus(); }

bool DlgFind::OnCommand(plat::WParam wp, plat::LParam lp) {
    if ((wp & 0xFFFF) == kSearchId && (wp >> 16) == plat::EN_UPDATE) {
        OnSearchChanged();
        return true;
    }
    return MyDialog::OnCommand(wp, lp);
}

void DlgFind::OnSearchChanged() {
    const std::string text = search.GetWindowText();
    found = text.empty() || list.SelectCellByPrefix(text);
    notFoundText.ShowWindow(!found);
}

void DlgFind::ClearSearchAndMove(bool down) {
    search.SetWindowText({});
    // Setting the text may not come back as a change notice.
    OnSearchChanged();
    if (down)
        list.MoveDown();
    else
        list.MoveUp();
}

plat::LResult DlgFind::WindowProc(std::uint32_t msg, plat::WParam wp, plat::LParam lp) {
    if (msg == kListNotifyMessage && static_cast<int>(lp) == list.GetId()) {
        if (wp == 1) {
            result = list.GetCurCellText();
            EndModalLoop(kConfirmed);
        }
        return 0;
    }
    return MyDialog::WindowProc(msg, wp, lp);
}

bool DlgFind::PreTranslateMessage(plat::Msg& msg) {
    if (!is_key_down_message(msg.message)) return MyDialog::PreTranslateMessage(msg);
    const int vk = static_cast<int>(msg.wParam);
    if (IsUsbChannelKey(vk)) return plat::Window::PreTranslateMessage(msg);
    if (key_disabled(vk)) return true;
    if (vk == plat::VK_RETURN) {
        if (!found) {
            notFoundText.ShowWindow(true);
            MsgBox(k2200::texts::DlgFind.ItemNotExists, {});
            return true;
        }
        result = list.GetCurCellText();
        return MyDialog::PreTranslateMessage(msg);
    }
    if (!HardwareKeyMode && GetShownPage() != 1) return MyDialog::PreTranslateMessage(msg);
    if (vk == plat::VK_UP || vk == plat::VK_DOWN) {
        ClearSearchAndMove(vk == plat::VK_DOWN);
        return true;
    }
    return MyDialog::PreTranslateMessage(msg);
}

// ---------------------------------------------------------------------------

DlgFindBear::DlgFindBear(const k2200::BearingRecord& bearing) : bearing_(bearing) {
    title = k2200::texts::BearingSettingsDlg.BearingDesignation;
}

void DlgFindBear::Prepare() {
    busy = std::make_unique<NotifyWndScope>(k2200::texts::BearingSettingsDlg.Reading, false, true, 0, 100);
}

void DlgFindBear::FillList() {
    database_ = bearing_database_source().Get();
    if (!database_) return;
    const int status = database_->ErrorCode();
    if (status == 0) {
        for (const std::string& name : database_->Names()) list.AddTextItem(name, 0, true);
        return;
    }
    busy.reset();
    MsgBox(k2200::FormatChecked("%s (%d)", "%s (%d)", k2200::texts::BearingSettingsDlg.Error, status),
           database_->ErrorText(status));
}

void DlgFindBear::SelectInitial() {
    if (!bearing_.name.empty()) list.SelectCellByPrefix(bearing_.name);
}

int DlgFindBear::GetBearing(k2200::BearingRecord& out) const {
    if (!database_) return -1;
    const k2200::BearingRecord* record = database_->ErrorCode() == 0 ? database_->FindByName(result) : nullptr;
    const bool ok = record && !record->name.empty();
    out = ok ? *record : k2200::BearingRecord();
    return ok ? 0 : 2;
}

// ---------------------------------------------------------------------------

void DlgFindFromSelect::FillList() {
    for (unsigned i = 0; i < source_.GetCount(); ++i) list.AddTextItem(source_.GetCellText(i), 0, true);
}

void DlgFindFromSelect::SelectInitial() {
    const std::string current = source_.GetCurCellText();
    if (!current.empty()) list.SelectCellByPrefix(current);
}
