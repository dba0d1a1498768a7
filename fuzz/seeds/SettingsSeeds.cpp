// Seeds of the settings targets: files written by the settings store and the
// device identity record, and a few hand-made profiles with odd values.
#include <filesystem>
#include <fstream>
#include <iterator>

#include "fuzz/FuzzSupport.h"
#include "fuzz/seeds/Seeds.h"
#include "settings/instrument/DeviceIdentity.h"
#include "settings/instrument/Instrument.h"
#include "settings/store/InstrumentGlobals.h"
#include "settings/store/SettingsStore.h"

namespace {

// A path that cannot be opened gives an empty vector, the same result as an empty file.
std::vector<uint8_t> file_bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Empties the folder as well as making it, so a writer does not find a file left by an earlier
// run. Whatever was under that name is deleted.
std::string seed_folder(const std::string& name) {
    const std::string folder = fuzz::work_dir() + "/" + name;
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    return folder;
}

} // namespace

K2200_SEEDS(device_identity) {
    DeviceIdentity d;
    d.Type = "K5816";
    d.SN = "ZQ1234";
    d.FW = "0100";
    d.AcChannelsOnBoard = 4;
    d.DcChannelsOnBoard = 4;
    d.Boards = 2;
    d.Mpx = 3;
    // The two escaped bytes are the UTF-8 form of ä, so the record carries a character outside
    // ASCII.
    d.Cpu = "Processor \xC3\xA4";
    d.HwVersion = "QR8.01";
    d.Charger = "5V/3A";
    const std::string folder = seed_folder("identity");
    // Checked before reading, since file_bytes would turn a missing file into an empty seed.
    if (d.SaveIfChanged(folder) != k2200::RC_OK) fuzz::fail("an identity seed cannot be saved");
    seeds.Add("full", file_bytes(folder + "/info"));
    // SN is a number here instead of a text, Boards is written as 2.0, Mpx is negative and the
    // other fields are missing.
    seeds.Add("partial", std::string(R"({"About": {"Type": "QR7", "SN": 5}, "Hardware": {"Boards": 2.0, "Mpx": -1}})"));
}

K2200_SEEDS(settings_profile) {
    const std::string folder = seed_folder("profile");
    Instrument::Global().InitCnt(1, 2);
    SettingsStore store;
    store.Open(folder + "/QR7.cfg", folder);
    InstrumentGlobals::Global().dbRefs = "m/s:5e-8; g : 1e-6";
    InstrumentGlobals::Global().language = "DEU";
    store.SaveAll();
    seeds.Add("saved", file_bytes(folder + "/QR7.cfg"));
    // Mixes values out of range with broken syntax: 70000 does not fit 16 bits, 300 does not fit
    // 8, 1e999 exceeds the largest double, and dB refs has empty entries and a text in place of a
    // number. The recently used bearings skip number 2 and repeat type A.
    seeds.Add("odd_values", std::string("[PROFILE]\nname=../x\n[globals]\ncascade spectra=-1\nfrequency unit=999\n"
                                        "modul offset=300\nbutton text color=1;2;3;4\ndB refs=a:1;;b;c:x\n"
                                        "update path=" + std::string(300, 'p') + "\n[SHORTCUTS]\n1=40\n2=-1\n"
                                        "[SPEC SETTINGS]\ndetect=9\nharmonic lines=0\n"
                                        "[LOG]\nloglevel=-7\n[MCA]\nch1=999\npole pairs=70000\n"
                                        "[meas settings]\nspeed source=2\nspeed source dc channel=-3\n"
                                        "diameter={\"value\":1e999}\n[meas settings2]\nspeed source={\"type\":\"x\"}\n"
                                        "[BEARING RECENTLY USED 1]\ntype=A\n[BEARING RECENTLY USED 3]\ntype=A\n"
                                        "[PHASE SHIFT FREQUENCIES]\n1=nan\n2=inf\n"));
}
