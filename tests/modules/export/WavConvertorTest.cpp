// The WAV export of a measured time signal over the minimal job base: one
// file of a waveform with its marks, two of an orbit, names, nothing written
// for other buffers, and a write failure asked about.
#include <gtest/gtest.h>

#include <filesystem>

#include "core/buffers/CellWrapper.h"
#include "core/buffers/SignalBuffers.h"
#include "core/cells/DataCellTypeParam.h"
#include "core/records/ProjectItem.h"
#include "core/streams/StreamFile.h"
#include "modules/export/WavConvertor.h"
#include "tests/support/Eventually.h"
#include "tests/support/TempDir.h"

namespace {

// Builds an empty buffer for one cell of the given type. The cell is a reference into the item, so
// SetType changes the item that the buffer receives afterwards. The result is null if the factory
// makes none.
std::unique_ptr<k2200::DataBuffer> Buffer(k2200::DataType type) {
    k2200::k2200_item item;
    k2200::make_default_measurement_item(item);
    k2200::DataCellTypeParam& cell = item.Cell().typeParam;
    cell.SetType(type, 0, true);
    auto buffer = k2200::create_buffer_by_type(int32_t(cell.type), int32_t(cell.sourcetype), &cell);
    if (buffer) buffer->SetItem(item);
    return buffer;
}

// Runs a job to its end; Init must have been called before. Waiting until IsRunning is false lets
// the callers look at files and results of a finished run. A failed ASSERT leaves this helper but
// not the calling test.
void RunJob(WavConvertor& job) {
    job.endPauseMs = 0;
    ASSERT_TRUE(job.Start());
    EXPECT_TRUE(testsupport::Eventually([&] { return !job.IsRunning(); }));
}

WavHeader ReadHeader(const std::string& path, std::vector<uint8_t>& data) {
    k2200::StreamFile in;
    WavHeader h;
    EXPECT_TRUE(in.OpenRead(path));
    EXPECT_EQ(h.Read(in), 0);
    // Reading the header leaves the stream at the first sample, and the header itself says how
    // many bytes follow.
    data.resize(h.subchunk2Size);
    EXPECT_TRUE(in.Read(data.data(), uint32_t(data.size())));
    return h;
}

TEST(WavConvertor, WaveformWithItsMarks) {
    testsupport::TempDir dir;
    auto b = Buffer(k2200::DataType::Time);
    ASSERT_TRUE(b);
    auto* t = dynamic_cast<k2200::DataBufferTime*>(b.get());
    ASSERT_NE(t, nullptr);
    const uint32_t n = b->ValueCount();
    ASSERT_GT(n, 4u);
    b->Allocate(n);
    for (uint32_t i = 0; i < n; ++i) {
        // The first sample equals the full scale 2.0 handed to Init and must become the largest
        // code. The one flag at index 3 makes a shifted mark channel visible.
        t->Samples()[i] = i == 0 ? 2.0 : 0.5;
        t->Flags()[i] = i == 3 ? 1 : 0;
    }
    b->hasData = true;
    ASSERT_TRUE(CanExportWav(b.get()));
    WavConvertor job;
    ASSERT_TRUE(job.Init(b.get(), dir.File("wave.wav"), 2.0, 1));
    RunJob(job);
    EXPECT_EQ(job.GetPercent(), 100);
    std::vector<uint8_t> data;
    const WavHeader h = ReadHeader(dir.File("wave.wav"), data);
    EXPECT_EQ(h.channels, 2);
    // A frame holds two 16-bit values, the signal at byte 0 and the mark at byte 2. The mark of
    // sample 3 is therefore at byte 3 * 4 + 2 = 14, and the signal of sample 1 at byte 4.
    EXPECT_EQ(h.blockAlign, 4);
    EXPECT_EQ(h.subchunk2Size, n * 4);
    EXPECT_EQ(h.samplesPerSec, uint32_t(b->CellParams().GetFs()));
    EXPECT_EQ(h.chInfo[0].scale, 2.0);
    EXPECT_EQ(h.chInfo[1].GetUnitText(), "V");
    const WavSampleCodec codec(2.0, 1);
    EXPECT_EQ(codec.DecodeRaw(&data[0]), 32767) << "full scale is the max code";
    EXPECT_EQ(codec.DecodeRaw(&data[2]), 0);
    EXPECT_EQ(codec.DecodeRaw(&data[3 * 4 + 2]), 32767) << "the mark";
    // 0.5 need not fall on a code exactly, so one code step of difference is allowed.
    EXPECT_NEAR(codec.Decode(&data[4]), 0.5, codec.GetCodeStep());
}

TEST(WavConvertor, OrbitNamesAndNothingForOtherBuffers) {
    // The suffix goes before the extension. A name that consists of nothing but ".wav" counts as
    // having no extension, and a dot in the folder name is ignored.
    EXPECT_EQ(WavConvertor::SuffixedPath("d/orbit.wav", "_A"), "d/orbit_A.wav");
    EXPECT_EQ(WavConvertor::SuffixedPath("d/orbit", "_B"), "d/orbit_B");
    EXPECT_EQ(WavConvertor::SuffixedPath("d/.wav", "_A"), "d/.wav_A");
    EXPECT_EQ(WavConvertor::SuffixedPath("d.x/orbit", "_A"), "d.x/orbit_A");

    testsupport::TempDir dir;
    auto spec = Buffer(k2200::DataType::Spec);
    ASSERT_TRUE(spec);
    spec->hasData = true;
    EXPECT_FALSE(CanExportWav(spec.get()));
    WavConvertor job;
    // Init accepts the spectrum buffer and the job runs to its end; the absence of a file is the
    // sole sign that nothing was exported. The value 3 as last argument, in contrast, is refused
    // by an exception.
    ASSERT_TRUE(job.Init(spec.get(), dir.File("x.wav"), 1.0, 0));
    RunJob(job);
    EXPECT_FALSE(std::filesystem::exists(dir.File("x.wav")));
    EXPECT_FALSE(CanExportWav(nullptr));
    EXPECT_EQ(GetSignalAbsMax(nullptr), 0.0);
    EXPECT_THROW(job.Init(spec.get(), dir.File("x.wav"), 1.0, 3), std::invalid_argument);
}

TEST(WavConvertor, AWriteFailureIsAsked) {
    auto b = Buffer(k2200::DataType::Time);
    b->Allocate(b->ValueCount());
    b->hasData = true;
    WavConvertor job;
    // Written on the job thread and read after RunJob has seen the job end. The notification must
    // be set before the start, because the job waits for an answer to its question.
    std::string asked;
    // Answered on the job thread as soon as it is asked.
    job.SetNotify([&] {
        const Processor::Question q = job.GetQuestion();
        asked = q.caption;
        EXPECT_EQ(q.buttons, 0x21);
        job.SetAnswer(0x20);
    });
    // The missing folder does not make Init fail: the path is first used when the job runs, which
    // is where the question comes from.
    ASSERT_TRUE(job.Init(b.get(), "/nonexistent-folder/x.wav", 1.0, 0));
    RunJob(job);
    EXPECT_EQ(asked, "Writing error");
    EXPECT_EQ(job.GetPercent(), 0);
}

} // namespace
