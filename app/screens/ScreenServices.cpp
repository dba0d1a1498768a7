// The services every screen offers to the global menu: the profile list, the
// update list and the update request, power off and log off, the about
// dialog. Questions and messages go through the user prompt, which the shell
// backs with the instrument's message boxes and text entry.
#include <algorithm>

#include "app/dialogs/AboutDlg.h"
#include "app/screens/Screen.h"
#include "app/screens/UpdateList.h"
#include "settings/startup/ExitActions.h"
#include "app/shell/MainDialog.h"
#include "app/shell/ShellScreen.h"
#include "core/files/FileSystem.h"
#include "core/files/Paths.h"
#include "core/log/Logger.h"
#include "core/texts/ButtonsSection.h"
#include "core/texts/CheckedFormat.h"
#include "core/texts/CommonSection.h"
#include "core/texts/InterfaceErrorSection.h"
#include "core/texts/LauncherSection.h"
#include "core/texts/MessagesSection.h"
#include "core/texts/ProfilesSection.h"
#include "settings/instrument/Instrument.h"
#include "settings/paths/AppPaths.h"
#include "settings/store/InstrumentGlobals.h"
#include "settings/store/SettingsStore.h"
#include "system/utils/UserPrompt.h"
#include "ui/lists/SelectList.h"
#include "ui/utils/WindowHelpers.h"
#include "ui/widgets/BatteryChecker.h"
#include "ui/widgets/GuiResources.h"

namespace {

using k2200::texts::Messages;
using k2200::texts::Profiles;

constexpr int kUpdateListId = 1;
// Must equal the literal 6 that Screen::OpenProfileList gives OpenList2. The entry ids below are
// likewise matched as bare numbers 1 to 4 in Screen::OnProfileChosen, so renumbering one side
// makes a row run another row's action.
constexpr int kProfileListId = 6;
// The entries of the profile list.
enum ProfileEntry { kSaveToCurrent = 1, kSaveAsNew = 2, kFactory = 3, kStoredProfile = 4 };
constexpr int kProfileNameLength = 49;

// Trailing white space removed.
std::string trim_right(std::string text) {
    // The empty test comes first because back() on an empty string is undefined. Text of white
    // space only ends up empty; leading spaces stay.
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r' || text.back() == '\n'))
        text.pop_back();
    return text;
}

} // namespace

// ---- profiles ----

void Screen::FillProfileList() {
    if (!list2_) return;
    SettingsStore& store = SettingsStore::Global();
    list2_->ClearCells();
    const std::string& current = store.profileName;
    if (!current.empty())
        list2_->AddItem(k2200::FormatText(k2200::texts::Profiles, Profiles.SaveSettingsTo, current), kSaveToCurrent);
    list2_->AddItem(Profiles.SaveSettingsAsNew, kSaveAsNew);
    list2_->AddItem(Profiles.Factory, kFactory);
    std::vector<k2200::DirEntry> entries;
    if (!store.profilesDir.empty()) k2200::list_dir(entries, store.profilesDir, "*");
    k2200::sort_dir_entries(entries);
    for (const k2200::DirEntry& e : entries) {
        if (k2200::is_dir_entry(e)) continue;
        // The search starts at position 1, so a leading dot does not cut the name to nothing.
        // "pump.ini" is shown as "pump", and a name without a further dot is shown whole.
        const size_t dot = e.name.find('.', 1);
        list2_->AddItem(dot == std::string::npos ? e.name : e.name.substr(0, dot), kStoredProfile);
    }
    if (!current.empty()) {
        // The current profile's own row is preferred. If its file is not listed, row 0 is chosen,
        // which is then the row that saves to it.
        if (!list2_->SelectCellByText(current)) list2_->SetCurSel(0);
    } else {
        for (unsigned i = 0; i < list2_->GetCount(); ++i)
            if (list2_->GetCellId(i) == kFactory) list2_->SetCurSel(i);
    }
}

