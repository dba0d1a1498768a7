// The analyser screen's transfers: projects to the data disc and between the
// module folders, measuring places to the run-up folder, history folders to
// the data disc, and one project as the online unit's measurement script. The copy jobs are in AnalyserJobs.h; the
// data-disc transfers in modules/datadisc.
#include <algorithm>

#include "app/analyser/AnalyserJobs.h"
#include "app/analyser/ScreenModulAnalyser.h"
#include "app/projectscreen/ProjectListCommands.h"
#include "core/buffers/DataBuffer.h"
#include "core/files/FileSystem.h"
#include "core/files/LongProcess.h"
#include "core/files/Paths.h"
#include "core/files/SafeFiles.h"
#include "core/log/Logger.h"
#include "core/projects/ProjectAnalyser.h"
#include "core/streams/StreamMem.h"
#include "core/texts/InterfaceErrorSection.h"
#include "core/texts/MenuAnalyzerSection.h"
#include "core/texts/MenuMeasSection.h"
#include "core/texts/MessagesSection.h"
#include "graphs/window/GraphWnd.h"
#include "modules/datadisc/DataDiscTransfer.h"
#include "online/MeasScript.h"
#include "settings/instrument/Instrument.h"
#include "settings/paths/AppPaths.h"
#include "system/utils/FilesAndPaths.h"
#include "system/utils/UserPrompt.h"
#include "ui/dialogs/MsgDlg.h"
#include "ui/jobs/GuiLongProcessDlg.h"
#include "ui/jobs/ProcessorsDlg.h"
#include "ui/lists/SelectList.h"

namespace texts = k2200::texts;

namespace {

// Every failure text of the script export goes through this box with its single button, so a
// caller only has to return after it.
void transfer_message(const std::string& caption, const std::string& text) {
    CMsgDlg(caption, msgbits::kOk, 0, text).DoModal();
}

// The chosen ids of a list: its checked rows, else its current row.
std::vector<int> chosen_ids(const MySelectDlg* list) {
    // Checked rows win over the cursor: with rows 4 and 7 checked and the cursor on 5 the result
    // holds 4 and 7; with nothing checked it holds 5 alone. A missing or empty list gives no ids,
    // which the callers take as nothing to do.
    std::vector<int> ids;
    if (!list || list->GetCount() == 0) return ids;
    int first = 0;
    list->GetCheckedIds(ids, first);
    if (ids.empty()) ids.push_back(list->GetCurCellId());
    return ids;
}

} // namespace

// ---- list predicates ----

bool ScreenModulAnalyser::ProjectListUsable() const {
    const MySelectDlg* list = ShownProjectList();
    return list && list->GetCount() > 0 && !ChosenProjectLocked();
}

// Stricter than ProjectListUsable: a single checked row already makes this false. A command behind
// it can therefore rely on the cursor row being the one that is meant.
bool ScreenModulAnalyser::ProjectListSingleUnlocked() const {
    const MySelectDlg* list = ShownProjectList();
    return list && list->GetCount() > 0 && !list->HasCheckedCell() && !ChosenProjectLocked();
}

// The kind of the tree cursor tells what the rows are. Below a machine they are measuring places,
// which is what the set copy needs as its ids.
bool ScreenModulAnalyser::ItemListOfMachine() const {
    const MySelectDlg* list = ShownItemList();
    const k2200::k2200_item* current = analyzer_.GetCurrentItem();
    return list && list->GetCount() > 0 && current && current->Kind() == k2200::kItemMachine;
}

std::vector<uint32_t> ScreenModulAnalyser::GetChosenItemIds() const {
    std::vector<uint32_t> out;
    for (int id : chosen_ids(ShownItemList())) out.push_back(static_cast<uint32_t>(id));
    return out;
}

// ---- projects ----

void ScreenModulAnalyser::RunJob(Processor& job, const std::string& title) {
    // A runner set in dialogs_ replaces the progress dialog completely. Either way the job is only
    // borrowed and lives on the caller's stack, so it must have ended when this returns.
    if (dialogs_.runJob) {
        dialogs_.runJob(job, title);
        return;
    }
    ProcessorsDlg dlg;
    dlg.SetProcessor(title, &job);
    dlg.DoModal();
}

