// The id lists and name fields of the engine-data commands: the first byte
// picks the layout (with a start byte or without), the rest is the data.
#include <cstdint>

#include "fuzz/FuzzSupport.h"
#include "server/commands/CommandContext.h"
#include "server/data/DataServer.h"
#include "server/data/ServerMeas.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::quiet_log();
    if (size < 1) return 0;
    const auto ids = k2200::service::ReadSavingIds(data + 1, size - 1, (data[0] & 1) != 0);
    if (ids.ids.size() * 4 > size) fuzz::fail("more ids than bytes");
    std::string name;
    if (k2200::service::ReadAnswerName(data + 1, size - 1, name)) {
        if (name.size() > 127) fuzz::fail("name over 127 bytes");
        uint8_t field[k2200::service::kNameFieldSize];
        k2200::service::WriteNameField(field, name);
        if (field[127] != 0) fuzz::fail("field not terminated");
    }
    return 0;
}
