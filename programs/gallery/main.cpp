// Pictures of the instrument program's screens, rendered headless from the
// program's own start-up on its default configuration (demo source):
//   tandril_gallery out:<folder> [facelift:<display mode>] [scheme:<colour scheme>] [home-only]
//                   [screens:<module>,...]
// A fresh working folder <folder>/work-<look> gets the default configuration
// (as a first start installs it) with the look's display mode and colour
// scheme; the pictures go to <folder>, listed in pictures.txt and index.html.
#include <cstdio>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "app/shell/MainDialog.h"
#include "app/shell/QR7App.h"
#include "core/files/FileSystem.h"
#include "core/files/Paths.h"
#include "engine/meas/RunnerBindings.h"
#include "programs/ProgramSwitches.h"
#include "programs/gallery/GalleryDriver.h"
#include "settings/paths/AppPaths.h"
#include "settings/store/IniFile.h"
#include "system/process/SystemPower.h"
#include "ui/dialogs/MsgDlg.h"

namespace {

bool has_switch(int argc, char** argv, const std::string& key) {
    for (int i = 1; i < argc; ++i)
        if (argv[i] == key) return true;
    return false;
}

} // namespace

int main(int argc, char** argv) {
    gallery::Options options;
    options.out = switch_value(argc, argv, "out:");
    const std::string facelift = switch_value(argc, argv, "facelift:");
    const std::string scheme = switch_value(argc, argv, "scheme:");
    options.homeOnly = has_switch(argc, argv, "home-only");
    std::istringstream screens(switch_value(argc, argv, "screens:"));
    for (std::string module; std::getline(screens, module, ',');)
        if (!module.empty()) options.firstScreens.push_back(static_cast<unsigned>(std::stoul(module)));
    if (options.out.empty()) {
        std::fprintf(stderr, "usage: out:<folder> [facelift:<n>] [scheme:<n>] [home-only] [screens:<module>,...]\n");
        return 1;
    }
    options.look = "mode" + (facelift.empty() ? std::string("2") : facelift) + (scheme.empty() ? "" : "-scheme" + scheme);
    const std::string work = k2200::path_join(options.out, "work-" + options.look);
    k2200::make_dirs(work);

    // The first start's configuration, then the look over it.
    AppPaths::Init(work, {});
    k2200::make_dirs(AppPaths::DataDir());
    CQR7App::InstallDefaultConfiguration(k2200::path_join(AppPaths::ProgramDir(), "default"), AppPaths::DataDir());
    if (!k2200::path_exists(AppPaths::MainCfg())) {
        std::fprintf(stderr, "no default configuration beside the program\n");
        return 1;
    }
    if (!facelift.empty()) WriteProfileInt("globals", "facelift", std::stoi(facelift), AppPaths::MainCfg());
    if (!scheme.empty()) WriteProfileInt("globals", "color scheme", std::stoi(scheme), AppPaths::MainCfg());
    // The analyser gets one project to open and measure (one place with a
    // spectrum and an overall value), written by the project store.
    if (!options.homeOnly) {
        k2200::make_dirs(AppPaths::AnalyserDir());
        SignalAnalysis::CreateSpectrumPlaceProject(AppPaths::AnalyserDir(), "Demo");
    }

    std::unique_ptr<gallery::Driver> driver;
    CQR7App::Options appOptions;
    appOptions.mainDialogOpened = [&driver, &options](plat::Desktop& desktop, CQR7Dlg& dialog) {
        // Nothing the walk chooses reaches the machine, and the questions
        // stay on the screen for their pictures.
        utils::SetSystemPower(std::make_shared<utils::RecordingPower>());
        CMsgDlg::SetSafeAnswers(false);
        driver = std::make_unique<gallery::Driver>(desktop, dialog, options);
        driver->Start();
    };
    CQR7App app(std::move(appOptions));
    const std::string workSwitch = "-workdir:" + work;
    const std::vector<const char*> args = {argv[0], "-headless", workSwitch.c_str()};
    app.InitInstance(static_cast<int>(args.size()), args.data());
    driver.reset();
    return app.ExitInstance();
}
