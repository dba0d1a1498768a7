// Fills the screens' service slots with what this program has: the screen
// services, the about dialog's service dialogs and calibration dates, the
// start-up calibration check (InstallCalibrationCheck), the channel settings after a
// project's sensors, the export of all projects and the bearing database.
#include <memory>
#include <string>

#include "app/dialogs/AboutDlg.h"
#include "app/screens/NotesFiles.h"
#include "app/screens/ProjectSensors.h"
#include "app/screens/Screen.h"
#include "app/screens/ScreenServices.h"
#include "app/screens/ScreenSources.h"
#include "app/shell/DiscImports.h"
#include "app/shell/ShellServices.h"
#include "app/stethoscope/ScreenModulStethoscope.h"
#include "modules/calibration/Calibchecker.h"
#include "modules/calculators/CalculatorLayer.h"
#include "modules/calculators/bearings/BearingDatabase.h"
#include "modules/datadisc/DataDiscTransfer.h"
#include "settings/instrument/InstrumentGlobalGraphProperties.h"
#include "settings/paths/AppPaths.h"
#include "ui/dialogs/KeyboardTest.h"
#include "ui/dialogs/WindowPosDlg.h"
#include "ui/paramdlg/AcPointDlg.h"
#include "ui/paramdlg/AppearanceDlg.h"
#include "ui/paramdlg/DateTimeDlg.h"
#include "ui/paramdlg/DcSensorDlg.h"
#include "ui/paramdlg/GlobalSettingsDlg.h"
#include "ui/paramdlg/LanguageDlg.h"
#include "ui/paramdlg/MeasSettingsDlg.h"
#include "ui/paramdlg/ModuleSettingsDlgs.h"
#include "ui/paramdlg/ParamsDlg.h"
#include "ui/paramdlg/ShortcutsDlg.h"
#include "ui/paramdlg/TachoSensorDlg.h"

namespace {

// The disc's bearing files go through the bearing calculators' database.
class BearingDatabaseInstaller : public shell::BearingDatabaseImport {
public:
    std::string ConvertList(const std::string& csvPath, const std::string& databasePath) override {
        std::string report;
        return ConvertBearingDatabase(csvPath, databasePath, report) ? std::string() : report;
    }
    int ImportDatabase(const std::string& path, const std::string& databasePath) override {
        BearingDatabase database;
        return database.Install(path, databasePath) ? 0 : database.error;
    }
    std::string ErrorText(int code) override { return BearingDatabaseErrorText(code); }
};
// The start-up check of the factory calibration's expiry.
class CalibrationCheckInstaller : public shell::CalibrationCheck {
public:
    std::string Check() override { return calibration::Calibchecker::Global().Check(); }
};

static_assert(kBearingDbCannotWrite == shell::kBearingWriteFailed);

// The instrument-wide defaults of spectrum graphs, one row per parameter of the record.
int RunGraphDefaultsDialog(InstrumentGlobalGraphProperties& copy) {
    const auto params = [](InstrumentGlobalGraphProperties& edited, k2200::ParamList& out) {
        out = edited.GetParams();
    };
    return RunParamsNewDialog<InstrumentGlobalGraphProperties>(copy, params, false) ? 1 : 0;
}

template <class Dialog>
void RunDialog() {
    Dialog dialog;
    dialog.DoModal();
}

} // namespace

namespace screens {

void InstallScreenServices() {
    ScreenServices& s = Services();
    s.fillProfileList = [](Screen& screen, MySelectDlg&) { screen.FillProfileList(); };
    s.saveProfileAsNew = [](Screen& screen) { return screen.SaveSettingsAsNewProfile(); };
    s.applyLoadedSettings = [](Screen& screen) { screen.ApplyLoadedSettings(); };
    s.userNotices = [](const std::string& file, const std::string& title) { notes::EditNoticesFile(file, title); };
    s.about = [](Screen& screen) { screen.ShowAbout(); };
    s.powerOff = [](bool logOff) { Screen::PowerOff(logOff); };
    s.updateList = [](Screen& screen) { screen.ShowUpdateList(); };
    s.exportAll = [] { datadisc::ExportAllProjectsToDataDisc(AppPaths::DataDir()); };
    s.calculatorMenu = [] {
        CalculatorMenuDialog menu;
        menu.DoModal();
    };
    // The sensor and trigger dialogs.
    s.acPoint = RunAcPointDialog;
    s.acPointAll = RunAcPointAllDialog;
    s.dcSensor = RunDcSensorDialog;
    s.tachoSensor = RunTachoSensorDialog;
    s.triggerSettings = [] { return RunMeasSettingsDialog() ? 1 : 0; };
    // The settings dialogs over a copy of the globals.
    s.globalSettings = RunGlobalSettingsDialog;
    s.appearance = RunAppearanceDialog;
    s.display = RunDisplayDialog;
    s.keyboard = RunKeyboardDialog;
    s.language = RunLanguageDialog;
    s.dateTime = RunDateTimeDialog;
    s.shortcuts = RunShortcutsDialog;
    s.runup = RunRunupGlobalsDialog;
    s.speedCheck = RunSpeedCheckDialog;
    s.graphProperties = RunGraphDefaultsDialog;
    // The stethoscope over the screen it was chosen from (the item runs it modally).
    s.stethoscope = [] { return std::unique_ptr<Screen>(std::make_unique<ScreenModulStethoscope>()); };

    BoardChannelsHook() = [] { SetBoardChannels(ActiveScreen()); };
    AboutDlg::KeyboardTest() = RunDialog<KeyboardTest>;
    AboutDlg::WindowPosition() = RunDialog<WindowPosDlg>;
    AboutDlg::CalibrationDates() = [] {
        calibration::Calibchecker& checker = calibration::Calibchecker::Global();
        return std::make_pair(checker.CalibrationDateText(), checker.ExpirationDateText());
    };

    shell::BearingImportSlot().Set(std::make_shared<BearingDatabaseInstaller>());
    InstallBearDtbReader();
}

void InstallCalibrationCheck() { shell::CalibrationCheckSlot().Set(std::make_shared<CalibrationCheckInstaller>()); }

} // namespace screens
