// Reads a deflection-shape settings file "zev" made of the input. A file that
// reads must write, and what it writes must read back and write the same bytes.
#include "core/streams/StreamMem.h"
#include "fuzz/FuzzSupport.h"
#include "modules/zev/Settings.h"

namespace {

std::vector<uint8_t> written(zev::SettingsFile& file) {
    std::vector<uint8_t> bytes;
    k2200::StreamMem out;
    out.OpenVector(&bytes);
    if (file.Write(out) != k2200::RC_OK) fuzz::fail("settings that were read do not write");
    return bytes;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::quiet_log();
    k2200::StreamMem in;
    in.OpenReadOnly(data, static_cast<uint32_t>(size));
    zev::SettingsFile first;
    if (first.Read(in) != k2200::RC_OK) return 0;
    const std::vector<uint8_t> bytes = written(first);
    k2200::StreamMem back;
    back.OpenReadOnly(bytes.data(), static_cast<uint32_t>(bytes.size()));
    zev::SettingsFile second;
    if (second.Read(back) != k2200::RC_OK) fuzz::fail("written settings do not read");
    if (!(second.settings == first.settings) || second.sensors.size() != first.sensors.size())
        fuzz::fail("written settings read different");
    if (written(second) != bytes) fuzz::fail("written settings do not write the same bytes");
    return 0;
}
