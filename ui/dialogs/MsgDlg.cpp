#include "ui/dialogs/MsgDlg.h"
#include "ui/dialogs/TextEditDlg.h"

#include <algorithm>

#include "core/log/Logger.h"
#include "core/texts/ButtonsSection.h"
#include "core/texts/CheckedFormat.h"
#include "core/texts/CommonSection.h"
#include "core/texts/MessagesSection.h"
#include "platform/gui/Desktop.h"
#include "system/utils/FilesAndPaths.h"
#include "system/utils/SystemHelpers.h"
#include "ui/dialogs/BlockingWnd.h"
#include "ui/dialogs/NotifyWnd.h"
#include "ui/keys/KeyPanel.h"
#include "ui/text/MessageTexts.h"
#include "ui/text/TextExtent.h"
#include "ui/utils/WindowHelpers.h"
#include "ui/widgets/GuiResources.h"
#include "ui/widgets/MyButton.h"
#include "ui/widgets/ScreenLayout.h"
#include "ui/widgets/SoftButtons.h"

namespace {

// Boxes answer themselves (a program without a user).
bool safe_answers = false;
// A question (a box of more than one answer) waits for a key instead.
bool questions_wait = false;

using k2200::texts::Buttons;
using k2200::texts::Messages;

enum class Icon { None, Confirm, Cancel };

// One answer: its bit, its caption, the instrument key (index 0-4 = F2-F6)
// and the soft button it takes. Rows of one key are applied in this order,
// so the last answer of a key in the mask wins it.
struct Answer {
    int bit;
    const std::string* caption; // null: a custom caption of the box
    int hwKey;
    int softButton;
    Icon icon;
};

const Answer kAnswers[] = {
    {msgbits::kOk, &Buttons.Ok, 0, 12, Icon::Confirm},
    {msgbits::kContinue, &Buttons.Continue, 0, 12, Icon::Confirm},
    {msgbits::kYes, &Buttons.Yes, 0, 12, Icon::Confirm},
    {msgbits::kRunMeas, &Buttons.RunMeas, 0, 12, Icon::Confirm},
    {msgbits::kSkip, &Buttons.Skip, 0, 12, Icon::None},
    {msgbits::kExportAll, &Messages.ExportAllBtn, 0, 12, Icon::None},
    {msgbits::kMeasureEmpty, &Messages.MeasureEmptyBtn, 0, 12, Icon::None},
    {msgbits::kCancel, &Buttons.Cancel, 1, 2, Icon::Cancel},
    {msgbits::kNo, &Buttons.No, 1, 2, Icon::Cancel},
    {msgbits::kBack, &Buttons.Back, 1, 2, Icon::Cancel},
    {msgbits::kStopMeas, &Buttons.StopMeas, 1, 2, Icon::Cancel},
    {msgbits::kMeasureAll, &Messages.MeasureAllBtn, 1, 2, Icon::None},
    {msgbits::kAlwaysContinue, &Buttons.AlwaysContinue, 2, 11, Icon::None},
    {msgbits::kStandBy, &Buttons.StandBy, 2, 11, Icon::None},
    {msgbits::kRewrite, nullptr, 2, 11, Icon::None},
    {msgbits::kExportOne, &Messages.ExportOneBtn, 2, 11, Icon::None},
    {msgbits::kCustom80000, nullptr, 2, 11, Icon::None},
    {msgbits::kCancelOnF2, &Buttons.Cancel, 2, 3, Icon::None},
    {msgbits::kRename, &Buttons.Rename, 3, 10, Icon::None},
    {msgbits::kCustom40000, nullptr, 3, 10, Icon::None},
    {msgbits::kCustom100000, nullptr, 4, 12, Icon::None},
};

const ui::ButtonIcon* icon_of(Icon icon) {
    switch (icon) {
    case Icon::Confirm: return &BtnIconStart;
    case Icon::Cancel: return &BtnIconStop;
    default: return nullptr;
    }
}

plat::Size wrapped(const plat::Font& font, std::string& text, int maxWidth) {
    plat::Size size{};
    if (!text.empty()) utils::WrapTextFont(&size, font, text, maxWidth, false);
    return size;
}

// The soft buttons that send Escape and Left.
constexpr int kEscapeButton = 2;
constexpr int kLeftButton = 11;

bool is_usb_channel_key(int vk) { return vk >= 124 && vk <= 135; }

} // namespace

CMsgDlg::CMsgDlg() = default;

CMsgDlg::CMsgDlg(const std::string& caption, int buttons, int top, const std::string& text) {
    Setup(caption, buttons, top, text);
}

