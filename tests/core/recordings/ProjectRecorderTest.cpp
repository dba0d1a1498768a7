/*
 * Runs ProjectRecorder on real folders in a temporary directory and compares the header, data,
 * preview and tail files with images built by hand. The helpers at the top compose those bytes
 * independently of the recorder, so a changed layout shows up as a difference. Most tests let the
 * fixture make a recording in the order the recorder needs: create, open, settings, begin, blocks
 * with previews, tail. They then open it again and read, alter or delete it. Refused calls are
 * checked for their code and often also for leaving the files untouched.
 */
#include "core/recordings/ProjectRecorder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "core/streams/StreamMem.h"
#include "platform/ByteOrder.h"
#include "tests/support/TempDir.h"

namespace {

using namespace k2200;
using plat::append_le;
using testsupport::ReadFile;
using testsupport::TempDir;
using testsupport::WriteFile;
namespace fs = std::filesystem;

// Serialises a record through its own Write into memory, for parts whose layout is not the subject
// of the test, such as the signal setup.
template <class Record>
std::string written(Record record) {
    std::vector<uint8_t> bytes;
    StreamMem mem;
    mem.OpenVector(&bytes);
    EXPECT_TRUE(record.Write(mem));
    return std::string(bytes.begin(), bytes.end());
}

// The 34-byte settings image, by hand.
std::string settings_image(int32_t fs, const std::string& ac, uint8_t tacho) {
    std::string s;
    // The length counts its own four bytes: 4 + 4 + 1 + 3 * 4 + 4 + 4 + 1 + 4 = 34.
    append_le(s, uint32_t{34});
    append_le(s, fs);
    s += '\1';
    append_le(s, uint32_t{4});
    append_le(s, uint32_t{4});
    append_le(s, uint32_t{1});
    s += ac;
    s += std::string(4, '\0');
    s += char(tacho);
    append_le(s, uint32_t{0});
    return s;
}

std::string record_image(float length, int32_t mode) {
    std::string s;
    // Here too the length includes itself: 4 + 3 * 4 + 1 + 3 * 4 = 29.
    append_le(s, uint32_t{29});
    append_le(s, length);
    append_le(s, mode);
    append_le(s, 1.0f);
    s += '\0';
    append_le(s, 0.0f);
    append_le(s, int32_t{0});
    append_le(s, int32_t{0});
    return s;
}

// A 16-byte head: "QR7", a block number, and the XOR of bytes 0-14 at 15.
std::string head(uint32_t number) {
    std::string h = "QR7";
    append_le(h, number);
    h.append(8, char(0x5A));
    // The eight equal filler bytes cancel out in the XOR, so the check byte depends on "QR7" and
    // the number alone: 0x34 for block 0, 0x35 for block 1.
    uint8_t x = 0;
    for (char c : h) x ^= uint8_t(c);
    return h + char(x);
}

// A raw block of the setup's geometry: every sample byte carries the block
// and frame number, every tacho byte 0xFF (to see it rewritten).
std::string raw_block(const SignalSourceSetup& setup, uint32_t number, bool headAtStart) {
    std::string frames;
    const uint32_t acBytes = setup.GetFrameSize() - 1;
    for (int32_t j = 0; j < setup.blockLength; ++j) {
        // The mask keeps sample bytes below 0x80, so none can be mistaken for a 0xFF tacho byte.
        // The mix of block, frame and byte number makes a shifted read visible.
        for (uint32_t k = 0; k < acBytes; ++k) frames += char((number * 31 + j * 7 + k) & 0x7F);
        frames += char(0xFF);
    }
    return headAtStart ? head(number) + frames : frames + head(number);
}

std::string preview_entry(const SignalSourceSetup& setup, float tacho, float value) {
    std::string e;
    if (setup.HasTacho()) append_le(e, tacho);
    // With a tacho the first slot is taken and the count starts at 1: six values are the tacho,
    // then value + 1 to value + 5. Without one it starts at 0 with the value itself.
    for (uint32_t i = setup.HasTacho(); i < setup.GetPreviewValueCount(); ++i) append_le(e, value + float(i));
    return e;
}

class Recordings : public ::testing::Test {
protected:
    TempDir tmp;
    // The recordings get a folder of their own inside the temporary one, so tests can see whether
    // anything appears beside it. This initialiser uses tmp, which therefore has to be declared
    // first.
    std::string dir = tmp.File("recordings");

