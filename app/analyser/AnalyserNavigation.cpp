// Opening projects and measuring places, the graph window of the open place
// and the engine set-up from its buffers.
#include "app/analyser/AnalyzerSet.h"
#include "app/bumptest/Subscreen.h"
#include "app/analyser/ScreenModulAnalyser.h"
#include "app/screens/ScreenKeys.h"
#include "core/buffers/DataBuffer.h"
#include "core/files/Paths.h"
#include "core/log/Logger.h"
#include "core/projects/ProjectAnalyser.h"
#include "core/projects/ScriptConverter.h"
#include "core/text/Format.h"
#include "core/texts/MenuSection.h"
#include "core/texts/MessagesSection.h"
#include "core/texts/ModulsSection.h"
#include "engine/meas/MeasEngine.h"
#include "graphs/base/Graph.h"
#include "graphs/window/GraphWnd.h"
#include "settings/instrument/Instrument.h"
#include "settings/store/InstrumentGlobals.h"
#include "system/utils/UserPrompt.h"
#include "ui/dialogs/MsgDlg.h"
#include "ui/jobs/GuiLongProcessDlg.h"
#include "ui/lists/SelectList.h"

using k2200::texts::Messages;

// Returns true only when the project is open. When the open fails with code 4 the user is offered
// a conversion. The result is false even after that conversion ran, because it only leaves the
// rebuilt list with the project's row selected. A caller that gets false must therefore not show a
// project.
bool ScreenModulAnalyser::OpenProjectByName(const std::string& name) {
    // Only a single entry of the project folder is ever opened.
    if (!k2200::is_safe_name(name)) {
        k2200::app_log().Log(0, "ScreenModulAnalyser: project name refused");
        return false;
    }
    int32_t code = 0;
    Analyzer::Errors errors;
    bool ok = false;
    {
        // The inner block ends the busy notice before a question or an error box can come up.
        utils::BusyScope busy(Messages.Loading);
        ok = analyzer_.OpenProject(projectFolder_, name, code, errors);
    }
    if (ok) {
        k2200::app_log().Logf(0, "project \"%s\" opened", name.c_str());
        return true;
    }
    // Answering No leaves without the error box further down, since the question has already told
    // the user why nothing opened.
    if (code == 4) {
        if (CMsgDlg(Messages.Convert, msgbits::kYes | msgbits::kNo, 0, std::string()).DoModal() == msgbits::kYes) {
            // The dialog reports a failed conversion; the source then stays as it was.
            GuiLongProcessDlg dlg;
            k2200::ScriptConverter converter(projectFolder_, name, &dlg);
            dlg.SetJob(Messages.Converting, &converter);
            dlg.DoModal();
            BuildProjectList();
            if (MySelectDlg* list = ShownProjectList()) list->SelectCellByTextOnly(name);
        }
        return false;
    }
    MsgBoxLines(k2200::format("%s (%s)", Messages.CannotOpen.c_str(), name.c_str()), errors);
    return false;
}

// Gate for the moves to another place or item: false means the move is off and the views are
// untouched. The run-up variant skips the save question. Resetting placeChecked_ makes the next
// ShowSet check the place's settings again.
bool ScreenModulAnalyser::CloseViewsIfSaved() {
    if (!runup_ && !analyzer_.AskSaveData(true)) return false;
    DeleteViews();
    placeChecked_ = false;
    return true;
}

void ScreenModulAnalyser::OpenPlace(uint32_t placeId) {
    if (CloseViewsIfSaved()) analyzer_.OpenSet(placeId);
}

void ScreenModulAnalyser::OpenPlaceMeasurement(uint32_t placeId, uint32_t measurementId) {
    if (CloseViewsIfSaved()) analyzer_.OpenSetOne(placeId, measurementId);
}

void ScreenModulAnalyser::GoToChildItem(uint32_t id) {
    if (CloseViewsIfSaved()) analyzer_.GoToChild(id);
}

// When the views may not close, the current item comes back unchanged, so the caller stays on the
// level it was on.
k2200::k2200_item* ScreenModulAnalyser::GoToParentItem() {
    if (!CloseViewsIfSaved()) return analyzer_.GetCurrentItem();
    analyzer_.StopContSaving();
    analyzer_.CloseHistory();
    return analyzer_.GoToParent();
}

// The measure flag counts only for a route that shows its graphs. A route without graphs starts
// measuring regardless of it, and the other variants just show the set.
void ScreenModulAnalyser::AfterSetOpened(bool measure) {
    if (route_) {
        const k2200::MeasPlaceSettings* place = analyzer_.GetSet() ? analyzer_.GetPlaceSettings() : nullptr;
        // A route walked without graphs measures at once.
        if (!InstrumentGlobals::Global().routeGraphVisibility && !(place && place->bumpTest)) {
            // This path skips ShowSet, where the settings are otherwise checked, so the check has
            // to happen here before StartMeas.
            bool changed = false;
            CheckPlaceSettings(changed);
            // New sensors on the instrument: the user sees them before anything is measured.
            if (changed) {
                analyzer_.CloseSet();
                return;
            }
            CloseAll();
            StartMeas(false);
            return;
        }
        CloseAll();
        ShowSet();
        if (measure) StartMeas(false);
        return;
    }
    CloseAll();
    ShowSet();
}

void ScreenModulAnalyser::ShowSet() {
    if (!CheckMeasLoaded()) return;
    const k2200::MeasPlaceSettings* place = analyzer_.GetPlaceSettings();
    // The subscreen has to exist before the graph window, because EnsureGraphWindow takes its area
    // from it.
    if (place && place->bumpTest && !subscreen_) CreateBumpTestSubscreen();
    // The level step of a bump test shows its own panels instead of graphs.
    if (!subscreen_ || !subscreen_->IsLevelStep()) CreateGraphWindow();
    if (!placeChecked_) {
        bool changed = false;
        CheckPlaceSettings(changed);
    }
    UpdateKeys();
    UpdateStatusBar();
}

// Returns the active graph's id of a window that already exists, or -1 after making a new one,
// which has no selection to keep.
int ScreenModulAnalyser::EnsureGraphWindow() {
    if (graphWnd_) return graphWnd_->GetActiveGraphId();
    plat::Rect rect;
    // Below the bump test's message line when there is one.
    const plat::Rect area = subscreen_ ? subscreen_->GetGraphRect() : GetWorkRect();
    GetPlacedRect(rect, area);
    graphWnd_ = std::make_unique<k2200::CGraphWnd>(this, &TopBar(), &analyzer_, rect);
    graphWnd_->SetClassHeights(k2200::GraphClassHeights(GraphHeights()));
    graphKeys_ = MakeGraphWindowKeys(*graphWnd_);
    PlaceWindow(graphWnd_.get(), area);
    if (k2200::ProjectAnalyser* project = analyzer_.GetProject()) graphWnd_->SetLimitsDocument(&project->Extension());
    return -1;
}

void ScreenModulAnalyser::CreateGraphWindow() {
    const int selected = EnsureGraphWindow();
    // The graphs check their values against the project's limits.
    if (k2200::ProjectAnalyser* project = analyzer_.GetProject()) graphWnd_->SetLimitsDocument(&project->Extension());
    // Ids above zero are kept and the rest become 0: 7 stays 7, while the -1 of a new window gives
    // 0.
    graphWnd_->ShowActual(selected > 0 ? static_cast<uint32_t>(selected) : 0u, 0);
    ResetKeyLayer();
    analyzer_.CloseHistory();
    graphWnd_->ShowWindow(true);
}
