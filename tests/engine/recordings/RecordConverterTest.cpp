// WAV export of recordings written with the tests' own frame writer:
// channel choice and factors, the three ranges, the mixer, the tacho mark
// channel with its delay, a recording of zeros, an existing target, the
// results of empty lists.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "core/files/LongProcessListener.h"
#include "core/recordings/ProjectRecorder.h"
#include "core/recordings/SampleEncoder.h"
#include "core/streams/StreamFile.h"
#include "engine/recordings/EncoderConversion.h"
#include "engine/recordings/RecordConverter.h"
#include "engine/sources/BoardDataDecoder.h"
#include "settings/store/ModuleSettings.h"
#include "system/utils/UserPrompt.h"
#include "tests/engine/recordings/TestRecording.h"
#include "tests/support/ReferenceData.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestData.h"

namespace {

using namespace enginetest;
// Millivolts per code: c0 gives the code of a sample, and c0 x kStep the voltage expected in the
// WAV file.
constexpr double kStep = 0.0016450883919105997;

class Listener : public k2200::ILongProcessListener {
public:
    void OnProgress() override {}
};

// Keeps the last question so that a test can check its text, and answers no unless the test sets
// yes.
class Answer : public utils::UserPrompt {
public:
    bool AskYesNo(const std::string& q) override {
        asked = q;
        return yes;
    }
    bool yes = false;
    std::string asked;
};

struct Wav {
    WavHeader header;
    std::vector<uint8_t> data;
};

// The header has to be read first: it leaves the stream at the samples and gives their size. A
// failed read is reported but doesn't stop the caller, who still gets the struct.
Wav read_wav(const std::string& path) {
    Wav w;
    k2200::StreamFile in;
    EXPECT_TRUE(in.OpenRead(path));
    EXPECT_EQ(w.header.Read(in), 0);
    w.data.resize(w.header.subchunk2Size);
    EXPECT_TRUE(in.Read(w.data.data(), uint32_t(w.data.size())));
    return w;
}

// Each test gets its own folder with the recording "rec" and an empty "out" folder. The CSV tests
// below derive from this fixture and use the same recording, names and listener.
class RecordConverterTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Four blocks of 16 samples; the 64 frames expected below come from this 4.
        make_recording(dir.Path().string(), "rec", 4);
        std::filesystem::create_directories(dir.Path() / "out");
    }
    // Runs a new converter over the current names, so a test picks its recordings by setting names
    // first. The converter stays in the member for later questions about peak, gain and clipping,
    // until the next call replaces it; a pointer handed out through keep ends with it. The
    // listener is not reset between calls.
    k2200::ResultCode Export(const WavExportSettings& s, int32_t format = 0, RecordConverter** keep = nullptr) {
        converter = std::make_unique<RecordConverter>(dir.Path().string(), (dir.Path() / "out").string(), &names,
                                                      &listener, s, format);
        if (keep) *keep = converter.get();
        return converter->Run();
    }
    std::string Out(const std::string& name = "rec") const { return (dir.Path() / "out" / (name + ".wav")).string(); }

    testsupport::TempDir dir;
    std::vector<std::string> names = {"rec"};
    Listener listener;
    std::unique_ptr<RecordConverter> converter;
};

