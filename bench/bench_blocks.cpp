// Throughput of framed records (block framing over the buffered file stream and
// the memory stream) beside plain buffered fwrite/fread and memcpy of the same
// bytes. Each framed benchmark reports its rate as a ratio to its baseline
// ("x_plain"), which runs just before it in the same process.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "core/streams/BlockReader.h"
#include "core/streams/BlockWriter.h"
#include "core/streams/StreamFileBuffered.h"
#include "core/streams/StreamMem.h"
#include "core/text/Format.h"

namespace {

using namespace k2200;

// Builds one set of framed records up front and then moves those same bytes through files and
// memory, once with plain calls and once through the record's own Write and Read. A shared
// fixture, made on first use, holds the records, their framed image in memory and a copy of it on
// disk. Every benchmark hands its body to run, which times the loop and either stores the rate
// under a name or divides it by a stored one. A framed benchmark therefore gets its ratio only if
// its baseline ran earlier in the process.
constexpr size_t kTotalBytes = 100u << 20;
constexpr uint32_t kSamples = 400;

// A measured reading: a few header fields, two texts and a nested sample block.
struct Reading {
    uint32_t id = 0;
    int64_t time = 0;
    double values[4] = {};
    bool valid = false;
    std::string point;
    std::string unit;
    std::vector<double> samples;

    // The nested block in full: 4 bytes of framing, the 4-byte count and 8 bytes per sample, so
    // 400 samples give 4 + 4 + 3200 = 3208.
    uint32_t SamplesSize() const { return 4 + 4 + static_cast<uint32_t>(samples.size()) * 8; }
    // Must add up exactly what Write emits, since Write passes this size to Open before any field
    // goes out. The fixed part is 4 + 4 + 8 + 32 + 1 = 49 bytes: framing, id, time, four doubles
    // and the flag. A field added to Write and Read has to be added here too.
    uint32_t StoredSize() const {
        return 4 + 4 + 8 + 32 + 1 + stored_size_wstring(point) + stored_size_string(unit) + SamplesSize();
    }

    // The checks short-circuit, so the first failing write ends the record and leaves the part
    // already written in the stream.
    bool Write(Stream& s) const {
        BlockWriter w;
        if (!w.Open(s, StoredSize()) || !w.WriteU32(id) || !w.WriteI64(time) || !w.WriteArray(values, 4) ||
            !w.WriteBool(valid) || !w.WriteWString(point) || !w.WriteString(unit))
            return false;
        // The sample block opens while the outer one is still open and closes before it; its bytes
        // are part of the outer size.
        BlockWriter nested;
        const auto count = static_cast<uint32_t>(samples.size());
        if (!nested.Open(s, SamplesSize()) || !nested.WriteU32(count) || !nested.WriteArray(samples.data(), count) ||
            !nested.Close())
            return false;
        return w.Close();
    }

    // Takes the fields in the order Write puts them. On failure the object may hold a mix of new
    // and old values, so callers should use it only after true.
    bool Read(Stream& s) {
        BlockReader r;
        if (!r.Open(s) || !r.ReadU32(id) || !r.ReadI64(time) || !r.ReadArray(values, 4) || !r.ReadBool(valid) ||
            !r.ReadWString(point) || !r.ReadString(unit))
            return false;
        BlockReader nested;
        uint32_t count = 0;
        if (!nested.Open(s) || !nested.ReadU32(count)) return false;
        // The stored count sizes nothing beyond the bytes its block holds.
        if (count > (nested.EndPosition() - s.Tell()) / 8) {
            s.lastResult = RC_SIZE_MISMATCH;
            return false;
        }
        // The benchmarks read every record into the same object, so with equal counts only the
        // first resize allocates.
        samples.resize(count);
        if (!nested.ReadArray(samples.data(), count) || !nested.Close()) return false;
        return r.Close();
    }
};

// Owns the test data and the temporary folder for the whole process. All records have the same
// stored size, which lets the plain benchmarks step through the image by recordSize without
// parsing it.
struct Fixture {
    std::filesystem::path dir;
    std::string imagePath;
    std::vector<Reading> readings;
    std::vector<uint8_t> image; // every reading framed, one after another
    uint32_t recordSize = 0;
    std::map<std::string, double> rates; // baseline bytes per second by name

