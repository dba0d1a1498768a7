// The project screen's modes and its project list: the import at opening,
// the start project, the list of project folders and its commands, opening
// and closing a project window. Keys, menus, the status line and the
// measurement road are in ScreenModulProject2Run.cpp.
#include "app/projectscreen/ScreenModulProject2.h"

#include <algorithm>

#include "app/projectscreen/Project2Wnd.h"
#include "app/projectscreen/ProjectListCommands.h"
#include "core/files/FileSystem.h"
#include "core/files/Paths.h"
#include "core/files/SafeFiles.h"
#include "core/log/Logger.h"
#include "core/text/StringUtils.h"
#include "core/texts/InterfaceErrorSection.h"
#include "core/texts/MenuProjectSection.h"
#include "core/texts/MenuSection.h"
#include "core/texts/MessagesSection.h"
#include "engine/meas/MeasEngine.h"
#include "engine/status/MeasEngineGuiUtils.h"
#include "modules/datadisc/DataDiscTransfer.h"
#include "platform/ResultCodes.h"
#include "settings/paths/AppPaths.h"
#include "system/utils/UserPrompt.h"
#include "system/utils/UtilsError.h"
#include "ui/dialogs/NotifyWnd.h"
#include "ui/lists/SelectList.h"
#include "ui/widgets/SoftButtons.h"

namespace texts = k2200::texts;

namespace {

// The error of a name that is not one safe folder entry.
utils::UtilsError unsafe_name_error() {
    return utils::UtilsError(k2200::InterfaceErrorToText(k2200::RC_INVALID_NAME), "project name refused");
}

} // namespace

ScreenModulProject2::ScreenModulProject2() = default;

ScreenModulProject2::~ScreenModulProject2() {
    // The window's measurements are in the engine: it goes first.
    ReleaseEngine();
    DestroyWindow();
}

std::string ScreenModulProject2::GetProjectsDir() {
    return k2200::path_join(AppPaths::DataDir(), GetProjectsFolderName());
}

std::string ScreenModulProject2::GetProjectPath(const std::string& name) {
    if (!k2200::is_safe_name(name)) return {};
    return k2200::path_join(GetProjectsDir(), name);
}

std::string ScreenModulProject2::GetProjectName() const { return wnd_ ? wnd_->GetName() : std::string(); }

MySelectDlg* ScreenModulProject2::ProjectList() const {
    MySelectDlg* list = List1();
    return list && list->GetId() == kProjectList ? list : nullptr;
}

// ---- opening and closing the screen ----

void ScreenModulProject2::OnCreateScreen() {
    ScreenModul::OnCreateScreen();
    if (utils::IsFlashImportEnabled()) {
        k2200::app_log().Log(0, "importing from flash...");
        if (k2200::is_safe_name(GetProjectsFolderName()))
            datadisc::ImportProjectsFromDataDisc(GetProjectsFolderName(), GetProjectsDir());
        k2200::app_log().Log(0, "imported");
    }
    SetFocus();
}

// The start project is opened once the screen is the active one, so that
// its keys and status go to the screen shown.
void ScreenModulProject2::OnScreenOpened() {
    // The name comes from the start command: one entry of the projects folder only.
    const bool opened = projectscreen::IsStartProject(startArgument) && OpenProject(startArgument);
    if (!opened) {
        FillProjectList();
        SetFocus();
    }
    UpdateKeys();
    UpdateStatusBar();
}

void ScreenModulProject2::Close(bool programEnds) {
    CloseProject(programEnds);
    ClosePreview();
}

// ---- the project window ----

void ScreenModulProject2::DestroyWindow() {
    if (!wnd_) return;
    if (wnd_->IsCreated()) wnd_->Destroy();
    wnd_.reset();
}

bool ScreenModulProject2::OpenProject(const std::string& name) {
    std::unique_ptr<Project2Wnd> wnd;
    if (k2200::is_safe_name(name)) {
        try {
            wnd = CreateProjectWnd(name);
        } catch (const utils::UtilsErrorUserAbort& abort) {
            ShowError(abort, std::string(), true);
        } catch (const utils::UtilsError& error) {
            ShowError(error, texts::Messages.ErrOpeningProject, false);
        }
    } else {
        ShowError(unsafe_name_error(), texts::Messages.ErrOpeningProject, false);
    }
    // A window open before goes with its run: the engine holds its measurements.
    if (wnd_) CloseProject(false);
    if (wnd && !wnd->IsCreated() && !wnd->Create(this, GetWorkRect(), plat::WS_CHILD | plat::WS_VISIBLE)) wnd.reset();
    wnd_ = std::move(wnd);
    if (!wnd_) {
        k2200::app_log().Logf(0, "error while opening project \"%s\"", name.c_str());
        return false;
    }
    CloseAll();
    Layout();
    UpdateStatusBar();
    wnd_->OnOpened();
    k2200::app_log().Logf(0, "project \"%s\" opened", name.c_str());
    UpdateKeys();
    return true;
}

