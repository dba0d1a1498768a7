// The limits and OPC names files (UTF-16LE JSON) as the data server loads them.
#include <cstdint>
#include <string_view>

#include "fuzz/FuzzSupport.h"
#include "server/data/ServerMeas.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::quiet_log();
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const auto lines = k2200::service::ParseLimitLines(bytes);
    for (const auto& line : lines) (void)k2200::service::FindLimitLine(lines, line.line);
    const auto names = k2200::service::ParseOpcNames(bytes);
    for (const auto& [orig, renamed] : names)
        if (k2200::service::OpcNameFor(names, orig, true).size() > renamed.size()) fuzz::fail("name grew");
    return 0;
}
