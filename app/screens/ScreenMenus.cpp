// The global commands of every screen (the settings menu, the shortcuts and
// the large display's main menu all come here), the settings menu itself,
// the help, the language toggle, the screenshot and the remote-control start.
#include <algorithm>
#include <filesystem>
#include <system_error>

#include "app/screens/Screen.h"
#include "app/screens/ScreenServices.h"
#include "settings/startup/ExitActions.h"
#include "app/shell/Language.h"
#include "core/files/Disks.h"
#include "core/log/Logger.h"
#include "core/records/SpeedCheckSettings.h"
#include "core/texts/ButtonsSection.h"
#include "core/texts/CommonSection.h"
#include "core/texts/ErrorSection.h"
#include "core/texts/MenuGlobalsSection.h"
#include "core/texts/MessagesSection.h"
#include "core/texts/ModulsSection.h"
#include "core/texts/NotesDlgSection.h"
#include "core/texts/ProfilesSection.h"
#include "core/texts/SignalSourceSection.h"
#include "platform/gui/Desktop.h"
#include "platform/gui/Image.h"
#include "settings/instrument/Instrument.h"
#include "settings/instrument/InstrumentGlobalGraphProperties.h"
#include "settings/paths/AppPaths.h"
#include "settings/store/InstrumentGlobals.h"
#include "settings/store/ModuleSettings.h"
#include "settings/store/SettingsStore.h"
#include "system/process/Process.h"
#include "system/utils/UtilsError.h"
#include "ui/dialogs/MsgDlg.h"
#include "ui/dialogs/MyDialogBrightness.h"
#include "ui/dialogs/TextEditDlg.h"
#include "ui/dialogs/HtmlDlg.h"
#include "ui/dialogs/MenuDialog.h"
#include "ui/keys/KeyPanel.h"
#include "ui/lists/ListBox.h"
#include "ui/lists/SelectList.h"
#include "ui/pictures/PrintScreen.h"
#include "ui/text/TypeNames.h"
#include "ui/utils/SaveImage.h"
#include "ui/utils/WindowHelpers.h"
#include "ui/widgets/BatteryChecker.h"
#include "ui/widgets/DisplaySettings.h"
#include "ui/widgets/GuiResources.h"
#include "ui/widgets/MyStatusBar.h"

namespace fs = std::filesystem;
using namespace k2200::texts;

