#include "ui/jobs/GuiLongProcessDlg.h"

#include <algorithm>
#include <atomic>

#include "core/files/LongProcess.h"
#include "core/log/Logger.h"
#include "core/texts/ButtonsSection.h"
#include "core/texts/CheckedFormat.h"
#include "platform/gui/Desktop.h"
#include "system/threads/WorkerThread.h"
#include "system/utils/UtilsError.h"
#include "ui/dialogs/MsgDlg.h"
#include "ui/jobs/JobDialogLayout.h"
#include "ui/keys/KeyPanel.h"
#include "ui/text/TextExtent.h"
#include "ui/widgets/GuiResources.h"
#include "ui/widgets/MyButton.h"
#include "ui/widgets/ScreenLayout.h"
#include "ui/widgets/SoftButtons.h"

using k2200::texts::Buttons;

namespace {

bool NeverBusy() { return false; }
std::atomic<bool (*)()> g_usbBusy{NeverBusy};

} // namespace

GuiLongProcessDlg::GuiLongProcessDlg() = default;

GuiLongProcessDlg::~GuiLongProcessDlg() {
    // The job is told to stop; the worker is waited for before the members go,
    // while worker_ still names it: its body reads worker_ for its waits.
    Cancel();
    if (worker_)
        while (!worker_->Stop(WorkerThread::kDestructorWaitMs)) {
        }
    worker_.reset();
}

void GuiLongProcessDlg::SetJob(const std::string& title, k2200::LongProcess* job) {
    title_ = title;
    job_ = job;
}

void GuiLongProcessDlg::SetUsbBusyQuery(bool (*busy)()) { g_usbBusy = busy ? busy : NeverBusy; }

bool GuiLongProcessDlg::OnInitDialog() {
    MyDialog::OnInitDialog();
    SetUpJobDialog(*this, title_, titleStatic_, bar_);

    lastPercent_ = 101;
    postedPercent_ = -1;
    self_ = GetHandle();
    worker_ = std::make_unique<WorkerThread>();
    worker_->Start([this] { Work(); });
    return true;
}

void GuiLongProcessDlg::Work() {
    plat::Desktop* desktop = plat::Desktop::Current();
    worker_->WaitStop(kStartDelayMs);
    while (waitForUsb_ && !IsCancelled() && g_usbBusy.load()()) worker_->WaitStop(kUsbPollMs);
    if (job_ && !IsCancelled()) {
        const k2200::ResultCode rc = job_->Run();
        if (rc != k2200::RC_OK) {
            const k2200::FsError& report = job_->LastError();
            if (!report.function.empty())
                k2200::app_log().Log(0, "Error func " + report.function + " (" + report.path + ")");
            std::shared_ptr<utils::UtilsError> e = utils::MakeError(rc);
            if (!e) e = std::make_shared<utils::UtilsError>();
            e->AddBack(job_->Message());
            error = std::move(e);
        }
    }
    // The error is written before the end is posted and read only after it.
    desktop->Post(self_, kEndMessage);
}

void GuiLongProcessDlg::OnProgress() {
    const uint64_t total = totalBytes;
    const uint64_t done = doneBytes + currentFileBytes;
    const int percent = total ? int(std::min<uint64_t>(100, done * 100 / total)) : 0;
    if (postedPercent_.exchange(percent) != percent)
        plat::Desktop::Current()->Post(self_, kProgressMessage, plat::WParam(percent));
}

void GuiLongProcessDlg::Draw(int percent) {
    if (percent == lastPercent_) return;
    lastPercent_ = percent;
    ++draws_;
    bar_.SetProgress(percent, std::to_string(percent) + "%");
}

void GuiLongProcessDlg::AskCancel() {
    CMsgDlg box;
    box.Setup(k2200::FormatChecked("%s?", "%s?", Buttons.Cancel), msgbits::kYes | msgbits::kNo,
              GetWindowRect().bottom, {});
    question_ = &box;
    const int answer = box.DoModal();
    question_ = nullptr;
    if (answer == msgbits::kYes) Cancel();
}

void GuiLongProcessDlg::OnEnd() {
    if (question_) question_->EndModalIfRunning(msgbits::kNo);
    if (error) {
        ShowWindow(false);
        error->Show();
    }
    EndModalIfRunning(0);
}

plat::LResult GuiLongProcessDlg::WindowProc(std::uint32_t msg, plat::WParam wp, plat::LParam lp) {
    if (msg == kProgressMessage) {
        Draw(int(wp));
        return 0;
    }
    if (msg == kEndMessage) {
        // The cancel question may still be open: its loop ends first, then
        // this message is handled again by the dialog's own loop.
        if (question_) {
            question_->EndModalIfRunning(msgbits::kNo);
            PostMessage(kEndMessage, 0, 0);
            return 0;
        }
        OnEnd();
        return 0;
    }
    return MyDialog::WindowProc(msg, wp, lp);
}

bool GuiLongProcessDlg::PreTranslateMessage(plat::Msg& msg) {
    if (msg.message != plat::WM_KEYDOWN && msg.message != plat::WM_SYSKEYDOWN)
        return plat::Window::PreTranslateMessage(msg);
    const int vk = static_cast<int>(msg.wParam);
    if (IsUsbChannelKey(vk)) return plat::Window::PreTranslateMessage(msg);
    if (vk == plat::VK_ESCAPE || vk == plat::VK_HOME) AskCancel();
    return true;
}
