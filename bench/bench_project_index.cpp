// IndexOf over an analyser project of tens of thousands of items: through the
// id map, and after the map is cleared (the linear search every lookup falls
// back to). BM_IndexOfMapVsLinear reports the map's lookup rate as a ratio to
// the fallback's ("x_linear"), both timed in the same process.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <random>
#include <vector>

#include "core/projects/ProjectAnalyser.h"
#include "core/records/ProjectItem.h"

namespace {

using namespace k2200;

// 1 root, 20 machines, 20 places each, 100 measurements per place.
struct Fixture {
    ProjectAnalyser project;
    std::vector<uint32_t> ids;

    // Ids are handed out from 1 without gaps: 1 + 20 + 400 + 40000 = 40421 items, after which id
    // is 40422.
    Fixture() {
        project.New();
        uint32_t id = 1;
        auto add = [&](uint32_t kind, uint32_t parent) {
            auto item = std::make_unique<k2200_item>();
            if (kind == kItemMeasurement)
                make_default_measurement_item(*item);
            else if (kind == kItemMeasPlace)
                make_default_measplace_item(*item);
            else
                item->settings.kind = kind;
            // Set after the default makers have run, so nothing they fill in can replace the id or
            // the parent.
            item->id = id;
            item->parentId = parent;
            project.Append(std::move(item));
            // Returns the id just used and then advances the counter, so the caller can pass it on
            // as the parent of the next level.
            return id++;
        };
        // The root gets id 1 and names itself as its parent.
        const uint32_t root = add(kItemRoot, 1);
        for (int m = 0; m < 20; ++m) {
            const uint32_t machine = add(kItemMachine, root);
            for (int p = 0; p < 20; ++p) {
                const uint32_t place = add(kItemMeasPlace, machine);
                for (int k = 0; k < 100; ++k) add(kItemMeasurement, place);
            }
        }
        // The fixed seed gives the same 1000 ids on each run. They lie between 1 and 40421, so
        // every lookup finds an item; repeats are possible.
        std::mt19937 random(2200);
        std::uniform_int_distribution<uint32_t> pick(1, id - 1);
        for (int i = 0; i < 1000; ++i) ids.push_back(pick(random));
    }
};

Fixture& fixture() {
    // One project is shared by all three benchmarks, including whether its map is filled, so each
    // sets the map's state before measuring.
    static Fixture f;
    return f;
}

unsigned LookUpAll(const Fixture& f) {
    unsigned sum = 0;
    // Summing uses every result; an unsigned wrap does no harm because the value itself has no
    // meaning.
    for (uint32_t id : f.ids) sum += f.project.IndexOf(id);
    return sum;
}

void BM_IndexOfMap(benchmark::State& state) {
    Fixture& f = fixture();
    f.project.RebuildIndex();
    for (auto _ : state) benchmark::DoNotOptimize(LookUpAll(f));
    state.SetItemsProcessed(state.iterations() * int64_t(f.ids.size()));
}

void BM_IndexOfLinear(benchmark::State& state) {
    Fixture& f = fixture();
    f.project.ClearIndex();
    for (auto _ : state) benchmark::DoNotOptimize(LookUpAll(f));
    state.SetItemsProcessed(state.iterations() * int64_t(f.ids.size()));
    // Puts the map back for whatever uses the shared project next.
    f.project.RebuildIndex();
}

void BM_IndexOfMapVsLinear(benchmark::State& state) {
    Fixture& f = fixture();
    using clock = std::chrono::steady_clock;
    auto timeOf = [&] {
        const auto start = clock::now();
        int n = 0;
        do {
            benchmark::DoNotOptimize(LookUpAll(f));
            // At least one pass is made, then more until 300 ms have gone by. The mean uses the
            // real elapsed time: 3 passes in 330 ms give 0.11 s each.
            ++n;
        } while (clock::now() - start < std::chrono::milliseconds(300));
        return std::chrono::duration<double>(clock::now() - start).count() / n;
    };
    f.project.ClearIndex();
    const double linear = timeOf();
    f.project.RebuildIndex();
    for (auto _ : state) benchmark::DoNotOptimize(LookUpAll(f));
    const double mapped = timeOf();
    state.counters["items"] = f.project.GetItemCount();
    // Seconds per pass are inverse to the rate, so 10 ms linear against 0.1 ms mapped reports 100.
    state.counters["x_linear"] = linear / mapped;
}

} // namespace

BENCHMARK(BM_IndexOfMap);
BENCHMARK(BM_IndexOfLinear);
BENCHMARK(BM_IndexOfMapVsLinear);
