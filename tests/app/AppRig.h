#pragma once
// The program's main dialog on a headless desktop with the virtual clock: a
// temporary working folder with its settings file, the sample skin beside a
// stand-in program file, the program's screen makers, injected keys and pumping until a condition holds.
// Screen tests build on it.
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "app/screens/ScreenLauncher.h"
#include "app/screens/ScreenMakers.h"
#include "app/shell/MainDialog.h"
#include "core/log/Logger.h"
#include "platform/gui/Desktop.h"
#include "platform/gui/HeadlessBackend.h"
#include "settings/instrument/Instrument.h"
#include "settings/paths/AppPaths.h"
#include "settings/store/InstrumentGlobals.h"
#include "settings/store/SettingsStore.h"
#include "tests/support/AppLogCapture.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestData.h"
#include "tests/ui/widgets/WidgetFixture.h"
#include "ui/dialogs/MsgDlg.h"

#include <gtest/gtest.h>

namespace apptest {

class AppRig {
public:
    // settings: the text of the settings file ("[globals]" lines and more).
    explicit AppRig(const std::string& settings = "[globals]\r\nfacelift=0\r\n") {
        widgettest::ResetWidgetGlobals();
        namespace fs = std::filesystem;
        const fs::path program = dir.Path() / "program";
        fs::create_directories(program);
        fs::create_directory_symlink(testsupport::TestDataPath("ui/skin/Bmp"), program / "Bmp");
        AppPaths::Init(dir.File("work"), (program / "tandril").string());
        fs::create_directories(AppPaths::DataDir());
        testsupport::WriteFile(AppPaths::MainCfg(), settings);
        // No first-start notice.
        testsupport::WriteFile(AppPaths::DataDir() + "/first", "");
        SettingsStore::Global().Open(AppPaths::MainCfg(), AppPaths::ProfilesDir());
        InstrumentGlobals::Global().open.clear();
        CMsgDlg::SetSafeAnswers(true);
        // The program's own screens, as at start-up.
        screens::InstallScreenMakers(screens::InstrumentModules);
        screens::LastModule() = 0;
        auto b = std::make_unique<plat::HeadlessBackend>(plat::Size{1280, 1024});
        backend = b.get();
        desktop = std::make_unique<plat::Desktop>(std::move(b));
        dialog = std::make_unique<CQR7Dlg>();
    }
    ~AppRig() {
        dialog.reset();
        desktop.reset();
        CMsgDlg::SetSafeAnswers(false);
        widgettest::ResetWidgetGlobals();
        InstrumentGlobals::Global().open.clear();
        Instrument::Global().currentModule = 0;
    }

    bool Open() {
        if (!dialog->Open()) return false;
        Pump();
        return true;
    }
    void Pump() { desktop->PumpMessages(); }
    // Pumps (moving the virtual clock on by steps) until the condition holds;
    // false after the limit.
    bool PumpUntil(const std::function<bool()>& done, int steps = 100) {
        for (int i = 0; i < steps; ++i) {
            Pump();
            if (done()) return true;
            backend->AdvanceClock(10);
        }
        return done();
    }
    void Key(int vk) {
        desktop->InjectKey(vk, true);
        desktop->InjectKey(vk, false);
        Pump();
    }

    testsupport::AppLogCapture log;
    testsupport::TempDir dir;
    plat::HeadlessBackend* backend = nullptr;
    std::unique_ptr<plat::Desktop> desktop;
    std::unique_ptr<CQR7Dlg> dialog;
};

} // namespace apptest
