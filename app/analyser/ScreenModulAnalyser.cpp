#include "app/analyser/ScreenModulAnalyser.h"

#include "app/analyser/AnalyserGallery.h"
#include "app/bumptest/Subscreen.h"
#include "app/screens/PreviewStripLayer.h"
#include "app/screens/ScreenKeys.h"
#include "engine/recordings/StoredRecording.h"
#include "app/shell/ShellScreen.h"
#include "core/files/FileSystem.h"
#include "core/files/Paths.h"
#include "core/log/Logger.h"
#include "core/text/Format.h"
#include "core/texts/MessagesSection.h"
#include "engine/meas/MeasEngine.h"
#include "engine/sequence/SourceSequence.h"
#include "engine/status/MeasEngineGuiUtils.h"
#include "graphs/window/GraphWnd.h"
#include "modules/datadisc/DataDiscTransfer.h"
#include "settings/instrument/Instrument.h"
#include "settings/paths/AppPaths.h"
#include "settings/startup/ExitActions.h"
#include "settings/store/InstrumentGlobals.h"
#include "system/utils/UserPrompt.h"
#include "ui/dialogs/MsgDlg.h"
#include "ui/lists/SelectList.h"
#include "system/utils/FilesAndPaths.h"

using k2200::texts::Messages;

// ---- the queue of recordings ----

SourceQueue::SourceQueue(std::unique_ptr<SourceSequence> sequence) : sequence_(std::move(sequence)) {}
SourceQueue::~SourceQueue() = default;
void SourceQueue::Interrupt() { sequence_->Hold(); }
bool SourceQueue::Next() { return sequence_->Next(); }
bool SourceQueue::Exhausted() const { return sequence_->AtEnd(); }
bool SourceQueue::Select(int index) { return sequence_->Select(index); }

// ---- construction ----

ScreenModulAnalyser::ScreenModulAnalyser() {
    onProjectNotices_ = [this] { EditProjectNotes(); };
    onItemNotices_ = [this] { EditItemNotes(); };
    onKeyBarAction_ = [this] { KeyBarAction(); };
    // No sensor settings of a previous screen remain.
    Instrument::Global().ClearAssignedMarks();
}

ScreenModulAnalyser::~ScreenModulAnalyser() {
    Instrument::Global().ClearAssignedMarks();
    // The project list stores its order into a member as it goes.
    CloseList2(false);
    CloseList1(false);
    if (testRun_) testRun_->Finish();
    testRun_.reset();
    // The engine reads the set's buffers: it ends before the holder goes.
    if (MeasEngineGuiUtils::Get()) MeasEngineGuiUtils::Destroy();
    ReleaseEngine();
    DeleteViews();
    queue_.reset();
}

bool& ScreenModulAnalyser::DoNotAskAgain() {
    static bool flag = false;
    return flag;
}

void ScreenModulAnalyser::SetSubscreen(std::unique_ptr<Subscreen> subscreen) { subscreen_ = std::move(subscreen); }

void ScreenModulAnalyser::SetSourceQueue(std::unique_ptr<SourceQueue> queue) { queue_ = std::move(queue); }

void ScreenModulAnalyser::GetTitle(std::string& out) {
    out = moduleName_ ? *moduleName_ : std::string();
    if (HasOpenProject()) out = analyzer_.GetProjectName();
}

bool ScreenModulAnalyser::IsMeasuring() const { return Engine() != nullptr; }

bool ScreenModulAnalyser::HasOpenProject() const { return analyzer_.IsProjectOpen(); }

bool ScreenModulAnalyser::IsPlaceOpen() const { return analyzer_.GetSet() != nullptr; }

void ScreenModulAnalyser::OnSize(int cx, int cy) {
    ScreenModul::OnSize(cx, cy);
    if (graphWnd_) PlaceWindow(graphWnd_.get(), plat::Rect{});
}

// ---- closing ----

void ScreenModulAnalyser::Close(bool force) {
    // "Save data?" offers Cancel here too; as this close cannot be refused, a
    // Cancel keeps the readings the way the forced close does: saved.
    if (!CloseProject(false, true, force)) CloseProject(false, false, true);
}

bool ScreenModulAnalyser::CanClose() {
    return CloseProject(InstrumentGlobals::Global().exportQuestion, true, false);
}

void ScreenModulAnalyser::DeleteViews() {
    // A layer chosen over one view (zoom, control) has no keys over another:
    // each view shown starts on layer 0 with its START, Set, Meas and MENU.
    ResetKeyLayer();
    graphKeys_.reset();
    if (keyPreview && GetPreviewLayer() && keyPreview == GetPreviewLayer()->Keys()) keyPreview = nullptr;
    graphWnd_.reset();
    subscreen_.reset();
}

