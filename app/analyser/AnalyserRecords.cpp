// The recordings of the item view's selected measurement: its records folder
// and the chooser of the recording to export (the second list 8 or 9).
#include <algorithm>

#include "app/analyser/ScreenModulAnalyser.h"
#include "core/buffers/DataBuffer.h"
#include "core/files/FileSystem.h"
#include "core/log/Logger.h"
#include "core/records/ItemNaming.h"
#include "core/texts/AnalyzerSection.h"
#include "core/texts/ButtonsSection.h"
#include "graphs/window/GraphWnd.h"
#include "ui/lists/SelectList.h"

namespace texts = k2200::texts;

std::string ScreenModulAnalyser::GetActiveMeasDataFolder() const {
    const k2200::DataBuffer* buffer = graphWnd_ ? graphWnd_->GetActiveData() : nullptr;
    return k2200::records_item_dir(analyzer_.GetProjectPath(), buffer ? buffer->ItemId() : 0);
}

bool ScreenModulAnalyser::ActiveMeasHasData() const {
    if (!HasOpenProject()) return false;
    const std::string folder = GetActiveMeasDataFolder();
    return k2200::is_dir(folder) && !k2200::is_dir_empty(folder);
}

void ScreenModulAnalyser::ShowRecordList(int listId) {
    if (!HasOpenProject() || !graphWnd_ || (listId != kRecordList && listId != kRecordListToDisc)) return;
    std::vector<k2200::DirEntry> entries;
    if (k2200::list_dir(entries, GetActiveMeasDataFolder(), "*") != k2200::RC_OK) entries.clear();
    k2200::sort_dir_entries(entries);
    // A recording is a folder; a link is never taken for one.
    const auto isRecording = [](const k2200::DirEntry& e) {
        return (e.attributes & k2200::kAttrDirectory) != 0 && (e.attributes & k2200::kAttrReparsePoint) == 0;
    };
    if (entries.size() == 1) {
        if (isRecording(entries[0])) ExportRecords(listId == kRecordListToDisc, {entries[0].name});
        return;
    }
    if (!OpenList2(listId)) return;
    MySelectDlg* list = List2();
    if (!list) return;
    list->title = &texts::Analyzer.RecordList;
    list->enterKeyEnabled = 1;
    list->escapeKeyEnabled = 1;
    list->okCaption = &texts::Buttons.Ok;
    list->cancelCaption = &texts::Buttons.Cancel;
    for (size_t i = 0; i < entries.size(); ++i)
        if (isRecording(entries[i])) list->AddItem(entries[i].name, static_cast<int>(i));
    if (list->GetCount() > 0) list->SelectLastCell();
    RefreshList();
    UpdateKeys();
}

void ScreenModulAnalyser::OnRecordListCommand(int listId, int code, const std::string& chosen) {
    CloseList2(true);
    if ((code == 1 || code == 4) && !chosen.empty()) ExportRecords(listId == kRecordListToDisc, {chosen});
}

void ScreenModulAnalyser::ExportRecords(bool toDisc, const std::vector<std::string>& names) {
    for (const std::string& name : names)
        k2200::app_log().Logf(0, "ScreenModulAnalyser: export of recording %s to the %s not available yet",
                              k2200::is_safe_name(name) ? name.c_str() : "?", toDisc ? "data disc" : "recorder");
}