namespace screens {

ScreenServices& Services() {
    static ScreenServices services;
    return services;
}

std::string HelpFolderSuffix() { return Instrument::Global().GetPartnerSuffix(); }

std::string HelpFolderPath() {
    return AppPaths::HelpDir(DisplaySettings::Global().GetDisplayType(), HelpFolderSuffix());
}

std::string FindHelpFile(const std::string& helpFolder, const std::string& language) {
    std::error_code ec;
    for (const std::string& sub : {language, std::string("ENG")}) {
        if (sub.empty()) continue;
        const fs::path candidate = fs::path(helpFolder) / sub / "help.htm";
        if (fs::exists(candidate, ec)) return candidate.string();
    }
    // Any language's help: the last folder in listing order (not checked further).
    std::string path;
    for (fs::directory_iterator it(helpFolder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (it->is_directory(ec) && !name.empty() && name[0] != '_') path = (it->path() / "help.htm").string();
    }
    return path;
}

bool HasHelpFile() {
    static std::string askedFor;
    static bool found = false;
    const std::string folder = HelpFolderPath();
    const std::string& language = InstrumentGlobals::Global().language;
    if (const std::string key = folder + '\n' + language; key != askedFor) {
        askedFor = key;
        std::error_code ec;
        const std::string page = FindHelpFile(folder, language);
        found = !page.empty() && fs::is_regular_file(page, ec);
    }
    return found;
}

bool RunRemoteControl() {
    // The disc found, else the program's own disc folder: where the main
    // window looked for the script at start.
    const std::string disc = k2200::get_data_disc_path();
    if (disc.empty()) return false;
    const fs::path script = fs::path(disc) / "remote.sh";
    std::error_code ec;
    // Only a regular file of the disc itself: a symbolic link could point anywhere.
    const fs::file_status status = fs::symlink_status(script, ec);
    if (ec || !fs::is_regular_file(status)) return false;
    // One remote-control session at a time; it runs on after this call and is
    // reaped when the next one starts or the program ends.
    static utils::ChildProcess session;
    if (session.IsRunning()) {
        k2200::app_log().Log(0, "remote control already running");
        return false;
    }
    session = utils::ChildProcess();
    const bool started = utils::StartProcess({"/bin/sh", script.string()}, session, disc);
    if (!started) k2200::app_log().Log(0, "remote control could not start");
    // The remote session works with the mouse.
    if (started)
        if (plat::Desktop* desktop = plat::Desktop::Current()) desktop->GetBackend().ShowCursor(true);
    return started;
}

} // namespace screens

namespace {

screens::ScreenServices& S() { return screens::Services(); }

// Reports an item whose dialog or service is not installed: the program installs
// every one at start-up, so only a rig without them meets this.
void NotAvailable(int item) {
    k2200::app_log().Log(1, "global item " + std::to_string(item) + " not available");
    if (S().notAvailable)
        S().notAvailable(item);
    else
        MsgBox(Error.NotAvailable, std::string());
}


void SaveGlobals() { SettingsStore::Global().SaveGlobals(); }

} // namespace

// ---- the settings menu ----

void Screen::FillMenu4(MyListBox& menu) {
    const InstrumentGlobals& g = InstrumentGlobals::Global();
    auto add = [&menu](int item, const std::string& label, bool selectable = true) {
        MyListItem row;
        row.label = label;
        row.id = item;
        row.selectable = selectable;
        menu.AddItem(row);
    };
    if (CanEditTrigger()) add(12, MenuGlobals.TriggerSettings);
    add(1, MenuGlobals.GlobalSettings);
    add(6, MenuGlobals.Appearance);
    add(13, Moduls.Runup);
    if (CanEditGraphProperties()) add(14, ui::GlobalMenuItemToLine(14));
    add(9, MenuGlobals.DateTime);
    if (g.enableSpeedCheck || ModuleSettings::Global().speedCheck.on) add(15, "Speed Check");
    if (CanUseProfiles()) {
        add(8, NotesDlg.UserNotesList);
        add(7, MenuGlobals.Profiles);
    }
    add(24, MenuGlobals.About);
    std::error_code ec;
    if (fs::is_directory(screens::HelpFolderPath(), ec)) add(22, MenuGlobals.Help);
    add(23, MenuGlobals.Screenshot);
    if (g.IsFullScreen()) add(2, MenuGlobals.Display);
    add(11, k2200::texts::SignalSource.SignalSource + ": " + Instrument::Global().GetSourceName(), CanSelectSignalSource());
}

// ---- global items ----

void Screen::OnMenu4Command(int index, int item, std::string& text) {
    (void)index, (void)text;
    if (item == 11 && !CanSelectSignalSource()) return;
    if (!IsMainMenuItemShown(item, 0) && !IsMainMenuItemShown(item, 1)) return;
    menuInfoText_.clear();
    CloseMenu(false);
    ActivateTopWindow();
    StatusMessageScope status(ui::GlobalMenuItemToLine(item));
    RunGlobalItem(item);
}

void Screen::RunGlobalItem(int item) {
    InstrumentGlobals& globals = InstrumentGlobals::Global();
    SettingsStore& store = SettingsStore::Global();
    switch (item) {
    case 1: EditGlobalSettings(); break;
    case 2:
        if (!S().display) return NotAvailable(item);
        if (InstrumentGlobals copy = globals; S().display(copy) == 1) {
            globals = copy;
            SaveGlobals();
            OnGlobalsChanged();
        }
        break;
    case 3:
        if (!S().keyboard) return NotAvailable(item);
        // The backlight itself sits on the USB interface board, which this
        // build does not drive; a change still saves the section.
        if (InstrumentGlobals copy = globals; S().keyboard(copy) == 1) {
            const bool changed = copy.keyboardBacklight != globals.keyboardBacklight;
            globals = copy;
            if (changed) SaveGlobals();
        }
        break;
    case 4: EditLanguage(); break;
    case 5: {
        MyDialogBrightness dlg;
        dlg.DoModal();
        break;
    }
    case 6: EditAppearance(); break;
    case 7: OpenProfileList(); break;
    case 8: {
        const std::string folder = AppPaths::TemplateDir();
        std::error_code ec;
        fs::create_directories(folder, ec);
        if (!fs::is_directory(folder, ec)) {
            MsgBox(Messages.Error, "Could not create QR7Template directory");
            break;
        }
        if (!S().userNotices) return NotAvailable(item);
        S().userNotices((fs::path(folder) / "user_notices.txt").string(), NotesDlg.UserNotesList);
        break;
    }
    case 9:
        if (!S().dateTime) return NotAvailable(item);
        if (InstrumentGlobals copy = globals; S().dateTime(copy) == 1) {
            globals = copy;
            SaveGlobals();
        }
        break;
    case 10: EditShortcuts(-1); break;
    case 11: OpenSignalSourceList(); break;
    case 12:
        if (!S().triggerSettings) return NotAvailable(item);
        if (S().triggerSettings() == 1) store.SaveMeasSettings();
        break;
    case 13:
        if (!S().runup) return NotAvailable(item);
        if (RunupGlobals copy = ModuleSettings::Global().runup; S().runup(copy) == 1) {
            ModuleSettings::Global().runup = copy;
            store.SaveRunupGlobals();
            OnGlobalsChanged();
        }
        break;
    case 14: EditGraphProperties(); break;
    case 15:
        if (!S().speedCheck) return NotAvailable(item);
        if (k2200::SpeedCheckSettings copy = ModuleSettings::Global().speedCheck; S().speedCheck(copy) == 1) {
            ModuleSettings::Global().speedCheck = copy;
            store.SaveSpeedCheck();
        }
        break;
    case 16:
        OnMenuKey2();
        menuInfoText_ = ui::GlobalMenuItemToLine(16);
        break;
    case 20: screens::RunRemoteControl(); break;
    case 21:
        if (!CanUpdate()) break;
        if (TheBatteryChecker && TheBatteryChecker->WarnIfLow(false)) break;
        if (!S().updateList) return NotAvailable(item);
        S().updateList(*this);
        break;
    case 22: ShowHelp(); break;
    case 23:
        // The picture shows the screen without this item's status text.
        SecondBar().ShowWindow(false);
        HideStatusMessage();
        UpdateWindow();
        TakeScreenshot();
        break;
    case 24:
        if (!S().about) return NotAvailable(item);
        S().about(*this);
        break;
    case 25: EnterHwConfigNumber(); break;
    case 26:
    case 29:
        k2200::app_log().Log(0, item == 26 ? "power off item selected" : "log off item selected");
        if (!S().powerOff) return NotAvailable(item);
        S().powerOff(item == 29);
        break;
    case 27:
        if (!S().exportAll) return NotAvailable(item);
        S().exportAll();
        break;
    case 28:
        if (!S().calculatorMenu) return NotAvailable(item);
        S().calculatorMenu();
        break;
    case 30: {
        if (!S().stethoscope) return NotAvailable(item);
        if (std::unique_ptr<Screen> screen = S().stethoscope()) screen->DoModal();
        break;
    }
    case 31:
        if (CanRunTest()) RunTest();
        break;
    default: break; // 0 and 17-19: nothing in a plain screen
    }
}

// ---- shortcuts ----

void Screen::RunShortcut(unsigned index) {
    const auto& table = InstrumentGlobals::Global().shortcuts;
    if (index >= table.size()) return;
    const int item = table[index];
    if (item == 0) {
        StatusMessageScope status(MenuGlobals.Shortcuts);
        EditShortcuts(static_cast<int>(index));
        return;
    }
    std::string none;
    OnMenu4Command(0, item, none);
}

namespace {
int ShortcutItem(int index) {
    const auto& table = InstrumentGlobals::Global().shortcuts;
    return index >= 0 && static_cast<size_t>(index) < table.size() ? table[static_cast<size_t>(index)] : 0;
}
} // namespace

std::string Screen::GetShortcutCaption(int index) const {
    // An unassigned key shows nothing: a caption of its own would read as a
    // command (pressed, it still asks for its item where the screen offers that).
    const int item = ShortcutItem(index);
    return item < 1 ? std::string() : ui::GlobalMenuItemToText(item);
}

bool Screen::IsShortcutAvailable(int index) {
    const int item = ShortcutItem(index);
    return item > 0 && (item != 11 || CanSelectSignalSource());
}

void Screen::EditShortcuts(int index) {
    if (!S().shortcuts) return NotAvailable(10);
    std::vector<std::pair<int, std::string>> items;
    std::vector<MainMenuEntry> entries;
    // The menu's entries start with "not used"; only items this screen can
    // carry out are offered.
    GetMainMenuEntries(entries, 0);
    for (const MainMenuEntry& e : entries)
        if (e.visible && e.selectable) items.emplace_back(e.command, ui::GlobalMenuItemToLine(e.command));
    auto& table = InstrumentGlobals::Global().shortcuts;
    std::vector<std::int32_t> copy(table.begin(), table.end());
    if (S().shortcuts(copy, items, index) != 1) return;
    // The table has one entry per shortcut key; a longer answer keeps those.
    for (size_t i = 0; i < table.size(); ++i) table[i] = i < copy.size() ? copy[i] : 0;
    SettingsStore::Global().SaveShortcuts();
}

// ---- settings dialogs over the instrument globals ----

namespace {

void ApplyScheme() { GuiResources::Global().ApplyColorScheme(); }

// The dialogs preview colour schemes from their copy: after a cancel the
// scheme in force goes back on screen. True when it did.
bool PutBackScheme(const InstrumentGlobals& copy, int scheme, const std::string& name) {
    if (!copy.IsColorSchemeChanged(scheme, name)) return false;
    ApplyScheme();
    SaveGlobals();
    return true;
}

} // namespace

void Screen::EditGlobalSettings() {
    if (!S().globalSettings) return NotAvailable(1);
    InstrumentGlobals& globals = InstrumentGlobals::Global();
    const int scheme = globals.colorScheme;
    const std::string schemeName = globals.colorSchemeName;
    const auto buttonText = globals.buttonTextColor;
    InstrumentGlobals copy = globals;
    if (S().globalSettings(copy) == 1) {
        const std::string language = globals.language;
        globals = copy;
        if (globals.IsColorSchemeChanged(scheme, schemeName)) ApplyScheme();
        if (globals.language != language || globals.buttonTextColor != buttonText) RefreshAfterGlobalsChange();
        SaveGlobals();
        OnGlobalsChanged();
    } else if (PutBackScheme(copy, scheme, schemeName)) {
        OnGlobalsChanged();
    }
}

void Screen::EditLanguage() {
    if (!S().language) return NotAvailable(4);
    InstrumentGlobals& globals = InstrumentGlobals::Global();
    InstrumentGlobals copy = globals;
    if (S().language(copy) != 1) return;
    const bool changed = copy.language != globals.language;
    globals = copy;
    if (!changed) return;
    RefreshAfterGlobalsChange();
    SaveGlobals();
    OnGlobalsChanged();
}

void Screen::EditAppearance() {
    if (!S().appearance) return NotAvailable(6);
    InstrumentGlobals& globals = InstrumentGlobals::Global();
    const int scheme = globals.colorScheme;
    const std::string schemeName = globals.colorSchemeName;
    const auto buttonText = globals.buttonTextColor;
    InstrumentGlobals copy = globals;
    const DisplaySettings& display = DisplaySettings::Global();
    int mode = display.GetDisplayType();
    bool rightButtons = display.useRightButtons;
    if (S().appearance(copy, mode, rightButtons) != 1) {
        // Deleting the scheme file in force resets the running scheme even
        // when the dialog is cancelled.
        if (PutBackScheme(globals, scheme, schemeName)) OnGlobalsChanged();
        return;
    }
    globals = copy;
    if (globals.IsColorSchemeChanged(scheme, schemeName)) ApplyScheme();
    if (globals.buttonTextColor != buttonText) RefreshAfterGlobalsChange();
    SaveGlobals();
    if (mode != display.GetDisplayType() || rightButtons != display.useRightButtons) {
        // Stored at once: a No keeps them for the next start.
        SettingsStore::Global().SaveFacelift(mode, rightButtons);
        if (AskYesNo(Common.RestartNow, std::string()) == msgbits::kYes) {
            RestartRequested = true;
            if (plat::Window* main = utils::GetMainWindow()) main->PostMessage(plat::WM_CLOSE);
        }
    }
    OnGlobalsChanged();
}

void Screen::EditGraphProperties() {
    if (!S().graphProperties) return NotAvailable(14);
    InstrumentGlobalGraphProperties& properties = InstrumentGlobalGraphProperties::Global();
    InstrumentGlobalGraphProperties copy = properties;
    if (S().graphProperties(copy) != 1) return;
    properties = copy;
    SettingsStore::Global().SaveSpecSettings();
    OnGraphPropertiesChanged();
}

// ---- language, help, screenshot ----

void Screen::ToggleLanguage() {
    InstrumentGlobals& globals = InstrumentGlobals::Global();
    const std::string code = globals.language == "ENG" ? "CZE" : "ENG";
    std::error_code ec;
    if (!fs::exists(fs::path(AppPaths::LangDir()) / (code + ".txt"), ec)) return;
    globals.language = code;
    RefreshAfterGlobalsChange();
    OnGlobalsChanged();
    SaveGlobals();
}

void Screen::RefreshAfterGlobalsChange() {
    LoadLanguage(true);
    if (HardwareKeyMode) KeyPanel::Global().ClearLayer();
    UpdateKeys();
    if (plat::Window* main = utils::GetMainWindow()) main->Invalidate();
}

void Screen::ShowHelp() {
    const std::string folder = screens::HelpFolderPath();
    const std::string page = screens::FindHelpFile(folder, InstrumentGlobals::Global().language);
    if (page.empty()) return;
    HtmlDlg dlg;
    dlg.url = page;
    dlg.helpFolder = folder;
    dlg.DoModal();
}

void Screen::EnterHwConfigNumber() {
    CTextEditDlg dlg("Enter hw cfg number", std::string(), 1, nullptr, 1, std::string());
    if (dlg.DoModal() == 0) return;
    const int number = std::atoi(dlg.GetText().c_str());
    // The USB interface board takes it; this build has none to tell.
    if (number != 0) k2200::app_log().Log(1, "hardware configuration " + std::to_string(number) + " not sent: no interface board");
}

void Screen::TakeScreenshot() {
    OnBeforeScreenshot();
    if (IsDialogScreenshot()) {
        // A dialog is up: the capture waits for the main window's next message.
        ui::PrintScreen::Start(this, screenshotPath);
        OnAfterScreenshot();
        return;
    }
    try {
        plat::Bitmap image = utils::CaptureClientArea(*this);
        if (!image.IsNull()) {
            std::string path = screenshotPath;
            utils::SaveImage(image, ".png", path);
        }
    } catch (const utils::UtilsError& e) {
        e.Show();
    } catch (const std::exception& e) {
        k2200::app_log().Log(1, std::string("screenshot: ") + e.what());
    }
    OnAfterScreenshot();
}