void CMsgDlg::Setup(const std::string& caption, int buttons, int top, const std::string& text) {
    caption_ = caption;
    buttons_ = buttons;
    top_ = top;
    text_ = text;
}

void CMsgDlg::SetText(const std::vector<std::string>& lines) {
    if (lines.empty()) return;
    std::string joined;
    for (size_t i = 0; i < lines.size(); ++i) {
        if (i) joined += '\n';
        joined += lines[i];
    }
    text_ = joined;
}

void CMsgDlg::UpdateText(const std::string& text) {
    text_ = text;
    if (textStatic_.IsCreated()) textStatic_.SetText(text_);
}

std::string CMsgDlg::FormatCountdown() const {
    return k2200::FormatChecked("%d %s", "%d %s", countdown_, k2200::texts::Common.SecondShortcut);
}

bool CMsgDlg::BindKey(int vk, int bit) {
    if (!(buttons_ & bit)) return false;
    keyBits_[vk] = bit;
    return true;
}

bool CMsgDlg::AddHwKey(int index, const std::string* caption, int bit, const ui::ButtonIcon* icon) {
    if (!BindKey(KeyPanel::kKeyCodes[static_cast<size_t>(index)], bit)) return false;
    KeyPanel::Global().SetKey(index, caption, 1, icon, &keyCommand_);
    return true;
}

bool CMsgDlg::AddSoftButton(int button, const ui::ButtonIcon* icon, const std::string* caption, int bit) {
    if (!BindKey(BtnPanel::kButtonKeys[static_cast<size_t>(button)], bit)) return false;
    DialogBtnPanel.SetButton(button, icon, caption, 1, 0);
    return true;
}

bool CMsgDlg::OnInitDialog() {
    MyDialog::OnInitDialog();
    if (buttons_ == 0) buttons_ = msgbits::kOk;
    auto captionOf = [this](const Answer& a) -> const std::string* {
        if (a.caption) return a.caption;
        switch (a.bit) {
        case msgbits::kRewrite: return customCaption1000 ? customCaption1000 : &Buttons.Rewrite;
        case msgbits::kCustom40000: return customCaption40000;
        case msgbits::kCustom80000: return customCaption80000;
        default: return customCaption100000;
        }
    };
    const int cancel = CancelAnswer();
    if (HardwareKeyMode) {
        KeyPanel& keys = KeyPanel::Global();
        for (const Answer& a : kAnswers)
            if (buttons_ & a.bit) AddHwKey(a.hwKey, captionOf(a), a.bit, nullptr);
        auto bitOf = [this](int vk) {
            const auto it = keyBits_.find(vk);
            return it == keyBits_.end() ? 0 : it->second;
        };
        if (keys.IsKeyIndexEnabled(0) && (bitOf(113) & buttons_)) AddHwKey(KeyPanel::kEnter, nullptr, bitOf(113), nullptr);
        // Escape is F3's answer, or the Cancel the question offers.
        if (cancel)
            AddHwKey(KeyPanel::kEsc, nullptr, cancel, nullptr);
        else if (keys.IsKeyIndexEnabled(1) && (bitOf(114) & buttons_))
            AddHwKey(KeyPanel::kEsc, nullptr, bitOf(114), nullptr);
        // A box with a single answer closes on Escape too.
        if (!keys.IsKeyIndexEnabled(KeyPanel::kEsc) && keys.IsKeyIndexEnabled(KeyPanel::kEnter))
            AddHwKey(KeyPanel::kEsc, nullptr, bitOf(13), nullptr);
        if (keys.IsKeyIndexEnabled(KeyPanel::kEsc) && (bitOf(27) & buttons_))
            AddHwKey(KeyPanel::kHome, nullptr, bitOf(27), nullptr);
    } else {
        DialogBtnPanel.Reset(1);
        // The Escape button gives the Cancel a question offers; the answer it
        // would have carried (No of "Save data?") goes to Left, as in AskYesNoCancel.
        for (const Answer& a : kAnswers) {
            if (!(buttons_ & a.bit)) continue;
            int button = a.softButton;
            Icon icon = a.icon;
            if (cancel && a.bit == cancel) {
                button = kEscapeButton;
                icon = Icon::Cancel;
            } else if (cancel && button == kEscapeButton) {
                button = kLeftButton;
                icon = Icon::None;
            }
            AddSoftButton(button, icon_of(icon), captionOf(a), a.bit);
        }
        // The F2 key keeps the answer of the Cancel it carried.
        if (cancel == msgbits::kCancelOnF2 && !keyBits_.count(BtnPanel::kButtonKeys[3])) BindKey(BtnPanel::kButtonKeys[3], cancel);
    }

    // Size from the measured texts, within the content area.
    const GuiResources& res = GuiResources::Global();
    const plat::Rect area = ScreenMetrics::Global().workArea;
    const int areaWidth = area.Width();
    const int maxWidth = std::max(1, areaWidth - 40);
    std::string caption = caption_, text = text_, countdownLine = countdown_ > 0 ? FormatCountdown() : std::string();
    plat::Size sCaption = wrapped(res.fontDialogBold, caption, maxWidth);
    plat::Size sText = wrapped(res.fontText, text, maxWidth);
    plat::Size sCountdown = wrapped(res.fontText, countdownLine, maxWidth);
    sCaption.cx += 5;
    sText.cx += 3;
    if (countdown_ > 0) sCountdown.cx += 3;
    const int width = std::min(areaWidth, std::max({sCaption.cx, sText.cx, sCountdown.cx}) + 16);
    const int height = sCaption.cy + (sText.cy < 1 ? 19 : sText.cy + 22) + (sCountdown.cy < 1 ? 0 : sCountdown.cy + 3);
    const int x = area.left + areaWidth / 2 - width / 2;
    const int y = top_ != 0 ? top_ : area.top + (area.bottom - area.top) / 2 - height / 2;
    MoveWindow({x, y, x + width, y + height});

    const plat::Color colour = res.lookColor[3];
    const plat::Brush* background = &res.brLook[34];
    titleStatic_.Create(caption, this, &res.fontDialogBold, colour, background, 8, 8, width - 16, sCaption.cy,
                        plat::SS_LEFT, true);
    textStatic_.Create(text, this, &res.fontText, colour, background, 8, sCaption.cy + 11, width - 16, sText.cy,
                       static_cast<std::uint32_t>(textStyle_), true);
    countdownStatic_.Create(countdownLine, this, &res.fontText, colour, background, 8,
                            sCaption.cy + (sText.cy < 1 ? 11 : sText.cy + 14), width - 16, sCountdown.cy,
                            plat::SS_CENTER, true);
    if (countdown_ > 0) SetTimer(kCountdownTimer, 1000);
    if (safe_answers && !(questions_wait && WaitsForKeyList()))
        SetTimer(kSafeAnswerTimer, 0);
    else
        k2200::app_log().Logf(0, "Message box \"%s\" waits for an answer", caption_.c_str());
    return true;
}