TEST_F(RecordConverterTest, FixedRangeTwoChannels) {
    WavExportSettings s;
    s.rangeType = 0;
    // The range is given in volts and the header's scale in millivolts, so 0.05 appears as 50.0
    // below.
    s.rangeValue = 0.05;  // 50 mV: the ramp passes it
    s.ac = {1.0, 1.0, 1.0, 1.0};
    ASSERT_EQ(Export(s), 0);
    const Wav w = read_wav(Out());
    EXPECT_EQ(w.header.channels, 2);
    EXPECT_EQ(w.header.samplesPerSec, 8192u);
    ASSERT_EQ(w.header.chInfo.size(), 2u);
    EXPECT_EQ(w.header.chInfo[0].scale, 50.0);
    EXPECT_EQ(w.header.chInfo[0].sensitivity, 100.0);
    EXPECT_EQ(w.header.chInfo[0].GetUnitText(), "m/s²");
    // 64 frames of two 3-byte samples: 384 bytes.
    ASSERT_EQ(w.data.size(), 4u * 16 * 6);
    const WavSampleCodec codec(50.0, 0);
    for (int b = 0; b < 4; ++b)
        for (int i = 0; i < 16; ++i) {
            // Byte offset of a frame: block 1, sample 2 is frame 18 and starts at byte 108, with
            // channel 1 three bytes later.
            const size_t at = size_t(b * 16 + i) * 6;
            const double v0 = c0(b, i) * kStep;
            // Channel 1 is the negative of channel 0, so both ends of the range are tested. Values
            // past the range stop at its end, and the negative end lies one code step further out
            // than the positive one.
            EXPECT_NEAR(codec.Decode(&w.data[at]), std::min(v0, 50.0), codec.GetCodeStep()) << b << " " << i;
            EXPECT_NEAR(codec.Decode(&w.data[at + 3]), std::max(-v0, -50.0 - codec.GetCodeStep()),
                        codec.GetCodeStep());
        }
    EXPECT_TRUE(converter->Clipped()) << "the ramp passes 50 mV";

    // scipy's reading of the same export (tests/data/recordings/make_wav_cases.py).
    const std::string committed = testsupport::TestDataDir() + "/recordings/export_fixed.wav";
    // With the variable set, the new export replaces the committed file before the comparison,
    // which then cannot fail. The text with the reference values is not rewritten here and has to
    // match the new export too.
    if (std::getenv("K2200_REGENERATE")) std::filesystem::copy_file(Out(), committed, std::filesystem::copy_options::overwrite_existing);
    EXPECT_EQ(testsupport::ReadFile(Out()), testsupport::ReadFile(committed)) << "the export changed";
    testsupport::ReferenceData ref("recordings/export_fixed.txt");
    ASSERT_EQ(ref["frames"][0], 64);
    EXPECT_EQ(ref["scale"][0], 50.0);
    for (size_t i = 0; i < 64; ++i) {
        const double v0 = c0(int(i / 16), int(i % 16)) * kStep;
        EXPECT_NEAR(ref["values0"][i], std::min(v0, 50.0), codec.GetCodeStep()) << i;
        EXPECT_NEAR(ref["values1"][i], std::max(-v0, -50.0 - codec.GetCodeStep()), codec.GetCodeStep()) << i;
    }
    // A block is two groups of 49 bytes (8 samples of 2 channels at 3 bytes, and a tacho byte) and
    // a 16-byte head: 114 bytes, 456 for the four. A fixed range reads them once.
    EXPECT_EQ(listener.doneBytes.load(), 4u * (2 * 49 + 16));
}

