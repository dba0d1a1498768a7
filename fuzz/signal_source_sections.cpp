// Reads the input as the settings file of the "SIGNAL SOURCE %d" sections and
// chooses the kinds of four slots from it; its first line is also the saved
// "record" name of the fallback. Recordings are fakes that open whatever name
// reaches them; a name that reaches them must be one plain entry.
#include <memory>
#include <string>

#include "core/files/Paths.h"
#include "fuzz/FuzzSupport.h"
#include "settings/instrument/Instrument.h"
#include "settings/instrument/PlayedRecording.h"
#include "settings/instrument/SourceSlot.h"
#include "settings/paths/AppPaths.h"
#include "settings/store/InstrumentGlobals.h"
#include "settings/store/SettingsStore.h"

namespace {

// Feeds one input to the instrument's source loading twice over: as the settings file and, through
// its first line, as the saved record name. The fake recording and the WAV opener are registered
// once per process and report a failure when an unchecked name reaches them. The instrument and
// the globals outlive a single input, so each run sets them again before loading and releases the
// slots at the end.
class AnyRecording : public Recording {
public:
    std::string GetName() const override { return name; }
    k2200::Sensor* GetAcChannel(unsigned) override { return nullptr; }
    k2200::ChannelSettings* GetDcChannel(unsigned) override { return nullptr; }
    k2200::TachoSettings* GetTacho(unsigned) override { return nullptr; }
    bool IsAcChannelEnabled(unsigned) const override { return false; }
    bool IsDcChannelEnabled(unsigned) const override { return false; }
    uint32_t GetSourceIndex() const override { return index; }
    // The name's length decides the outcome, so the input can reach both: "ab" opens, while "abc"
    // and an empty name are refused. A refused name is still stored.
    bool Open(const std::string&, const std::string& nameIn, bool) override {
        if (!k2200::is_safe_name(nameIn)) fuzz::fail("an unchecked name reached the recording");
        name = nameIn;
        // The cast keeps the index within 0..4; where char is signed, byte 0xFF would otherwise
        // give -1 and wrap to a huge unsigned value.
        index = name.empty() ? 0 : static_cast<uint8_t>(name[0]) % 5;
        return name.size() % 3 != 0;
    }
    uint64_t GetBlockCount() const override { return name.size() % 2; }
    bool IsAtStart() const override { return true; }
    bool IsFinished() const override { return false; }
    void SetReplayMode(int32_t) override {}
    void StopPlayback() override {}
    bool HasNames(const std::string&, const std::string& b) const override { return b == name; }

private:
    std::string name;
    uint32_t index = 0;
};

void prepare() {
    static const bool done = [] {
        AppPaths::Init(fuzz::work_dir(), fuzz::work_dir() + "/bin/prog");
        SetRecordingFactory([] { return std::make_unique<AnyRecording>(); });
        SetRecordWavOpener([](const std::string& name) -> std::shared_ptr<RecordWav> {
            if (!k2200::is_safe_name(name)) fuzz::fail("an unchecked WAV name reached the opener");
            return nullptr;
        });
        return true;
    }();
    (void)done;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::quiet_log();
    prepare();
    const std::string text(fuzz::as_text(data, size));
    SettingsStore::Global().currentFile = fuzz::write_input(data, size, "sections.cfg");
    InstrumentGlobals& globals = InstrumentGlobals::Global();
    // Without a newline, find gives npos and the whole text becomes the name.
    globals.record = text.substr(0, text.find('\n'));
    // Drops a name that an earlier input may have set below.
    globals.commandLineRecord.clear();
    Instrument& instrument = Instrument::Global();
    instrument.InitCnt(2, 4);
    instrument.LoadSignalSources();
    instrument.GetSourceName();
    instrument.FindHardwareSource();
    if (size > 0 && data[0] == '!') {
        // The count leaves out the mark: for "!ab" and a newline, find gives 3 and two characters,
        // "ab", are taken.
        globals.commandLineRecord = text.substr(1, text.find('\n') - 1);
        instrument.LoadSignalSources();
    }
    instrument.ReleaseSlots();
    return 0;
}
