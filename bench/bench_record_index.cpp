// Scanning a data file of many spectrum records into its record index, beside
// reading the same file's headers with plain sequential reads (fread of each
// header and its blocks' length words, fseek over the rest) in the same
// process. BM_RecordIndexBuildVsPlain reports the scan's rate as a ratio to
// that baseline ("x_plain").
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "bench/BenchFixtures.h"
#include "core/cells/DataCellTypeParam.h"
#include "core/cells/RecordIndex.h"
#include "core/sensors/Sensors.h"
#include "core/streams/StreamFile.h"
#include "core/streams/StreamFileBuffered.h"
#include "platform/ByteOrder.h"

namespace {

using namespace k2200;

constexpr int kRecords = 20000;
constexpr uint32_t kLines = 400;
constexpr uint32_t kId = 7;

struct Fixture : benchfix::TempFolder {
    std::string path;
    DataCellTypeParam params;
    Sensors sensors;
    double baselineRate = 0;  // records per second

    Fixture() {
        path = (dir / "Data_00007.bin").string();
        params.type = DataType::Spec;
        params.params = default_member(DataType::Spec);
        params.Member<SpecParams>()->lines = static_cast<int32_t>(kLines);
        sensors.At(0).name = "DE";
        StreamFile file;
        if (!file.Create(path)) std::abort();
        std::string data(kLines * 8, '\x11');
        RecordIndexEntry previous;
        for (int i = 0; i < kRecords; ++i) {
            MeasHeader h;
            h.itemId = kId;
            h.timeStamp = 133000000000000000 + int64_t(i) * 10000000;
            h.dataSize = static_cast<uint32_t>(data.size());
            if (!WriteRecordHeader(file, h, params, sensors, i ? &previous : nullptr)) std::abort();
            if (!file.Write(data.data(), static_cast<uint32_t>(data.size()))) std::abort();
            previous.params = std::make_shared<DataCellTypeParam>(params);
            previous.sensors = std::make_shared<Sensors>(sensors);
        }
        file.Close();
    }
};

Fixture& fixture() {
    static Fixture f;
    return f;
}

// Every header read whole, each flagged block skipped by its length word,
// the data skipped: what any reader of the file must do at least. The
// number of records read.
int plain_header_reads(const std::string& path) {
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) std::abort();
    unsigned char header[131];
    int records = 0;
    while (std::fread(header, 1, sizeof header, file) == sizeof header) {
        for (int flag = 29; flag <= 31; ++flag) {
            if (!header[flag]) continue;
            unsigned char word[4];
            if (std::fread(word, 1, 4, file) != 4) std::abort();
            std::fseek(file, long(plat::load_le<uint32_t>(word)) - 4, SEEK_CUR);
        }
        std::fseek(file, long(plat::load_le<uint32_t>(header + 57)), SEEK_CUR);
        ++records;
    }
    std::fclose(file);
    return records;
}

void BM_PlainHeaderReads(benchmark::State& state) {
    Fixture& f = fixture();
    for (auto _ : state) {
        const int records = plain_header_reads(f.path);
        benchmark::DoNotOptimize(records);
    }
    state.SetItemsProcessed(state.iterations() * kRecords);
    state.counters["records_per_s"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * kRecords, benchmark::Counter::kIsRate);
}

void BM_RecordIndexBuild(benchmark::State& state) {
    Fixture& f = fixture();
    RecordIndex index;
    for (auto _ : state) {
        StreamFileBuffered file;
        if (!file.OpenRead(f.path)) std::abort();
        if (!index.Build(file, f.params, f.sensors, kId) || index.Count() != size_t(kRecords)) std::abort();
    }
    state.SetItemsProcessed(state.iterations() * kRecords);
    state.counters["records_per_s"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * kRecords, benchmark::Counter::kIsRate);
}

} // namespace

// Both rates measured one after the other in one benchmark, so the ratio
// compares runs on the same machine state.
static void BM_RecordIndexBuildVsPlain(benchmark::State& state) {
    Fixture& f = fixture();
    // Baseline, timed here so the ratio comes from one process and one run.
    auto plain = [&] { plain_header_reads(f.path); };
    RecordIndex index;
    auto scan = [&] {
        StreamFileBuffered file;
        file.OpenRead(f.path);
        index.Build(file, f.params, f.sensors, kId);
    };
    double plainSeconds = 0, scanSeconds = 0;
    const std::chrono::milliseconds least(300);
    for (auto _ : state) {
        plainSeconds = benchfix::SecondsPerCall(plain, least);
        scanSeconds = benchfix::SecondsPerCall(scan, least);
    }
    // The scan's rate over the plain reads' rate (below 1: slower).
    state.counters["x_plain"] = plainSeconds / scanSeconds;
    state.counters["records"] = kRecords;
}

BENCHMARK(BM_PlainHeaderReads)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RecordIndexBuild)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RecordIndexBuildVsPlain)->Iterations(1)->Unit(benchmark::kMillisecond);
