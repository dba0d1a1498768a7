// "calibration.txt", the two dates of the factory calibration: read as the
// start-up check reads them, which never throws and always answers.
#include "fuzz/FuzzSupport.h"
#include "modules/calibration/Calibchecker.h"
#include "settings/paths/AppPaths.h"
#include "core/files/Paths.h"

#include <filesystem>

// Takes the dates from the same bytes twice: straight from memory through ParseDates, then through
// a Calibchecker after the bytes are put in the data directory as a file. Both ways must give the
// same expiration day. The paths are set up once per process, before the first copy needs the
// directory.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::quiet_log();
    static const bool paths = [] {
        AppPaths::Init(fuzz::work_dir() + "/work", fuzz::work_dir() + "/bin/prog");
        std::error_code ec;
        std::filesystem::create_directories(AppPaths::DataDir(), ec);
        return true;
    }();
    (void)paths;
    if (size > 65536) return 0;
    plat::SystemTime calibration, expiration;
    calibration::Calibchecker::ParseDates(fuzz::as_text(data, size), calibration, expiration);

    fuzz::write_input(data, size, "calibration.txt");
    std::error_code ec;
    // Overwriting matters: the file of the previous input is still there, and the check would read
    // its dates.
    std::filesystem::copy_file(fuzz::work_dir() + "/calibration.txt",
                               k2200::path_join(AppPaths::DataDir(), "calibration.txt"),
                               std::filesystem::copy_options::overwrite_existing, ec);
    // A fixed clock at time 0 makes the outcome depend on the input alone.
    calibration::Calibchecker checker([] { return plat::FileTime(0); });
    const std::string message = checker.Check();
    if (checker.GetState() == calibration::Calibchecker::kValidDate && !message.empty())
        fuzz::fail("a valid expiry at the earliest time is not out of date");
    if (checker.ExpirationDate().day != expiration.day) fuzz::fail("the check read other dates");
    (void)checker.ExpirationDateText();
    return 0;
}
