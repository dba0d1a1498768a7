// Writes the registered seeds into the corpus folders (see Seeds.h).
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "fuzz/seeds/Seeds.h"

namespace fuzz {
namespace {

// Registry shared by register_seeds, which fills it, and main, which walks it. K2200_SEEDS
// registers from static initialisers in other .cpp files, and their order across files is
// unspecified. The map is therefore a local static, built on the first call, so a maker cannot
// arrive before it exists.
std::map<std::string, SeedMaker>& makers() {
    static std::map<std::string, SeedMaker> all;
    return all;
}

} // namespace

void SeedSet::Add(const std::string& name, std::vector<uint8_t> bytes) {
    items_.push_back({name, std::move(bytes)});
}

void SeedSet::Add(const std::string& name, const std::string& text) {
    items_.push_back({name, std::vector<uint8_t>(text.begin(), text.end())});
}

bool register_seeds(const char* target, SeedMaker maker) {
    // A second maker under the same target replaces the first.
    makers()[target] = std::move(maker);
    // The result exists to initialise the macro's static bool, which makes the call run at
    // start-up.
    return true;
}

} // namespace fuzz

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <fuzz/corpus folder>\n", argv[0]);
        return 2;
    }
    const std::filesystem::path root = argv[1];
    int written = 0;
    for (auto& [target, make] : fuzz::makers()) {
        fuzz::SeedSet seeds;
        make(seeds);
        const auto folder = root / target;
        std::filesystem::create_directories(folder);
        for (const auto& seed : seeds.Items()) {
            // Old seed files are overwritten, but files of seeds no longer registered stay in the
            // folder.
            std::ofstream out(folder / ("seed-" + seed.name), std::ios::binary | std::ios::trunc);
            out.write(reinterpret_cast<const char*>(seed.bytes.data()),
                      static_cast<std::streamsize>(seed.bytes.size()));
            if (!out) {
                std::fprintf(stderr, "cannot write %s/%s\n", folder.c_str(), seed.name.c_str());
                return 1;
            }
            ++written;
        }
    }
    std::printf("%d seeds written\n", written);
    return 0;
}
