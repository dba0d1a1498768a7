#pragma once
// The instrument dialog that runs one background job: a title, a progress bar
// with the percentage, the job's questions answered with message boxes on
// this thread, a cancel key, and the end of the dialog once the job has ended.
// The dialog never deletes the job; the caller keeps it for the whole run.
#include <cstdint>
#include <string>

#include "ui/dialogs/MyDialog.h"
#include "ui/jobs/ProgresBar.h"
#include "ui/widgets/MyStaticDisplay.h"

class Processor;

class ProcessorsDlg : public MyDialog {
public:
    // Posted to the dialog by the job thread when a question waits.
    static constexpr std::uint32_t kQuestionMessage = plat::WM_APP + 0x1C;
    static constexpr std::uintptr_t kPollTimer = 0;
    static constexpr std::uint32_t kPollMs = 200;
    // Most characters of a new name and the characters a name may not hold.
    static constexpr int kMaxNameLength = 49;
    static constexpr const char* kRefusedNameChars = "./\\|?*<>:\"";

    ProcessorsDlg();
    ~ProcessorsDlg() override;

    // Before DoModal; DoModal then runs the job and returns 0 once it has ended.
    void SetProcessor(const std::string& title, Processor* job);

    const ProgresBar& Bar() const { return bar_; }
    const MyStaticDisplay& TitleStatic() const { return titleStatic_; }

    bool PreTranslateMessage(plat::Msg& msg) override;
    plat::LResult WindowProc(std::uint32_t msg, plat::WParam wp, plat::LParam lp) override;

protected:
    bool OnInitDialog() override;
    void OnTimer(std::uintptr_t id) override;
    void OnDestroy() override;

private:
    void AnswerQuestion();
    // The new name into the job's question caption; false when given up.
    bool RunRename();
    void AskCancel();

    std::string title_;
    MyStaticDisplay titleStatic_;
    ProgresBar bar_;
    int lastPercent_ = 101;
    Processor* processor_ = nullptr;
    // A box of this dialog is open: the poll does not end the dialog under it.
    int boxesOpen_ = 0;
};
