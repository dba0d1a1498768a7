/*
 * Answers the test screens' questions and messages with modal dialogs, and holds one notice window
 * open between BeginNotice and EndNotice.
 */
#include "ui/dialogs/MsgDlg.h"
#include "ui/dialogs/NotifyWnd.h"
#include "ui/dialogs/TextEditDlg.h"
#include "modules/calibration/TestScreenHost.h"

namespace calibration {

struct DialogTestPrompts::Notice {
    explicit Notice(const std::string& text) : scope(text, false, false, 0, 100) {}
    NotifyWndScope scope;
};

// Constructor and destructor are defined here, where Notice is complete, as destroying notice_
// requires.
DialogTestPrompts::DialogTestPrompts() = default;
DialogTestPrompts::~DialogTestPrompts() = default;

void DialogTestPrompts::Message(const std::string& caption) { MsgBox(caption, std::string()); }

void DialogTestPrompts::Lines(const std::string& caption, const std::vector<std::string>& lines) {
    MsgBoxLines(caption, lines);
}

bool DialogTestPrompts::YesNo(const std::string& caption, const std::string& text) {
    return AskYesNo(caption, text) == msgbits::kYes;
}

bool DialogTestPrompts::OkCancel(const std::string& caption) {
    CMsgDlg box(caption, msgbits::kOk | msgbits::kCancel, 0, std::string());
    // Any result other than OK counts as a refusal.
    return box.DoModal() == msgbits::kOk;
}

bool DialogTestPrompts::EditNumber(const std::string& title, std::string& text, int maxLength) {
    CTextEditDlg dlg(title, text, maxLength, nullptr, 1, std::string());
    // The caller's text is replaced only on acceptance; whether it is a number is not checked
    // here.
    if (dlg.DoModal() != 1) return false;
    text = dlg.GetText();
    return true;
}

// A notice still held is destroyed only after the new one has been built.
void DialogTestPrompts::BeginNotice(const std::string& text) { notice_ = std::make_unique<Notice>(text); }

void DialogTestPrompts::EndNotice() { notice_.reset(); }

} // namespace calibration
