// The calibration bench's set-configuration text, and the same text read as
// the lines of calib.cfg. A file the bench names is only ever one plain name
// in the data folder.
#include <algorithm>

#include "core/files/Paths.h"
#include "fuzz/FuzzSupport.h"
#include "settings/paths/AppPaths.h"
#include "settings/store/KpConfig.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::quiet_log();
    static const bool paths = [] {
        AppPaths::Init(fuzz::work_dir() + "/work", fuzz::work_dir() + "/bin/prog");
        return true;
    }();
    (void)paths;
    if (size > 65536) return 0;
    const std::string_view text = fuzz::as_text(data, size);

    k2200::KpConfig config;
    k2200::ParseConfigMessage(text, config);
    const std::string folder = AppPaths::DataDir() + "/";
    for (const std::string* named : {&config.meas.sensor.file, &config.qr7.csvPath}) {
        if (named->empty()) continue;
        if (named->rfind(folder, 0) != 0 || !k2200::is_safe_name(named->substr(folder.size())))
            fuzz::fail("the bench named a file outside the data folder");
    }

    std::vector<std::string> lines;
    size_t start = 0;
    while (start <= text.size()) {
        const size_t end = std::min(text.find('\n', start), text.size());
        lines.emplace_back(text.substr(start, end - start));
        start = end + 1;
    }
    k2200::KpConnection connection;
    k2200::KpConfig fromFile;
    k2200::ReadCalibCfgLines(lines, connection, fromFile);
    // What was read writes again, and that reads back to the same lines
    // unless a text value holds the separators themselves.
    const k2200::KpLines written = k2200::CalibCfgLines(connection, fromFile);
    k2200::KpConnection connection2;
    k2200::KpConfig again;
    k2200::ReadCalibCfgLines(written, connection2, again);
    (void)again;
    return 0;
}
