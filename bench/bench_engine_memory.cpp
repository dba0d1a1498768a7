// The measuring path of the engine at full speed, for its memory: the
// generator source synthesises four AC channels at 196608 Hz, the hardware
// module decodes its frames and filters them through its processing chain
// into the data processors of bench_chain, per channel a 3200-line FFT-line
// processor, an overall-value processor and a waveform processor (made by
// the engine's processor factory over real buffers, readings repeating
// without a pause), beside an envelope stream read by a small reader. The
// module runs on its own thread as fast as it can for kSeconds of signal.
//
// Counters: "peak_rss_mb" (getrusage's maximum resident size; goal at most
// 64), "allocs_per_block" (the allocations of every thread from the end of
// the first measured second to the last block, per block; goal 0),
// "growth_allocs_per_block" (counted apart: allocations of buffers that must
// grow while measuring, inside a k2200::GrowthScope), "realtime" (signal
// seconds per second over the same blocks), "realtime_cpu" (the same per
// second of processor time of all threads), "blocks" (the module's blocks of
// 24576 samples), "allocs_run" (the whole run, the transfer's start included)
// and "readings" (stored). This program's operator new and malloc count;
// K2200_ALLOC_TRACE=n prints the call stacks of the first n counted
// allocations after the first second (backtrace_symbols_fd allocates
// nothing; addr2line names the addresses).
#include <benchmark/benchmark.h>
#include <execinfo.h>
#include <sys/resource.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <new>
#include <string>
#include <thread>
#include <vector>

#include "tests/processing/processors/ProcessorFakes.h"

#include "bench/BenchFixtures.h"
#include "bench/BenchGoals.h"
#include "core/buffers/CellWrapper.h"
#include "core/buffers/DataBuffer.h"
#include "core/cells/DataCellTypeParam.h"
#include "core/log/Logger.h"
#include "core/buffers/GrowthScope.h"
#include "core/records/ProjectItem.h"
#include "core/sensors/Sensor.h"
#include "core/units/UnitTable.h"
#include "engine/devices/HwModul.h"
#include "engine/sources/SignalSource.h"
#include "engine/meas/HwModulAdapter.h"
#include "engine/meas/MeasEngine.h"
#include "engine/meas/ProcessorFactory.h"
#include "processing/chain/SignalStream.h"
#include "processing/processors/DataProcessor.h"
#include "settings/instrument/Instrument.h"
#include "settings/instrument/SourceSlot.h"
#include "settings/paths/AppPaths.h"
#include "settings/store/InstrumentGlobals.h"

// ---- the counting allocation functions -----------------------------------------------------

namespace {

std::atomic<bool> g_counting{false};
std::atomic<uint64_t> g_allocations{0};
std::atomic<uint64_t> g_growthAllocations{0};
std::atomic<int> g_traceLeft{0};
thread_local bool t_tracing = false;

void trace(size_t size) {
    if (t_tracing || g_traceLeft.fetch_sub(1) <= 0) return;
    t_tracing = true;
    void* frames[32];
    const int n = ::backtrace(frames, 32);
    char line[64];
    const int length = std::snprintf(line, sizeof line, "--- allocation of %zu bytes\n", size);
    if (::write(2, line, static_cast<size_t>(length)) < 0) {
    }
    ::backtrace_symbols_fd(frames, n, 2);
    t_tracing = false;
}

void tally(size_t size) {
    if (!g_counting.load(std::memory_order_relaxed) || t_tracing) return;
    if (k2200::GrowthScope::Active()) {
        g_growthAllocations.fetch_add(1, std::memory_order_relaxed);
        return;
    }
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    if (g_traceLeft.load(std::memory_order_relaxed) > 0) trace(size);
}

} // namespace

// Without a sanitizer (which brings its own malloc) the C allocation
// functions count too, so that what the libraries take with malloc is seen;
// operator new then counts through malloc.
namespace counted_allocation {
void count_malloc(size_t size) { tally(size); }
} // namespace counted_allocation

#include "tests/support/ReplacedMalloc.h"

// operator new counts here, or through malloc where that counts.
namespace counted_allocation {
void count(size_t size) {
    if (!K2200_COUNT_MALLOC) tally(size);
}
} // namespace counted_allocation

#include "tests/support/ReplacedAllocation.h"

