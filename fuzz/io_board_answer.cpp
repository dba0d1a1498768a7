// Answers of the online unit's I/O board to the input poll ("BIN:<hex>,<hex>;")
// and the loop mapping of any value: never more than the board sends is
// taken, and every current is one the board accepts.
#include <cstdint>
#include <cstring>
#include <string_view>

#include "fuzz/FuzzSupport.h"
#include "online/MeasScript.h"
#include "online/io/OnlineIoProtocol.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::quiet_log();
    const std::string_view text = fuzz::as_text(data, size);
    if (const auto answer = k2200::parse_binary_input_answer(text)) {
        if (text.size() > k2200::kIoMaxAnswer || text.substr(0, 4) != "BIN:") fuzz::fail("a foreign answer was taken");
    }
    if (size >= 40) {
        k2200::ScriptLoop loop;
        double v[5];
        std::memcpy(v, data, sizeof v);
        loop.ValueLow = v[0];
        loop.ValueHigh = v[1];
        loop.CurrentBelow = v[2];
        loop.CurrentAbove = v[3];
        const k2200::LoopMapping m(loop);
        if (const auto current = m.Current(v[4], 0))
            if (!(*current >= 3.5 && *current <= 24.0)) fuzz::fail("a current outside what the board takes");
    }
    return 0;
}
