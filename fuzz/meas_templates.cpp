// Reads a basic-measurement presets file from any bytes. Whatever was read
// (the entries before any damage) must write and read back to as many
// entries with the same names.
#include "core/streams/StreamMem.h"
#include "fuzz/FuzzSupport.h"
#include "settings/presets/AnalyserMeasPresets.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::quiet_log();
    k2200::StreamMem in;
    if (!in.OpenReadOnly(data, static_cast<uint32_t>(size))) return 0;
    AnalyserMeasPresetList list;
    ReadPresets(list, in);
    std::vector<uint8_t> bytes;
    k2200::StreamMem out;
    out.OpenVector(&bytes);
    // A stored block may hold values its type cannot write; that is the
    // writer's answer, not a fault of the reader.
    if (WritePresets(list, out) != k2200::RC_OK) return 0;
    AnalyserMeasPresetList back;
    k2200::StreamMem again;
    again.OpenVector(&bytes);
    if (ReadPresets(back, again) != k2200::RC_OK) fuzz::fail("a written list does not read back");
    if (back.size() != list.size()) fuzz::fail("a written list reads back to another count");
    for (size_t i = 0; i < list.size(); ++i)
        if (back[i].name != list[i].name) fuzz::fail("a name changed on the way back");
    return 0;
}