    Fixture() {
        std::string pattern = (std::filesystem::temp_directory_path() / "k2200-bench-XXXXXX").string();
        // mkdtemp replaces the X characters in place, so pattern holds the real folder name
        // afterwards.
        if (!mkdtemp(pattern.data())) std::abort();
        dir = pattern;
        imagePath = (dir / "image.bin").string();

        Reading r;
        r.unit = "mm/s";
        r.samples.resize(kSamples);
        // Measured on a sample record, so unit and samples must be set first. The point text here
        // has the same length as those made in the loop below.
        recordSize = [&] {
            r.point = "Pump 00000 bearing DE";
            return r.StoredSize();
        }();
        // Rounds down, so the image stays within kTotalBytes: a record of 3300 bytes, for example,
        // would give 31775 records.
        const size_t count = kTotalBytes / recordSize;
        readings.reserve(count);
        for (size_t i = 0; i < count; ++i) {
            r.id = static_cast<uint32_t>(i);
            r.time = 133000000000000000 + static_cast<int64_t>(i) * 10000000;
            for (int k = 0; k < 4; ++k) r.values[k] = 0.25 * static_cast<double>(i + k);
            r.valid = (i % 3) != 0;
            // Five padded digits, with the remainder keeping the number below 100000, hold the
            // text at one length and so every record at recordSize.
            r.point = k2200::format("Pump %05u bearing DE", static_cast<unsigned>(i % 100000));
            // Sample 5 of reading 2 is 2.005, so the contents differ from record to record.
            for (uint32_t k = 0; k < kSamples; ++k) r.samples[k] = static_cast<double>(i) + k * 1e-3;
            readings.push_back(r);
        }
        StreamMem mem;
        mem.OpenVector(&image);
        for (const Reading& reading : readings)
            if (!reading.Write(mem)) std::abort();
        std::FILE* f = std::fopen(imagePath.c_str(), "wb");
        // The result of fclose counts as well, because buffered bytes may only reach the file
        // there.
        if (!f || std::fwrite(image.data(), 1, image.size(), f) != image.size() || std::fclose(f) != 0) std::abort();
    }
    ~Fixture() {
        // The error_code overload reports a failed removal through ec instead of throwing out of
        // the destructor.
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
};

Fixture& fixture() {
    static Fixture f;
    return f;
}

// Runs body once per iteration, timing the whole loop; records the rate as a
// baseline, or reports it as a ratio to one.
template <typename Body>
void run(benchmark::State& state, const char* name, const char* baseline, Body body) {
    // Fetched before the clock starts, so building the fixture on the first call isn't part of the
    // measured time.
    Fixture& fx = fixture();
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) body(fx);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const double bytes = static_cast<double>(fx.image.size()) * static_cast<double>(state.iterations());
    state.SetBytesProcessed(static_cast<int64_t>(bytes));
    const double rate = bytes / seconds;
    if (!baseline) {
        fx.rates[name] = rate;
    } else if (auto it = fx.rates.find(baseline); it != fx.rates.end()) {
        // Above 1 means faster than the baseline: 1.5 GB/s against 2 GB/s gives 0.75. When a
        // filter leaves the baseline out, the counter is simply absent.
        state.counters["x_plain"] = rate / it->second;
    }
}

void BM_PlainFileWrite(benchmark::State& state) {
    run(state, "file write", nullptr, [](Fixture& fx) {
        std::FILE* f = std::fopen((fx.dir / "plain.bin").c_str(), "wb");
        // One fwrite per record rather than one for the whole image, so the baseline makes its
        // calls at the same granularity as the framed writer.
        for (size_t off = 0; off < fx.image.size(); off += fx.recordSize)
            std::fwrite(fx.image.data() + off, 1, fx.recordSize, f);
        std::fclose(f);
    });
}

void BM_FramedFileWrite(benchmark::State& state) {
    run(state, "framed file write", "file write", [&](Fixture& fx) {
        StreamFileBuffered file;
        if (!file.Create((fx.dir / "framed.bin").string())) state.SkipWithError("create failed");
        for (const Reading& reading : fx.readings)
            if (!reading.Write(file)) state.SkipWithError("write failed");
        if (!file.Close()) state.SkipWithError("close failed");
    });
}

void BM_PlainFileRead(benchmark::State& state) {
    run(state, "file read", nullptr, [](Fixture& fx) {
        std::vector<uint8_t> record(fx.recordSize);
        std::FILE* f = std::fopen(fx.imagePath.c_str(), "rb");
        for (size_t off = 0; off < fx.image.size(); off += fx.recordSize) {
            std::fread(record.data(), 1, fx.recordSize, f);
            benchmark::DoNotOptimize(record.data());
        }
        std::fclose(f);
    });
}

void BM_FramedFileRead(benchmark::State& state) {
    run(state, "framed file read", "file read", [&](Fixture& fx) {
        StreamFileBuffered file;
        // Reads the image file the fixture wrote, not the output of the framed write benchmark, so
        // it can run without that one.
        if (!file.OpenRead(fx.imagePath)) state.SkipWithError("open failed");
        Reading reading;
        for (size_t i = 0; i < fx.readings.size(); ++i) {
            if (!reading.Read(file)) state.SkipWithError("read failed");
            benchmark::DoNotOptimize(reading.samples.data());
        }
    });
}

// Both memory writers start from a vector whose pages are already mapped, so
// the figures compare copying, not page faults of fresh memory.
void BM_PlainMemWrite(benchmark::State& state) {
    std::vector<uint8_t> out(fixture().image.size());
    out.clear();
    run(state, "mem write", nullptr, [&](Fixture& fx) {
        out.clear();
        // clear keeps the capacity, and the vector was first sized to the whole image, so these
        // appends never reallocate.
        for (size_t off = 0; off < fx.image.size(); off += fx.recordSize)
            out.insert(out.end(), fx.image.data() + off, fx.image.data() + off + fx.recordSize);
        benchmark::DoNotOptimize(out.data());
    });
}

void BM_FramedMemWrite(benchmark::State& state) {
    std::vector<uint8_t> out(fixture().image.size());
    out.clear();
    run(state, "framed mem write", "mem write", [&](Fixture& fx) {
        out.clear();
        StreamMem mem;
        mem.OpenVector(&out);
        for (const Reading& reading : fx.readings)
            if (!reading.Write(mem)) state.SkipWithError("write failed");
        benchmark::DoNotOptimize(out.data());
    });
}

void BM_PlainMemRead(benchmark::State& state) {
    run(state, "mem read", nullptr, [](Fixture& fx) {
        std::vector<uint8_t> record(fx.recordSize);
        for (size_t off = 0; off < fx.image.size(); off += fx.recordSize) {
            std::memcpy(record.data(), fx.image.data() + off, fx.recordSize);
            // Makes the compiler treat the copied record as used; otherwise it could drop the
            // memcpy.
            benchmark::DoNotOptimize(record.data());
        }
    });
}

void BM_FramedMemRead(benchmark::State& state) {
    run(state, "framed mem read", "mem read", [&](Fixture& fx) {
        StreamMem mem;
        // The narrowing is harmless because the image is at most 104857600 bytes, well within 32
        // bits.
        mem.OpenReadOnly(fx.image.data(), static_cast<uint32_t>(fx.image.size()));
        Reading reading;
        for (size_t i = 0; i < fx.readings.size(); ++i) {
            if (!reading.Read(mem)) state.SkipWithError("read failed");
            benchmark::DoNotOptimize(reading.samples.data());
        }
    });
}

// Each baseline runs just before the framed benchmark that compares to it.
BENCHMARK(BM_PlainFileWrite)->Iterations(10)->UseRealTime()->Unit(benchmark::kMillisecond);
// The fixed iteration count skips the library's search for one, so each rate comes from ten passes
// over the image. Real time matches the steady clock that run uses for the ratio.
BENCHMARK(BM_FramedFileWrite)->Iterations(10)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainFileRead)->Iterations(10)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FramedFileRead)->Iterations(10)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainMemWrite)->Iterations(10)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FramedMemWrite)->Iterations(10)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainMemRead)->Iterations(10)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FramedMemRead)->Iterations(10)->UseRealTime()->Unit(benchmark::kMillisecond);

} // namespace