// Returns the saved name, or an empty string if the user cancels, the directory is not set or
// cannot be made, or saving fails. OnProfileChosen leaves the list as it is on an empty name.
std::string Screen::SaveSettingsAsNewProfile() {
    SettingsStore& store = SettingsStore::Global();
    utils::UserPrompt& prompt = utils::GetUserPrompt();
    if (store.profilesDir.empty()) return {};
    if (!k2200::ensure_dir(store.profilesDir)) {
        prompt.ShowMessage(Profiles.ProfileCouldNotBeCreated, Profiles.ProfileDirectoryCouldNotBeCreated);
        return {};
    }
    std::string entered;
    if (!prompt.EditText(Profiles.EnterProfileName, entered, kProfileNameLength, {}, {})) return {};
    // Asks again until a name is accepted or the user cancels. The variable entered lives outside
    // the loop, so the next prompt is handed the text last typed.
    for (;;) {
        const std::string name = trim_right(entered);
        std::string complaint;
        // The name is checked before ProfilePath builds a path from it. An existing file is a
        // complaint too, so a stored profile is not overwritten from here.
        if (!k2200::is_valid_name(name) || !k2200::is_safe_name(name))
            complaint = Messages.WrongName;
        else if (k2200::path_exists(store.ProfilePath(name)))
            complaint = Profiles.ProfileAlreadyExists;
        if (complaint.empty()) {
            if (store.SaveProfileAs(name)) {
                prompt.ShowMessage(Profiles.SettingsSaved, {});
                return name;
            }
            prompt.ShowMessage(Profiles.ProfileCouldNotBeCreated, k2200::InterfaceErrorToText(24));
            return {};
        }
        prompt.ShowMessage(Profiles.ProfileCouldNotBeCreated, complaint);
        if (!prompt.EditText(Profiles.EnterProfileName, entered, kProfileNameLength, {}, {})) return {};
    }
}

// False means that the profile list is not open and the key was not used here. All other paths
// return true, even when the row cannot be deleted or the user says no.
bool Screen::OnList2F3Key() {
    if (!list2_ || list2_->GetId() != kProfileListId) return false;
    if (list2_->GetCurIndex() == kNoCell || list2_->GetCurCellId() != kStoredProfile) return true;
    const std::string name = list2_->GetCurCellText();
    const unsigned index = list2_->GetCurIndex();
    const std::string question =
        k2200::FormatText(k2200::texts::Common, k2200::texts::Common.DeleteQuestion, name);
    if (!utils::GetUserPrompt().AskYesNo(question)) return true;
    SettingsStore& store = SettingsStore::Global();
    // Deleting the current profile first clears the store's current name. Otherwise the rebuilt
    // list would still offer to save to the profile just deleted.
    if (name == store.profileName) {
        store.SetProfileName({});
        Invalidate();
    }
    const std::string path = store.ProfilePath(name);
    if (!path.empty()) k2200::remove_file(path, nullptr);
    FillProfileList();
    RefreshList();
    const unsigned count = list2_ ? list2_->GetCount() : 0;
    // FillProfileList has set its own selection, which is replaced here by the old position, held
    // inside the shorter list. With 7 rows and the last one deleted, index 6 becomes min(6, 5) =
    // 5.
    if (count > 0) list2_->SetCurSel(std::min(index, count - 1));
    return true;
}

// Reached through the applyLoadedSettings slot after the store has switched profiles. Any group of
// settings may differ then, so the hooks run without a check for what changed.
void Screen::ApplyLoadedSettings() {
    GuiResources::Global().ApplyColorScheme();
    RefreshAfterGlobalsChange();
    OnGlobalsChanged();
    OnMeasSettingsChanged();
    OnGraphPropertiesChanged();
    OnSensorsChanged();
}

// ---- update ----

void Screen::ShowUpdateList() {
    const bool board = Instrument::Global().interfaceBoard;
    std::vector<std::string> files = update::ListUpdateFiles(update::GetUpdatePath(), board);
    if (files.empty()) {
        utils::GetUserPrompt().ShowMessage(Messages.NoUpdateFiles, {});
        return;
    }
    OpenList1(kUpdateListId);
    list1_->title = &k2200::texts::Launcher.SelectUpdate;
    list1_->enterKeyEnabled = 1;
    list1_->escapeKeyEnabled = 1;
    list1_->okCaption = &k2200::texts::Buttons.Ok;
    list1_->cancelCaption = &k2200::texts::Buttons.Cancel;
    list1_->AddItems(files, false);
    RefreshList();
}

