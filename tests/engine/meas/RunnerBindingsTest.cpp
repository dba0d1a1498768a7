/*
 * Runs the runner's bindings against real files. StoredProject writes a small project to a
 * temporary folder and the first two tests reopen it through AnalyserRunnerProject, which loads
 * one measuring place at a time as the set to measure. The last test plays a generated WAV file
 * through InstrumentRunnerSetup and looks at the kind the instrument's slot ends up with; it sets
 * process-wide paths and openers, so its setup has to come before the first folder is asked for.
 */
#include "engine/meas/RunnerBindings.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>

#include "core/buffers/DataBuffer.h"
#include "core/projects/ProjectAnalyser.h"
#include "core/records/ItemNaming.h"
#include "core/records/ProjectItem.h"
#include "engine/recordings/StoredRecording.h"
#include "settings/instrument/Instrument.h"
#include "settings/instrument/PlayedRecording.h"
#include "settings/instrument/SourceSlot.h"
#include "settings/paths/AppPaths.h"
#include "tests/support/AppLogCapture.h"
#include "tests/support/TempDir.h"

namespace SignalAnalysis {
namespace {

// A project in a temporary folder: machine, measuring place "route A" with two
// measurements, and a second, empty place.
struct StoredProject {
    // The project exists only on disk once this returns, since p is local; the tests get at it
    // through folder and the name P. Ids are kept as plain numbers, read out while p is still
    // alive.
    StoredProject() {
        k2200::ProjectAnalyser p;
        k2200::k2200_item root = k2200::k2200_item::Default();
        root.id = 1;
        EXPECT_EQ(p.NewWithRoot(&root), 0);
        k2200::k2200_item* machine = nullptr;
        EXPECT_EQ(p.AddNew(&machine, 1, k2200::ProjectAnalyser::kNoId, "pump", 0, true), 0);
        k2200::k2200_item* place = nullptr;
        EXPECT_EQ(p.AddNew(&place, machine->id, k2200::ProjectAnalyser::kNoId, "route A", 0, true), 0);
        placeId = place->id;
        k2200::k2200_item* m = nullptr;
        EXPECT_EQ(p.AddNew(&m, placeId, k2200::ProjectAnalyser::kNoId, "overall", 0, true), 0);
        // Taken before the next AddNew turns m to the waveform, so this is the id of "overall",
        // the first of the two.
        measurementId = m->id;
        EXPECT_EQ(p.AddNew(&m, placeId, k2200::ProjectAnalyser::kNoId, "waveform", 0, true), 0);
        EXPECT_EQ(p.AddNew(&place, machine->id, k2200::ProjectAnalyser::kNoId, "route B", 0, true), 0);
        emptyPlaceId = place->id;
        folder = tmp.Path().string();
        std::filesystem::create_directories(tmp.Path() / "P");
        EXPECT_EQ(p.SaveAs(folder, "P"), 0);
    }
    testsupport::TempDir tmp;
    std::string folder;
    uint32_t placeId = 0, emptyPlaceId = 0, measurementId = 0;
};

TEST(RunnerBindings, AnalyserProjectGivesTheSetOfAPlace) {
    testsupport::AppLogCapture log;
    StoredProject stored;
    AnalyserRunnerProject project;
    int32_t code = -1;
    std::vector<std::string> errors;
    EXPECT_FALSE(project.OpenProject(stored.folder, "missing", code, errors));
    EXPECT_NE(code, 0);
    ASSERT_TRUE(project.OpenProject(stored.folder, "P", code, errors)) << code;

    // A measurement or an unknown id is no set.
    EXPECT_FALSE(project.LoadSet(stored.measurementId));
    EXPECT_FALSE(project.LoadSet(9999));
    EXPECT_EQ(project.GetPlaceSettings(), nullptr);

    ASSERT_TRUE(project.LoadSet(stored.placeId));
    EXPECT_EQ(project.GetSetName(), "route A");
    EXPECT_NE(project.GetPlaceSettings(), nullptr);
    const std::vector<k2200::DataBuffer*> buffers = project.GetBuffers();
    ASSERT_EQ(buffers.size(), 2u);
    EXPECT_EQ(buffers[0]->ItemId(), stored.measurementId);
    EXPECT_TRUE(project.SaveData());

    // An empty place is still a valid set: loading succeeds, drops the two buffers of route A and
    // gives an empty list, whereas a measurement id was refused above.
    ASSERT_TRUE(project.LoadSet(stored.emptyPlaceId));
    EXPECT_TRUE(project.GetBuffers().empty());
}

TEST(RunnerBindings, MeasurementTakenOutOfTheSetIsNotMeasured) {
    testsupport::AppLogCapture log;
    StoredProject stored;
    {
        // Taken out of the set, kept for its stored recordings.
        k2200::ProjectAnalyser p;
        ASSERT_EQ(p.Load(stored.folder, "P", true), 0);
        std::filesystem::create_directories(k2200::records_item_dir(p.GetPath(), stored.measurementId));
        // The flag alone takes it out; the item and its record folder stay in the project. Saving
        // is needed because AnalyserRunnerProject reads the project from disk.
        p.GetItem(stored.measurementId)->Cell().valid = false;
        ASSERT_EQ(p.Save(), 0);
    }
    AnalyserRunnerProject project;
    int32_t code = -1;
    std::vector<std::string> errors;
    ASSERT_TRUE(project.OpenProject(stored.folder, "P", code, errors)) << code;
    ASSERT_TRUE(project.LoadSet(stored.placeId));
    const std::vector<k2200::DataBuffer*> buffers = project.GetBuffers();
    ASSERT_EQ(buffers.size(), 1u);
    EXPECT_NE(buffers[0]->ItemId(), stored.measurementId);
}

// A plain 16-bit PCM file of one channel at 65536 Hz: one block of silence.
void WriteWav(const std::filesystem::path& path) {
    const uint32_t frames = 8192, data = frames * 2;
    std::string bytes = "RIFF";
    // Lowest byte first, as RIFF wants it, whatever the machine's byte order: 65536 becomes 00 00
    // 01 00.
    auto u32 = [&bytes](uint32_t v) {
        for (int i = 0; i < 4; ++i) bytes += char((v >> (8 * i)) & 0xFF);
    };
    auto u16 = [&bytes](uint16_t v) {
        bytes += char(v & 0xFF);
        bytes += char(v >> 8);
    };
    // The RIFF size counts what follows this field: 4 bytes for WAVE, 24 for the fmt chunk and 8
    // for the data header make 36, plus 8192 * 2 = 16384 bytes of samples, so 16420.
    u32(36 + data);
    bytes += "WAVEfmt ";
    u32(16);
    u16(1);
    u16(1);
    u32(65536);
    u32(65536 * 2);
    u16(2);
    u16(16);
    bytes += "data";
    u32(data);
    bytes.append(data, '\0');
    std::ofstream(path, std::ios::binary) << bytes;
}

TEST(RunnerBindings, AWavFileOfTheWavFolderPlaysWhenNoRecordingHasItsName) {
    testsupport::AppLogCapture log;
    testsupport::TempDir tmp;
    AppPaths::Init((tmp.Path() / "work").string(), (tmp.Path() / "bin" / "prog").string());
    InstallPlayedRecordings();
    std::filesystem::create_directories(AppPaths::WavDir());
    WriteWav(std::filesystem::path(AppPaths::WavDir()) / "tone.wav");
    Instrument instrument;
    instrument.InitCnt(1, 1);
    InstrumentRunnerSetup setup(instrument);
    EXPECT_TRUE(setup.OpenRecordAsSource(setup.RecordsFolder(), "tone.wav"));
    EXPECT_EQ(instrument.slots[0]->kind, SourceSlot::kWav);
    // Neither a recording nor a file of the WAV folder; a name reaching out of it.
    EXPECT_FALSE(setup.OpenRecordAsSource(setup.RecordsFolder(), "missing.wav"));
    std::filesystem::create_directories(tmp.Path() / "work" / "data");
    WriteWav(tmp.Path() / "work" / "data" / "outside.wav");
    EXPECT_FALSE(setup.OpenRecordAsSource(setup.RecordsFolder(), "../outside.wav"));
    // The slot was kWav after the first open; refused opens must not leave it on tone.wav as
    // though they had worked.
    EXPECT_NE(instrument.slots[0]->kind, SourceSlot::kWav);
    // Both hooks are global, so they are cleared to keep this test's setup away from later tests.
    SetRecordingFactory(nullptr);
    SetRecordWavOpener(nullptr);
}

} // namespace
} // namespace SignalAnalysis
