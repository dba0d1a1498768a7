// The recorder's writer over a minute of four-channel blocks (65536 Hz, 8192
// samples a block) into a real recording, as a ratio to writing the same
// bytes with a plain file stream ("x_copy"); and the preview of a long
// recording built from its "preview" file as a ratio to the same range
// decoded from "data" ("x_decode"). Each baseline runs just before in the
// same process.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "core/buffers/ResultBuffers.h"
#include "core/recordings/ProjectRecorder.h"
#include "core/streams/StreamFile.h"
#include "engine/recordings/RecordProcessor.h"
#include "engine/recordings/StoredRecording.h"
#include "engine/sources/BoardDataDecoder.h"

namespace {

namespace fs = std::filesystem;

constexpr int kGroups = 1024;
// 480 blocks of 8192 samples are 3932160 samples, which is 60 s at 65536 Hz. A block has 1024
// groups of 8 samples.
constexpr int kMinuteBlocks = 480;

std::string temp_folder(const char* name) {
    // The process id keeps runs in parallel apart. An existing folder of the same name is emptied
    // first, so a second call with one name discards what the first left.
    const fs::path p = fs::temp_directory_path() / (std::string("k2200_bench_") + name + "_" + std::to_string(getpid()));
    fs::remove_all(p);
    fs::create_directories(p);
    return p.string();
}

k2200::SignalSourceSetup four_channels() {
    k2200::SignalSourceSetup s;
    s.settings.fs = 65536;
    s.settings.acEnabled = {true, true, true, true};
    s.blockLength = kGroups;
    s.tachoDelay = 0;
    for (auto& sensor : s.sensors) sensor.icp = false;
    return s;
}

// One frame of a ramp with a valid head at its end.
std::vector<uint8_t> frame(const k2200::SignalSourceSetup& s) {
    std::vector<uint8_t> f(size_t(s.GetBlockSize()), 0);
    // The ramp stops 16 bytes before the end, where the head goes. Values wrap at 256: byte 37 is
    // 259 - 256 = 3.
    for (size_t i = 0; i + 16 < f.size(); ++i) f[i] = uint8_t(i * 7);
    uint8_t* h = f.data() + f.size() - 16;
    std::fill(h, h + 16, 0);
    h[0] = 'Q';
    h[1] = 'R';
    h[2] = '7';
    uint8_t x = 0;
    // The last byte is the XOR of the 15 before it, so it must be computed after they are all set.
    // Here 0x51 ^ 0x52 ^ 0x37 = 0x34, the other bytes being zero.
    for (int i = 0; i < 15; ++i) x ^= h[i];
    h[15] = x;
    return f;
}

// Hands the writer a fixed decoder and head. Both pointers are borrowed and null until set, so the
// decoder and the frame must outlive the writer's use of them.
class Input final : public RecordInput {
public:
    const BoardDataDecoder* Decoder() const override { return decoder; }
    const uint8_t* LastHead() const override { return head; }
    const BoardDataDecoder* decoder = nullptr;
    const uint8_t* head = nullptr;
};

// Seconds of the last plain copy, left here for BM_RecordWriter. Zero means the copy has not run,
// and then no ratio is reported.
double g_copySeconds = 0.0;

void BM_PlainCopy(benchmark::State& state) {
    const auto setup = four_channels();
    const auto f = frame(setup);
    const std::string dir = temp_folder("copy");
    for (auto _ : state) {
        // The span covers creating, writing and closing the file. Each iteration overwrites the
        // result, so the last one counts.
        const auto t0 = std::chrono::steady_clock::now();
        k2200::StreamFile out;
        out.Create(dir + "/data");
        for (int b = 0; b < kMinuteBlocks; ++b) out.Write(f.data(), uint32_t(f.size()));
        out.Close();
        g_copySeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    }
    state.SetItemsProcessed(state.iterations() * kMinuteBlocks * kGroups * 8 * 4);
    fs::remove_all(dir);
}

void BM_RecordWriter(benchmark::State& state) {
    const auto setup = four_channels();
    const auto f = frame(setup);
    const std::string dir = temp_folder("writer");
    BoardDataDecoder decoder;
    decoder.Init(setup, false, false, false);
    // The frame is decoded once, before the loop, so decoding is no part of the writer's cost and
    // each block written comes from the same decoded data.
    decoder.DecodeFrame(f.data(), f.size());
    Input input;
    input.decoder = &decoder;
    input.head = f.data() + f.size() - 16;
    double seconds = 0.0;
    int run = 0;
    for (auto _ : state) {
        // Each iteration gets a recording of its own name, so none is written over an earlier one.
        const std::string name = "rec" + std::to_string(run++);
        k2200::ProjectRecorder::CreateRecording(dir, name);
        k2200::ProjectRecorder recorder;
        recorder.Open(dir, name);
        k2200::FinalBuffer<k2200::DataBufferRecord> buffer;
        RecordProcessor writer;
        writer.SetInput(&input);
        k2200::RecordSettings record;
        writer.Init(&buffer, nullptr, record, setup.settings);
        writer.Bind(&recorder);
        // Creating the recording, opening it and binding the writer come before this point, so
        // x_copy leaves them out, while the benchmark's own time includes them.
        const auto t0 = std::chrono::steady_clock::now();
        // File times count 100 ns, so 1250000 is 0.125 s, the length of 8192 samples at 65536 Hz.
        // Block 3 is stamped 3750000.
        for (int b = 0; b < kMinuteBlocks; ++b) writer.Write(plat::FileTime(b) * 1250000, 0);
        // Close lies inside the measured span, so work put off until closing is counted as well.
        writer.Close();
        seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        k2200::ProjectRecorder::DeleteRecording(dir, name);
    }
    state.SetItemsProcessed(state.iterations() * kMinuteBlocks * kGroups * 8 * 4);
    // Copy time over writer time: 0.2 s against 0.25 s gives 0.8, and a value below 1 means the
    // writer is slower.
    if (seconds > 0 && g_copySeconds > 0) state.counters["x_copy"] = g_copySeconds / seconds;
    fs::remove_all(dir);
}

// A long recording of one channel: 4000 blocks of 128 groups with a preview.
std::string long_recording() {
    static std::string dir;
    // The recordings are made once; later calls return the same folder.
    if (!dir.empty()) return dir;
    dir = temp_folder("preview");
    k2200::SignalSourceSetup s = four_channels();
    s.settings.acEnabled = {true, false, false, false};
    s.blockLength = 128;
    const auto f = frame(s);
    k2200::ProjectRecorder::CreateRecording(dir, "long");
    k2200::ProjectRecorder::CreateRecording(dir, "nopreview");
    // Both recordings receive the same 4000 blocks and differ only in the preview entries, so the
    // two benchmarks cover the same range.
    for (const char* name : {"long", "nopreview"}) {
        k2200::ProjectRecorder rec;
        rec.Open(dir, name);
        rec.BeginRecording(s, 0, 0);
        const float entry[2] = {-1.0f, 1.0f};
        for (int b = 0; b < 4000; ++b) {
            rec.WriteData(f.data(), uint32_t(f.size()));
            // One pair of floats per block. The name is turned into a std::string because
            // comparing two char pointers would compare addresses, not text.
            if (std::string(name) == "long") rec.WritePreview(entry, sizeof entry);
        }
        rec.WriteTail(k2200::RecordingTail());
    }
    return dir;
}

double g_decodeSeconds = 0.0;

double preview_seconds(const char* name) {
    StoredRecording rec;
    // long_recording() is evaluated here, before the clock starts, so building the files on the
    // first call is not in the returned seconds.
    rec.Open(long_recording(), name, false);
    const auto t0 = std::chrono::steady_clock::now();
    rec.EnsurePreview();
    // Without the wait the span could end before the preview is complete.
    rec.Preview().Wait();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

void BM_PreviewDecoded(benchmark::State& state) {
    for (auto _ : state) g_decodeSeconds = preview_seconds("nopreview");
    state.SetItemsProcessed(state.iterations() * 4000 * 128 * 8);
}

void BM_PreviewFromFile(benchmark::State& state) {
    double seconds = 0.0;
    for (auto _ : state) seconds = preview_seconds("long");
    state.SetItemsProcessed(state.iterations() * 4000 * 128 * 8);
    // Reported only once BM_PreviewDecoded has left its time; above 1 means the preview file is
    // the faster way.
    if (seconds > 0 && g_decodeSeconds > 0) state.counters["x_decode"] = g_decodeSeconds / seconds;
}

} // namespace

// The order matters: each baseline must run before the benchmark that divides by its time. Real
// time is used because waiting for the disk or for other threads does not show in this thread's
// CPU time.
BENCHMARK(BM_PlainCopy)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_RecordWriter)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PreviewDecoded)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PreviewFromFile)->Unit(benchmark::kMillisecond)->UseRealTime();
