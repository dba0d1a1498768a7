#pragma once
// The modal dialog that runs one long file job (copy, delete, import,
// convert) on a worker thread: the job's title, a percentage bar, a cancel
// question on Escape or Home, and the job's error in a message box after the
// dialog has hidden. The worker never touches a window: it posts the
// progress and its end to the dialog, and the interface thread alone draws.
// The dialog never deletes the job; the caller keeps it for the whole run.
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

#include "core/files/LongProcessListener.h"
#include "ui/dialogs/MyDialog.h"
#include "ui/jobs/ProgresBar.h"
#include "ui/widgets/MyStaticDisplay.h"

namespace k2200 {
class LongProcess;
}
namespace utils {
class UtilsError;
}
class CMsgDlg;
class WorkerThread;

class GuiLongProcessDlg : public MyDialog, public k2200::ILongProcessListener {
public:
    // Posted by the worker: a new percentage (wParam), and the job's end.
    static constexpr std::uint32_t kProgressMessage = plat::WM_APP + 0x1A;
    static constexpr std::uint32_t kEndMessage = plat::WM_APP + 0x19;
    // How long the worker waits before it starts the job, and between two
    // looks at the USB command channel.
    static constexpr std::uint32_t kStartDelayMs = 100;
    static constexpr std::uint32_t kUsbPollMs = 100;

    GuiLongProcessDlg();
    ~GuiLongProcessDlg() override;

    // Before DoModal.
    void SetJob(const std::string& title, k2200::LongProcess* job);
    void SetWaitForUsb(bool wait) { waitForUsb_ = wait; }
    // Whether the USB command channel is busy; the worker waits while it is
    // (when the wait is on). The default: never busy.
    static void SetUsbBusyQuery(bool (*busy)());

    // The job's failure, empty after success or cancel; read after DoModal.
    std::shared_ptr<utils::UtilsError> error;

    const ProgresBar& Bar() const { return bar_; }
    const MyStaticDisplay& TitleStatic() const { return titleStatic_; }
    // Percentages drawn so far (tests).
    int DrawCount() const { return draws_; }

    // The job's listener operation (worker thread): posts a changed percentage.
    void OnProgress() override;

    bool PreTranslateMessage(plat::Msg& msg) override;
    plat::LResult WindowProc(std::uint32_t msg, plat::WParam wp, plat::LParam lp) override;

protected:
    bool OnInitDialog() override;

private:
    void Work();
    void Draw(int percent);
    void AskCancel();
    void OnEnd();

    std::string title_;
    k2200::LongProcess* job_ = nullptr;
    bool waitForUsb_ = true;
    MyStaticDisplay titleStatic_;
    ProgresBar bar_;
    CMsgDlg* question_ = nullptr;
    int lastPercent_ = 101;
    int draws_ = 0;
    // The percentage last posted by the worker; -1 before the first report.
    std::atomic<int> postedPercent_{-1};
    plat::Handle self_{};
    std::unique_ptr<WorkerThread> worker_;
};
