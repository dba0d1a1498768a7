// Runs a fuzz target over files and folders of inputs, so the normal build can
// replay every corpus (seeds and every input that once crashed) as a test:
//     fuzz_replay <target> <input file or folder>...
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "fuzz/ReplayTargets.h"

namespace {

const fuzz::ReplayTarget* find_target(const char* name) {
    for (size_t i = 0; i < fuzz::kReplayTargetCount; ++i)
        if (std::strcmp(fuzz::kReplayTargets[i].name, name) == 0) return &fuzz::kReplayTargets[i];
    return nullptr;
}

bool run_file(const fuzz::ReplayTarget& target, const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "replay: cannot read %s\n", path.c_str());
        return false;
    }
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // A copy of exactly the input's size, so AddressSanitizer sees a read past it.
    std::unique_ptr<uint8_t[]> exact(new uint8_t[bytes.size() ? bytes.size() : 1]);
    std::copy(bytes.begin(), bytes.end(), exact.get());
    target.run(exact.get(), bytes.size());
    return true;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s <target> <input file or folder>...\n", argv[0]);
        return 2;
    }
    const fuzz::ReplayTarget* target = find_target(argv[1]);
    if (!target) {
        std::fprintf(stderr, "replay: no fuzz target %s\n", argv[1]);
        return 2;
    }
    // The target sees the arguments as its own program would: the inputs only.
    argv[1] = argv[0];
    ++argv;
    --argc;
    if (target->initialize) target->initialize(&argc, &argv);
    size_t count = 0;
    for (int i = 1; i < argc; ++i) {
        const std::filesystem::path arg = argv[i];
        std::error_code ec;
        if (std::filesystem::is_directory(arg, ec)) {
            std::vector<std::filesystem::path> files;
            for (const auto& entry : std::filesystem::directory_iterator(arg, ec)) {
                if (entry.is_regular_file()) files.push_back(entry.path());
            }
            std::sort(files.begin(), files.end());
            for (const auto& f : files) {
                if (!run_file(*target, f)) return 1;
                ++count;
            }
        } else {
            if (!run_file(*target, arg)) return 1;
            ++count;
        }
    }
    // An empty corpus would make the replay prove nothing.
    if (count == 0) {
        std::fprintf(stderr, "replay: no inputs\n");
        return 1;
    }
    std::printf("replay: %zu inputs ran\n", count);
    return 0;
}