bool ScreenModulAnalyser::CloseViews(bool withCancel, bool askSave) {
    if (askSave && !runup_ && !analyzer_.AskSaveData(withCancel)) return false;
    DeleteViews();
    return true;
}

bool ScreenModulAnalyser::CloseProject(bool askExport, bool withCancel, bool force) {
    CloseCountDown();
    if (MeasEngineGuiUtils::Get()) MeasEngineGuiUtils::Destroy();
    // A running measurement ends before any question.
    if (Engine()) {
        Engine()->Close();
        ReleaseEngine();
    }
    // A forced close (the end of the session) asks nobody: the readings the
    // question would have offered to save are saved.
    if (force && !runup_ && analyzer_.HasPendingReadings() && !analyzer_.SaveSetData()) {
        k2200::app_log().Log(0, "Unsaved readings could not be saved at the close");
        UnsavedProjects.push_back(analyzer_.GetProjectName());
    }
    if (!CloseViews(withCancel, !force)) return false;
    CloseList2(false);
    CloseList1(false);
    if (HasOpenProject()) {
        const std::string name = analyzer_.GetProjectName();
        k2200::app_log().Logf(0, "ScreenModulAnalyser::CloseProject begin (%s)", name.c_str());
        analyzer_.CloseProject();
        if (utils::IsFlashImportEnabled() && analyzer_.HasDiskChanges()) {
            if (askExport)
                AskExportProject(name);
            else
                UpdateProjectEntry(name);
        }
        k2200::app_log().Logf(0, "ScreenModulAnalyser::CloseProject end (%s)", name.c_str());
    }
    galeryOn_ = true;
    return true;
}

void ScreenModulAnalyser::LeaveProject() {
    if (!HasOpenProject()) return;
    const std::string name = analyzer_.GetProjectName();
    if (!CloseProject(InstrumentGlobals::Global().exportQuestion, true, false)) return;
    BuildProjectList();
    if (MySelectDlg* list = List1()) {
        if (!list->SelectCellByText(name) && list->GetCount() > 0) list->SelectCellByText(list->GetCellText(0));
    }
    UpdateKeys();
    UpdateStatusBar();
}

void ScreenModulAnalyser::AskExportProject(const std::string& name) {
    if (!utils::IsFlashImportEnabled()) return;
    // The disc by the name the instrument gives it; the project's name stays as it is.
    const std::string question =
        k2200::format(utils::ToNextGenerationName(Messages.LoadToQuesselQuestion).c_str(), name.c_str());
    CMsgDlg box(question, msgbits::kYes | msgbits::kNo, 0, std::string());
    if (box.DoModal() == msgbits::kYes)
        ExportProjectToDisc(name);
    else
        UpdateProjectEntry(name);
}

void ScreenModulAnalyser::UpdateProjectEntry(const std::string& name) {
    if (!utils::IsFlashImportEnabled()) return;
    // A name that is no single entry never reaches the disc's folders.
    if (!k2200::is_safe_name(name)) {
        k2200::app_log().Log(0, "ScreenModulAnalyser: project name refused for the data disc");
        return;
    }
    if (!AppPaths::DiscDir().empty() && k2200::is_dir(AppPaths::DiscDir())) datadisc::GetDataDiscDir(discFolderName_, name);
    RefreshProjectRow(name);
}

bool ScreenModulAnalyser::CheckMeasLoaded() {
    if (analyzer_.GetSet()) return true;
    CMsgDlg("Meas not loaded.", msgbits::kOk, 0, std::string()).DoModal();
    return false;
}

// ---- registration ----

void RegisterAnalyserScreens() {
    k2200::CGraphWnd::SetPreviewSource([]() -> RecordPreview* {
        static std::unique_ptr<StoredRecordPreview> preview;
        static StoredRecording* of = nullptr;
        auto* stored = dynamic_cast<StoredRecording*>(Instrument::Global().GetPreviewRecord());
        if (stored != of) {
            preview = stored ? std::make_unique<StoredRecordPreview>(*stored) : nullptr;
            of = stored;
        }
        return preview.get();
    });
    for (unsigned module : {1u, 2u, 3u, 9u})
        shell::RegisterModuleScreen(module, [] {
            return std::unique_ptr<shell::ShellScreen>(std::make_unique<ScreenModulAnalyser>());
        });
}
