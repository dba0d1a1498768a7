#include "app/screens/ScreenMakers.h"

#include "app/advbalancer/ScreenModulAdvBalancer.h"
#include "app/analyser/ScreenModulAnalyser.h"
#include "app/balancer/ScreenModulBalancer.h"
#include "app/bumptest/ScreenModulBumpTest.h"
#include "app/korim/ScreenModulKorim.h"
#include "app/recorder/ScreenModulRecorder.h"
#include "app/lubrication/ScreenModulLubri.h"
#include "app/mca/ScreenModulMca.h"
#include "app/calibration/ScreenModulCalib.h"
#include "app/servicetests/ScreenModulTests.h"
#include "app/stethoscope/ScreenModulStethoscope.h"
#include "app/wavanimation/ScreenModulWavAnimation.h"
#include "app/zev/ScreenModulZEV.h"
#include "app/screens/ScreenLauncher.h"
#include "app/screens/ScreenModul.h"
#include "app/screens/ScreenServices.h"
#include "settings/startup/ExitActions.h"
#include "app/shell/ShellScreen.h"
#include "modules/datadisc/CommandFiles.h"
#include "platform/gui/Desktop.h"
#include "settings/instrument/Instrument.h"

namespace screens {

void InstallScreenMakers(std::function<std::vector<int>()> modules) {
    shell::ScreenMakers& makers = shell::Screens();
    makers.home = [modules] {
        return std::unique_ptr<shell::ShellScreen>(
            std::make_unique<ScreenLauncher>(modules ? modules() : std::vector<int>()));
    };
    makers.placeholder = [](unsigned number, const std::string& title) {
        return std::unique_ptr<shell::ShellScreen>(std::make_unique<PlaceholderScreen>(number, title));
    };
    makers.active = []() -> shell::ShellScreen* { return ActiveScreen(); };
    LauncherServicesOf().blockShutdown = [] { ShutdownBlocked = true; };
    LauncherServicesOf().toggleCursor = [] {
        if (plat::Desktop* desktop = plat::Desktop::Current()) {
            plat::Backend& backend = desktop->GetBackend();
            backend.ShowCursor(!backend.CursorShown());
        }
    };
    InstallScreenServices();
    RegisterAnalyserScreens();
    RegisterKorimScreen();
    RegisterRecorderScreen();
    RegisterMcaScreen();
    RegisterLubriScreen();
    RegisterCalibrationScreen();
    RegisterServiceTestsScreen();
    RegisterStethoscopeScreens();
    RegisterBalancerScreen();
    RegisterBumpTestScreen();
    RegisterWavAnimationScreen();
    RegisterZevScreen();
    RegisterAdvBalancerScreen();
    LauncherServicesOf().runButtonFiles = [] { datadisc::RunDataDiscCommandFiles(datadisc::kButtonCommandFiles); };
}

std::vector<int> InstrumentModules() {
    const std::vector<unsigned> modules = Instrument::Global().GetModules();
    return std::vector<int>(modules.begin(), modules.end());
}

} // namespace screens
