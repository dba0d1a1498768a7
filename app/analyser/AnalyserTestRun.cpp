// The analyser's side of the unattended test run: the run ticks on the
// screen's timer 1111 and shows its wait in the status line; the screen
// measures the shown place when the run asks and walks on through the item
// list: the next place, else the next machine, else the route's start.
#include "app/analyser/ScreenModulAnalyser.h"
#include "app/shell/MainDialog.h"
#include "core/buffers/DataBuffer.h"
#include "core/log/Logger.h"
#include "core/records/ProjectItem.h"
#include "graphs/window/GraphWnd.h"
#include "settings/instrument/ServiceState.h"
#include "ui/lists/SelectList.h"
#include "ui/utils/WindowHelpers.h"
#include "ui/widgets/BatteryChecker.h"

// Offered only once the about dialog's unlock sequence has set the switch.
bool ScreenModulAnalyser::CanStartTestRun() const {
    const k2200::k2200_item* current = analyzer_.GetCurrentItem();
    return testFunctionUnlocked && HasOpenProject() && (!current || analyzer_.IsAtTopLevel());
}

void ScreenModulAnalyser::StartTestRun() {
    // A new run replaces the old one, which logs its end first.
    if (testRun_) testRun_->Finish();
    testRun_.reset();
    testRun_ = std::make_unique<calibration::AutoTest>(*this);
    TestBegin();
    testRun_->Begin();
    UpdateStatusBar();
}

void ScreenModulAnalyser::TestBegin() {
    if (!CloseViewsIfSaved()) return;
    CloseAll();
    if (analyzer_.IsStructured()) {
        RefreshItemList();
        return;
    }
    ShowFlatPlace();
}

void ScreenModulAnalyser::ShowFlatPlace() {
    if (!CloseViewsIfSaved()) return;
    if (const k2200::k2200_item* current = analyzer_.GetCurrentItem()) analyzer_.OpenSet(current->id);
    ShowSet();
}

void ScreenModulAnalyser::StartTimer(std::uintptr_t id, std::uint32_t ms) { Screen::SetTimer(id, ms); }

void ScreenModulAnalyser::MeasuringStep() {
    if (!testRun_) return;
    if (MySelectDlg* list = ShownItemList()) {
        // Down the tree to the chosen row: a machine's places, then a place's graphs.
        const k2200::k2200_item* current = analyzer_.GetCurrentItem();
        const bool chosen = list->GetCurIndex() < list->GetCount();
        const uint32_t id = chosen ? static_cast<uint32_t>(list->GetCurCellId()) : 0;
        // Without a chosen row nothing opens (no message box in an unattended run).
        if (!chosen) return;
        if (current && current->Kind() == k2200::kItemMachine) {
            OpenPlace(id);
            AfterSetOpened(false);
        } else if (!current || current->Kind() == k2200::kItemRoot) {
            GoToChildItem(id);
            RefreshItemList();
        }
        return;
    }
    const bool viewShown = subscreen_ || (graphWnd_ && !ShowsHistoryView());
    if (!viewShown || Engine()) return;
    const k2200::DataBuffer* shown = graphWnd_ ? graphWnd_->GetActiveData() : nullptr;
    if (shown && shown->hasData) {
        // Measured (now or before): wait, then move on.
        testRun_->measured = true;
        if (testRun_->measStart != 0) testRun_->MeasurementEnded();
        testRun_->SetDelay(testRun_->delayAfterMeas);
        return;
    }
    StartMeas(false);
    if (testRun_ && testRun_->measStart == 0) testRun_->measStart = testRun_->Now();
}

void ScreenModulAnalyser::AdvancingStep() {
    if (!testRun_) return;
    // A flat project is the whole route, its place the last: the route starts
    // again there (Escape would leave the project), the readings saved first.
    if (!analyzer_.IsStructured()) {
        testRun_->SetDelay(testRun_->delayAfterRoute);
        ShowFlatPlace();
        return;
    }
    const k2200::k2200_item* place = analyzer_.GetSetPlace();
    const int placeId = place ? static_cast<int>(place->id) : -1;
    OnEscKey();
    MySelectDlg* list = ShownItemList();
    // Readings kept on Cancel: the view stays and the next tick comes back here.
    if (!list) return;
    const int at = list->FindCellById(placeId);
    if (at >= 0 && static_cast<unsigned>(at) + 1 < list->GetCount()) {
        list->SelectCell(static_cast<unsigned>(at) + 1, true);
        testRun_->SetDelay(testRun_->delayAfterPoint);
        return;
    }
    const k2200::k2200_item* machine = analyzer_.GetCurrentItem();
    const int machineId = machine ? static_cast<int>(machine->id) : -1;
    GoToParentItem();
    RefreshItemList();
    list = ShownItemList();
    if (!list || list->GetCount() == 0) return;
    const int row = list->FindCellById(machineId);
    if (row >= 0 && static_cast<unsigned>(row) + 1 < list->GetCount()) {
        list->SelectCell(static_cast<unsigned>(row) + 1, true);
        testRun_->SetDelay(testRun_->delayAfterMachine);
    } else {
        list->SelectCell(0, true);
        testRun_->SetDelay(testRun_->delayAfterRoute);
    }
}

int ScreenModulAnalyser::BatteryPercent() const {
    const auto* main = dynamic_cast<CQR7Dlg*>(utils::GetMainWindow());
    const BatteryChecker* battery = main ? main->Battery() : nullptr;
    return battery ? battery->Percent() : -1;
}
