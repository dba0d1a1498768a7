#include "app/advbalancer/ScreenModulAdvBalancer.h"

#include "app/advbalancer/AdvBalancerWnd.h"
#include "app/shell/ShellScreen.h"
#include "core/balancer/BalancerSettings.h"
#include "core/files/FileSystem.h"
#include "core/log/Logger.h"
#include "core/projects/Project.h"
#include "core/texts/MessagesSection.h"
#include "core/texts/ModulsSection.h"
#include "settings/store/InstrumentGlobals.h"
#include "system/utils/UtilsError.h"
#include "ui/dialogs/MsgDlg.h"

namespace {

// A job read from its folder; a failure is the screen's error.
k2200::AdvBalancerProject load_adv_job(const std::string& folder) {
    k2200::AdvBalancerProject job;
    utils::ThrowOnError(job.Load(folder));
    return job;
}

// A job without runs holding these settings, written into a new folder: a
// name already taken is refused, never written over.
void save_new_adv_job(const k2200::AdvBalancerSettings& settings, const std::string& folder) {
    if (k2200::path_exists(folder)) utils::ThrowOnError(k2200::RC_EXISTS);
    k2200::AdvBalancerProject job;
    job.SetSettings(settings);
    // The angle counting is not a setting the settings record takes over.
    job.SetPhaseFlag(settings.phaseSignFlag != 0);
    utils::ThrowOnError(job.SaveAs(folder));
}

} // namespace

ScreenModulAdvBalancer::ScreenModulAdvBalancer() = default;

ScreenModulAdvBalancer::~ScreenModulAdvBalancer() {
    // The window works on data_: it goes (saving the job) before data_ does.
    ReleaseEngine();
    CloseProject(true);
}

std::string ScreenModulAdvBalancer::GetDefaultProjectName() { return k2200::texts::Moduls.Balancer; }

const std::string& ScreenModulAdvBalancer::GetMenu1Caption() { return k2200::texts::Moduls.Balancer; }

k2200::AdvBalancerSettings ScreenModulAdvBalancer::NewProjectSettings() {
    k2200::AdvBalancerSettings settings;
    const k2200::BalancerSettings defaults = InstrumentGlobals::Global().GetBalancerSettings();
    settings.FromBalancerSettings(defaults);
    settings.phaseSignFlag = defaults.angleAgainstRotation ? 1 : 0;
    return settings;
}

std::string ScreenModulAdvBalancer::ProjectDir(const std::string& name) {
    const std::string dir = GetProjectPath(name);
    if (dir.empty()) utils::ThrowOnError(k2200::RC_INVALID_NAME);
    return dir;
}

void ScreenModulAdvBalancer::CreateProject(const std::string& name) {
    save_new_adv_job(NewProjectSettings(), ProjectDir(name));
}

void ScreenModulAdvBalancer::CopyProject(const std::string& source, const std::string& name) {
    const k2200::AdvBalancerProject from = load_adv_job(ProjectDir(source));
    save_new_adv_job(from.GetSettings(), ProjectDir(name));
}

void ScreenModulAdvBalancer::RenameProject(const std::string& oldName, const std::string& newName) {
    utils::ThrowOnError(k2200::Project::Rename(GetProjectsDir(), newName, oldName));
}

void ScreenModulAdvBalancer::ClearProject(const std::string& name) {
    k2200::AdvBalancerProject job = load_adv_job(ProjectDir(name));
    job.ClearRuns();
    utils::ThrowOnError(job.Save());
}

std::unique_ptr<Project2Wnd> ScreenModulAdvBalancer::CreateProjectWnd(const std::string& name) {
    // A window still open works on data_: it goes, with its job saved, first.
    if (Window()) CloseProject(false);
    const std::string dir = ProjectDir(name);
    if (const k2200::ResultCode rc = data_.Load(dir); rc != k2200::RC_OK) {
        data_.ClearPath();
        utils::ThrowOnError(rc);
    }
    return std::make_unique<AdvBalancerWnd>(this, name, data_);
}

int ScreenModulAdvBalancer::OnProjectClosed(bool programEnds) {
    (void)programEnds;
    // The window is gone by now; what it left in data_ is kept on the disc. A
    // job the disc already holds as it is stays untouched (and keeps its time).
    if (!data_.GetPath().empty() && !StoredAsIs() && data_.Save() != k2200::RC_OK) {
        k2200::app_log().Log(0, "Error while saving adv balancer project");
        CMsgDlg(k2200::texts::Messages.ErrSavingProject, msgbits::kOk, 0, std::string()).DoModal();
    }
    data_.ClearPath();
    return 0;
}

bool ScreenModulAdvBalancer::StoredAsIs() const {
    k2200::AdvBalancerProject stored;
    return stored.Load(data_.GetPath()) == k2200::RC_OK && stored == data_;
}

bool ScreenModulAdvBalancer::ProjectHasData(const std::string& name) {
    const std::string dir = GetProjectPath(name);
    if (dir.empty()) return false;
    k2200::AdvBalancerProject job;
    return job.Load(dir) == k2200::RC_OK && job.HasRuns();
}

void RegisterAdvBalancerScreen() {
    shell::RegisterModuleScreen(ScreenModulAdvBalancer::kModule, [] {
        return std::unique_ptr<shell::ShellScreen>(std::make_unique<ScreenModulAdvBalancer>());
    });
}