int ScreenModulProject2::CloseProject(bool programEnds) {
    CloseCountDown();
    if (MeasEngineGuiUtils::Get()) MeasEngineGuiUtils::Destroy();
    Screen::KillTimer(kMeasTimer);
    if (Engine()) {
        Engine()->Close();
        ReleaseEngine();
    }
    CloseAll();
    const bool wasOpen = wnd_ != nullptr;
    DestroyWindow();
    // A run cut short by the close is over; its window is gone.
    runOpen_ = false;
    return wasOpen ? OnProjectClosed(programEnds) : 0;
}

void ScreenModulProject2::BackToList() {
    if (wnd_ && wnd_->RefuseClose()) return;
    const std::string name = GetProjectName();
    CloseProject(false);
    FillProjectList();
    if (MySelectDlg* list = ProjectList(); list && !list->SelectCellByTextOnly(name)) projectscreen::SelectRow(list, 0);
    UpdateKeys();
    UpdateStatusBar();
}

void ScreenModulProject2::Layout() {
    if (!wnd_) return;
    if (HasRecordPreview()) {
        PlaceWindow(wnd_.get(), plat::Rect{});
        return;
    }
    wnd_->MoveWindow(GetWorkRect());
    wnd_->Invalidate();
}

void ScreenModulProject2::OnSize(int cx, int cy) {
    ScreenModul::OnSize(cx, cy);
    Layout();
}

// ---- the project list ----

void ScreenModulProject2::FillProjectList() {
    Close(false);
    utils::BusyScope busy(texts::Messages.Loading);
    MySelectDlg* list = OpenProjectList1(kProjectList, &texts::MenuProject.ProjectList, &texts::Menu.Project);
    if (!list) return;
    list->hasItemData = true;
    // Damaged folders (with the error marker) are deleted and left out.
    std::vector<k2200::DirEntry> entries;
    k2200::list_valid_dirs(entries, GetProjectsDir(), std::string(), "*");
    std::erase_if(entries, [](const k2200::DirEntry& e) { return !k2200::is_safe_name(e.name); });
    std::sort(entries.begin(), entries.end(), [](const k2200::DirEntry& a, const k2200::DirEntry& b) {
        return k2200::ascii_compare_no_case(a.name, b.name) < 0;
    });
    for (const k2200::DirEntry& e : entries) list->AddItemWithData(e.name, e.writeTime);
    RefreshList();
    UpdateStatusBar();
    Layout();
}

// ---- errors of the project operations ----

void ScreenModulProject2::ShowError(const utils::UtilsError& error, const std::string& context, bool userAbort) {
    if (userAbort || context.empty()) {
        error.Show();
        return;
    }
    // The wrapping logs the context.
    utils::UtilsError(context, std::string(), error).Show();
}

template <class Body>
bool ScreenModulProject2::RunProjectOperation(const std::string& context, Body&& body) {
    try {
        body();
        return true;
    } catch (const utils::UtilsErrorUserAbort& abort) {
        ShowError(abort, context, true);
    } catch (const utils::UtilsError& error) {
        ShowError(error, context, false);
    }
    return false;
}

void ScreenModulProject2::EnterProjectName(const std::string& initial, const std::string& context,
                                           const std::function<void(const std::string&)>& make,
                                           const std::string& unchanged) {
    bool same = false;
    const std::string name = projectscreen::EnterNameUntil(initial, [&](const std::string& typed) {
        if (!unchanged.empty() && typed == unchanged) {
            same = true;
            return true;
        }
        return RunProjectOperation(context, [&] {
            // The subclass joins the name to the projects folder.
            if (!k2200::is_safe_name(typed)) throw unsafe_name_error();
            make(typed);
        });
    });
    if (name.empty() || same) return;
    FillProjectList();
    if (MySelectDlg* list = ProjectList()) list->SelectCellByTextOnly(name);
    UpdateKeys();
    UpdateStatusBar();
}

