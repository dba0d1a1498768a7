#pragma once
// The instrument-style message box: a title, a message, an optional countdown
// line and up to five answers on the soft buttons (or on F2-F6 of the
// instrument keys). The caller chooses the answers by bits and gets back the
// bit of the answer taken; the bits are shared vocabulary across the program.
// Around it the free functions of the common cases, and the prompt through
// which the utility layer asks the user.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "system/utils/UserPrompt.h"
#include "ui/dialogs/MyDialog.h"
#include "ui/keys/Ftion.h"
#include "ui/widgets/MyStaticDisplay.h"

namespace ui {
class ButtonIcon;
}
class NotifyWndScope;

namespace msgbits {
constexpr int kCancel = 0x1;
constexpr int kBack = 0x2;
constexpr int kNo = 0x4;
constexpr int kYes = 0x8;
constexpr int kContinue = 0x10;
constexpr int kOk = 0x20;
constexpr int kRunMeas = 0x80;
constexpr int kStopMeas = 0x100;
constexpr int kAlwaysContinue = 0x200;
constexpr int kStandBy = 0x400;
constexpr int kSkip = 0x800;
constexpr int kRewrite = 0x1000;
constexpr int kRename = 0x2000;
constexpr int kMeasureAll = 0x4000;
constexpr int kMeasureEmpty = 0x8000;
constexpr int kExportAll = 0x10000;
constexpr int kExportOne = 0x20000;
constexpr int kCustom40000 = 0x40000;
constexpr int kCustom80000 = 0x80000;
constexpr int kCustom100000 = 0x100000;
constexpr int kCancelOnF2 = 0x200000;
// The countdown ran out.
constexpr int kTimedOut = 0x400000;
} // namespace msgbits

class CMsgDlg : public MyDialog {
public:
    static constexpr std::uintptr_t kCountdownTimer = 5;
    static constexpr std::uintptr_t kSafeAnswerTimer = 6;
    // Without a user (the program runs headless): every box takes its safe
    // answer at once (OK, else No, else Cancel, else Back, else Skip) and logs it.
    static void SetSafeAnswers(bool on);
    // While on, a question (WaitsForKeyList) leaves its answer to the keys (a
    // key list still to be pressed); a notice still answers at once.
    static void SetQuestionsWaitForKeys(bool on);
    int SafeAnswer() const;
    // Posted to the main window on every key press in a box.
    static constexpr std::uint32_t kKeyPressedMessage = plat::WM_APP + 27;

    CMsgDlg();
    CMsgDlg(const std::string& caption, int buttons, int top, const std::string& text);
    void Setup(const std::string& caption, int buttons, int top, const std::string& text);
    // The lines joined by line feeds; an empty list keeps the text.
    void SetText(const std::vector<std::string>& lines);
    void SetTextStr(const std::string& text) { text_ = text; }
    // Replaces the text and shows it at once (boxes that refresh their message).
    void UpdateText(const std::string& text);
    void SetCountdown(int seconds) { countdown_ = seconds; }
    void SetTextStyle(int style) { textStyle_ = style; }
    bool BindKey(int vk, int bit);
    bool AddHwKey(int index, const std::string* caption, int bit, const ui::ButtonIcon* icon);
    bool AddSoftButton(int button, const ui::ButtonIcon* icon, const std::string* caption, int bit);
    std::string FormatCountdown() const;

    const std::string* customCaption1000 = nullptr;
    const std::string* customCaption40000 = nullptr;
    const std::string* customCaption80000 = nullptr;
    const std::string* customCaption100000 = nullptr;

    // For tests and derived windows.
    const std::map<int, int>& KeyBits() const { return keyBits_; }
    MyStaticDisplay& TitleStatic() { return titleStatic_; }
    MyStaticDisplay& TextStatic() { return textStatic_; }
    MyStaticDisplay& CountdownStatic() { return countdownStatic_; }
    int AnswerMask() const { return buttons_; }

    bool PreTranslateMessage(plat::Msg& msg) override;

protected:
    bool OnInitDialog() override;
    void OnTimer(std::uintptr_t id) override;
    // A box of more than one answer.
    virtual bool WaitsForKeyList() const;

private:
    void NoOp() {}
    // The Cancel the box offers (0x1, else 0x200000), 0 without one: Escape's answer.
    int CancelAnswer() const;

    int buttons_ = 0x20;
    int top_ = 0;
    int textStyle_ = 0;
    std::string caption_;
    std::string text_;
    MyStaticDisplay titleStatic_;
    MyStaticDisplay textStatic_;
    MyStaticDisplay countdownStatic_;
    std::map<int, int> keyBits_;
    int countdown_ = 0;
    FtionVoid<CMsgDlg> keyCommand_{this, &CMsgDlg::NoOp};
};

void MsgBox(const std::string& caption, const std::string& text, int top = 0);
void MsgBoxLines(const std::string& caption, const std::vector<std::string>& lines, int top = 0);
bool AskDelete(const std::string& name);
int AskYesNo(const std::string& caption, const std::string& text, int top = 0);
int AskYesNoCancel(const std::string& caption, const std::string& text, int top = 0);
void ShowLastError(const std::string& caption);
void ShowInvalidValue(const std::string& name, const std::string& value);
void ShowMustBeGreater(const std::string& name, const std::string& value, const std::string& limit);
void ShowMustBeGreaterOrEq(const std::string& name, const std::string& value, const std::string& limit);
void ShowMustBeLess(const std::string& name, const std::string& value, const std::string& limit);
void ShowMustBeLessOrEq(const std::string& name, const std::string& value, const std::string& limit);

// The utility layer's questions as message boxes; the shell installs it.
// Text entry runs the text entry dialog, or the function SetTextEntry installs.
class DialogUserPrompt : public utils::UserPrompt {
public:
    using TextEntry = bool (*)(const std::string& title, std::string& text, int maxLength, const std::string& refused,
                               const std::string& hint);
    DialogUserPrompt();
    ~DialogUserPrompt() override;
    void ShowMessage(const std::string& caption, const std::string& text) override;
    // The disconnect window (it closes itself when the disc is back); Cancel
    // from the third asking on.
    bool RetryDataDisc(int pass) override;
    bool EditText(const std::string& title, std::string& text, int maxLength, const std::string& refused,
                  const std::string& hint) override;
    // The question as the title of a yes/no box.
    bool AskYesNo(const std::string& question) override;
    int AskButtons(const std::string& caption, const std::string& text, int buttons) override;
    // Nested busy windows: the innermost one shows.
    void BeginBusy(const std::string& text) override;
    void EndBusy() override;
    void SetTextEntry(TextEntry entry) { textEntry_ = entry; }

private:
    TextEntry textEntry_ = nullptr;
    std::vector<std::unique_ptr<NotifyWndScope>> busy_;
};
