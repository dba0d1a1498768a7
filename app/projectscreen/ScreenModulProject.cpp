#include "app/projectscreen/ScreenModulProject.h"

#include "app/projectscreen/ProjectListCommands.h"
#include "core/files/FileSystem.h"
#include "core/files/Paths.h"
#include "core/log/Logger.h"
#include "core/texts/InterfaceErrorSection.h"
#include "core/texts/MenuProjectSection.h"
#include "core/texts/MessagesSection.h"
#include "modules/datadisc/DataDiscTransfer.h"
#include "platform/ResultCodes.h"
#include "settings/projects/ProjectManager.h"
#include "settings/store/InstrumentGlobals.h"
#include "system/utils/UserPrompt.h"
#include "ui/dialogs/MsgDlg.h"
#include "ui/lists/SelectList.h"
#include "system/utils/FilesAndPaths.h"

namespace texts = k2200::texts;

namespace {

// A language text with its first "%s" replaced (never used as a format).
std::string with_name(const std::string& text, const std::string& name) {
    std::string out = text;
    if (const size_t at = out.find("%s"); at != std::string::npos) out.replace(at, 2, name);
    return out;
}

// The text of a manager's result code with the confirm button.
void show_code(int code) { MsgBox(k2200::InterfaceErrorToText(code), std::string()); }

} // namespace

ScreenModulProject::ScreenModulProject() = default;

ScreenModulProject::~ScreenModulProject() = default;

MySelectDlg* ScreenModulProject::ProjectList() const {
    MySelectDlg* list = List1();
    return list && list->GetId() == kProjectList ? list : nullptr;
}

std::vector<std::string> ScreenModulProject::GetSelectedProjects(int& first) const {
    return projectscreen::ChosenNames(ProjectList(), first);
}

// ---- opening the screen ----

void ScreenModulProject::OnCreateScreen() {
    ScreenModul::OnCreateScreen();
    if (manager) {
        if (!k2200::is_dir(manager->GetBaseDirectory())) k2200::make_dirs(manager->GetBaseDirectory());
        k2200::app_log().Log(0, "importing from flash...");
        manager->Import();
        k2200::app_log().Log(0, "imported");
    }
    SetFocus();
}

// The start project is opened once the screen is the active one, so that
// its keys and status go to the screen shown.
void ScreenModulProject::OnScreenOpened() {
    OnBeforeOpen();
    // The name comes from the start command: one entry of the root folder only.
    const bool opened = projectscreen::IsStartProject(startArgument) && OpenProject(startArgument);
    if (opened) OnProjectOpened();
    if (!opened) {
        k2200::app_log().Log(0, "creating project list...");
        FillProjectList();
        k2200::app_log().Log(0, "created");
    }
    UpdateKeys();
    UpdateStatusBar();
}

// ---- opening and closing a project ----

bool ScreenModulProject::OpenProject(const std::string& name) {
    k2200::app_log().Logf(0, "project \"%s\" opening...", name.c_str());
    bool opened = false;
    if (k2200::is_safe_name(name)) {
        utils::BusyScope busy(texts::Messages.Loading);
        opened = OpenProjectData(name);
    }
    if (!opened) {
        k2200::app_log().Log(0, "project not opened");
        return false;
    }
    projectName = name;
    k2200::app_log().Log(0, "project opened");
    return true;
}

void ScreenModulProject::AskExport() {
    // The disc by the name the instrument gives it; the project's name stays as it is.
    const std::string question =
        with_name(utils::ToNextGenerationName(texts::Messages.LoadToQuesselQuestion), projectName);
    if (!projectscreen::AskYes(question)) {
        manager->PrepareDiscFolder(projectName);
        return;
    }
    if (!manager->HasSelectionExport()) {
        manager->Export({projectName});
        return;
    }
    manager->ExportSelection({projectName});
    manager->PrepareDiscFolder(projectName);
}

void ScreenModulProject::CloseProject(bool quiet) {
    CloseAll();
    if (projectName.empty()) return;
    k2200::app_log().Logf(0, "project \"%s\" closing...", projectName.c_str());
    OnProjectClosing(quiet);
    if (manager && IsProjectChanged()) {
        if (!InstrumentGlobals::Global().exportQuestion || quiet)
            manager->PrepareDiscFolder(projectName);
        else
            AskExport();
    }
    k2200::app_log().Log(0, "project closed");
    projectName.clear();
}

void ScreenModulProject::CloseProjectToList() {
    const std::string name = projectName;
    CloseProject(false);
    FillProjectList();
    if (MySelectDlg* list = ProjectList()) list->SelectCellByText(name);
    UpdateKeys();
    UpdateStatusBar();
}

bool ScreenModulProject::OnCloseKey() {
    if (projectName.empty()) return Screen::OnCloseKey();
    CloseProjectToList();
    return true;
}

// ---- the project list ----

void ScreenModulProject::FillProjectList() {
    utils::BusyScope busy(texts::Messages.Loading);
    MySelectDlg* list = OpenProjectList1(kProjectList, listTitle, listMenuCaption);
    if (!list) return;
    if (manager) manager->FillList(*list);
    RefreshList();
    UpdateKeys();
}

void ScreenModulProject::OnList1Command(plat::WParam wp, plat::LParam lp, int id, int index, std::string& text) {
    if (lp != kProjectList) {
        Screen::OnList1Command(wp, lp, id, index, text);
        return;
    }
    const int code = static_cast<int>(wp);
    if (code == 1 || code == 4) {
        if (!OpenProject(text)) return;
        CloseList1(false);
        ActivateTopWindow();
        OnProjectOpened();
        UpdateKeys();
        UpdateStatusBar();
    } else if (code == 2) {
        Screen::OnCloseKey();
    }
}

