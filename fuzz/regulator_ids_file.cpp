// The ids file of the regulator groups ("regulators_<project>.cfg"), in any
// of its encodings: every section line gives one entry whose ids find it
// (unless an earlier entry holds the id), and nothing else does.
#include <cstdint>
#include <string>

#include "fuzz/FuzzSupport.h"
#include "online/queue/OnlineQueueCfg.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::quiet_log();
    const std::string path = fuzz::write_input(data, size, "regulators_Set.cfg");
    k2200::OnlineQueueCfg cfg;
    cfg.defaults.logLines = 4321;
    cfg.loadIds(path);
    for (size_t i = 0; i < cfg.entries.size(); ++i) {
        for (int32_t id : cfg.entries[i].ids) {
            const k2200::RegulatorParams& found = cfg.FindParams(id);
            bool earlier = false;
            for (size_t j = 0; j <= i && !earlier; ++j)
                earlier = &found == &cfg.entries[j].params;
            if (!earlier) fuzz::fail("an id does not find its first entry");
        }
    }
    const std::string line = std::string(fuzz::as_text(data, size));
    const std::string name = k2200::RegulatorSectionName(line);
    if (name.size() > line.size()) fuzz::fail("a section name longer than its line");
    (void)k2200::ParseRegulatorIds(name);
    return 0;
}
