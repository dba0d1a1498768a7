// Generator files: read as the generator source reads them at a start, every
// tree started and sampled for a while, then written and read back. Inputs
// that name a file by "path" are only loaded, never played: those kinds read
// whatever file the user names.
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/generators/SignalSourceGenerator.h"
#include "fuzz/FuzzSupport.h"
#include "settings/paths/AppPaths.h"
#include "system/utils/UtilsError.h"

namespace {

void Play(GeneratorPtr& g, double fs) {
    if (!g)
        return;
    g->Start(fs, nullptr);
    for (int i = 0; i < 256; ++i)
        g->Next();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::quiet_log();
    static const bool paths = [] {
        AppPaths::Init(fuzz::work_dir() + "/work", fuzz::work_dir() + "/bin/prog");
        return true;
    }();
    (void)paths;
    const std::string path = fuzz::write_input(data, size, "generator.json");
    SignalSourceGenerator src;
    try {
        src.LoadGenerators(path);
    } catch (const utils::UtilsError&) {
        return 0;
    }
    if (fuzz::as_text(data, size).find("path") == std::string_view::npos) {
        for (GeneratorPtr& g : src.ac)
            Play(g, 1000.0);
        for (GeneratorPtr& g : src.dc)
            Play(g, 7.0);
        Play(src.tacho, 1000.0);
    }
    const std::string saved = fuzz::work_dir() + "/saved.json";
    try {
        src.SaveGenerators(saved);
        SignalSourceGenerator again;
        again.LoadGenerators(saved);
    } catch (const utils::UtilsError&) {
        // A tree written by the program reads back; a template that fails again
        // is the only way here, and it cannot be written (templates write their
        // generator, not the reference).
        fuzz::fail("saved generator file does not load");
    }
    return 0;
}
