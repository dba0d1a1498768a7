// A settings file loaded by the settings store into every settings object, as
// a profile or a main file is at start-up, then saved and loaded again.
#include "fuzz/FuzzSupport.h"
#include "settings/instrument/Instrument.h"
#include "settings/store/SettingsStore.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::quiet_log();
    // Two slots on one board, so the channel and measurement-settings sections are read.
    Instrument::Global().InitCnt(1, 2);
    const std::string path = fuzz::write_input(data, size, "profile.cfg");
    SettingsStore store;
    store.Open(path, fuzz::work_dir());
    store.LoadAll(true);
    // The home screen's module list, as the launcher reads it.
    (void)Instrument::Global().GetModules();
    store.SaveAll();
    store.LoadAll(false);
    store.SwitchProfile(store.profileName);
    return 0;
}