void ScreenModulAnalyser::ExportProjectToDisc(const std::string& name) {
    if (!utils::IsFlashImportEnabled()) return;
    // The name becomes part of a path on the disc, so it has to pass the name check before the
    // export sees it.
    if (k2200::is_safe_name(name)) datadisc::ExportToDataDisc(discFolderName_, projectFolder_, {name});
    // The disc's copy of the project is brought up to date whatever the export did.
    UpdateProjectEntry(name);
}

void ScreenModulAnalyser::ExportProjectsToDisc() {
    if (!ProjectListUsable() || !utils::IsFlashImportEnabled()) return;
    int first = 0;
    // The names are taken as strings before the transfer starts, so the updates after it need no
    // list row. The value returned in first is not used here.
    const std::vector<std::string> names = ChosenProjects(first);
    if (names.empty()) return;
    datadisc::ExportToDataDisc(discFolderName_, projectFolder_, names);
    for (const std::string& name : names) UpdateProjectEntry(name);
}

namespace {

// The chosen projects copied into the target folder by the copy job.
void copy_projects(ScreenModulAnalyser& screen, const std::vector<std::string>& names, const std::string& source,
                   const std::string& target, const std::string& title) {
    // Without names no job is set up and no dialog appears. Both project exports come through here
    // and differ only in target folder and title.
    if (names.empty()) return;
    AnalyzerCopier job;
    job.Setup(names, source, target);
    screen.RunJob(job, title);
}

} // namespace

void ScreenModulAnalyser::ExportProjectsToRunup() {
    int first = 0;
    copy_projects(*this, ChosenProjects(first), projectFolder_, AppPaths::RunupDir(), texts::MenuAnalyzer.ExportToRunup);
}

void ScreenModulAnalyser::ExportProjectsToAnalyser() {
    int first = 0;
    copy_projects(*this, ChosenProjects(first), projectFolder_, AppPaths::AnalyserDir(),
                  texts::MenuAnalyzer.ExportToAnalyzer);
}

void ScreenModulAnalyser::ExportSetsToRunup() {
    const std::vector<uint32_t> ids = GetChosenItemIds();
    // The job gets the project pointer itself, so the project has to stay open until RunJob
    // returns.
    if (ids.empty() || !analyzer_.GetProject()) return;
    SetCopier job;
    job.Setup(ids, analyzer_.GetProject(), AppPaths::RunupDir());
    RunJob(job, texts::MenuAnalyzer.ExportToRunup);
}

// ---- history folders ----

void ScreenModulAnalyser::ExportTrendsToDisc() {
    MySelectDlg* list = List2();
    // The row ids are used below as indices into the history names, which holds only while the
    // second list shows the trends; hence the check of its id.
    if (!list || list->GetId() != kTrendList || list->GetCount() == 0 || !HasOpenProject()) return;
    const std::string project = analyzer_.GetProjectName();
    const std::string discFolder = utils::GetDataDiscSubDirCreated(discFolderName_);
    if (discFolder.empty() || !k2200::is_safe_name(project)) return;
    const std::string target = k2200::path_join(discFolder, project);
    if (!utils::CreateDirWithMessage(target)) return;
    // The ids are a copy, so unchecking rows inside the loop does not disturb it. With three rows
    // checked and the second one failing, the first has lost its mark and the other two keep
    // theirs, so repeating the command goes on with the second.
    for (int id : chosen_ids(list)) {
        // The row id is the index into the history names. An index past the end gives an empty
        // name, and that row is skipped.
        const std::string name = analyzer_.GetHistoryName(static_cast<size_t>(std::max(id, 0)));
        if (name.empty() || !k2200::is_safe_name(name)) continue;
        const std::vector<std::string> names{name};
        // Each folder gets its own dialog and job. They point at each other, and the dialog is
        // declared first so that it outlives the job.
        GuiLongProcessDlg dlg;
        k2200::Copier job(analyzer_.GetProjectPath(), target, &names, true, &dlg);
        dlg.SetJob(utils::ToNextGenerationName(texts::Messages.SavingToQuessel), &job);
        dlg.DoModal();
        // The rows not yet exported keep their marks.
        if (dlg.error || dlg.IsCancelled()) break;
        list->UncheckCellById(id);
    }
    RefreshList();
}

