// Opens a references file made of the input and reads every indexed record
// position; the index offset, the pairs and the offsets come from the file.
#include "core/records/ReferencesFile.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::quiet_log();
    const std::string path = fuzz::write_input(data, size, "references");
    k2200::ReferencesFile file;
    if (!file.Open(path)) return 0;
    for (const auto& [id, offset] : file.Index()) {
        k2200::Stream* s = file.Find(id);
        if (s && offset < static_cast<uint64_t>(s->Size()) && s->Tell() != static_cast<int64_t>(offset))
            fuzz::fail("a found record is not at its offset");
    }
    file.Close();
    return 0;
}
