// Measuring from the item view and the data-disc mark of a project row.
#include "app/analyser/AnalyzerSet.h"
#include "app/analyser/ScreenModulAnalyser.h"
#include "core/buffers/DataBuffer.h"
#include "core/files/Disks.h"
#include "core/files/Paths.h"
#include "core/records/ProjectItem.h"
#include "graphs/window/GraphWnd.h"
#include "modules/datadisc/DataDiscTransfer.h"
#include "settings/store/InstrumentGlobals.h"
#include "ui/lists/SelectList.h"

// no program calls this: Enter in the item view starts the shown set (OnEnterKey) instead
bool ScreenModulAnalyser::MeasureSelected() {
    const k2200::k2200_item* current = analyzer_.GetCurrentItem();
    if (!current) return false;
    const uint32_t kind = current->Kind();
    const uint32_t currentId = current->id;
    // The measurement to take: the selected graph's at a place, the set's first at a machine.
    const k2200::DataBuffer* chosen = nullptr;
    if (kind == k2200::kItemMeasPlace) {
        chosen = graphWnd_ ? graphWnd_->GetActiveData() : nullptr;
    } else if (kind == k2200::kItemMachine) {
        const std::vector<k2200::DataBuffer*> buffers = analyzer_.GetBuffers();
        if (!buffers.empty()) chosen = buffers.front();
    }
    const k2200::k2200_item* place = analyzer_.GetSetPlace();
    if (chosen && place) {
        const uint32_t measurementId = chosen->Item().id;
        const uint32_t placeId = place->id;
        if (!CloseViewsIfSaved()) return false;
        analyzer_.CloseSet();
        if (kind == k2200::kItemMeasPlace)
            OpenPlaceMeasurement(placeId, measurementId);
        else
            OpenPlace(placeId);
        ShowSet();
        if (!analyzer_.GetSet()) return false;
        StartMeas(false);
        return true;
    }
    if (!CloseViews(true, true)) return false;
    analyzer_.CloseSet();
    GoToParentItem();
    RefreshItemList();
    if (MySelectDlg* list = ShownItemList()) list->SelectCellById(static_cast<int>(currentId));
    return false;
}

void ScreenModulAnalyser::RefreshProjectRow(const std::string& name) {
    if (!InstrumentGlobals::Global().IsFullScreen() || !route_) return;
    MySelectDlg* list = ShownProjectList();
    if (!list || list->FindCellByText(name) < 0) return;
    list->SetItemNote(name, DiscCopyIsOwn(name) ? GetCloseMark() : std::string());
}

bool ScreenModulAnalyser::DiscCopyIsOwn(const std::string& name) const {
    // Only a disc that is there counts: a row's mark never waits for one.
    if (k2200::get_data_disc_path().empty() || !k2200::is_safe_name(name)) return false;
    return datadisc::IsOwnProjectOnDataDisc(name, discFolderName_);
}
