// Opens a references file made of the input and reads the reference record at
// every indexed position, as a spectrum, a float spectrum and a value; the
// index offset, the pairs, the offsets and the records come from the file.
#include "core/records/Reference.h"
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
        static const k2200::DataCellTypeParam defaults;
        k2200::ReferenceSpectrum spectrum;
        if ((s = file.Find(id)) && !spectrum.Read(*s, &defaults) && !spectrum.values.empty())
            fuzz::fail("a failed read leaves values");
        if ((s = file.Find(id))) spectrum.ReadFloats(*s, nullptr);
        k2200::ReferenceValue value;
        if ((s = file.Find(id))) value.Read(*s, &defaults);
    }
    file.Close();
    return 0;
}
