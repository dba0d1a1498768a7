// The recorder processor writing real recordings into a temporary project
// folder: the item's id folder, names from the block time (two started in
// the same millisecond), the user's name and a refused one, the directory
// errors, the channels a recording uses, and the end when the writer is done.
#include <gtest/gtest.h>

#include <filesystem>

#include "core/buffers/ResultBuffers.h"
#include "core/cells/CellMembers.h"
#include "core/recordings/ProjectRecorder.h"
#include "processing/processors/DataProcessorRecord.h"
#include "processing/processors/RecordingTarget.h"
#include "tests/processing/SettingsScope.h"
#include "tests/processing/processors/CompositeRig.h"
#include "tests/support/FileTimes.h"
#include "tests/support/TempDir.h"

using namespace proctest;
namespace fs = std::filesystem;

namespace {

// Stands in for the recordings layer's writer: begins the recording's data
// when bound, then appends the block time of each block as 8 bytes; done
// after `blocks` blocks.
class BlockTimeWriter : public RecordWriter {
public:
    explicit BlockTimeWriter(int blocks) : blocks_(blocks) {}
    bool Init(k2200::DataBufferRecord*, BlockFormat*, const k2200::RecordSettings& r,
              const k2200::SignalSourceSettings&) override {
        record = r;
        return true;
    }
    // Keeps a plain pointer to a recorder it does not own, so that Write and Close can reach it
    // later. BeginRecording runs here, ahead of the first Write, because the data appended there
    // belongs to a recording that has been begun.
    void Bind(k2200::ProjectRecorder* r) override {
        recorder_ = r;
        k2200::SignalSourceSetup setup;
        r->BeginRecording(setup, 0, 0);
    }
    // Counts the block even when no recorder is bound, so `writes` shows how often the processor
    // called, while the data file shows what reached the recorder.
    void Write(plat::FileTime t, uint32_t headerBlocks) override {
        ++writes;
        lastHeaderBlocks = headerBlocks;
        uint8_t bytes[8];
        // Lowest byte first, whatever the machine's own byte order: a time of 0x0102 gives the
        // bytes 02 01 00 00 00 00 00 00.
        for (int i = 0; i < 8; ++i) bytes[i] = uint8_t(uint64_t(t) >> (8 * i));
        if (recorder_) recorder_->WriteData(bytes, 8);
    }
    void Close() override {
        if (recorder_) recorder_->Flush();
        ++closes;
    }
    bool IsFinished() const override { return writes >= blocks_; }

    k2200::RecordSettings record;
    int writes = 0;
    int closes = 0;
    // Starts at 9 so that the 0 expected after a block can only have come from a Write call.
    uint32_t lastHeaderBlocks = 9;

private:
    int blocks_;
    k2200::ProjectRecorder* recorder_ = nullptr;
};

class RecordTest : public ::testing::Test {
protected:
    // The target is static state shared by the whole process, so TearDown clears it again;
    // otherwise the next test would inherit a folder that `dir` has already removed.
    void SetUp() override { RecordingTarget::Set(dir.Path().string(), ""); }
    void TearDown() override { RecordingTarget::Set("", ""); }

    std::unique_ptr<k2200::FinalBuffer<k2200::DataBufferRecord>> Buffer(uint32_t id) {
        auto b = MakeBuffer<k2200::DataBufferRecord>(k2200::DataType::Record, id);
        k2200::k2200_item item = b->Item();
        auto& p = std::get<k2200::RecordParams>(item.Cell().typeParam.params);
        // Values set here are looked for in the header file later, which shows that the cell's
        // parameters travel through the processor to the disk.
        p.recording.triggerLevel = 2.5f;
        p.source.acEnabled = {true, true, false, false};
        b->SetItem(item);
        return b;
    }
    // A processor whose writer the test keeps.
    std::unique_ptr<DataProcessorRecord> Processor(int blocks, BlockTimeWriter** out) {
        // `out` is captured by value but points at the test's own variable, which must still exist
        // when the factory runs. Until then the test sees null. Afterwards the pointer is good for
        // as long as the processor keeps the writer, as ownership goes to the processor.
        return std::make_unique<DataProcessorRecord>([blocks, out] {
            auto w = std::make_unique<BlockTimeWriter>(blocks);
            *out = w.get();
            return w;
        });
    }

