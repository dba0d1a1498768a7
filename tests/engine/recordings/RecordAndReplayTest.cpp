// The whole road of a recording: board frames of the tests' own source
// measured through the real engine with one recorder cell and the real
// writer; the recording read back block by block decodes to the measured
// codes, and played through the recording source it measures again.
#include <gtest/gtest.h>

#include <filesystem>

#include "core/buffers/CellWrapper.h"
#include "core/buffers/DataBuffer.h"
#include "core/buffers/TrendBuffers.h"
#include "core/buffers/ResultBuffers.h"
#include "core/cells/CellMembers.h"
#include "core/cells/DataCellTypeParam.h"
#include "core/recordings/SampleEncoder.h"
#include "core/records/ItemNaming.h"
#include "core/records/ProjectItem.h"
#include "core/sensors/Sensor.h"
#include "engine/devices/SourceFactory.h"
#include "engine/meas/HwModulAdapter.h"
#include "engine/meas/EngineRunner.h"
#include "engine/meas/RunnerBindings.h"
#include "engine/recordings/RecordProcessor.h"
#include "engine/recordings/RecorderRun.h"
#include "engine/recordings/StoredRecording.h"
#include "processing/processors/RecordWriter.h"
#include "processing/processors/RecordingTarget.h"
#include "settings/instrument/Instrument.h"
#include "settings/instrument/SourceSlot.h"
#include "settings/paths/AppPaths.h"
#include "tests/engine/devices/FeedSource.h"
#include "tests/processing/SettingsScope.h"
#include "tests/support/AppLogCapture.h"
#include "tests/support/TempDir.h"