void Screen::InstallDriverPackage(const std::string& name) {
    // The package path is stored before the message is posted, because the message itself carries
    // no arguments and is handled later.
    UpdatePackage = k2200::path_join(update::GetUpdatePath(), name);
    if (plat::Window* parent = GetParent()) parent->PostMessage(shell::kOpenModuleMessage, 0, 0);
}

void Screen::OnList1Command(plat::WParam wp, plat::LParam lp, int id, int index, std::string& text) {
    (void)id, (void)index;
    if (lp != kUpdateListId) return;
    CloseList1(true);
    // Cleared before wp is examined, so leaving the list without a choice also drops an earlier
    // request.
    UpdateRequest = {};
    if (wp != 1 && wp != 4) return;
    // Driver packages branch off here and skip both the version gate and the batch.
    if (update::IsDriverPackage(text)) {
        InstallDriverPackage(text);
        return;
    }
    k2200::Logger& log = k2200::app_log();
    const update::Gate gate = update::CheckVersion(text, Instrument::Global().interfaceBoard);
    if (gate != update::Gate::Allowed) {
        log.Logf(0, gate == update::Gate::TooOld ? "Update version %s not allowed."
                                                 : "Update version %s not allowed: no version in the name.",
                 text.c_str());
        std::string message = Messages.InstrumentHwRequiresLaterVersion;
        const std::string version = update::VersionText(update::kMinimumInterfaceVersion);
        const size_t at = message.find("{version}");
        if (at != std::string::npos) message.replace(at, 9, version);
        utils::GetUserPrompt().ShowMessage(Messages.UpdateNotAllowed, message);
        return;
    }
    std::string error;
    const std::string programDir = AppPaths::ProgramDir();
    // An empty result means failure, and error then carries the text shown to the user. No request
    // has been set at that point and no message is posted.
    const std::string batch = update::PrepareBatch(programDir, k2200::parent_path(AppPaths::ModulePath()), error);
    if (batch.empty()) {
        utils::GetUserPrompt().ShowMessage(
            k2200::FormatText(k2200::texts::Messages, Messages.FileCouldNotBeCopied, update::kBatchName), error);
        return;
    }
    if (text.empty()) return;
    update::SetUpdateRequest(batch, k2200::path_join(update::GetUpdatePath(), text), programDir);
    if (plat::Window* parent = GetParent()) parent->PostMessage(shell::kOpenModuleMessage, 0, 0);
}

// ---- power off, log off, about ----

void Screen::PowerOff(bool logOff) {
    const InstrumentGlobals& globals = InstrumentGlobals::Global();
    // The user is asked only in full screen or with virtual power off; otherwise the close request
    // goes out at once. Answering no leaves LogOffRequested untouched.
    if (globals.IsFullScreen() || globals.GetVirtualPowerOff()) {
        if (!utils::GetUserPrompt().AskYesNo(logOff ? Messages.LogOffQuestion : Messages.PowerOffQuestion)) return;
    }
    k2200::app_log().Logf(0, "User Exit (logoff = %d)", logOff ? 1 : 0);
    LogOffRequested = logOff;
    if (plat::Window* main = utils::GetMainWindow()) main->PostMessage(plat::WM_CLOSE, 0, 0);
}

void Screen::ShowAbout() {
    AboutDlg dialog;
    dialog.DoModal();
    if (dialog.extifUpdateRequested) {
        UpdatePackage = AppPaths::OriginalExtifFile();
        if (plat::Window* parent = GetParent()) parent->PostMessage(shell::kOpenModuleMessage, 0, 0);
    } else if (dialog.extifTestRequested) {
        k2200::create_new_file(AppPaths::TestExtifFile());
    }
}

bool Screen::CheckBattery(bool ask) {
    // The cast gives null for a missing main window as well as for one of another type. The result
    // is then false, as it is without a battery checker, so false does not prove a charged
    // battery.
    const auto* main = dynamic_cast<CQR7Dlg*>(utils::GetMainWindow());
    BatteryChecker* battery = main ? main->Battery() : nullptr;
    return battery && battery->WarnIfLow(ask);
}