namespace {

using namespace SignalAnalysis;

constexpr int32_t kFs = 196608;
constexpr int kChannels = 4;
constexpr int kSeconds = 60;
constexpr int kLines = 3200;
constexpr uint32_t kAverages = 4;

// Reads the envelope stream of a channel and sums it; its reading never ends.
class EnvelopeReader final : public proctest::BlockProcessor {
public:
    explicit EnvelopeReader(uint8_t channel) : channel_(channel) {}
    void ProcessBlock() override {
        if (cursor_ && cursor_->HasSample()) sum += cursor_->Sample();
    }
    double sum = 0.0;

protected:
    bool BeginMeasuring(int flag) override {
        proctest::BlockProcessor::BeginMeasuring(flag);
        auto envelope = benchfix::EnvelopeRequest<StreamRequest>(channel_);
        cursor_ = blockFormat->RequestStream(envelope, nullptr);
        return cursor_ != nullptr;
    }

private:
    uint8_t channel_;
    SampleCursor* cursor_ = nullptr;
};

// User and system time of every thread of the process.
double cpu_seconds() {
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// The engine's side of the module: its processor factory, and the count of
// measured blocks (after every block, on the module's thread), which takes
// the figures and ends the run after kSeconds of signal.
class Services final : public ModuleServices {
public:
    std::unique_ptr<DataProcessor> CreateDataProcessor(k2200::DataBuffer* buffer, int* errorCode, Errors& errors,
                                                       Errors* warnings) override {
        auto p = factory.Create(buffer, false);
        if (!p || !factory.Initialise(*p, buffer, errorCode, errors, warnings, naming)) return nullptr;
        return p;
    }
    void CountDownUpdate() override {
        if (++blocks == 1) {
            // The module's block: three generator frames of 8192 samples at
            // 196608 Hz.
            const int32_t samples = module->DataPath().SamplesPerBlock();
            blocksPerSecond = samples > 0 ? static_cast<uint32_t>(kFs / samples) : 1;
            lastBlock = kSeconds * blocksPerSecond;
        }
        if (blocks == blocksPerSecond) {
            allocationsAtSecond = g_allocations.load();
            if (const char* n = std::getenv("K2200_ALLOC_TRACE")) g_traceLeft = std::atoi(n);
            growthAtSecond = g_growthAllocations.load();
            secondAt = std::chrono::steady_clock::now();
            cpuAtSecond = cpu_seconds();
        } else if (blocks == lastBlock) {
            allocationsAtEnd = g_allocations.load();
            growthAtEnd = g_growthAllocations.load();
            endAt = std::chrono::steady_clock::now();
            cpuAtEnd = cpu_seconds();
            g_counting = false;
            g_traceLeft = 0;
            module->Stop(false, false);
        }
    }

    ProcessorFactory factory;
    std::shared_ptr<ProcessorNaming> naming;
    ::HwModul* module = nullptr;
    uint32_t blocks = 0;
    uint32_t blocksPerSecond = 0;
    uint32_t lastBlock = 0;
    uint64_t allocationsAtSecond = 0, allocationsAtEnd = 0, growthAtSecond = 0, growthAtEnd = 0;
    std::chrono::steady_clock::time_point secondAt, endAt;
    double cpuAtSecond = 0.0, cpuAtEnd = 0.0;
};

// The sensors measure acceleration; the FFT lines and the waveform keep it,
// the overall value is a velocity (one integration).
const k2200::Unit kAcceleration(k2200::kUnitG, 4);
const k2200::Unit kVelocity(k2200::kUnitMeterPerSecond, 5);

// The buffer of a measurement of that type on channel c.
template <class Adjust>
std::unique_ptr<k2200::DataBuffer> make_buffer(k2200::DataType type, uint32_t id, int c, const k2200::Unit& unit,
                                               Adjust adjust) {
    k2200::k2200_item item;
    k2200::make_default_measurement_item(item);
    item.id = id;
    k2200::DataCellTypeParam& cell = item.Cell().typeParam;
    cell.SetType(type, 0, true);
    if (uint8_t* ch = cell.GetChannel()) *ch = static_cast<uint8_t>(c);
    cell.SetUnit(&unit);
    adjust(cell);
    auto buffer = k2200::create_buffer_by_type(int32_t(cell.type), int32_t(cell.sourcetype), &cell);
    if (buffer) buffer->SetItem(item);
    return buffer;
}

// A folder of the benchmark's own, removed at the end: the program folder's
// coefficients entry points at the committed files; the generator file of
// the four channels (two tones and noise each, in mV at the sensors'
// 100 mV/g); the buffers' data files.
struct BenchFolder {
    BenchFolder();
    ~BenchFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(root, ignored);
    }
    BenchFolder(const BenchFolder&) = delete;
    BenchFolder& operator=(const BenchFolder&) = delete;

    std::filesystem::path root =
        std::filesystem::temp_directory_path() / ("k2200-bench-engine-memory-" + std::to_string(::getpid()));
    std::string data = (root / "data").string();
};

BenchFolder::BenchFolder() {
    namespace fs = std::filesystem;
    const fs::path bin = root / "bin";
    fs::create_directories(bin);
    fs::create_directory_symlink(K2200_SOURCE_DIR "/data/coefficients", bin / "QR7coef");
    AppPaths::Init((root / "work").string(), (bin / "prog").string());
    fs::create_directories(AppPaths::GeneratorDir());
    std::ofstream out(fs::path(AppPaths::GeneratorDir()) / "bench.json");
    out << "{";
    for (int c = 0; c < kChannels; ++c)
        out << (c ? "," : "") << "\"AC" << c + 1 << R"(":{"type":"sum","generators":[)"
            << R"({"type":"sine","ampl":200,"freq":)" << 100.25 + 20 * c << "},"
            << R"({"type":"sine","ampl":50,"freq":1234.5},{"type":"uniform","ampl":20}]})";
    out << "}";
    fs::create_directories(data);
}

double peak_rss_mb() {
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

void BM_EnginePath(benchmark::State& state) {
    k2200::app_log().SetThreshold(-100);
    InstrumentGlobals::Global().remeasuring = false;
    // Synthesised blocks as fast as they come, not at the pace of a measurement.
    InstrumentGlobals::Global().recPlaySpeed = 0;
    const BenchFolder folder;
    for (auto _ : state) {
        Instrument instrument;
        instrument.InitCnt(1, 1);
        SourceSlot& slot = *instrument.slots[0];
        slot.kind = SourceSlot::kGenerator;
        slot.name = "bench.json";
        // Free run, readings repeating as soon as they end.
        slot.activeTrigger = 1;
        meas_settings::Trig(slot.active) = 0;
        for (unsigned c = 0; c < kChannels; ++c) {
            k2200::Sensor sensor;
            sensor.unit = kAcceleration;
            sensor.sensitivity = 100.0f;
            slot.SetStoredAcChannel(c, &sensor);
        }
        InstrumentEngineView view(instrument);
        Services services;
        services.naming = std::make_shared<EngineNaming>("bench", nullptr, &view);
        std::vector<std::unique_ptr<k2200::DataBuffer>> buffers;
        {
            ::HwModul module(&services);
            services.module = &module;
            // The board's fastest rate, as a cell above 25600 Hz asks for it;
            // the processors' streams are decimated from it.
            module.SetRateQuery([](const DataProcessor& p) {
                ProcessorRates rates;
                rates.preferred = kFs;
                float fmin = 1.0f;
                rates.zeroLowLimit = p.GetBuffer() && p.GetBuffer()->CellParams().GetFmin(fmin) && fmin == 0.0f;
                return rates;
            });
            int code = 0;
            std::vector<std::string> errors, warnings;
            if (!module.Init(&slot, false, 0, &code, errors)) {
                state.SkipWithError("the generator source could not be made");
                return;
            }
            auto add = [&](std::unique_ptr<k2200::DataBuffer> buffer, std::unique_ptr<DataProcessor> p) {
                if (!buffer || !p) return false;
                // Every reading is appended to the buffer's data file, as in a project.
                if (!buffer->OpenForAppend(folder.data)) return false;
                if (!p->GetBuffer() &&
                    !services.factory.Initialise(*p, buffer.get(), &code, errors, &warnings, services.naming))
                    return false;
                buffers.push_back(std::move(buffer));
                return module.AddDataProcessor(std::move(p), &code, errors, &warnings);
            };
            auto measure = [&](std::unique_ptr<k2200::DataBuffer> buffer) {
                auto p = buffer ? services.factory.Create(buffer.get(), false) : nullptr;
                return add(std::move(buffer), std::move(p));
            };
            uint32_t id = 1;
            bool ok = true;
            for (int c = 0; c < kChannels && ok; ++c) {
                ok = measure(make_buffer(k2200::DataType::Spec, id++, c, kAcceleration,
                                         [](k2200::DataCellTypeParam& cell) {
                                             *cell.GetLines() = kLines;
                                             *cell.GetFmin() = 0.0f;
                                             *cell.GetFmax() = 1600.0f;
                                             *cell.GetAvgNum() = kAverages;
                                             *cell.GetOverlap() = 0;
                                             if (k2200::SpecWindowSettings* w = cell.GetWindow())
                                                 w->kind = k2200::WinHanning;
                                         })) &&
                     measure(make_buffer(k2200::DataType::Wideband, id++, c, kVelocity,
                                         [](k2200::DataCellTypeParam& cell) {
                                             const k2200::DetectTypes rms = k2200::DetectTypes::Rms;
                                             cell.SetDetectType(&rms);
                                             *cell.GetFmin() = 10.0f;
                                             *cell.GetFmax() = 25600.0f;
                                             *cell.GetAvgNum() = 1;
                                             if (int32_t* n = cell.GetNumSamples()) *n = 65536;
                                         })) &&
                     measure(make_buffer(k2200::DataType::Time, id++, c, kAcceleration,
                                         [](k2200::DataCellTypeParam& cell) {
                                             *cell.GetFmin() = 0.0f;
                                             *cell.GetFmax() = 6400.0f;
                                             *cell.GetNumSamples() = 4096;
                                         }));
                if (!ok) break;
                auto envelopeBuffer = proctest::MakeTimeBuffer(id++);
                auto reader = std::make_unique<EnvelopeReader>(static_cast<uint8_t>(c));
                ok = reader->Init(envelopeBuffer.get(), 0, &code, errors, &warnings, services.naming) &&
                     add(std::move(envelopeBuffer), std::move(reader));
            }
            if (!ok || !module.EndInitialisation(nullptr, errors)) {
                state.SkipWithError(("set-up failed: " + (errors.empty() ? std::string() : errors.back())).c_str());
                return;
            }
            g_allocations = 0;
            g_growthAllocations = 0;
            g_counting = true;
            module.StartMeas();
            while (module.IsThreadAlive()) std::this_thread::sleep_for(std::chrono::milliseconds(20));
            g_counting = false;
            if (module.SamplingFrequency() != kFs) {
                state.SkipWithError("the module did not measure at 196608 Hz");
                return;
            }
            module.FinishMeas();
        }
        if (services.lastBlock == 0 || services.blocks < services.lastBlock) {
            state.SkipWithError(("the module ended after " + std::to_string(services.blocks) + " blocks").c_str());
            return;
        }
        // Every fourth buffer is an envelope reader's, which stores nothing.
        for (const auto& b : buffers)
            if (b->recordCount < 1 && b->ItemId() % 4 != 0) {
                state.SkipWithError("a processor stored no reading");
                return;
            }
        const double measured = services.lastBlock - services.blocksPerSecond;
        const double seconds = std::chrono::duration<double>(services.endAt - services.secondAt).count();
        state.counters["allocs_per_block"] =
            static_cast<double>(services.allocationsAtEnd - services.allocationsAtSecond) / measured;
        state.counters["growth_allocs_per_block"] =
            static_cast<double>(services.growthAtEnd - services.growthAtSecond) / measured;
        state.counters["realtime"] = measured / services.blocksPerSecond / seconds;
        // Signal seconds per second of processor time of all threads: what
        // the path costs, whatever else the machine runs.
        state.counters["realtime_cpu"] = measured / services.blocksPerSecond / (services.cpuAtEnd - services.cpuAtSecond);
        state.counters["blocks"] = services.lastBlock;
        // Those of the whole run, the transfer's start included.
        state.counters["allocs_run"] = static_cast<double>(g_allocations.load());
        double readings = 0;
        for (const auto& b : buffers) readings += b->recordCount;
        state.counters["readings"] = readings;
        benchfix::print_goal("bench_engine_memory", "allocs_per_block", state.counters["allocs_per_block"],
                             benchfix::Goal::AtMost, 0);
    }
    state.counters["peak_rss_mb"] = peak_rss_mb();
    benchfix::print_goal("bench_engine_memory", "peak_rss_mb", state.counters["peak_rss_mb"], benchfix::Goal::AtMost,
                         64);
}

BENCHMARK(BM_EnginePath)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

} // namespace
