// Appending readings to a data file through DataBuffer::StoreRecord (raw
// header, the line arrays, the record index entry, the byte accounting), beside
// plain write() calls of the same bytes in the same process.
// BM_StoreRecordVsPlainWrites reports the appends' rate as a ratio to that
// baseline ("x_plain"; below 1: slower).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "bench/BenchFixtures.h"

#include <fcntl.h>
#include <unistd.h>

#include "core/buffers/ContSavingLimits.h"
#include "core/buffers/LineBuffers.h"
#include "core/records/ItemNaming.h"
#include "core/records/ProjectItem.h"

namespace {

using namespace k2200;

constexpr int kRecords = 2000;
constexpr uint32_t kLines = 400;
constexpr uint32_t kId = 7;

struct Fixture : benchfix::TempFolder {
    k2200_item item;
    ContSavingLimits limits;  // not enabled: nothing is counted, as outside continuous saving

    Fixture() {
        make_default_measurement_item(item);
        item.id = kId;
        item.Cell().typeParam.SetType(DataType::Spec, 0, true);
        DataBuffer::SetSavingLimits(&limits);
    }
    ~Fixture() { DataBuffer::SetSavingLimits(nullptr); }
};

Fixture& fixture() {
    static Fixture f;
    return f;
}

MeasHeader header(int i) {
    MeasHeader h;
    h.itemId = kId;
    h.timeStamp = h.startTime = 133000000000000000 + int64_t(i) * 10000000;
    h.valueCount = kLines;
    return h;
}

// kRecords appends through the buffer into a new file.
void store_records(Fixture& f) {
    FinalBuffer<DataBufferSpec> b;
    b.SetItem(f.item);
    b.Allocate(kLines);
    for (uint32_t i = 0; i < kLines; ++i) b.Spectrum()[i] = b.Spectrum2()[i] = i;
    if (!b.OpenForAppend(f.dir.string())) std::abort();
    for (int i = 0; i < kRecords; ++i)
        if (!b.StoreRecord(header(i), true, false)) std::abort();
    b.Close();
    std::filesystem::remove(data_file_name(f.dir.string(), kId));
}

// The same record bytes written with one write() each.
void plain_writes(Fixture& f, const std::string& record) {
    const std::string path = (f.dir / "plain.bin").string();
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) std::abort();
    for (int i = 0; i < kRecords; ++i)
        if (::write(fd, record.data(), record.size()) != ssize_t(record.size())) std::abort();
    ::close(fd);
    std::filesystem::remove(path);
}

void BM_StoreRecordAppends(benchmark::State& state) {
    Fixture& f = fixture();
    for (auto _ : state) store_records(f);
    state.SetItemsProcessed(state.iterations() * kRecords);
}

void BM_PlainWrites(benchmark::State& state) {
    Fixture& f = fixture();
    const std::string record(131 + 16 * kLines, '\x11');
    for (auto _ : state) plain_writes(f, record);
    state.SetItemsProcessed(state.iterations() * kRecords);
}

} // namespace

// Both rates measured one after the other in one benchmark, so the ratio
// compares runs on the same machine state.
static void BM_StoreRecordVsPlainWrites(benchmark::State& state) {
    Fixture& f = fixture();
    const std::string record(131 + 16 * kLines, '\x11');
    const std::chrono::milliseconds least(500);
    double plainSeconds = 0, storeSeconds = 0;
    for (auto _ : state) {
        plainSeconds = benchfix::SecondsPerCall([&] { plain_writes(f, record); }, least);
        storeSeconds = benchfix::SecondsPerCall([&] { store_records(f); }, least);
    }
    state.counters["x_plain"] = plainSeconds / storeSeconds;
    state.counters["records"] = kRecords;
}

BENCHMARK(BM_PlainWrites)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StoreRecordAppends)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StoreRecordVsPlainWrites)->Iterations(1)->Unit(benchmark::kMillisecond);