void CMsgDlg::SetSafeAnswers(bool on) { safe_answers = on; }

void CMsgDlg::SetQuestionsWaitForKeys(bool on) { questions_wait = on; }

bool CMsgDlg::WaitsForKeyList() const { return (buttons_ & (buttons_ - 1)) != 0; }

int CMsgDlg::CancelAnswer() const {
    if (buttons_ & msgbits::kCancel) return msgbits::kCancel;
    return buttons_ & msgbits::kCancelOnF2;
}

int CMsgDlg::SafeAnswer() const {
    for (int bit : {msgbits::kOk, msgbits::kNo, msgbits::kCancel, msgbits::kBack, msgbits::kSkip})
        if (buttons_ & bit) return bit;
    // Otherwise the lowest answer the box offers.
    return buttons_ & -buttons_;
}

void CMsgDlg::OnTimer(std::uintptr_t id) {
    if (id == kSafeAnswerTimer) {
        KillTimer(kSafeAnswerTimer);
        const int answer = SafeAnswer();
        k2200::app_log().Logf(0, "Message box \"%s\" answered 0x%x without a user", caption_.c_str(),
                              static_cast<unsigned>(answer));
        EndModalLoop(answer);
        return;
    }
    if (id != kCountdownTimer || countdown_ <= 0) return;
    --countdown_;
    countdownStatic_.SetWindowText(FormatCountdown());
    if (countdown_ == 0) {
        KillTimer(kCountdownTimer);
        EndModalLoop(msgbits::kTimedOut);
    }
}

bool CMsgDlg::PreTranslateMessage(plat::Msg& msg) {
    const bool keyDown = msg.message == plat::WM_KEYDOWN || msg.message == plat::WM_SYSKEYDOWN;
    const int vk = static_cast<int>(msg.wParam);
    if (!keyDown || is_usb_channel_key(vk)) return plat::Window::PreTranslateMessage(msg);
    if (plat::Window* main = utils::GetMainWindow()) main->PostMessage(kKeyPressedMessage, 0, 0);
    if (const auto it = keyBits_.find(vk); it != keyBits_.end()) EndModalLoop(it->second);
    return true;
}