TEST_F(RecordConverterTest, AutomaticRangeFactorsAndMixer) {
    WavExportSettings s;
    s.rangeType = 5;  // automatic
    s.ac = {2.0, 0.0, 1.0, 1.0};
    ASSERT_EQ(Export(s, 1), 0);
    Wav w = read_wav(Out());
    EXPECT_EQ(w.header.channels, 1) << "channel 1 has factor 0";
    EXPECT_EQ(w.header.bitsPerSample, 16);
    // The ramp is highest in the last sample of the last block, and the peak is taken after the
    // factor of 2.
    const double peak = c0(3, 15) * kStep * 2.0;
    EXPECT_NEAR(converter->Peak(), peak, 1e-9);
    // The gain lifts the peak to 12000 out of a full scale of 13800, and the header's scale undoes
    // it. A peak of 100 mV would give a gain of 120 and a scale of 115 mV.
    EXPECT_NEAR(w.header.chInfo[0].scale, 13800.0 / (12000.0 / peak), 1e-9);
    const WavSampleCodec codec(1);
    // The last two bytes are the peak sample: 12000 / 13800 of 32767 is code 28493.
    EXPECT_NEAR(codec.DecodeRaw(&w.data[w.data.size() - 2]), std::round(12000.0 / 13800.0 * 32767), 1);
    EXPECT_FALSE(converter->Clipped());
    // The gain has to be known before the first sample is written, so the blocks are read once for
    // the peak and once for the export: 912 bytes.
    EXPECT_EQ(listener.totalBytes.load(), 2u * 4 * (2 * 49 + 16)) << "two passes";

    // Mixer: one channel of factor0 x v0 + factor1 x v1, no tacho channel.
    s.ac = {1.0, 0.5, 1.0, 1.0};
    s.mixer = true;
    // The tacho channel is asked for on purpose: the single channel expected below shows that the
    // mixer wins over it.
    s.tacho = true;
    s.rangeType = 1;
    Answer yes;
    yes.yes = true;
    // The first export left rec.wav behind, so this one has to ask; with the default answer the
    // old 16-bit file would stay.
    utils::SetUserPrompt(&yes);
    ASSERT_EQ(Export(s), 0);
    utils::SetUserPrompt(nullptr);
    EXPECT_EQ(yes.asked, "Overwrite rec?");
    w = read_wav(Out());
    EXPECT_EQ(w.header.channels, 1);
    EXPECT_EQ(w.header.chInfo[0].GetUnitText(), "mV");
    // The single argument is the sample format, 0 for 24 bits and 1 for 16; the form with two
    // arguments takes the range first.
    const WavSampleCodec c24(0);
    // Channel 1 is the negative of channel 0, so the mix is v0 - 0.5 x v0 = 0.5 x v0. Sample 5
    // starts at byte 15, as there is one channel.
    EXPECT_NEAR(c24.Decode(&w.data[3 * 5]), c0(0, 5) * kStep * 0.5, c24.GetCodeStep());
}

TEST_F(RecordConverterTest, TachoMarksFollowTheDelay) {
    // The last argument is the tacho delay in samples.
    make_recording(dir.Path().string(), "delayed", 2, false, 3);
    names = {"delayed"};
    WavExportSettings s;
    s.rangeType = 1;
    s.tacho = true;
    // Only channel 0 is left, so a frame is its 3 bytes and then the 3 bytes of the tacho mark.
    s.ac = {1.0, 0.0, 0.0, 0.0};
    ASSERT_EQ(Export(s), 0);
    const Wav w = read_wav(Out("delayed"));
    ASSERT_EQ(w.header.channels, 2);
    EXPECT_EQ(w.header.chInfo[1].GetUnitText(), "");
    const WavSampleCodec codec(0);
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(codec.DecodeRaw(&w.data[size_t(i) * 6 + 3]), i == 3 ? 8388607 : 0) << i;
}

TEST_F(RecordConverterTest, ZerosExistingFilesAndEmptyLists) {
    make_recording(dir.Path().string(), "zeros", 2, true);
    names = {"zeros"};
    WavExportSettings s;
    s.rangeType = 0;
    // A fixed range of 0 can't scale anything and is handled as the automatic one.
    s.rangeValue = 0.0;  // automatic
    ASSERT_EQ(Export(s), 0);
    EXPECT_EQ(converter->Gain(), 1.0) << "no division by a peak of 0";
    const Wav w = read_wav(Out("zeros"));
    // With a gain of 1 the scale is the full 13800 itself.
    EXPECT_EQ(w.header.chInfo[0].scale, 13800.0);
    for (uint8_t b : w.data) EXPECT_EQ(b, 0);

    // An existing file and the default answer (no): untouched, no error.
    std::filesystem::resize_file(Out("zeros"), 10);
    ASSERT_EQ(Export(s), 0);
    EXPECT_EQ(std::filesystem::file_size(Out("zeros")), 10u);

    // One recording without blocks and one that doesn't exist: nothing in the list can be
    // exported, and the result is 13.
    ASSERT_EQ(k2200::ProjectRecorder::CreateRecording(dir.Path().string(), "empty"), 0);
    names = {"empty", "missing"};
    EXPECT_EQ(Export(s), 13);
}

} // namespace