// ---- the list commands of menu 1 ----

void ScreenModulProject2::OnNewProject() {
    if (!ProjectList()) return;
    const std::string folder = GetProjectsDir();
    if (!utils::CreateDirWithMessage(folder)) return;
    EnterProjectName(projectscreen::FreeName(folder, GetDefaultProjectName()), texts::Messages.ErrCreatingProject,
                     [this](const std::string& name) { CreateProject(name); }, std::string());
}

void ScreenModulProject2::OnCopyProject() {
    MySelectDlg* list = ProjectList();
    if (!list || list->GetCount() == 0 || list->HasCheckedCell()) return;
    const std::string source = list->GetCurCellText();
    if (!k2200::is_safe_name(source)) return;
    const std::string proposal = projectscreen::FreeName(GetProjectsDir(), k2200::with_suffix(source, "_copy"));
    EnterProjectName(proposal, texts::Messages.ErrCopyingProject,
                     [this, &source](const std::string& name) { CopyProject(source, name); }, std::string());
}

void ScreenModulProject2::OnRenameProject() {
    MySelectDlg* list = ProjectList();
    if (!list || list->GetCount() == 0 || list->HasCheckedCell()) return;
    const std::string old = list->GetCurCellText();
    if (!k2200::is_safe_name(old)) return;
    EnterProjectName(old, texts::Messages.ErrRenamingProject,
                     [this, &old](const std::string& name) { RenameProject(old, name); }, old);
}

void ScreenModulProject2::OnDeleteProjects() {
    int first = -1;
    const std::vector<std::string> names = projectscreen::ChosenNames(ProjectList(), first);
    if (names.empty()) return;
    if (!projectscreen::AskYes(projectscreen::ItemsQuestion(names, texts::Messages.Delete, texts::Messages.DeleteItems)))
        return;
    // The job takes only single safe entries.
    datadisc::DeleteItemsAndDiscCopies(std::string(), GetProjectsDir(), names);
    FillProjectList();
    projectscreen::SelectRow(ProjectList(), first);
    UpdateKeys();
    UpdateStatusBar();
}

void ScreenModulProject2::OnClearProjects() {
    int first = -1;
    const std::vector<std::string> names = projectscreen::ChosenNames(ProjectList(), first);
    if (names.empty()) return;
    if (!projectscreen::AskYes(projectscreen::ItemsQuestion(names, texts::Messages.Clear, texts::Messages.ClearItems)))
        return;
    {
        NotifyWndScope busy(texts::Messages.Clearing, false, true, 0, 100);
        for (size_t i = 0; i < names.size(); ++i) {
            // One project's error is shown and the next one follows.
            RunProjectOperation(texts::Messages.ErrClearingProject, [&] {
                if (!k2200::is_safe_name(names[i])) throw unsafe_name_error();
                ClearProject(names[i]);
            });
            busy.SetPercent(static_cast<int>((i + 1) * 100 / names.size()));
        }
    }
    FillProjectList();
    projectscreen::SelectRow(ProjectList(), first);
    UpdateKeys();
    UpdateStatusBar();
}

void ScreenModulProject2::OnExportProjects() {
    MySelectDlg* list = ProjectList();
    if (!list || list->GetCount() == 0) return;
    int first = -1;
    const std::vector<std::string> names = projectscreen::ChosenNames(list, first);
    if (names.empty() || !k2200::is_safe_name(GetProjectsFolderName())) return;
    datadisc::ExportToDataDisc(GetProjectsFolderName(), GetProjectsDir(), names);
}

// ---- list notifications (1 Enter, 2 Escape, 4 Right) ----

void ScreenModulProject2::OnList1Command(plat::WParam wp, plat::LParam lp, int id, int index, std::string& text) {
    if (lp != kProjectList) {
        Screen::OnList1Command(wp, lp, id, index, text);
        return;
    }
    const int code = static_cast<int>(wp);
    if (code == 1 || code == 4) {
        if (text.empty()) return;
        CloseProject(false);
        // OpenProject closes the list once the window is there.
        if (!OpenProject(text)) FillProjectList();
        UpdateKeys();
        UpdateStatusBar();
    } else if (code == 2) {
        CloseScreen();
    }
}
