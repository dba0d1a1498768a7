#pragma once
// Seed inputs for the fuzz targets, made by the project's own writers.
// `make_fuzz_seeds <fuzz/corpus>` writes every registered seed as
// corpus/<target>/<name>; the files are committed. A seed maker is
//
//     K2200_SEEDS(block_reader) { seeds.Add("two_texts", bytes); }
//
// in any .cpp file of this folder.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "core/streams/StreamMem.h"

namespace fuzz {

// The bytes that a record's own writer writes (some writers are not const).
template <typename Record>
std::vector<uint8_t> written(Record&& record) {
    std::vector<uint8_t> bytes;
    k2200::StreamMem mem;
    mem.OpenVector(&bytes);
    record.Write(mem);
    return bytes;
}

class SeedSet {
public:
    void Add(const std::string& name, std::vector<uint8_t> bytes);
    void Add(const std::string& name, const std::string& text);
    struct Seed {
        std::string name;
        std::vector<uint8_t> bytes;
    };
    const std::vector<Seed>& Items() const { return items_; }

private:
    std::vector<Seed> items_;
};

using SeedMaker = std::function<void(SeedSet&)>;
bool register_seeds(const char* target, SeedMaker maker);

} // namespace fuzz

#define K2200_SEEDS(target)                                                              \
    static void k2200_seeds_##target(::fuzz::SeedSet& seeds);                            \
    static const bool k2200_seeds_registered_##target =                                  \
        ::fuzz::register_seeds(#target, k2200_seeds_##target);                           \
    static void k2200_seeds_##target(::fuzz::SeedSet& seeds)
