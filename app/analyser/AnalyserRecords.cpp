// The recordings of the item view's selected measurement: its records folder
// the chooser of the recording to export (the second list 8 or 9) and the
// copies of recordings to the recorder's folder, here or on the data disc.
#include <algorithm>

#include "app/analyser/ScreenModulAnalyser.h"
#include "app/projectscreen/ProjectListCommands.h"
#include "core/buffers/DataBuffer.h"
#include "core/files/FileSystem.h"
#include "core/log/Logger.h"
#include "core/files/LongProcess.h"
#include "core/files/Paths.h"
#include "core/records/ItemNaming.h"
#include "core/texts/InterfaceErrorSection.h"
#include "core/texts/MenuMeasSection.h"
#include "core/texts/MessagesSection.h"
#include "core/texts/AnalyzerSection.h"
#include "core/texts/ButtonsSection.h"
#include "graphs/window/GraphWnd.h"
#include "settings/instrument/Instrument.h"
#include "settings/paths/AppPaths.h"
#include "system/utils/FilesAndPaths.h"
#include "system/utils/UserPrompt.h"
#include "ui/dialogs/MsgDlg.h"
#include "ui/jobs/GuiLongProcessDlg.h"
#include "ui/lists/SelectList.h"

namespace texts = k2200::texts;

namespace {

void record_message(const std::string& caption, const std::string& text) {
    CMsgDlg(caption, msgbits::kOk, 0, text).DoModal();
}

} // namespace

// The folder follows the active graph of the graph window. Without a window or active data the
// path is made with item id 0.
std::string ScreenModulAnalyser::GetActiveMeasDataFolder() const {
    const k2200::DataBuffer* buffer = graphWnd_ ? graphWnd_->GetActiveData() : nullptr;
    return k2200::records_item_dir(analyzer_.GetProjectPath(), buffer ? buffer->ItemId() : 0);
}

// The folder must exist and hold at least one entry; what kind of entry it is does not matter
// here.
bool ScreenModulAnalyser::ActiveMeasHasData() const {
    if (!HasOpenProject()) return false;
    const std::string folder = GetActiveMeasDataFolder();
    return k2200::is_dir(folder) && !k2200::is_dir_empty(folder);
}

// The list id also carries the destination: kRecordListToDisc exports to the data disc,
// kRecordList to the local recorder folder. The same id comes back in OnRecordListCommand.
void ScreenModulAnalyser::ShowRecordList(int listId) {
    if (!HasOpenProject() || !graphWnd_ || (listId != kRecordList && listId != kRecordListToDisc)) return;
    std::vector<k2200::DirEntry> entries;
    // A folder that cannot be read counts as one without recordings.
    if (k2200::list_dir(entries, GetActiveMeasDataFolder(), "*") != k2200::RC_OK) entries.clear();
    k2200::sort_dir_entries(entries);
    // A recording is a folder; a link is never taken for one.
    const auto isRecording = [](const k2200::DirEntry& e) {
        return (e.attributes & k2200::kAttrDirectory) != 0 && (e.attributes & k2200::kAttrReparsePoint) == 0;
    };
    // A single entry leaves nothing to choose: it is exported without a list, or nothing happens
    // when it is not a recording.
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

// Codes other than 1 and 4, or an empty choice, just close the list.
void ScreenModulAnalyser::OnRecordListCommand(int listId, int code, const std::string& chosen) {
    CloseList2(true);
    if ((code == 1 || code == 4) && !chosen.empty()) ExportRecords(listId == kRecordListToDisc, {chosen});
}

// First collects all pairs of source and target, then copies them in one job. A return from inside
// the loop therefore leaves nothing half copied.
void ScreenModulAnalyser::ExportRecords(bool toDisc, const std::vector<std::string>& names) {
    if (names.empty() || !HasOpenProject() || !graphWnd_) return;
    const std::string source = GetActiveMeasDataFolder();
    std::string target = AppPaths::RecorderDir();
    if (toDisc) {
        const std::string disc = utils::WaitForDataDisc();
        // Without a disc the export ends here with no message of its own.
        if (disc.empty()) return;
        target = k2200::path_join(disc, "QR7recorder");
    }
    if (!k2200::is_dir(target)) {
        if (const k2200::ResultCode rc = k2200::make_dirs(target); rc != k2200::RC_OK) {
            record_message(k2200::InterfaceErrorToText(rc), {});
            return;
        }
    }
    // The names start with the place's path in the project.
    std::string prefix = analyzer_.GetCurrentPath();
    // The path becomes part of one folder name, so its separators must go. The path "Pump/Motor"
    // with source slot 1 and the recording "rec1" gives "Pump_Motor_B_rec1".
    std::replace(prefix.begin(), prefix.end(), '/', '_');
    const k2200::DataBuffer* active = graphWnd_->GetActiveData();
    // The source letter is added only for recorded data on an instrument with several sources,
    // where the place alone does not tell them apart.
    if (active && Instrument::Global().sourceCount > 1 && active->CellParams().type == k2200::DataType::Record) {
        // A negative index is raised to 0 and gives A. The limit of 25 in the letter below keeps
        // it at Z or before, so slot 30 also gives Z.
        const int slot = std::max(0, Instrument::Global().GetSourceIndexForCell(active->CellParams()));
        prefix += "_";
        prefix += static_cast<char>('A' + std::min(slot, 25));
    }
    k2200::CopierEx::Pairs pairs;
    for (const std::string& name : names) {
        if (!k2200::is_safe_name(name)) continue;
        std::string targetName = prefix + "_" + name;
        // A single recording gets the composed name as a suggestion the user can change; several
        // take their composed names without a question.
        if (names.size() == 1) {
            // The one recording is named by the user; a taken name asks again.
            targetName = projectscreen::EnterNameUntil(targetName, [&](const std::string& entered) {
                if (!k2200::is_safe_name(entered)) {
                    record_message(texts::Messages.InvalidName, {});
                    return false;
                }
                // Returning false makes the prompt come again, so the name that is accepted was
                // still free in the target folder when entered.
                if (k2200::path_exists(k2200::path_join(target, entered))) {
                    record_message(k2200::InterfaceErrorToText(k2200::RC_EXISTS), {});
                    return false;
                }
                return true;
            }, &texts::Messages.EnterName);
            // An empty name ends the whole export before anything was copied.
            if (targetName.empty()) return;
        } else if (!k2200::is_safe_name(targetName)) {
            // An item name that makes no plain entry names no folder.
            record_message(texts::Messages.InvalidName, targetName);
            return;
        }
        pairs.emplace_back(k2200::path_join(source, name), k2200::path_join(target, targetName));
    }
    if (pairs.empty()) return;
    GuiLongProcessDlg dlg;
    // The pairs are moved into the job and must not be used after this. Job and dialog point at
    // each other, so both have to live until DoModal returns.
    k2200::CopierEx job(std::move(pairs), true, &dlg);
    dlg.SetJob(toDisc ? utils::ToNextGenerationName(texts::MenuMeas.ExportToQR7_DISC) : texts::MenuMeas.ExportToRecords,
               &job);
    dlg.DoModal();
}
