// The balancer screen's project list commands: new, copy, rename, delete,
// clear data and export, and the copy of a changed project on the data disc.
// A project is one file in the project folder; every name joined to it is one
// safe entry (the project calls refuse others with code 12).
#include <filesystem>

#include "app/balancer/ScreenModulBalancer.h"
#include "app/projectscreen/ProjectListCommands.h"
#include "core/balancer/ProjectBalancer.h"
#include "core/files/Paths.h"
#include "core/log/Logger.h"
#include "core/texts/InterfaceErrorSection.h"
#include "core/texts/MessagesSection.h"
#include "core/texts/ModulsSection.h"
#include "modules/datadisc/DataDiscTransfer.h"
#include "settings/store/InstrumentGlobals.h"
#include "system/utils/UserPrompt.h"
#include "ui/dialogs/MsgDlg.h"
#include "ui/lists/SelectList.h"

namespace texts = k2200::texts;

namespace {

// The name entry until the operation takes a name: a refusal shows the text
// of its code and the entry comes again. The name taken, empty on Cancel.
std::string bal_name_until(const std::string& initial, const std::function<int(const std::string&)>& operation) {
    return projectscreen::EnterNameUntil(initial, [&](const std::string& typed) {
        const int rc = operation(typed);
        if (rc == 0) return true;
        MsgBox(k2200::InterfaceErrorToText(rc), std::string());
        return false;
    });
}

// The current row's name when the list has rows and none is checked (the
// commands on one project); empty otherwise or for a name that is no entry.
std::string bal_single_row(const MySelectDlg* list) {
    if (!list || list->GetCount() == 0 || list->HasCheckedCell()) return {};
    std::string name = list->GetCurCellText();
    return k2200::is_safe_name(name) ? name : std::string();
}

// The chosen rows' names once the question on them is answered Yes (empty
// otherwise); row: the current row.
std::vector<std::string> bal_confirmed_rows(const MySelectDlg* list, const std::string& verb, const std::string& many,
                                            int& row) {
    int first = -1;
    std::vector<std::string> names = projectscreen::ChosenNames(list, first);
    if (names.empty()) return {};
    row = static_cast<int>(list->GetCurIndex());
    if (!projectscreen::AskYes(projectscreen::ItemsQuestion(names, verb, many))) return {};
    return names;
}

} // namespace

void ScreenModulBalancer::ShowListAt(const std::string& name, int index) {
    FillProjectList();
    MySelectDlg* list = ShownProjectList();
    if (list && (name.empty() || !list->SelectCellByTextOnly(name))) projectscreen::SelectRow(list, index);
    UpdateKeys();
    UpdateStatusBar();
}

void ScreenModulBalancer::ExportToDataDisc(const std::string& name) {
    if (!utils::IsFlashImportEnabled()) return;
    datadisc::ExportToDataDisc(kDiscFolder, projectFolder_, {name});
}

void ScreenModulBalancer::OnNewProject() {
    if (!ShownProjectList() || !utils::CreateDirWithMessage(projectFolder_)) return;
    const std::string proposal = projectscreen::FreeName(projectFolder_, texts::Moduls.Balancer);
    const std::string name = bal_name_until(proposal, [this](const std::string& typed) {
        k2200::BalancerSettings settings = InstrumentGlobals::Global().GetBalancerSettings();
        settings.angleAgainstRotation = InstrumentGlobals::Global().GetAnglesCounting();
        return k2200::ProjectBalancer::CreateFile(projectFolder_, typed, settings);
    });
    if (name.empty()) return;
    k2200::app_log().Logf(0, "balancer project \"%s\" created", name.c_str());
    ExportToDataDisc(name);
    ShowListAt(name, 0);
}

void ScreenModulBalancer::OnCopyProject() {
    const std::string source = bal_single_row(ShownProjectList());
    if (source.empty()) return;
    const std::string base = std::filesystem::path(source).stem().string();
    const std::string name = bal_name_until(projectscreen::FreeName(projectFolder_, base),
                                            [this, &source](const std::string& typed) {
                                                return k2200::ProjectBalancer::CreateFromTemplate(projectFolder_,
                                                                                                  typed, source);
                                            });
    if (name.empty()) return;
    ExportToDataDisc(name);
    ShowListAt(name, 0);
}

void ScreenModulBalancer::OnRenameProject() {
    const std::string old = bal_single_row(ShownProjectList());
    if (old.empty()) return;
    const std::string name = bal_name_until(old, [this, &old](const std::string& typed) {
        if (typed == old) return 0;
        return k2200::Project::Rename(projectFolder_, typed, old);
    });
    if (name.empty() || name == old) return;
    if (utils::IsFlashImportEnabled()) datadisc::RenameOnDataDisc(kDiscFolder, old, name);
    ShowListAt(name, 0);
}

void ScreenModulBalancer::OnDeleteProjects() {
    int row = 0;
    const std::vector<std::string> names =
        bal_confirmed_rows(ShownProjectList(), texts::Messages.Delete, texts::Messages.DeleteItems, row);
    if (names.empty()) return;
    // The job takes only single safe entries, here and on the disc.
    datadisc::DeleteItemsAndDiscCopies(kDiscFolder, projectFolder_, names);
    ShowListAt(std::string(), row);
}

void ScreenModulBalancer::OnClearProjects() {
    int row = 0;
    const std::vector<std::string> names =
        bal_confirmed_rows(ShownProjectList(), texts::Messages.Clear, texts::Messages.ClearItems, row);
    if (names.empty()) return;
    {
        utils::BusyScope busy(texts::Messages.Clearing);
        for (const std::string& name : names) {
            // The first failure ends the command; the projects after it stay.
            const int rc = k2200::ProjectBalancer::ResetRuns(projectFolder_, name);
            if (rc == 0) continue;
            k2200::app_log().Logf(0, "balancer project \"%s\" not cleared (%d)", name.c_str(), rc);
            MsgBox(texts::Messages.CannotClearItem, k2200::InterfaceErrorToText(rc));
            break;
        }
    }
    ShowListAt(std::string(), row);
}

void ScreenModulBalancer::OnExportProjects() {
    MySelectDlg* list = ShownProjectList();
    if (!list || list->GetCount() == 0 || !utils::IsFlashImportEnabled()) return;
    int first = -1;
    const std::vector<std::string> names = projectscreen::ChosenNames(list, first);
    if (!names.empty()) datadisc::ExportToDataDisc(kDiscFolder, projectFolder_, names);
}
