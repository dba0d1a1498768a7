// The analyser screen's trend history and continuous saving: the history
// view beside the live set (the run-up variant's history folders, the other
// variants' own stored readings), the trend list's choice, and the measuring
// timer's switch to the next run's files.
#include "app/analyser/AnalyzerSet.h"
#include "app/analyser/ScreenModulAnalyser.h"
#include "core/buffers/ContSavingLimits.h"
#include "core/log/Logger.h"
#include "core/records/MeasPlaceSettings.h"
#include "core/text/Format.h"
#include "core/texts/AnalyzerSection.h"
#include "core/texts/ErrorSection.h"
#include "core/texts/MessagesSection.h"
#include "engine/meas/MeasEngine.h"
#include "graphs/base/HistoryPosition.h"
#include "graphs/window/GraphWnd.h"
#include "settings/store/ModuleSettings.h"
#include "system/utils/UserPrompt.h"
#include "ui/dialogs/MsgDlg.h"
#include "ui/text/DateTexts.h"
#include "ui/lists/SelectList.h"

using k2200::texts::Messages;

// Puts stored trend readings on the analyser's graph window and moves continuous saving on to new
// files. A run-up reads its history from folders, tried from the newest back by OpenHistory, while
// other sets open their own stored readings in ViewTrend. Both ways lead to ShowHistory, which
// needs an open set. ArmContSaving configures the shared limits checker, and RestartContSaving
// changes the files once that checker has asked for it.
void ScreenModulAnalyser::ShowHistory() {
    if (!analyzer_.GetSet()) return;
    // Must come first, as graphWnd_ is used untested from here on. A result of -1 is passed on as
    // 0, not as 4294967295.
    const int selected = EnsureGraphWindow();
    graphWnd_->ShowTrend(selected > 0 ? static_cast<uint32_t>(selected) : 0u, 0);
    ResetKeyLayer();
    graphWnd_->ShowWindow(true);
    UpdateKeys();
    UpdateStatusBar();
}

bool ScreenModulAnalyser::OpenHistory(const std::vector<std::string>& folderNames) {
    std::vector<std::string> errors;
    // The newest that opens; the list is oldest first.
    for (auto name = folderNames.rbegin(); name != folderNames.rend(); ++name) {
        // With folders A, B and C, C is tried first, then B. The first success drops the errors
        // gathered so far; they are shown only if every folder fails, and an empty list fails
        // without a message.
        if (analyzer_.OpenHistoryFromFolder(*name)) return true;
        errors.push_back(k2200::format("%s (%s)", Messages.CannotOpen.c_str(), name->c_str()));
    }
    if (!errors.empty()) MsgBoxLines(Messages.Error, errors);
    return false;
}

void ScreenModulAnalyser::ViewTrend() {
    if (runup_) {
        analyzer_.ListHistoryFolders();
        BuildTrendList();
        return;
    }
    {
        utils::BusyScope busy(Messages.Loading);
        MySelectDlg* list = ShownItemList();
        const k2200::k2200_item* current = analyzer_.GetCurrentItem();
        const uint32_t kind = current ? current->Kind() : k2200::kItemRoot;
        if (list && list->GetCount() > 0 && (kind == k2200::kItemMachine || kind == k2200::kItemMeasPlace)) {
            // Both ids are copied now, because neither the list nor the current item is read again
            // after CloseAll.
            const auto chosen = static_cast<uint32_t>(list->GetCurCellId());
            const uint32_t currentId = current->id;
            if (!CloseViewsIfSaved()) return;
            CloseAll();
            // Below a machine the chosen row is a place, opened as a whole set. Below a place it
            // is a measurement, opened alone, which takes the place's id as well.
            if (kind == k2200::kItemMachine)
                analyzer_.OpenSet(chosen);
            else
                analyzer_.OpenSetOne(currentId, chosen);
            analyzer_.OpenOwnHistory();
        } else if (graphWnd_) {
            // No usable list, but a graph window: the set already open shows its own history.
            analyzer_.OpenOwnHistory();
        }
    }
    if (CheckMeasLoaded()) ShowHistory();
}

void ScreenModulAnalyser::KeyBarAction() {
    if (!runup_) {
        ViewTrend();
        return;
    }
    {
        utils::BusyScope busy(Messages.Loading);
        analyzer_.ListHistoryFolders();
        // Unlike ViewTrend, this offers no list and takes the newest folder that opens.
        OpenHistory(analyzer_.GetHistoryNames());
    }
    ShowHistory();
}

void ScreenModulAnalyser::OnTrendListNotify(int code) {
    std::vector<std::string> chosen;
    if (MySelectDlg* list = List2(); list && list->GetId() == kTrendList && list->GetCount() > 0) {
        std::vector<int> ids;
        int first = -1;
        list->GetCheckedIds(ids, first);
        // Without check marks the current row counts as the choice.
        if (ids.empty()) ids.push_back(list->GetCurCellId());
        for (int id : ids)
            if (id >= 0) chosen.push_back(analyzer_.GetHistoryName(static_cast<size_t>(id)));
    }
    // The names were copied out above, so closing the list does not lose them. Codes other than 1
    // and 4 only close it.
    CloseList2(true);
    if ((code == 1 || code == 4) && !chosen.empty()) {
        {
            utils::BusyScope busy(Messages.Loading);
            OpenHistory(chosen);
        }
        ShowHistory();
    }
    // Row ids are positions in these names, so they are cleared only after the last lookup.
    analyzer_.ClearHistoryNames();
}

std::string ScreenModulAnalyser::HistoryStatusText() const {
    const k2200::HistoryPosition& h = k2200::HistoryPosition::Global();
    if (h.first > h.last || h.current == 0) return k2200::texts::Error.NoData;
    return k2200::texts::Analyzer.TrendHistory + " - " + ui::FileTimeToText(h.current);
}

// ---- continuous saving ----

void ScreenModulAnalyser::ArmContSaving() {
    const k2200::MeasPlaceSettings* place = analyzer_.GetSet() ? analyzer_.GetPlaceSettings() : nullptr;
    if (!runup_ && !(place && place->flagB == 1)) return;
    // A new run, or a new period of the run-up time base, takes new files.
    const RunupGlobals& runup = ModuleSettings::Global().runup;
    // Tested for being positive before the cast, as -1 would become an enormous unsigned period;
    // zero or less is passed on as 0.
    const int64_t period = runup.GetMaxDuration();
    k2200::cont_saving_limits().Configure(true, runup.GetMaxMemoryBytes(), period > 0 ? uint64_t(period) : 0u, false);
}

void ScreenModulAnalyser::RestartContSaving() {
    k2200::ContSavingLimits& checker = k2200::cont_saving_limits();
    if (!Engine() || IsDetectingSpeed() || !checker.IsEnabled() || !checker.IsSwitchRequested()) return;
    // The measuring threads wait at their block boundary while the request
    // stands, so no reading is appended while the files change.
    analyzer_.StopContSaving();
    analyzer_.StartContSaving(runup_);
    // Last of the three steps: it lets the waiting threads append again, which must not happen
    // before the new files are open.
    checker.Resume();
}
