// The analyser's side of the unattended test run: the run ticks on the
// screen's timer 1111 and shows its wait in the status line; the screen
// measures the shown place when the run asks. Walking on through the item
// list comes with the item list's commands; until then the run logs that step.
#include "app/analyser/ScreenModulAnalyser.h"
#include "app/shell/MainDialog.h"
#include "core/buffers/DataBuffer.h"
#include "core/log/Logger.h"
#include "graphs/window/GraphWnd.h"
#include "ui/utils/WindowHelpers.h"
#include "ui/widgets/BatteryChecker.h"

bool ScreenModulAnalyser::CanStartTestRun() const {
    const k2200::k2200_item* current = analyzer_.GetCurrentItem();
    return HasOpenProject() && (!current || analyzer_.IsAtTopLevel());
}

void ScreenModulAnalyser::StartTestRun() {
    // A new run replaces the old one, which logs its end first.
    if (testRun_) testRun_->Finish();
    testRun_.reset();
    testRun_ = std::make_unique<calibration::AutoTest>(*this);
    testRun_->Begin();
    UpdateStatusBar();
}

void ScreenModulAnalyser::StartTimer(std::uintptr_t id, std::uint32_t ms) { Screen::SetTimer(id, ms); }

void ScreenModulAnalyser::MeasuringStep() {
    if (!testRun_ || Engine() || !graphWnd_ || ShowsHistoryView()) {
        if (testRun_ && !graphWnd_ && !Engine()) PendingCommand("test run step in the item list");
        return;
    }
    const k2200::DataBuffer* shown = graphWnd_->GetActiveData();
    if (shown && shown->hasData) {
        // Measured: wait, then move on.
        testRun_->measured = true;
        if (testRun_->measStart != 0) testRun_->MeasurementEnded();
        testRun_->SetDelay(testRun_->delayAfterMeas);
        return;
    }
    StartMeas(false);
    if (testRun_ && testRun_->measStart == 0) testRun_->measStart = testRun_->Now();
}

void ScreenModulAnalyser::AdvancingStep() { PendingCommand("test run advance to the next place"); }

int ScreenModulAnalyser::BatteryPercent() const {
    const auto* main = dynamic_cast<CQR7Dlg*>(utils::GetMainWindow());
    const BatteryChecker* battery = main ? main->Battery() : nullptr;
    return battery ? battery->Percent() : -1;
}