namespace {

// ---- CSV through the encoder conversion --------------------------------------------------

class CsvConversionTest : public RecordConverterTest {
protected:
    // The creator for CSV files is wrapped in the one for recordings; the conversion gets both
    // through the outer one and writes a .csv named after each recording.
    k2200::ResultCode Convert() {
        k2200::Conversion job(dir.Path().string(), (dir.Path() / "out").string(), names,
                              std::make_shared<Tools::RecordConverterCreator>(std::make_shared<Tools::EcoderCsvCreator>()),
                              &listener);
        return job.Run();
    }
    std::string Csv(const std::string& name = "rec") const {
        return testsupport::ReadFile((dir.Path() / "out" / (name + ".csv")).string());
    }
};

TEST_F(CsvConversionTest, ColumnsValuesAndMarks) {
    ASSERT_EQ(Convert(), 0);
    const std::string csv = Csv();
    // The first line with its line end is 10 characters long, which is where the search for the
    // column line begins.
    ASSERT_EQ(csv.compare(0, 10, "fs:8192;\r\n"), 0);
    const size_t columnsEnd = csv.find("\r\n", 10);
    EXPECT_EQ(csv.substr(10, columnsEnd - 10), "AC1[m/s²];AC2[g];TRIG;");
    size_t lines = 0;
    // Stepping by 2 moves past the line end just found; without it the same one would be found
    // again for ever.
    for (size_t at = 0; (at = csv.find("\r\n", at)) != std::string::npos; at += 2) ++lines;
    EXPECT_EQ(lines, 2u + 4 * 16);
    EXPECT_EQ(listener.doneBytes.load(), 4u * (2 * 49 + 16));

    // pandas' reading of the same file (tests/data/recordings/make_wav_cases.py).
    const std::string committed = testsupport::TestDataDir() + "/recordings/export.csv";
    // Written before it is read back below, so a regenerating run compares the file with itself.
    if (std::getenv("K2200_REGENERATE")) testsupport::WriteFile(committed, csv);
    EXPECT_EQ(csv, testsupport::ReadFile(committed)) << "the CSV export changed";
    testsupport::ReferenceData ref("recordings/export_csv.txt");
    ASSERT_EQ(ref["AC1"].size(), 64u);
    const k2200::SignalSourceSetup setup;
    for (size_t i = 0; i < 64; ++i) {
        // The board's decoding: code x scale / sensitivity, 6 digits in the file.
        const double want = c0(int(i / 16), int(i % 16)) * k2200::SignalSourceSetup::kCodeScale / 100.0;
        // Six digits leave a relative error of up to 5e-6; the small absolute part covers values
        // at or near zero.
        EXPECT_NEAR(ref["AC1"][i], want, std::fabs(want) * 1e-5 + 1e-9) << i;
        // The recording has its only pulse in the very first sample.
        EXPECT_EQ(ref["TRIG"][i], i == 0 ? 1.0 : 0.0) << i;
    }
}

// A DC channel leaves the export in its sensor's unit, converted as the
// measurement converts it, also in current mode (the input reads the voltage
// over its resistor). pandas reads the file back.
TEST_F(CsvConversionTest, DcChannelInItsSensorsUnit) {
    struct Case {
        const char* what;
        bool milliamps;
        float sensitivity, offset;  // mV (mA in current mode) per bar, mV (mA)
        double level;               // bar
    } cases[] = {
        // 3000 mV over 100 mV/bar above 1000 mV.
        {"voltage", false, 100.0f, 1000.0f, 20.0},
        // 3000 mV over 250 ohm: 12 mA of a 4-20 mA sensor for 0-10 bar.
        {"current", true, 1.6f, 4.0f, 5.0},
    };
    // These settings are global and outlive the test, so a copy is kept and put back after the
    // loop.
    InstrumentDcSettings& dc = ModuleSettings::Global().instrument;
    const InstrumentDcSettings kept = dc;
    // The decoder's scale backwards: the raw word that reads as 3000 mV, rounded to the nearest
    // code.
    const uint16_t word = uint16_t(std::lround(3000.0 / BoardDataDecoder::kDcScale));
    for (const Case& c : cases) {
        // With the switch on, 3000 mV over 250 ohm count as 12 mA, and (12 - 4) / 1.6 = 5 bar.
        // With it off the resistor plays no part: (3000 - 1000) / 100 = 20 bar.
        dc.dcInputInMilliamps = c.milliamps;
        dc.dcInputResistor = 250.0;
        const std::string name = std::string("dc_") + c.what;
        {
            // The recorder lives in this inner block only, so it is gone before the conversion
            // opens the recording.
            ASSERT_EQ(k2200::ProjectRecorder::CreateRecording(dir.Path().string(), name), 0);
            k2200::ProjectRecorder rec;
            ASSERT_EQ(rec.Open(dir.Path().string(), name), 0);
            k2200::SignalSourceSetup s;
            s.settings.fs = 8192;
            s.settings.acEnabled = {true, false, false, false};
            s.settings.dcEnabled = {1, 0, 0, 0};
            s.blockLength = kExportGroups;
            s.sensors[0].sensitivity = 100.0f;
            s.dcChannels[0].unit = k2200::kBar;
            s.dcChannels[0].sensitivity = c.sensitivity;
            s.dcChannels[0].offset = c.offset;
            ASSERT_EQ(rec.BeginRecording(s, 130000000000000000, 0), 0);
            for (int b = 0; b < 3; ++b) {
                std::array<std::vector<int32_t>, 4> codes;
                // The AC channel is recorded as silence; channels that are off keep empty code
                // lists.
                codes[0].assign(kExportGroups * 8, 0);
                // The DC value travels in the block's head and not among the samples, so the same
                // word goes into the head of all three blocks.
                const auto frame = make_frame(kExportGroups, {0, 1, 2, 3}, {true, false, false, false}, codes, {0},
                                              make_head(uint8_t(b), 0, {word, 0, 0, 0}));
                ASSERT_TRUE(rec.WriteData(frame.data(), uint32_t(frame.size())));
            }
            rec.WriteTail(k2200::RecordingTail());
        }
        names = {name};
        ASSERT_EQ(Convert(), 0) << c.what;
        const std::string csv = (dir.Path() / "out" / (name + ".csv")).string();
        ASSERT_NE(Csv(name).find("DC1[bar];"), std::string::npos) << Csv(name).substr(0, 40);
        // The script gets the file, the column, the expected level and the tolerance, and reports
        // through its exit code. The column name is quoted because the shell gives brackets a
        // meaning of their own.
        const std::string command = "/usr/bin/python3 " +
                                    testsupport::TestDataPath("recordings/check_dc_csv.py") + " " + csv +
                                    " 'DC1[bar]' " + std::to_string(c.level) + " 1e-4";
        EXPECT_EQ(std::system(command.c_str()), 0) << c.what << ": " << command;
    }
    dc = kept;
}

TEST_F(CsvConversionTest, DeclinedOverwriteAndDamagedBlocks) {
    // The content "old" shows later whether the file was touched.
    testsupport::WriteFile((dir.Path() / "out" / "rec.csv").string(), "old");
    Answer no;
    utils::SetUserPrompt(&no);
    EXPECT_EQ(Convert(), 0);
    utils::SetUserPrompt(nullptr);
    EXPECT_EQ(no.asked, "Overwrite rec?");
    EXPECT_EQ(Csv(), "old");

    // A damaged head in block 2: 22 after two blocks were written.
    const std::string data = (dir.Path() / "rec" / "data").string();
    std::string bytes = testsupport::ReadFile(data);
    // Heads end the blocks here: 3 x 114 - 16 = 326 is the first byte of the third block's head,
    // where a valid head has its first letter.
    bytes[3 * (2 * 49 + 16) - 16] = 'X';
    testsupport::WriteFile(data, bytes);
    // With the old file still there the conversion would ask, get the default no and never reach
    // the damaged block.
    std::filesystem::remove(dir.Path() / "out" / "rec.csv");
    EXPECT_EQ(Convert(), 22);
    size_t lines = 0;
    const std::string csv = Csv();
    for (size_t at = 0; (at = csv.find("\r\n", at)) != std::string::npos; at += 2) ++lines;
    // What was written before the fault stays: two header lines and 32 samples.
    EXPECT_EQ(lines, 2u + 2 * 16);
    names = {"missing"};
    // A list with nothing but a missing recording gives 25 here, not the 13 of the WAV export's
    // mixed list.
    EXPECT_EQ(Convert(), 25);
}

} // namespace
