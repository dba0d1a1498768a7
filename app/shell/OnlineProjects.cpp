#include "app/shell/OnlineProjects.h"

#include "core/files/Disks.h"
#include "core/files/FileSystem.h"
#include "core/files/Paths.h"
#include "core/files/SafeFiles.h"
#include "core/log/Logger.h"
#include "core/projects/ProjectAnalyser.h"
#include "core/text/Format.h"
#include "core/texts/MessagesSection.h"
#include "online/OnlineScript.h"
#include "settings/instrument/Instrument.h"
#include "settings/paths/AppPaths.h"
#include "system/utils/UserPrompt.h"
#include "ui/dialogs/MsgDlg.h"

namespace shell {

namespace {

// Offers the script's project in the folder; true when the user took it
// (whether or not it could then be written).
bool download_online_project(const k2200::MeasScript& script, const std::string& folder,
                             const std::string& discFolder, const std::string& question) {
    const std::string name = k2200::format("%s_%s", "Online", script.ProjectName.c_str());
    if (!k2200::is_safe_name(name)) {
        k2200::app_log().Logf(0, "Online project %s: not a name for a folder", name.c_str());
        return false;
    }
    const std::string path = k2200::path_join(folder, name);
    if (AskYesNo(k2200::format(question.c_str(), name.c_str()), std::string()) != msgbits::kYes) return false;
    if (k2200::path_exists(path)) k2200::delete_dir_safe(path);
    k2200::ProjectAnalyser project;
    k2200::k2200_item root = k2200::k2200_item::Default();
    root.SetName(name, 0);
    k2200::make_dirs(path);
    if (project.NewWithRoot(&root) != 0 || project.SaveAs(folder, name) != 0 ||
        project.Load(folder, name, true) != 0) {
        k2200::app_log().Logf(0, "Online project %s not created", path.c_str());
        return true;
    }
    for (const k2200::ScriptMeas& meas : script.Meases) {
        const k2200::k2200_item& item = meas.Item;
        if (item.Kind() != k2200::kItemMeasurement || !item.Cell().valid || item.id == root.id) continue;
        project.Append(&item, root.id);
    }
    if (project.Save() != 0) k2200::app_log().Logf(0, "Online project %s not saved", path.c_str());
    project.Close();
    const std::string disc = k2200::get_data_disc_path();
    if (!disc.empty()) utils::CreateDirWithMessage(k2200::path_join(k2200::path_join(disc, discFolder), name));
    return true;
}

} // namespace

void OnlineProjectsImport::ImportOnlineProjects() {
    Instrument& instrument = Instrument::Global();
    k2200::OnlineScript script(instrument);
    if (script.Load(nullptr, false)) {
        using k2200::texts::Messages;
        bool changed = download_online_project(script.Script(), AppPaths::AnalyserDir(), "QR7analyser",
                                               Messages.DownloadAndOverwriteInAnalyzer);
        changed = download_online_project(script.Script(), AppPaths::RunupDir(), "QR7runup",
                                          Messages.DownloadAndOverwriteInRunup) ||
                  changed;
        if (changed) script.ApplySourceSettings();
    }
}

} // namespace shell
