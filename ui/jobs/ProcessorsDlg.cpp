#include "ui/jobs/ProcessorsDlg.h"

#include <algorithm>

#include "core/files/Paths.h"
#include "core/texts/ButtonsSection.h"
#include "core/texts/CheckedFormat.h"
#include "core/texts/CommonSection.h"
#include "core/texts/MessagesSection.h"
#include "platform/gui/Desktop.h"
#include "system/threads/Processor.h"
#include "ui/dialogs/MsgDlg.h"
#include "ui/dialogs/TextEditDlg.h"
#include "ui/jobs/JobDialogLayout.h"
#include "ui/keys/KeyPanel.h"
#include "ui/text/TextExtent.h"
#include "ui/widgets/GuiResources.h"
#include "ui/widgets/MyButton.h"
#include "ui/widgets/ScreenLayout.h"
#include "ui/widgets/SoftButtons.h"

using k2200::texts::Buttons;
using k2200::texts::Common;
using k2200::texts::Messages;

namespace {

// Counts a box of the dialog open for its lifetime.
class BoxOpen {
public:
    explicit BoxOpen(int& count) : count_(count) { ++count_; }
    ~BoxOpen() { --count_; }
    BoxOpen(const BoxOpen&) = delete;
    BoxOpen& operator=(const BoxOpen&) = delete;

private:
    int& count_;
};

} // namespace

ProcessorsDlg::ProcessorsDlg() = default;

ProcessorsDlg::~ProcessorsDlg() {
    if (processor_) processor_->SetNotify({});
}

void ProcessorsDlg::SetProcessor(const std::string& title, Processor* job) {
    title_ = title;
    processor_ = job;
}

bool ProcessorsDlg::OnInitDialog() {
    MyDialog::OnInitDialog();
    SetUpJobDialog(*this, title_, titleStatic_, bar_);

    lastPercent_ = 101;
    SetTimer(kPollTimer, kPollMs);
    if (processor_) {
        plat::Desktop* desktop = plat::Desktop::Current();
        const plat::Handle self = GetHandle();
        processor_->SetNotify([desktop, self] { desktop->Post(self, kQuestionMessage); });
        processor_->Start();
    }
    return true;
}

void ProcessorsDlg::OnDestroy() {
    // Nobody answers once the dialog is gone.
    if (processor_) processor_->SetNotify({});
    MyDialog::OnDestroy();
}

void ProcessorsDlg::OnTimer(std::uintptr_t id) {
    if (id != kPollTimer) return MyDialog::OnTimer(id);
    if (boxesOpen_ > 0) return;
    if (!processor_ || !processor_->IsRunning()) {
        KillTimer(kPollTimer);
        EndModalIfRunning(0);
        return;
    }
    const int percent = processor_->GetPercent();
    if (percent == lastPercent_) return;
    lastPercent_ = percent;
    bar_.SetProgress(percent, std::to_string(percent) + "%");
}

plat::LResult ProcessorsDlg::WindowProc(std::uint32_t msg, plat::WParam wp, plat::LParam lp) {
    if (msg == kQuestionMessage) {
        AnswerQuestion();
        return 0;
    }
    return MyDialog::WindowProc(msg, wp, lp);
}

void ProcessorsDlg::AnswerQuestion() {
    // A question already given up (the job was stopped) needs no box.
    if (!processor_ || !processor_->IsQuestionPending()) return;
    BoxOpen open(boxesOpen_);
    const Processor::Question q = processor_->GetQuestion();
    CMsgDlg box(q.caption, q.buttons, GetWindowRect().bottom, q.text);
    int answer = box.DoModal();
    if (answer == msgbits::kRename) {
        ShowWindow(false);
        if (!RunRename()) answer = msgbits::kSkip;
        ShowWindow(true);
    }
    processor_->SetAnswer(answer);
}

bool ProcessorsDlg::RunRename() {
    const char* proposal = processor_->GetProposedName();
    std::string name = proposal ? proposal : "";
    for (;;) {
        CTextEditDlg edit(Messages.EnterNewName, name, kMaxNameLength, kRefusedNameChars, 0, {});
        if (edit.DoModal() != MyDialog::kConfirmed) return false;
        name = edit.GetText();
        if (name.empty()) return false;
        if (!k2200::is_valid_file_name(name)) {
            MsgBox(Messages.WrongName, {});
            continue;
        }
        if (processor_->AcceptName(name)) {
            processor_->SetQuestionCaption(name);
            return true;
        }
        CMsgDlg exists(k2200::FormatText(Common, Common.Exists, name), msgbits::kOk, 0, {});
        exists.DoModal();
    }
}

void ProcessorsDlg::AskCancel() {
    BoxOpen open(boxesOpen_);
    CMsgDlg box(k2200::FormatChecked("%s?", "%s?", Buttons.Cancel), msgbits::kYes | msgbits::kNo,
                GetWindowRect().bottom, {});
    if (box.DoModal() == msgbits::kYes && processor_) processor_->Stop();
}

bool ProcessorsDlg::PreTranslateMessage(plat::Msg& msg) {
    if (msg.message != plat::WM_KEYDOWN && msg.message != plat::WM_SYSKEYDOWN)
        return plat::Window::PreTranslateMessage(msg);
    const int vk = static_cast<int>(msg.wParam);
    if (IsUsbChannelKey(vk)) return plat::Window::PreTranslateMessage(msg);
    if (vk == plat::VK_ESCAPE || vk == plat::VK_HOME) AskCancel();
    // Every other key is swallowed: Enter does not close a running job.
    return true;
}