// ---- the common boxes ----

namespace {

int run_box(const std::string& caption, int buttons, int top, const std::string& text, int style = 0) {
    CMsgDlg box(caption, buttons, top, text);
    box.SetTextStyle(style);
    return box.DoModal();
}

void show_error(const std::string& text) { run_box(Messages.Error, msgbits::kOk, 0, text); }

using LimitMessage = void (*)(std::string&, const std::string&, const std::string&, const std::string&);

void show_limit(LimitMessage format, const std::string& name, const std::string& value, const std::string& limit) {
    std::string text;
    format(text, name, value, limit);
    show_error(text);
}

} // namespace

void MsgBox(const std::string& caption, const std::string& text, int top) { run_box(caption, msgbits::kOk, top, text); }

void MsgBoxLines(const std::string& caption, const std::vector<std::string>& lines, int top) {
    CMsgDlg box(caption, msgbits::kOk, top, {});
    box.SetText(lines);
    box.DoModal();
}

bool AskDelete(const std::string& name) {
    const std::string title = k2200::FormatText(k2200::texts::Common, k2200::texts::Common.DeleteQuestion, name);
    return run_box(title, msgbits::kYes | msgbits::kNo, 0, {}) == msgbits::kYes;
}

int AskYesNo(const std::string& caption, const std::string& text, int top) {
    return run_box(caption, msgbits::kYes | msgbits::kNo, top, text);
}

int AskYesNoCancel(const std::string& caption, const std::string& text, int top) {
    CMsgDlg box(caption, msgbits::kYes | msgbits::kCancel | msgbits::kCustom80000, top, text);
    box.customCaption80000 = &Buttons.No;
    return box.DoModal();
}

void ShowLastError(const std::string& caption) { run_box(caption, msgbits::kOk, 0, utils::GetLastErrorText()); }

// The value itself is not shown.
void ShowInvalidValue(const std::string& name, const std::string& value) {
    std::string text;
    ui::FormatInvalidValueMessage(text, name, value);
    show_error(text);
}

void ShowMustBeGreater(const std::string& name, const std::string& value, const std::string& limit) {
    show_limit(ui::FormatMustBeGreaterMessage, name, value, limit);
}
void ShowMustBeGreaterOrEq(const std::string& name, const std::string& value, const std::string& limit) {
    show_limit(ui::FormatMustBeGreaterOrEqMessage, name, value, limit);
}
void ShowMustBeLess(const std::string& name, const std::string& value, const std::string& limit) {
    show_limit(ui::FormatMustBeLessMessage, name, value, limit);
}
void ShowMustBeLessOrEq(const std::string& name, const std::string& value, const std::string& limit) {
    show_limit(ui::FormatMustBeLessOrEqMessage, name, value, limit);
}

// ---- the utility layer's prompt ----

DialogUserPrompt::DialogUserPrompt() = default;

DialogUserPrompt::~DialogUserPrompt() = default;

void DialogUserPrompt::ShowMessage(const std::string& caption, const std::string& text) {
    run_box(caption, msgbits::kOk, 0, text, 1);
}

bool DialogUserPrompt::RetryDataDisc(int pass) {
    BlockingWnd box(Messages.DisconnectUsbCable, pass > 1 ? msgbits::kCancel : 0);
    return box.DoModal() != msgbits::kCancel;
}

bool DialogUserPrompt::EditText(const std::string& title, std::string& text, int maxLength,
                                const std::string& refused, const std::string& hint) {
    if (textEntry_) return textEntry_(title, text, maxLength, refused, hint);
    CTextEditDlg dialog(title, text, maxLength, refused.empty() ? nullptr : refused.c_str(), 0, hint);
    if (dialog.DoModal() != MyDialog::kConfirmed) return false;
    text = dialog.GetText();
    return true;
}

bool DialogUserPrompt::AskYesNo(const std::string& question) {
    return run_box(question, msgbits::kYes | msgbits::kNo, 0, {}) == msgbits::kYes;
}

int DialogUserPrompt::AskButtons(const std::string& caption, const std::string& text, int buttons) {
    return run_box(caption, buttons, 0, text);
}

void DialogUserPrompt::BeginBusy(const std::string& text) {
    busy_.push_back(std::make_unique<NotifyWndScope>(text, false, false, 0, 100));
}

void DialogUserPrompt::EndBusy() {
    if (!busy_.empty()) busy_.pop_back();
}