    void SetUp() override { fs::create_directories(dir); }
    std::string PathOf(const std::string& name, const char* file = nullptr) const {
        std::string p = dir + "/" + name;
        return file ? p + "/" + file : p;
    }

    // Two AC channels and one DC channel with short blocks keep the files small. A block of 64
    // frames with 8 samples each is enough to spread the pulses of a slow tacho over several
    // blocks.
    static SignalSourceSetup SmallSetup(bool tacho) {
        SignalSourceSetup s;
        s.settings.fs = 65536;
        s.settings.acEnabled = {1, 0, 1, 0};
        s.settings.dcEnabled = {0, 1, 0, 0};
        s.settings.tachoEnabled = tacho ? 1 : 0;
        s.blockLength = 64;  // 512 samples a block
        return s;
    }

    // A recording of count blocks written through the recorder.
    std::vector<std::string> Record(const std::string& name, const SignalSourceSetup& setup, int count,
                                    bool headAtStart, ProjectRecorder& rec) {
        EXPECT_EQ(ProjectRecorder::CreateRecording(dir, name), RC_OK);
        EXPECT_EQ(rec.Open(dir, name), RC_OK);
        std::vector<std::string> blocks;
        RecordSettings configured;
        configured.length = 0.5f;
        configured.triggerMode = QR7_RecorderTrigger::External;
        // Both settings are handed over before BeginRecording. The tests later find them in the
        // header on disk as the requested and the configured settings.
        EXPECT_TRUE(rec.SetSignalSourceSettings(&setup.settings));
        EXPECT_TRUE(rec.SetRecordSettings(&configured));
        EXPECT_EQ(rec.BeginRecording(setup, 133'000'000'000'000'000, -120), RC_OK);
        for (int b = 0; b < count; ++b) {
            blocks.push_back(raw_block(setup, b, headAtStart));
            EXPECT_TRUE(rec.WriteData(blocks.back().data(), uint32_t(blocks.back().size())));
            // The block number serves as the preview value, so an entry read from the wrong
            // position differs. The tacho starts at 0 and is filled in by later calls.
            const std::string entry = preview_entry(setup, 0.0f, float(b));
            EXPECT_TRUE(rec.WritePreview(entry.data(), uint32_t(entry.size())));
        }
        RecordingTail tail;
        tail.ended = true;
        tail.acFlags = {1, 0, 1, 0};
        tail.dcFlags = {0, 1, 0, 0};
        // The tail ends the recording. After it the recorder takes no more data or previews, so
        // every block has to be written before.
        rec.WriteTail(tail);
        return blocks;
    }
};

TEST_F(Recordings, HeaderFileImageAndShorterBlocks) {
    ASSERT_EQ(ProjectRecorder::CreateRecording(dir, "r1"), RC_OK);
    RecordingHeader h;
    h.requested.fs = 32768;
    h.requested.acEnabled = {1, 1, 0, 0};
    h.setup.startTime = 1234567;
    h.configured.length = 2.0f;
    h.recorded.triggerMode = QR7_RecorderTrigger::Amplitude;
    ASSERT_EQ(ProjectRecorder::WriteHeaderFile(dir, "r1", h), RC_OK);

    std::string expected;
    append_le(expected, uint32_t{5});
    // The block length counts itself, the 34 bytes of settings and two record settings of 29
    // bytes: 4 + 34 + 29 + 29 = 96 besides the setup.
    append_le(expected, uint32_t(h.setup.GetBlockLength() + 96));
    expected += settings_image(32768, std::string("\1\1\0\0", 4), 1);
    expected += written(h.setup);
    expected += record_image(2.0f, 0);
    expected += record_image(0.0f, 2);
    EXPECT_EQ(ReadFile(PathOf("r1", "header")), expected);

    RecordingHeader back;
    ASSERT_EQ(ProjectRecorder::ReadHeaderFile(dir, "r1", back), RC_OK);
    EXPECT_EQ(back, h);

    // An older header block that ends after the setup: both record settings
    // keep their defaults.
    std::string older;
    append_le(older, uint32_t{5});
    const std::string setup = written(h.setup);
    // This length leaves out the two record settings, and the file ends there as well. The reader
    // has to go by the stated length and not by the size of the current layout.
    append_le(older, uint32_t(4 + 34 + setup.size()));
    older += settings_image(32768, std::string("\1\0\0\0", 4), 0) + setup;
    WriteFile(PathOf("r1", "header"), older);
    ASSERT_EQ(ProjectRecorder::ReadHeaderFile(dir, "r1", back), RC_OK);
    EXPECT_EQ(back.requested.tachoEnabled, 0);
    EXPECT_EQ(back.setup.startTime, 1234567);
    // The header object still holds a length of 2.0 from the read before, so the defaults have to
    // be set again and not just left alone.
    EXPECT_EQ(back.configured, RecordSettings());
    EXPECT_EQ(back.recorded, RecordSettings());
}

TEST_F(Recordings, OpenFailures) {
    ProjectRecorder rec;
    // A plain file as the recording path.
    WriteFile(PathOf("file"), "x");
    // A plain file is reported as an old version, apart from a folder without a header, which
    // gives RC_OPEN.
    EXPECT_EQ(rec.Open(dir, "file"), RC_OLD_VERSION);
    // A directory without "header".
    fs::create_directory(PathOf("empty"));
    EXPECT_EQ(rec.Open(dir, "empty"), RC_OPEN);
    EXPECT_EQ(rec.Open(dir, "missing"), RC_OPEN);
    // Another version.
    ASSERT_EQ(ProjectRecorder::CreateRecording(dir, "v4"), RC_OK);
    std::string bytes = ReadFile(PathOf("v4", "header"));
    // The version is stored lowest byte first, so changing the first byte is enough to make it 4.
    bytes[0] = 4;
    WriteFile(PathOf("v4", "header"), bytes);
    EXPECT_EQ(rec.Open(dir, "v4"), RC_BAD_VERSION);
    EXPECT_FALSE(rec.IsOpen());
    // Damaged: cut inside the block, or inside the version.
    bytes[0] = 5;
    WriteFile(PathOf("v4", "header"), bytes.substr(0, 200));
    // A cut file has its own code, so a caller can tell damage from a version that is not
    // supported.
    EXPECT_EQ(rec.Open(dir, "v4"), RC_SIZE_MISMATCH);
    WriteFile(PathOf("v4", "header"), bytes.substr(0, 2));
    EXPECT_EQ(rec.Open(dir, "v4"), RC_SIZE_MISMATCH);
    EXPECT_FALSE(rec.IsOpen());
    // A damaged tail is no error: the default tail stays.
    WriteFile(PathOf("v4", "header"), bytes);
    // The tail states a length of 29 bytes, but a single byte follows it.
    WriteFile(PathOf("v4", "tail"), std::string("\x1d\0\0\0\1", 5));
    EXPECT_EQ(rec.Open(dir, "v4"), RC_OK);
    EXPECT_TRUE(rec.IsOpen());
    EXPECT_EQ(rec.GetTail(), RecordingTail());
    EXPECT_FALSE(rec.GetTail().ended);
    rec.Close();
    EXPECT_FALSE(rec.IsOpen());
    // Close also forgets the name, so the object keeps no trace of the last recording.
    EXPECT_TRUE(rec.GetName().empty());
}

// Every call that takes a name has to check it before building a path. Joined unchecked, ".."
// would make DeleteRecording work on the parent folder.
TEST_F(Recordings, UnsafeNamesAreRefusedBeforeAnyJoin) {
    ASSERT_EQ(ProjectRecorder::CreateRecording(dir, "good"), RC_OK);
    ProjectRecorder rec;
    RecordingHeader header;
    // The last name is built with an explicit length, because a plain literal would end at the
    // zero byte and become the valid name "n".
    for (const std::string& bad : {std::string(), std::string(".."), std::string("."), std::string("a/b"),
                                   std::string("..\\up"), std::string("x\x01"), std::string("n\0ul", 4)}) {
        SCOPED_TRACE(bad);
        EXPECT_EQ(rec.Open(dir, bad), RC_INVALID_NAME);
        EXPECT_EQ(ProjectRecorder::CreateRecording(dir, bad), RC_INVALID_NAME);
        EXPECT_EQ(ProjectRecorder::CreateFromHeader(dir, bad, "good"), RC_INVALID_NAME);
        // The name of the source is checked as strictly as that of the target.
        EXPECT_EQ(ProjectRecorder::CreateFromHeader(dir, "copy", bad), RC_INVALID_NAME);
        EXPECT_EQ(ProjectRecorder::DeleteRecording(dir, bad), RC_INVALID_NAME);
        EXPECT_EQ(ProjectRecorder::ClearKeepHeader(dir, bad), RC_INVALID_NAME);
        EXPECT_EQ(ProjectRecorder::ReadHeaderFile(dir, bad, header), RC_INVALID_NAME);
        EXPECT_EQ(ProjectRecorder::WriteHeaderFile(dir, bad, header), RC_INVALID_NAME);
        EXPECT_EQ(rec.SetRecordingPath(dir, bad), RC_INVALID_NAME);
        EXPECT_FALSE(ProjectRecorder::HasNotices(dir, bad));
        EXPECT_FALSE(ProjectRecorder::HasDataFile(dir, bad));
    }
    // Nothing was made or removed beside the folder.
    EXPECT_TRUE(fs::exists(PathOf("good", "header")));
    EXPECT_FALSE(fs::exists(PathOf("copy")));
    // The temporary folder still holds exactly one entry, the recordings folder.
    EXPECT_EQ(std::distance(fs::directory_iterator(tmp.Path()), fs::directory_iterator()), 1);
}

TEST_F(Recordings, CreateCopyAndRefuseExistingNames) {
    ASSERT_EQ(ProjectRecorder::CreateRecording(dir, "a"), RC_OK);
    RecordingHeader h;
    ASSERT_EQ(ProjectRecorder::ReadHeaderFile(dir, "a", h), RC_OK);
    EXPECT_EQ(h, default_recording_header());
    EXPECT_EQ(h.requested.tachoEnabled, 1);
    // An existing recording is never overwritten by creating one of the same name.
    EXPECT_EQ(ProjectRecorder::CreateRecording(dir, "a"), RC_EXISTS);
    // A missing parent is made.
    EXPECT_EQ(ProjectRecorder::CreateRecording(dir + "/deeper/still", "b"), RC_OK);

    h.configured.length = 3.0f;
    ASSERT_EQ(ProjectRecorder::WriteHeaderFile(dir, "a", h), RC_OK);
    ASSERT_EQ(ProjectRecorder::CreateRecording(dir, "b"), RC_OK);
    // Headers a and b differ by now, so a copy made in either direction would show in the
    // comparison.
    const std::string aBefore = ReadFile(PathOf("a", "header"));
    const std::string bBefore = ReadFile(PathOf("b", "header"));
    EXPECT_EQ(ProjectRecorder::CreateFromHeader(dir, "b", "a"), RC_EXISTS);
    EXPECT_EQ(ReadFile(PathOf("a", "header")), aBefore);
    EXPECT_EQ(ReadFile(PathOf("b", "header")), bBefore);
    // A file of that name counts as taken too.
    WriteFile(PathOf("plain"), "keep");
    EXPECT_EQ(ProjectRecorder::CreateFromHeader(dir, "plain", "a"), RC_EXISTS);
    EXPECT_EQ(ReadFile(PathOf("plain")), "keep");

    EXPECT_EQ(ProjectRecorder::CreateFromHeader(dir, "c", "a"), RC_OK);
    // The copy is byte for byte, without its settings being reset to the defaults.
    EXPECT_EQ(ReadFile(PathOf("c", "header")), aBefore);
    EXPECT_EQ(ProjectRecorder::CreateFromHeader(dir, "d", "nothing"), RC_OPEN);
    // When the source cannot be opened, no half-made target folder may stay behind, or the name
    // would count as taken at the next attempt.
    EXPECT_FALSE(fs::exists(PathOf("d")));
}

TEST_F(Recordings, WrittenRecordingReadsBackBlockByBlock) {
    ProjectRecorder rec;
    const SignalSourceSetup setup = SmallSetup(true);
    const auto blocks = Record("run", setup, 10, false, rec);
    // The streams are closed by the tail.
    EXPECT_FALSE(rec.WriteData("x", 1));
    EXPECT_FALSE(rec.WritePreview("x", 1));
    rec.Close();

    // A second recorder gets everything from the files, so no state of the writing one can hide an
    // error.
    ProjectRecorder r;
    ASSERT_EQ(r.Open(dir, "run"), RC_OK);
    const RecordingHeader& h = r.GetHeader();
    EXPECT_EQ(h.setup.startTime, 133'000'000'000'000'000);
    EXPECT_EQ(h.setup.bias, -120);
    EXPECT_EQ(h.recorded, h.configured);
    EXPECT_EQ(h.recorded.length, 0.5f);
    EXPECT_EQ(h.requested, setup.settings);
    EXPECT_TRUE(r.GetTail().ended);
    EXPECT_EQ(r.GetTail().acFlags, (std::array<uint8_t, 4>{1, 0, 1, 0}));

    // 2 AC channels: frames of 49 bytes, 64 of them and a head.
    EXPECT_EQ(h.setup.GetBlockSize(), 49 * 64 + 16);
    EXPECT_EQ(r.GetBlockCount(), 10);
    EXPECT_EQ(r.GetPreviewValueCount(), 6u);
    EXPECT_EQ(r.GetPreviewEntryCount(), 10);
    // Times are in units of 100 ns: 512 / 65536 s is 7.8125 ms, which is 78125 units.
    EXPECT_EQ(r.GetBlockDuration(), 78'125u);  // 512 samples at 65536 Hz
    EXPECT_EQ(r.GetDuration(), 781'250u);
    EXPECT_EQ(r.GetDurationOfBlocks(4), 312'500u);
    EXPECT_EQ(r.GetBlockTime(2), 133'000'000'000'000'000 + 156'250);
    EXPECT_TRUE(r.HasData());
    EXPECT_TRUE(ProjectRecorder::HasDataFile(dir, "run"));
    std::string path;
    EXPECT_TRUE(r.GetDataPath(path));
    EXPECT_EQ(path, PathOf("run", "data"));

    ASSERT_EQ(r.OpenDataFile(), RC_OK);
    ASSERT_EQ(r.OpenPreviewFile(), RC_OK);
    EXPECT_FALSE(r.IsHeadAtStart());
    // The blocks are read out of order, so each seek has to find the position by itself and not by
    // reading on.
    for (int b : {3, 0, 9, 5}) {
        ASSERT_TRUE(r.SeekBlock(b));
        EXPECT_EQ(r.GetCurrentBlock(), b);
        std::string got(blocks[b].size(), '\0');
        ASSERT_EQ(r.ReadData(got.data(), uint32_t(got.size())), RC_OK);
        EXPECT_EQ(got, blocks[b]) << b;
        ASSERT_TRUE(r.SeekPreview(b));
        std::string entry(24, '\0');
        ASSERT_TRUE(r.ReadPreview(entry.data(), 24));
        EXPECT_EQ(entry, preview_entry(setup, 0.0f, float(b)));
    }
    // Block 5 was the last one read and was read to its end, so the current position is the start
    // of block 6.
    EXPECT_EQ(r.GetCurrentTime(), r.GetBlockTime(6));
    std::string rest(1, '\0');
    EXPECT_EQ(r.ReadData(rest.data(), 1), RC_OK);  // block 6 begins
    // A seek to the end of the data, one past the last block, is allowed. The read there reports
    // the end.
    ASSERT_TRUE(r.SeekBlock(10));
    EXPECT_EQ(r.ReadData(rest.data(), 1), RC_END_OF_DATA);

    // One byte more: still 10 whole blocks.
    r.CloseDataFile();
    WriteFile(PathOf("run", "data"), ReadFile(PathOf("run", "data")) + "!");
    // The count is rounded down, so an incomplete block at the end is not offered for reading.
    EXPECT_EQ(r.GetBlockCount(), 10);
}

TEST_F(Recordings, ClosedRecorderRefusesWork) {
    ProjectRecorder rec;
    EXPECT_EQ(rec.BeginRecording(SignalSourceSetup()), RC_NOTHING_DONE);
    EXPECT_EQ(rec.WriteHeader(), RC_NOTHING_TO_WORK_ON);
    EXPECT_EQ(rec.OpenDataFile(), RC_NOTHING_DONE);
    EXPECT_EQ(rec.OpenPreviewFile(), RC_NOTHING_DONE);
    EXPECT_EQ(rec.GetBlockCount(), 0);
    EXPECT_EQ(rec.GetCurrentBlock(), 0);
    EXPECT_FALSE(rec.HasData());
    std::string path = "x";
    // On failure the path is emptied, so a caller that ignores the result does not go on with an
    // old one.
    EXPECT_FALSE(rec.GetDataPath(path));
    EXPECT_TRUE(path.empty());
    float actual = 0;
    EXPECT_EQ(rec.SetSyntheticTacho(25.0, actual), RC_NOTHING_DONE);
    // None of the refused calls above created a file or a folder.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 0);

    // WriteHeader works on a recorder that is not open once it has a place,
    // making the folder with its parents.
    ASSERT_EQ(rec.SetRecordingPath(dir + "/new", "r"), RC_OK);
    EXPECT_FALSE(rec.IsOpen());
    EXPECT_EQ(rec.WriteHeader(), RC_OK);
    EXPECT_TRUE(fs::exists(dir + "/new/r/header"));
    // The setters refuse a null pointer with false and do not dereference it.
    EXPECT_FALSE(rec.SetHeader(nullptr));
    EXPECT_FALSE(rec.SetSetup(nullptr));
    EXPECT_FALSE(rec.SetSignalSourceSettings(nullptr));
    EXPECT_FALSE(rec.SetRecordSettings(nullptr));
}

// Every frame's tacho byte on its own: sample s carries a pulse when s is a
// multiple of n; no other bit is set, and the samples are untouched.
void expect_pulses(const std::string& data, const SignalSourceSetup& setup, bool headAtStart, uint64_t n,
                   const std::vector<std::string>& original) {
    const size_t blockSize = size_t(setup.GetBlockSize());
    const size_t frameSize = setup.GetFrameSize();
    // The pulses are written in place, so the file may neither grow nor shrink.
    ASSERT_EQ(data.size(), original.size() * blockSize);
    uint64_t pulses = 0;
    for (size_t b = 0; b < original.size(); ++b) {
        const std::string block = data.substr(b * blockSize, blockSize);
        const size_t first = headAtStart ? 16 : 0;
        for (int32_t j = 0; j < setup.blockLength; ++j) {
            // The tacho byte is the last of its frame, and a head at the start moves every frame
            // by 16 bytes.
            const size_t at = first + j * frameSize + frameSize - 1;
            // Frames are numbered on across blocks and heads are not counted, so the distance
            // between pulses stays the same over a block border.
            const uint64_t frame = b * setup.blockLength + j;
            for (int bit = 0; bit < 8; ++bit) {
                const uint64_t sample = frame * 8 + bit;
                // The first sample of a frame is in the highest bit: sample 0 gives 0x80 and
                // sample 7 gives 0x01.
                const bool set = (uint8_t(block[at]) >> (7 - bit)) & 1;
                ASSERT_EQ(set, sample % n == 0) << "block " << b << " frame " << j << " sample " << sample;
                pulses += set;
            }
            // Everything but the tacho byte as it was.
            EXPECT_EQ(block.substr(first + j * frameSize, frameSize - 1),
                      original[b].substr(first + j * frameSize, frameSize - 1));
        }
        const std::string h = headAtStart ? block.substr(0, 16) : block.substr(blockSize - 16);
        EXPECT_EQ(h, head(uint32_t(b)));
    }
    // Sample 0 always carries a pulse, so the count is rounded up: 12 blocks have 6144 samples,
    // and with n = 2621 the pulses are at 0, 2621 and 5242, three in all.
    EXPECT_EQ(pulses, (original.size() * setup.blockLength * 8 + n - 1) / n);
}

TEST_F(Recordings, SyntheticTachoAtEitherHeadPosition) {
    struct Case {
        bool headAtStart, tacho;
        double frequency;
        uint64_t n;
    };
    // n is the sample rate divided by the frequency, rounded: 65536 / 25 = 2621.44 gives 2621. The
    // cases cover both head positions, pulses further apart than a block, several in one frame,
    // and the smallest distance of 1.
    const Case cases[] = {
        {false, true, 25.0, 2621},     // q = 327, r = 5: a pulse every few blocks
        {true, true, 25.0, 2621},
        {true, false, 65536.0 / 3.0, 3},  // several pulses in one frame
        {false, true, 65536.0 / 8, 8},    // one per frame, always bit 7
        {false, true, 65536.0 * 2, 1},    // every sample: n rounds to 0.5 -> 1
    };
    int i = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.headAtStart << " " << c.frequency);
        const std::string name = "t" + std::to_string(i++);
        ProjectRecorder rec;
        const SignalSourceSetup setup = SmallSetup(c.tacho);
        const auto blocks = Record(name, setup, 12, c.headAtStart, rec);
        ASSERT_EQ(rec.Open(dir, name), RC_OK);
        // The head position is found when the data file is opened. The file is closed again so
        // that SetSyntheticTacho starts from a recorder without an open stream.
        ASSERT_EQ(rec.OpenDataFile(), RC_OK);
        EXPECT_EQ(rec.IsHeadAtStart(), c.headAtStart);
        rec.CloseDataFile();
        float actual = 0;
        ASSERT_EQ(rec.SetSyntheticTacho(c.frequency, actual), RC_OK);
        // The frequency returned is the one really written, not the one asked for: for 25 Hz it is
        // 65536 / 2621, about 25.004 Hz.
        EXPECT_EQ(actual, float(65536.0 / c.n));
        expect_pulses(ReadFile(PathOf(name, "data")), setup, c.headAtStart, c.n, blocks);

        const std::string preview = ReadFile(PathOf(name, "preview"));
        const size_t entry = setup.GetPreviewEntrySize();
        ASSERT_EQ(preview.size(), 12 * entry);
        // The preview gets the real frequency only if the setup has a tacho. Without one the
        // entries stay as they were, while the data still gets its pulses.
        for (size_t e = 0; e < 12; ++e)
            EXPECT_EQ(preview.substr(e * entry, entry),
                      preview_entry(setup, c.tacho ? actual : 0.0f, float(e)));
    }
}

TEST_F(Recordings, SyntheticTachoRefusalsLeaveTheDataAlone) {
    ProjectRecorder rec;
    const SignalSourceSetup setup = SmallSetup(true);
    Record("r", setup, 4, false, rec);
    ASSERT_EQ(rec.Open(dir, "r"), RC_OK);
    const std::string before = ReadFile(PathOf("r", "data"));
    // At 2.5 times the sample rate the distance is 0.4 samples and rounds to 0, so it is refused;
    // twice the rate gives 0.5, rounds to 1 and is accepted.
    for (double f : {0.0, -25.0, double(NAN), double(INFINITY), -double(INFINITY), 65536.0 * 2.5, 1e300}) {
        float actual = -1;
        EXPECT_EQ(rec.SetSyntheticTacho(f, actual), RC_INVALID_ARGUMENT) << f;
    }
    // One comparison after the loop is enough, as a write by any of the calls would still show.
    EXPECT_EQ(ReadFile(PathOf("r", "data")), before);

    // Not a whole number of blocks.
    WriteFile(PathOf("r", "data"), before + "x");
    float actual = 0;
    // The size is checked before the first write, so the odd byte at the end and all blocks stay
    // unchanged.
    EXPECT_EQ(rec.SetSyntheticTacho(25.0, actual), RC_MISSING);
    EXPECT_EQ(ReadFile(PathOf("r", "data")), before + "x");
    // Nothing recorded.
    WriteFile(PathOf("r", "data"), "");
    EXPECT_EQ(rec.SetSyntheticTacho(25.0, actual), RC_MISSING);
    fs::remove(PathOf("r", "data"));
    // A data file that does not exist gives RC_OPEN, an empty one RC_MISSING.
    EXPECT_EQ(rec.SetSyntheticTacho(25.0, actual), RC_OPEN);
}

TEST_F(Recordings, PreviewTacho) {
    ProjectRecorder rec;
    const SignalSourceSetup setup = SmallSetup(true);
    Record("p", setup, 3, false, rec);
    ASSERT_EQ(rec.Open(dir, "p"), RC_OK);
    ASSERT_EQ(rec.SetPreviewTacho(12.5f), RC_OK);
    const std::string preview = ReadFile(PathOf("p", "preview"));
    // An entry is 24 bytes, six floats. Only the first one changes, and the values after it have
    // to stay.
    for (size_t e = 0; e < 3; ++e) EXPECT_EQ(preview.substr(e * 24, 24), preview_entry(setup, 12.5f, float(e)));
    WriteFile(PathOf("p", "preview"), preview + "xy");
    // Two extra bytes mean that the size is no multiple of the entry size, and the call refuses
    // before writing anything.
    EXPECT_EQ(rec.SetPreviewTacho(1.0f), RC_MISSING);
    EXPECT_EQ(ReadFile(PathOf("p", "preview")), preview + "xy");

    // Without the tacho nothing is written.
    ProjectRecorder other;
    Record("q", SmallSetup(false), 2, false, other);
    ASSERT_EQ(other.Open(dir, "q"), RC_OK);
    const std::string plain = ReadFile(PathOf("q", "preview"));
    // A setup without a tacho is no error: the call has nothing to do and returns RC_OK.
    EXPECT_EQ(other.SetPreviewTacho(7.0f), RC_OK);
    EXPECT_EQ(ReadFile(PathOf("q", "preview")), plain);
}

TEST_F(Recordings, DeleteAndClearNeverFollowLinks) {
    // A folder outside the recordings that links point to.
    const std::string outside = tmp.File("outside");
    fs::create_directories(outside + "/sub");
    // This file is the witness: if a delete went through a link, it would be gone.
    WriteFile(outside + "/precious", "p");

    ASSERT_EQ(ProjectRecorder::CreateRecording(dir, "r"), RC_OK);
    WriteFile(PathOf("r", "data"), "d");
    WriteFile(PathOf("r", "notices.txt"), "n");
    fs::create_directories(PathOf("r", "sub/deeper"));
    fs::create_directory_symlink(outside, PathOf("r", "link"));
    EXPECT_TRUE(ProjectRecorder::HasNotices(dir, "r"));
    EXPECT_EQ(ProjectRecorder::GetNoticesPath(dir, "r"), PathOf("r", "notices.txt"));

    EXPECT_EQ(ProjectRecorder::ClearKeepHeader(dir, "r"), RC_OK);
    std::vector<std::string> left;
    for (const auto& e : fs::directory_iterator(PathOf("r"))) left.push_back(e.path().filename().string());
    // Clearing removes files, nested folders and the link itself, and keeps the header alone.
    EXPECT_EQ(left, std::vector<std::string>{"header"});
    EXPECT_EQ(ReadFile(outside + "/precious"), "p");

    // A recording name that is itself a link: clearing refuses, deleting
    // removes the link alone.
    fs::create_directory_symlink(outside, PathOf("alias"));
    // The linked folder belongs to someone else, so its contents may not be cleared even though
    // the name is a valid one.
    EXPECT_EQ(ProjectRecorder::ClearKeepHeader(dir, "alias"), RC_WRITE);
    EXPECT_EQ(ReadFile(outside + "/precious"), "p");
    EXPECT_EQ(ProjectRecorder::DeleteRecording(dir, "alias"), RC_OK);
    // symlink_status looks at the link itself. A plain exists would follow it and say nothing
    // about a link whose target is gone.
    EXPECT_FALSE(fs::exists(fs::symlink_status(PathOf("alias"))));
    EXPECT_EQ(ReadFile(outside + "/precious"), "p");
    EXPECT_TRUE(fs::is_directory(outside + "/sub"));

    EXPECT_EQ(ProjectRecorder::DeleteRecording(dir, "r"), RC_OK);
    EXPECT_FALSE(fs::exists(PathOf("r")));
    // A plain file of that name goes too.
    WriteFile(PathOf("f"), "x");
    EXPECT_EQ(ProjectRecorder::DeleteRecording(dir, "f"), RC_OK);
    EXPECT_FALSE(fs::exists(PathOf("f")));
    // Deleting a name that does not exist is an error, unlike deleting a plain file or a link.
    EXPECT_NE(ProjectRecorder::DeleteRecording(dir, "none"), RC_OK);
}

TEST(RecordingTailBlock, ImageAndEquality) {
    RecordingTail t;
    t.ended = true;
    t.a = {1, 2, 3, 4};
    t.acFlags = {1, 1, 0, 0};
    t.acFlags2 = {0, 0, 1, 0};
    t.dcFlags = {0, 0, 0, 1};
    std::string expected;
    // The length counts itself: 4 bytes, the end flag and six arrays of 4 bytes give 29.
    append_le(expected, uint32_t{29});
    // After the flag and array a come eight zero bytes for the next two arrays, then the two
    // groups of AC flags and the DC flags. The different patterns show if two arrays change
    // places.
    expected += std::string("\1\1\2\3\4", 5) + std::string(8, '\0') + std::string("\1\1\0\0\0\0\1\0\0\0\0\1", 12);
    EXPECT_EQ(written(t), expected);

    // Byte 4 is the end flag, right after the length. Any value but 0 reads as true, so the block
    // equals the one written with 1.
    expected[4] = 7;  // the end flag reads as 1
    StreamMem in;
    in.OpenReadOnly(reinterpret_cast<const uint8_t*>(expected.data()), uint32_t(expected.size()));
    RecordingTail back;
    ASSERT_TRUE(back.Read(in));
    EXPECT_TRUE(back.ended);
    EXPECT_EQ(back, t);
    // Arrays A to C are carried but not compared.
    back.b = {9, 9, 9, 9};
    EXPECT_EQ(back, t);
    // The flags do take part in the comparison, so one changed entry is enough to make the tails
    // differ.
    back.dcFlags[0] = 1;
    EXPECT_NE(back, t);
}

} // namespace