// ---- the online script ----

namespace {

// The script written beside its place, read back equal, then put in place by
// the crash-safe replacement: a failed save keeps the previous script.
int SaveScript(k2200::MeasScript& script, const std::string& path) {
    std::vector<uint8_t> bytes;
    {
        // The stream writes into bytes, so this block ends it before the vector is read below.
        k2200::StreamMem stream;
        stream.OpenVector(&bytes);
        if (const int r = script.Write(stream); r != k2200::RC_OK) return r;
    }
    const std::string work = path + ".new";
    int r = k2200::write_file_safe(work, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    if (r == k2200::RC_OK) {
        // The check loads the file from disk instead of trusting the write's result. A script that
        // cannot be loaded or that differs from the one in memory becomes RC_MISSING, and the copy
        // below is then skipped.
        k2200::MeasScript check;
        if (check.LoadFile(work) != k2200::RC_OK || check != script) r = k2200::RC_MISSING;
    }
    if (r == k2200::RC_OK) r = k2200::copy_file_safe(work, path, nullptr);
    // The work file goes after success and failure alike; r still holds the result of the steps
    // before it.
    k2200::remove_file(work, nullptr);
    return r;
}

} // namespace

void ScreenModulAnalyser::CreateOnlineScript() {
    MySelectDlg* list = ShownProjectList();
    if (!list || list->GetCount() == 0) return;
    const std::string name = list->GetCurCellText();
    // The project is loaded into a local object, so the project open on the screen and its tree
    // cursor stay as they are.
    k2200::ProjectAnalyser project;
    const int loaded =
        k2200::is_safe_name(name) ? project.Load(projectFolder_, name, false) : k2200::RC_INVALID_NAME;
    if (loaded != k2200::RC_OK) {
        transfer_message(texts::Messages.CannotOpen, k2200::InterfaceErrorToText(loaded));
        return;
    }
    const k2200::k2200_item* top = project.GetRoot();
    if (!top) {
        transfer_message(texts::Messages.ErrReadingProject, texts::Messages.EmptyProject);
        return;
    }
    // Only a flat project fits: its root is the measuring place itself, and the root's children
    // are the measurements that become script items.
    if (top->Kind() != k2200::kItemMeasPlace) {
        transfer_message(texts::Messages.ErrReadingProject, texts::Messages.WrongLevel);
        return;
    }
    const std::vector<k2200::k2200_item*> children = project.GetChildren(top->id);
    if (children.empty()) {
        transfer_message(texts::Messages.ErrReadingProject, texts::Messages.EmptyProject);
        return;
    }
    const Instrument& instrument = Instrument::Global();
    const uint32_t slots = instrument.sourceCount;
    k2200::MeasScript script;
    script.InitFields();
    // The counts come before the cards and items, which are then filled in by index. With 4
    // sources and 6 measurements these are cards 0 to 3 and items 0 to 5.
    script.SetCounts(slots, static_cast<uint32_t>(children.size()));
    script.ProjectName = name;
    for (uint32_t i = 0; i < slots; ++i) {
        // Each card starts with all its AC and DC entries and the tacho marked as used. The
        // settings come from the instrument's source, not from the project's place; a source
        // without settings leaves the card's defaults.
        k2200::ScriptCard card;
        card.AcUsed.fill(1);
        card.DcUsed.fill(1);
        card.TachoUsed = 1;
        if (const k2200::MeasPlaceSettings* settings = instrument.GetSourceSettings(i)) card.Settings = *settings;
        script.SetCard(i, card);
    }
    for (size_t j = 0; j < children.size(); ++j) script.SetMeasItem(static_cast<uint32_t>(j), *children[j]);
    // The file name is fixed, so the script of one project replaces that of another. Success gives
    // no message.
    const std::string path = k2200::path_join(AppPaths::DataDir(), k2200::MeasScript::kFileName);
    if (const int r = SaveScript(script, path); r != k2200::RC_OK) {
        k2200::app_log().Logf(0, "Online script from %s not saved (%d)", name.c_str(), r);
        transfer_message(texts::Messages.ErrReadingProject, k2200::InterfaceErrorToText(r));
    }
}
