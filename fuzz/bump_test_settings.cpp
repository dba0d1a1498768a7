// The bump test's section of a settings file from outside (a profile from the
// data disc, a file of the earlier form with the band under its captions):
// whatever it holds, the band read is of finite numbers, and the settings read
// are written and read back as they are.
#include <cmath>

#include "app/bumptest/ScreenModulBumpTest.h"
#include "fuzz/FuzzSupport.h"
#include "settings/instrument/Instrument.h"
#include "settings/store/SettingsStore.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::quiet_log();
    Instrument::Global().InitCnt(1, 2);
    const std::string path = fuzz::write_input(data, size, "bump.cfg");
    SettingsStore store;
    store.Open(path, fuzz::work_dir());
    k2200::BumpTestSettings settings;
    load_bump_test_settings(store, settings);
    if (!std::isfinite(settings.fmin) || !std::isfinite(settings.fmax)) fuzz::fail("band not finite");

    SettingsStore copy;
    copy.Open(fuzz::write_input(nullptr, 0, "copy.cfg"), fuzz::work_dir());
    write_bump_test_settings(copy, settings);
    k2200::BumpTestSettings again;
    load_bump_test_settings(copy, again);
    if (again != settings) fuzz::fail("the settings read do not read back as they were written");
    return 0;
}
