/*
 * Loads signal sources from configuration files and checks which kind of source ends up in which
 * slot. A test typically fills a table of fake recordings, UseSections copies a configuration and
 * builds the slots, and LoadSignalSources or a menu call then fills them. Recordings and WAV files
 * come from factories that the fixture installs, and requests to open them go into a shared log,
 * so a test can tell a source that was tried and failed from one that was never asked for. The
 * table has to be filled before the load, because a name it lacks does not open.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <map>

#include "settings/instrument/BoardTable.h"
#include "settings/instrument/Instrument.h"
#include "settings/instrument/SourceSlot.h"
#include "settings/paths/AppPaths.h"
#include "tests/settings/fakes/FakePlayedRecording.h"
#include "tests/settings/fakes/SettingsFixture.h"
#include "tests/support/AppLogCapture.h"
#include "tests/support/TestData.h"

using namespace settingstest;

namespace {

// What the fake recordings of a test look like, by name: whether they open,
// their block count and the slot that recorded them.
struct RecordingSpec {
    bool opens = true;
    uint64_t blocks = 10;
    uint32_t sourceIndex = 0;
};

// The table is borrowed from the fixture and looked up at Open, so a test can add or change an
// entry after the factory is installed.
class TableRecording : public FakeRecording {
public:
    TableRecording(const std::map<std::string, RecordingSpec>* table, std::shared_ptr<std::vector<std::string>> log)
        : FakeRecording("", std::move(log)), table_(table) {}
    bool Open(const std::string& folder, const std::string& nameIn, bool withProcessors) override {
        // Noted before the lookup, so failed attempts show up as well. The suffix " +p" tells
        // opens with processors from those without.
        Note("open " + nameIn + (withProcessors ? " +p" : ""));
        name = nameIn;
        folderOpened = folder;
        const auto it = table_->find(nameIn);
        if (it == table_->end()) return false;
        blocks = it->second.blocks;
        sourceIndex = it->second.sourceIndex;
        return it->second.opens;
    }
    std::string folderOpened;

private:
    const std::map<std::string, RecordingSpec>* table_;
};

class SectionsTest : public SettingsTest {
protected:
    SectionsTest() {
        std::filesystem::create_directories(dir.Path() / "bin");
        AppPaths::Init(dir.Path().string(), dir.File("bin/prog"));
        SetRecordingFactory([this] { return std::make_unique<TableRecording>(&recordings, log); });
        SetRecordWavOpener([this](const std::string& name) -> std::shared_ptr<RecordWav> {
            log->push_back("wav " + name);
            if (name != "tone.wav") return nullptr;
            return std::make_shared<FakeWav>("tone", log);
        });
        // No test puts "live" into the table, so the saved name places no recording unless a test
        // replaces it.
        InstrumentGlobals::Global().record = "live";
    }

    void UseSections(const std::string& fixture, uint32_t slots = 2) {
        const std::string path = dir.File("QR7.cfg");
        // Working on a copy keeps the shared test data out of reach of a save. Overwriting is
        // needed because some tests call this more than once on the same path.
        std::filesystem::copy_file(testsupport::TestDataPath("settings/signal_sources/" + fixture), path,
                                   std::filesystem::copy_options::overwrite_existing);
        Store().currentFile = path;
        Instrument::Global().InitCnt(1, slots);
    }
    SourceSlot& Slot(uint32_t i) { return *Instrument::Global().GetSlot(i); }
    // Compares whole lines, so "open r" is not satisfied by "open r +p".
    bool Asked(const std::string& what) const {
        for (const auto& line : *log)
            if (line == what) return true;
        return false;
    }
    // Searching backwards from position 0 is a starts-with test, so "wav " entries in the same log
    // do not count.
    bool AskedToOpenAnything() const {
        for (const auto& line : *log)
            if (line.rfind("open ", 0) == 0) return true;
        return false;
    }
    void MakeRecorderEntries(std::initializer_list<const char*> names) {
        for (const char* n : names) std::filesystem::create_directories(std::filesystem::path(AppPaths::RecorderDir()) / n);
    }

    std::map<std::string, RecordingSpec> recordings;
    std::shared_ptr<std::vector<std::string>> log = std::make_shared<std::vector<std::string>>();
};

} // namespace

TEST_F(SectionsTest, RecordingReplacesTheDemoAndLandsInTheSlotThatRecordedIt) {
    recordings["rec_slot1"] = {true, 5, 1};
    UseSections("demo_then_recording.cfg");
    Instrument::Global().LoadSignalSources();
    // Both slots turn into recording slots, but the recording itself sits in slot 1 alone, the
    // index it was made with.
    EXPECT_EQ(Slot(0).kind, SourceSlot::kRecording);
    EXPECT_EQ(Slot(0).GetRecording(), nullptr);
    EXPECT_EQ(Slot(1).kind, SourceSlot::kRecording);
    ASSERT_NE(Slot(1).GetRecording(), nullptr);
    EXPECT_TRUE(Asked("open rec_slot1 +p"));
    EXPECT_EQ(Instrument::Global().GetSourceName(), "rec_slot1");
}

TEST_F(SectionsTest, RecordingThatCannotBePlacedLeavesBoardSlots) {
    struct Case {
        const char* what;
        RecordingSpec spec;
    };
    // With two slots, index 2 is the first one out of range, and 0xFFFFFFFF catches a check that
    // adds one to the index and wraps to 0.
    const Case cases[] = {
        {"does not open", {false, 5, 0}},
        {"holds no blocks", {true, 0, 0}},
        {"names slot 2 of 2", {true, 5, 2}},
        {"names a huge slot", {true, 5, 0xFFFFFFFFu}},
    };
    for (const Case& c : cases) {
        recordings["r"] = c.spec;
        Instrument::Global().InitCnt(1, 2);
        // The demo makes the outcome visible: a failed open has to turn the slot back into a
        // board, not keep the demo.
        Slot(0).SetDemo("d");
        EXPECT_FALSE(Instrument::Global().OpenRecordAsSource(AppPaths::RecorderDir(), "r", true)) << c.what;
        EXPECT_TRUE(Instrument::Global().AllSlotsBoards()) << c.what;
    }
}

TEST_F(SectionsTest, OneSlotTakesTheRecordingWhateverItsIndex) {
    // Index 3 lies beyond a single slot, yet the recording goes to slot 0: with one slot its index
    // is not used.
    recordings["r"] = {true, 5, 3};
    Instrument::Global().InitCnt(1, 1);
    EXPECT_TRUE(Instrument::Global().OpenRecordAsSource(AppPaths::RecorderDir(), "r", false));
    ASSERT_NE(Slot(0).GetRecording(), nullptr);
    EXPECT_TRUE(Asked("open r"));
}

TEST_F(SectionsTest, PulsoraInAnySectionMakesEverySlotPulsora) {
    UseSections("pulsora_in_slot1.cfg", 2);
    Instrument::Global().LoadSignalSources();
    for (uint32_t i = 0; i < 2; ++i) EXPECT_EQ(Slot(i).kind, SourceSlot::kPulsora) << i;
    EXPECT_EQ(Instrument::Global().GetSourceName(), "Pulsora");
    // A later section without a kind is a board slot again (type 0).
    UseSections("pulsora_in_slot1.cfg", 3);
    Instrument::Global().LoadSignalSources();
    EXPECT_EQ(Slot(1).kind, SourceSlot::kPulsora);
    EXPECT_EQ(Slot(2).kind, SourceSlot::kBoard);
}

TEST_F(SectionsTest, SoundCardWithoutIdIsDeviceZero) {
    UseSections("sound_cards.cfg");
    Instrument::Global().LoadSignalSources();
    EXPECT_EQ(Slot(0).kind, SourceSlot::kSoundCard);
    EXPECT_EQ(Slot(0).deviceId, 0);
    EXPECT_EQ(Slot(1).kind, SourceSlot::kSoundCard);  // " 5 cards" reads as 5
    EXPECT_EQ(Slot(1).deviceId, 3);
}

TEST_F(SectionsTest, WavInSlotZeroAndUnknownKindsIgnored) {
    UseSections("wav.cfg");
    Instrument::Global().LoadSignalSources();
    EXPECT_TRUE(Asked("wav tone.wav"));
    EXPECT_EQ(Slot(0).kind, SourceSlot::kWav);
    EXPECT_NE(Slot(0).GetWav(), nullptr);
    EXPECT_EQ(Slot(1).kind, SourceSlot::kWav);
    // Slot 1 has the kind but no WAV object; slot 0 holds it for the instrument.
    EXPECT_EQ(Slot(1).GetWav(), nullptr);
    EXPECT_EQ(Instrument::Global().GetSourceName(), "tone");
}

TEST_F(SectionsTest, CommandLineRecordingSkipsTheSections) {
    // "cmd" is not in the table yet, so the first load fails. The sections still are not used as a
    // replacement, and the slots stay boards.
    InstrumentGlobals::Global().commandLineRecord = "cmd";
    UseSections("demo_then_recording.cfg");
    Instrument::Global().LoadSignalSources();
    EXPECT_TRUE(Asked("open cmd +p"));
    EXPECT_FALSE(Asked("open rec_slot1 +p"));
    EXPECT_TRUE(Instrument::Global().AllSlotsBoards());

    recordings["cmd"] = {true, 3, 0};
    Instrument::Global().LoadSignalSources();
    EXPECT_NE(Slot(0).GetRecording(), nullptr);
    EXPECT_EQ(Slot(1).kind, SourceSlot::kRecording);
}

TEST_F(SectionsTest, FallbackTakesTheFirstRecordingWithData) {
    recordings["empty"] = {true, 0, 0};
    recordings["good"] = {true, 7, 0};
    // Of the three, "empty" opens without blocks and "missing" is not in the table, so the result
    // does not depend on the order in which the folder is listed.
    MakeRecorderEntries({"empty", "good", "missing"});
    UseSections("no_sections.cfg");
    Instrument::Global().LoadSignalSources();
    ASSERT_NE(Slot(0).GetRecording(), nullptr);
    EXPECT_EQ(Slot(0).GetRecording()->GetName(), "good");
}

TEST_F(SectionsTest, FallbackTriesTheSavedRecordingFirst) {
    // Slot 1 here and slot 0 for "good" show which one was taken. "saved" has no folder entry, so
    // it is opened by name rather than found by listing.
    recordings["saved"] = {true, 7, 1};
    recordings["good"] = {true, 7, 0};
    MakeRecorderEntries({"good"});
    InstrumentGlobals::Global().record = "saved";
    UseSections("no_sections.cfg");
    Instrument::Global().LoadSignalSources();
    ASSERT_NE(Slot(1).GetRecording(), nullptr);
    EXPECT_EQ(Slot(1).GetRecording()->GetName(), "saved");
    EXPECT_FALSE(Asked("open good +p"));
}

TEST_F(SectionsTest, NoFallbackWithARegisteredBoardOrAnotherKind) {
    recordings["good"] = {true, 7, 0};
    MakeRecorderEntries({"good"});
    BoardTable::Global().Register(0, "FT1234");
    UseSections("no_sections.cfg");
    Instrument::Global().LoadSignalSources();
    EXPECT_TRUE(Instrument::Global().AllSlotsBoards());
    EXPECT_FALSE(AskedToOpenAnything());

    // The board is removed so that the generator section is the one remaining reason against the
    // fallback.
    BoardTable::Global().Clear();
    UseSections("generator_in_slot1.cfg");
    Instrument::Global().LoadSignalSources();
    EXPECT_EQ(Slot(1).kind, SourceSlot::kGenerator);
    EXPECT_EQ(Slot(1).name, "gen.json");
    EXPECT_FALSE(AskedToOpenAnything());
}

TEST_F(SectionsTest, FallbackWithoutRecorderFolderKeepsBoards) {
    // This test creates no recorder folder, so listing a folder that does not exist must end
    // quietly with board slots.
    UseSections("no_sections.cfg");
    Instrument::Global().LoadSignalSources();
    EXPECT_TRUE(Instrument::Global().AllSlotsBoards());
}

TEST_F(SectionsTest, UnsafeNamesAreRefusedBeforeTheJoin) {
    testsupport::AppLogCapture capture;
    // This name is in the table and would open, so the name check alone can keep it out.
    recordings["..\\outside"] = {true, 5, 0};
    UseSections("unsafe_recording.cfg");
    Instrument::Global().LoadSignalSources();
    EXPECT_FALSE(AskedToOpenAnything());
    EXPECT_TRUE(Instrument::Global().AllSlotsBoards());
    EXPECT_TRUE(capture.Contains("recording name refused"));

    // The saved "record" and the switch are checked the same way.
    for (const char* name : {"../up", "a/b", "x\ny", ".."}) {
        log->clear();
        capture.Clear();
        InstrumentGlobals::Global().record = name;
        UseSections("no_sections.cfg");
        Instrument::Global().LoadSignalSources();
        // These names are not in the table and would fail to open anyway; the proof is that no
        // open was tried.
        EXPECT_FALSE(AskedToOpenAnything()) << name;
        EXPECT_TRUE(capture.Contains("recording name refused")) << name;
        InstrumentGlobals::Global().commandLineRecord = name;
        Instrument::Global().LoadSignalSources();
        EXPECT_FALSE(AskedToOpenAnything()) << name;
        // Left set, it would make the next pass skip the sections.
        InstrumentGlobals::Global().commandLineRecord.clear();
    }

    log->clear();
    UseSections("unsafe_wav.cfg");
    Instrument::Global().LoadSignalSources();
    EXPECT_TRUE(log->empty());  // the opener was never asked
    EXPECT_EQ(Slot(0).kind, SourceSlot::kWav);
    EXPECT_EQ(Slot(0).GetWav(), nullptr);
    EXPECT_EQ(Instrument::Global().GetSourceName(), "???");
    EXPECT_TRUE(capture.Contains("WAV name refused"));
}

TEST_F(SectionsTest, MenuOperations) {
    Instrument& instrument = Instrument::Global();
    instrument.InitCnt(1, 3);
    instrument.SetDemoAll("demo");
    for (uint32_t i = 0; i < 3; ++i) EXPECT_EQ(Slot(i).kind, SourceSlot::kDemo);
    EXPECT_EQ(instrument.GetSourceName(), "demo");
    instrument.SetGeneratorAll("gen");
    EXPECT_EQ(Slot(2).kind, SourceSlot::kGenerator);
    // The id is kept apart from the kind: 4 is set while slot 1 is a generator and is still there
    // once it becomes a sound card.
    instrument.SetDeviceId(1, 4);
    instrument.SetDeviceId(3, 9);  // beyond the slots: nothing
    instrument.SetSoundCardAll();
    EXPECT_EQ(Slot(1).deviceId, 4);
    EXPECT_EQ(instrument.GetSourceName(), "Sound Card");
    instrument.SetMathAll();
    EXPECT_EQ(instrument.GetSourceName(), "Math");
    instrument.SetPulsoraAll();
    EXPECT_EQ(Slot(0).kind, SourceSlot::kPulsora);
    EXPECT_TRUE(instrument.SetWavAll(std::make_shared<FakeWav>("w", log)));
    EXPECT_NE(Slot(0).GetWav(), nullptr);
    EXPECT_EQ(Slot(1).GetWav(), nullptr);
    EXPECT_TRUE(instrument.AnyRecordingOrWav());
    instrument.ReleaseSources();
    EXPECT_TRUE(instrument.AllSlotsBoards());
    EXPECT_EQ(instrument.GetSourceName(), "Live");
}