// ---- the project menu ----

void ScreenModulProject::FillMenu1(MyListBox& menu) {
    MySelectDlg* list = ProjectList();
    const bool rows = list && list->GetCount() > 0;
    const bool one = rows && !list->HasCheckedCell();
    int first = -1;
    const std::vector<std::string> names = GetSelectedProjects(first);
    const auto any = [&](bool (k2200::ProjectManager::*test)(const std::string&) const) {
        if (!manager) return false;
        for (const std::string& name : names)
            if (k2200::is_safe_name(name) && (manager->*test)(name)) return true;
        return false;
    };
    menu.AddTextItem(texts::MenuProject.Copy, 5, one);
    menu.AddTextItem(texts::MenuProject.Rename, 6, one);
    menu.AddTextItem(texts::MenuProject.Delete, 7, rows);
    menu.AddTextItem(texts::MenuProject.ClearData, 8, rows && any(&k2200::ProjectManager::HasContent));
    const bool dataExport = manager && manager->HasSelectionExport();
    if (dataExport)
        menu.AddTextItem(texts::MenuProject.ExportData, 12,
                         rows && any(&k2200::ProjectManager::CanExportSelection));
    if (manager && manager->HasExport())
        menu.AddTextItem(dataExport ? texts::MenuProject.ExportProject : texts::MenuProject.Export, 13,
                         rows && any(&k2200::ProjectManager::CanExport));
}

void ScreenModulProject::OnMenu1Command(int index, int id, std::string& text) {
    (void)index, (void)text;
    MySelectDlg* list = ProjectList();
    if (!list || !manager) return;
    int first = -1;
    switch (id) {
    case 5: CopyProject(); break;
    case 6: RenameProject(); break;
    case 7: DeleteProjects(); break;
    case 8: ClearProjectsData(); break;
    case 12: ExportData(GetSelectedProjects(first)); break;
    case 11:
    case 13: ExportProjects(GetSelectedProjects(first)); break;
    default: break;
    }
    UpdateKeys();
    UpdateStatusBar();
}

std::string ScreenModulProject::EnterName(const std::string& initial,
                                          const std::function<int(const std::string&)>& operation) {
    return projectscreen::EnterNameUntil(initial, [&](const std::string& typed) {
        // The manager joins the name to its root folder.
        const int code = k2200::is_safe_name(typed) ? operation(typed) : k2200::RC_INVALID_NAME;
        if (code == k2200::RC_OK) return true;
        show_code(code);
        return false;
    });
}

void ScreenModulProject::CopyProject() {
    MySelectDlg* list = ProjectList();
    if (!list || !manager || list->GetCount() == 0 || list->HasCheckedCell()) return;
    const std::string source = list->GetCurCellText();
    if (!k2200::is_safe_name(source)) return;
    const std::string proposal =
        projectscreen::FreeName(manager->GetBaseDirectory(), k2200::with_suffix(source, "_copy"));
    const std::string name =
        EnterName(proposal, [&](const std::string& target) { return manager->Copy(source, target); });
    if (name.empty()) return;
    manager->PrepareDiscFolder(name);
    FillProjectList();
    if (MySelectDlg* shown = ProjectList()) shown->SelectCellByText(name);
}

void ScreenModulProject::RenameProject() {
    MySelectDlg* list = ProjectList();
    if (!list || !manager || list->GetCount() == 0 || list->HasCheckedCell()) return;
    const std::string old = list->GetCurCellText();
    if (!k2200::is_safe_name(old)) return;
    const std::string name = EnterName(old, [&](const std::string& target) { return manager->Rename(old, target); });
    if (name.empty()) return;
    datadisc::RenameOnDataDisc(manager->GetModuleFolder(), old, name);
    FillProjectList();
    if (MySelectDlg* shown = ProjectList()) shown->SelectCellByText(name);
}

void ScreenModulProject::DeleteProjects() {
    int first = -1;
    const std::vector<std::string> names = GetSelectedProjects(first);
    if (names.empty() || !manager) return;
    if (!projectscreen::AskYes(projectscreen::ItemsQuestion(names, texts::Messages.Delete, texts::Messages.DeleteItems)))
        return;
    // The job deletes single safe entries only, here and on the data disc.
    datadisc::DeleteItemsAndDiscCopies(manager->GetModuleFolder(), manager->GetBaseDirectory(), names);
    FillProjectList();
    projectscreen::SelectRow(ProjectList(), first);
}

void ScreenModulProject::ClearProjectsData() {
    int first = -1;
    const std::vector<std::string> names = GetSelectedProjects(first);
    if (names.empty() || !manager) return;
    if (!projectscreen::AskYes(projectscreen::ItemsQuestion(names, texts::Messages.Clear, texts::Messages.ClearItems)))
        return;
    int failed = k2200::RC_OK;
    {
        utils::BusyScope busy(texts::Messages.Clearing);
        for (const std::string& name : names) {
            const int code = k2200::is_safe_name(name) ? manager->Empty(name) : k2200::RC_INVALID_NAME;
            if (code != k2200::RC_OK) {
                // The remaining projects are not cleared.
                failed = code;
                break;
            }
            manager->PrepareDiscFolder(name);
        }
    }
    if (failed != k2200::RC_OK) MsgBoxLines(texts::Messages.CannotClearItem, {k2200::InterfaceErrorToText(failed)});
    FillProjectList();
    projectscreen::SelectRow(ProjectList(), first);
}

void ScreenModulProject::ExportData(const std::vector<std::string>& names) {
    if (manager && !names.empty()) manager->ExportSelection(names);
}

void ScreenModulProject::ExportProjects(const std::vector<std::string>& names) {
    if (manager && !names.empty()) manager->Export(names);
}
