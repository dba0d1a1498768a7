// A bearing database file from the data disc: loaded; what loads must save,
// and the saved file must load back with the same records.
#include "fuzz/FuzzSupport.h"
#include "modules/calculators/bearings/BearingDatabase.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::quiet_log();
    const std::string path = fuzz::write_input(data, size, "bdx01.qr7");
    BearingDatabase db;
    if (!db.Load(path)) {
        if (db.error < 1 || db.error > 6) fuzz::fail("a failed load has no load error code");
        return 0;
    }
    const std::string copy = fuzz::work_dir() + "/copy.qr7";
    if (!db.Save(copy)) fuzz::fail("a loaded database does not save");
    BearingDatabase back;
    if (!back.Load(copy)) fuzz::fail("a saved database does not load");
    if (back.records.size() != db.records.size()) fuzz::fail("records lost");
    for (size_t i = 0; i < db.records.size(); ++i)
        if (back.records[i] != db.records[i]) fuzz::fail("a record changed");
    BearingDatabase installed;
    if (!installed.Install(path, fuzz::work_dir() + "/installed.qr7")) fuzz::fail("a loadable file does not install");
    return 0;
}