    testsupport::SettingsScope scope;
    testsupport::TempDir dir;
    CompositeRig rig;
};

// The id 12 becomes the folder Records_00012, padded to five digits. The folder is already there
// after binding, before the first block has been written.
TEST_F(RecordTest, WritesARecordingInTheItemsIdFolder) {
    auto b = Buffer(12);
    BlockTimeWriter* w = nullptr;
    auto p = Processor(3, &w);
    ASSERT_TRUE(rig.Bind(*p, b.get())) << (rig.errors.empty() ? "" : rig.errors[0]);
    const fs::path folder = dir.Path() / "records" / "Records_00012";
    EXPECT_EQ(p->TargetDirectory(), folder.string());
    ASSERT_TRUE(fs::is_directory(folder));
    // Five blocks are offered to a writer that is done after three, so the last two must be
    // dropped by the processor.
    for (int i = 0; i < 5; ++i) {
        p->AfterBlock();
        rig.module.Advance(65536);
    }
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->writes, 3) << "nothing after the writer is done";
    EXPECT_TRUE(p->IsFinished());
    EXPECT_TRUE(p->HasFinishedReading());
    EXPECT_EQ(w->lastHeaderBlocks, 0u) << "no length set";

    EXPECT_EQ(p->RecordingName(), DataProcessorRecord::TimeName(rig.module.startTime));
    const fs::path rec = folder / p->RecordingName();
    k2200::RecordingHeader h;
    // Zero is the success code of ReadHeaderFile; `h` is filled from the header stored in the
    // recording's own folder.
    ASSERT_EQ(k2200::ProjectRecorder::ReadHeaderFile(folder.string(), p->RecordingName(), h), 0);
    EXPECT_EQ(h.configured.triggerLevel, 2.5f);
    EXPECT_EQ(h.requested.acEnabled, (std::array<bool, 4>{true, true, false, false}));
    ASSERT_TRUE(fs::exists(rec / "data"));
    // Three writes of 8 bytes each, 3 * 8 = 24.
    EXPECT_EQ(fs::file_size(rec / "data"), 24u);
}

// A second Start must reuse the writer and its recording. A new writer would raise `made` to 2,
// and a new recording would leave 8 bytes in each data file instead of 16 in one.
TEST_F(RecordTest, ARestartKeepsTheWriterBoundToTheRecording) {
    auto b = Buffer(12);
    int made = 0;
    BlockTimeWriter* w = nullptr;
    DataProcessorRecord p([&] {
        ++made;
        // Ten blocks are more than the two written, so the writer is not done when the restart
        // comes.
        auto writer = std::make_unique<BlockTimeWriter>(10);
        w = writer.get();
        return writer;
    });
    ASSERT_TRUE(rig.Bind(p, b.get()));
    p.AfterBlock();
    ASSERT_TRUE(p.Start(&rig.module, 0));
    p.AfterBlock();
    EXPECT_EQ(made, 1);
    EXPECT_EQ(w->writes, 2);
    const fs::path data = fs::path(p.TargetDirectory()) / p.RecordingName() / "data";
    EXPECT_EQ(fs::file_size(data), 16u);
}

// Each field is padded with zeros, the milliseconds to three digits (21 gives 021), so names
// sorted as text are also in order of time.
TEST_F(RecordTest, NameFromTheBlockTime) {
    EXPECT_EQ(DataProcessorRecord::TimeName(testsupport::Stamp(2026, 3, 7, 9, 5, 4, 21)), "2026_03_07_09_05_04_021");
}

// Both buffers have the id 12 and so share one folder, and the module time is not advanced between
// the two starts. The second recording finds its name taken and moves on by one millisecond, which
// is 10000 steps of 100 ns.
TEST_F(RecordTest, TwoRecordingsStartedInTheSameMillisecond) {
    auto b1 = Buffer(12), b2 = Buffer(12);
    BlockTimeWriter *w1 = nullptr, *w2 = nullptr;
    auto p1 = Processor(1, &w1), p2 = Processor(1, &w2);
    ASSERT_TRUE(rig.Bind(*p1, b1.get()));
    ASSERT_TRUE(rig.Bind(*p2, b2.get()));
    p1->AfterBlock();
    p2->AfterBlock();
    EXPECT_EQ(p1->RecordingName(), DataProcessorRecord::TimeName(rig.module.startTime));
    EXPECT_EQ(p2->RecordingName(), DataProcessorRecord::TimeName(rig.module.startTime + 10000));
    EXPECT_TRUE(fs::exists(fs::path(p1->TargetDirectory()) / p1->RecordingName() / "header"));
    EXPECT_TRUE(fs::exists(fs::path(p2->TargetDirectory()) / p2->RecordingName() / "header"));
}