namespace enginetest {
namespace {

using namespace SignalAnalysis;
using k2200::DataType;
namespace fs = std::filesystem;

class RampFrames : public SignalSourceMaker {
public:
    std::unique_ptr<SignalSource> Make(SourceSlot&, bool, uint32_t) override {
        auto source = std::make_unique<FeedSource>();
        source->Endless(1000000);
        return source;
    }
};

std::unique_ptr<k2200::DataBuffer> Cell(DataType type, uint32_t id) {
    k2200::k2200_item item;
    k2200::make_default_measurement_item(item);
    item.id = id;
    k2200::DataCellTypeParam& cell = item.Cell().typeParam;
    cell.SetType(type, 0, true);
    auto buffer = k2200::create_buffer_by_type(int32_t(cell.type), int32_t(cell.sourcetype), &cell);
    if (buffer) buffer->SetItem(item);
    return buffer;
}

// Runs one set to its end on the instrument's slot 0.
// The settings' instrument, not the engine fakes' namesake (a unity build may see both).
void Measure(::Instrument& instrument, k2200::DataBuffer* buffer) {
    InstrumentEngineView view(instrument);
    std::string error;
    EXPECT_TRUE(MeasureOneCell(view, buffer, 30000, error)) << error;
}

TEST(RecordAndReplay, TheRecordedCodesPlayBack) {
    testsupport::AppLogCapture log;
    testsupport::SettingsScope settings;
    settings.CoefficientsDir(K2200_COEFFICIENTS_DIR);
    testsupport::TempDir dir;
    const RecordingTargetHold target(dir.Path().string(), "take");
    InstallRecordWriter();
    signal_source_maker().Set(std::make_shared<RampFrames>());
    ::Instrument instrument;
    instrument.InitCnt(1, 1);
    k2200::Sensor sensor;
    sensor.sensitivity = 100.0f;
    instrument.slots[0]->SetStoredAcChannel(0, &sensor);

    // 0.04 minutes: 2.4 s, 1229 blocks of 128 samples at 65536 Hz (the
    // replay below settles its filters over the first second).
    auto recorder = MakeRecorderCell(7, 0.04f, 65536);
    ASSERT_TRUE(recorder);
    Measure(instrument, recorder.get());
    signal_source_maker().Set(nullptr);
    SetRecordWriterFactory(nullptr);
    RecordingTarget::Set("", "");

    const fs::path folder = dir.Path() / "records" / "Records_00007";
    ASSERT_TRUE(fs::is_directory(folder / "take")) << "no recording written";
    auto recording = std::make_unique<StoredRecording>();
    ASSERT_TRUE(recording->Open(folder.string(), "take", false));
    const int blocks = int(recording->GetBlockCount());
    EXPECT_EQ(blocks, 1229);
    EXPECT_FALSE(recording->IsHeadFirst());
    k2200::SignalSourceSetup setup;
    ASSERT_TRUE(recording->GetSetup(setup));
    EXPECT_EQ(setup.settings.fs, 65536);
    ASSERT_EQ(setup.GetBlockSize(), FeedSource::kGroups * 25 + 16);
    EXPECT_EQ(recording->Project().GetPreviewEntryCount(), blocks);

    // The ramp: code (frame x 128 + i); consecutive blocks continue it.
    ASSERT_TRUE(recording->StartPlayback(0));
    std::vector<uint8_t> block(size_t(setup.GetBlockSize()));
    int32_t first = 0;
    for (int b = 0; b < blocks; ++b) {
        ASSERT_TRUE(recording->ReadBlock(block.data(), uint32_t(block.size()))) << b;
        for (int g = 0; g < FeedSource::kGroups; ++g)
            for (int s = 0; s < 8; ++s) {
                const int32_t code = k2200::decode_pcm_code(block.data() + g * 25 + s * 3, 3);
                if (b == 0 && g == 0 && s == 0) first = code;
                const int32_t want = (first + b * FeedSource::kSamples + g * 8 + s) % 100000;  // the source's ramp
                EXPECT_NEAR(code, want, 1) << b << " " << g << " " << s;
            }
        EXPECT_EQ(block[block.size() - 13], uint8_t(b)) << "block counter";
    }
    recording->StopPlayback();

    // The headless runner measures the recording (copied into the recorder
    // folder) into a stored analyser project: code 0 and a stored reading.
    {
        AppPaths::Init((dir.Path() / "work").string(), (dir.Path() / "bin" / "prog").string());
        settings.CoefficientsDir(K2200_COEFFICIENTS_DIR);
        InstallPlayedRecordings();
        fs::create_directories(AppPaths::RecorderDir());
        fs::copy(folder / "take", fs::path(AppPaths::RecorderDir()) / "take", fs::copy_options::recursive);
        uint32_t placeId = 0;
        ASSERT_EQ(CreateAnalyserSetProject((dir.Path() / "proj").string(), "P", placeId), 0);
        ::Instrument runnerInstrument;
        runnerInstrument.InitCnt(1, 1);
        InstrumentEngineView engineView(runnerInstrument);
        InstrumentRunnerSetup setupView(runnerInstrument);
        EngineRunner runner("take", (dir.Path() / "proj" / "P").string(), placeId,
                            std::make_unique<AnalyserRunnerProject>(), setupView, engineView);
        EXPECT_EQ(runner.Run(), EngineRunner::kOk) << EngineRunner::ErrorText(runner.ErrorCode());
        // The project's data file of the measurement holds the reading.
        AnalyserRunnerProject stored;
        int32_t code = -1;
        std::vector<std::string> errors;
        ASSERT_TRUE(stored.OpenProject((dir.Path() / "proj").string(), "P", code, errors)) << code;
        ASSERT_TRUE(stored.LoadSet(placeId));
        // The overall value and the spectrum.
        ASSERT_EQ(stored.GetBuffers().size(), 2u);
        for (k2200::DataBuffer* measured : stored.GetBuffers()) {
            measured->Close();
            // In the project's data folder, where the analyser reads it.
            ASSERT_TRUE(measured->Open(k2200::data_dir((dir.Path() / "proj" / "P").string()), "P"));
            EXPECT_GE(measured->Index().Count(), 1u) << "a stored reading of " << measured->Item().GetName();
            measured->Close();
        }
        SetRecordingFactory(nullptr);
        SetRecordWavOpener(nullptr);
    }

    // Played back through the recording source, a waveform cell measures.
    instrument.slots[0]->SetRecording(std::move(recording));
    ASSERT_EQ(instrument.slots[0]->kind, SourceSlot::kRecording);
    auto overall = Cell(DataType::Wideband, 8);
    Measure(instrument, overall.get());
    EXPECT_GE(overall->recordCount, 1);
    const auto* value = dynamic_cast<const k2200::DataBufferStatic*>(overall.get());
    ASSERT_NE(value, nullptr);
    EXPECT_GT(value->value, 0.0);
}

} // namespace
} // namespace enginetest