// A name set in the target replaces the one made from the block time; the item's id folder is
// still used above it.
TEST_F(RecordTest, UsersNameIsTaken) {
    RecordingTarget::Set(dir.Path().string(), "run 1");
    auto b = Buffer(3);
    BlockTimeWriter* w = nullptr;
    auto p = Processor(1, &w);
    ASSERT_TRUE(rig.Bind(*p, b.get()));
    p->AfterBlock();
    EXPECT_EQ(p->RecordingName(), "run 1");
    EXPECT_TRUE(fs::exists(dir.Path() / "records" / "Records_00003" / "run 1" / "header"));
}

// Init succeeds in each case, since the target is judged when the recording begins. A refusal
// gives exactly one text, which holds the path that was asked for.
TEST_F(RecordTest, SetUpErrors) {
    struct Case {
        // The names cover a step out of the folder, a nested path and a control character. In the
        // last one the escape ends before the letter n, which is no hex digit, so the name holds
        // the single byte 1 followed by "name".
        std::string directory, name, error;
    } cases[] = {
        {"", "", "rec dir not specified"},
        {(dir.Path() / "missing").string(), "", (dir.Path() / "missing").string() + " not exists"},
        {dir.Path().string(), "../outside", (dir.Path() / "records" / "Records_00004").string() + "/../outside not created"},
        {dir.Path().string(), "a/b", (dir.Path() / "records" / "Records_00004").string() + "/a/b not created"},
        {dir.Path().string(), "bad\x01name", (dir.Path() / "records" / "Records_00004").string() + "/bad\x01name not created"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.error);
        RecordingTarget::Set(c.directory, c.name);
        auto b = Buffer(4);
        DataProcessorRecord p;
        std::vector<std::string> errors, warnings;
        int code = 0;
        ASSERT_TRUE(p.Init(b.get(), 0, &code, errors, &warnings, rig.naming));
        std::vector<std::string> startErrors;
        EXPECT_FALSE(p.BeginRecording(&startErrors));
        ASSERT_EQ(startErrors.size(), 1u);
        EXPECT_EQ(startErrors[0], c.error);
    }
    // From Records_00004 the name "../outside" leads to records/outside. That folder and the one a
    // level higher must both be absent, so the refusal comes before anything is created.
    EXPECT_FALSE(fs::exists(dir.Path() / "records" / "outside"));
    EXPECT_FALSE(fs::exists(dir.Path() / "outside"));
}

TEST_F(RecordTest, ChannelsOfTheRecording) {
    auto b = Buffer(5);
    k2200::k2200_item item = b->Item();
    // `p` refers into the local item, not into the buffer. A change made through it reaches the
    // processor when SetItem is called.
    auto& p = std::get<k2200::RecordParams>(item.Cell().typeParam.params);
    p.source.acEnabled = {true, false, false, false};
    p.source.dcEnabled = {false, true, false, false};
    p.recording.triggerChannel = 2;
    b->SetItem(item);
    DataProcessorRecord rec;
    std::vector<std::string> errors, warnings;
    int code = 0;
    ASSERT_TRUE(rec.Init(b.get(), 0, &code, errors, &warnings, rig.naming));
    EXPECT_TRUE(rec.UsesAcChannel(0));
    EXPECT_FALSE(rec.UsesAcChannel(2)) << "free run: the trigger channel is not used";
    EXPECT_TRUE(rec.UsesDcChannel(1));
    EXPECT_FALSE(rec.UsesDcChannel(0));
    p.recording.triggerMode = k2200::QR7_RecorderTrigger::Amplitude;
    // No second Init follows: the processor answers from the buffer's present item, so the new
    // trigger mode counts at once.
    b->SetItem(item);
    EXPECT_TRUE(rec.UsesAcChannel(2)) << "the amplitude trigger's channel counts as used";
    EXPECT_FALSE(rec.UsesAcChannel(3));
    EXPECT_TRUE(rec.IsContinuous());
    EXPECT_FALSE(rec.IsWaitingForTrigger());
}

} // namespace
