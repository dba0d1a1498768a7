// The process-wide slots of the services that other layers install.
#include "settings/instrument/BoardTable.h"
#include "settings/instrument/FrontPanel.h"
#include "settings/instrument/PlayedRecording.h"
#include "settings/instrument/UnitNames.h"
#include "settings/instrument/WendlePool.h"
#include "system/utils/ServiceSlot.h"

namespace {

// The slot is a function-local static, as in the four accessors below: it is built at the first
// call, so an install made during the static initialisation of another source file already finds
// it.
utils::ServiceSlot<WendlePoolFactory>& pool_factory() {
    static utils::ServiceSlot<WendlePoolFactory> slot;
    return slot;
}

utils::ServiceSlot<FrontPanel>& front_panel() {
    static utils::ServiceSlot<FrontPanel> slot;
    return slot;
}

utils::ServiceSlot<UnitNames>& unit_names() {
    static utils::ServiceSlot<UnitNames> slot;
    return slot;
}

utils::ServiceSlot<RecordingFactory>& recording_factory() {
    static utils::ServiceSlot<RecordingFactory> slot;
    return slot;
}

utils::ServiceSlot<RecordWavOpener>& wav_opener() {
    static utils::ServiceSlot<RecordWavOpener> slot;
    return slot;
}

// Used by GetUnitNames while no UnitNames is installed. Both factors are 1.0, so values pass
// through unscaled, and speeds carry the same unit as frequencies.
class HertzUnitNames final : public UnitNames {
public:
    double GetFrequencyUnitFactor() override { return 1.0; }
    std::string GetFrequencyUnitName() override { return k2200::kHz.ToText(); }
    double GetSpeedUnitFactor() override { return 1.0; }
    std::string GetSpeedUnitName() override { return k2200::kHz.ToText(); }
    k2200::Unit GetSpeedUnit() override { return k2200::kHz; }
};

} // namespace

void SetWendlePoolFactory(WendlePoolFactory factory) {
    // An empty function is stored as a null pointer, not wrapped, so passing one clears the slot.
    pool_factory().Set(factory ? std::make_shared<WendlePoolFactory>(std::move(factory)) : nullptr);
}

WendlePoolFactory GetWendlePoolFactory() {
    const auto factory = pool_factory().Get();
    return factory ? *factory : WendlePoolFactory();
}

void SetRecordingFactory(RecordingFactory factory) {
    recording_factory().Set(factory ? std::make_shared<RecordingFactory>(std::move(factory)) : nullptr);
}

std::unique_ptr<Recording> CreateRecording() {
    const auto factory = recording_factory().Get();
    // The local shared pointer keeps the factory alive during the call even if another is
    // installed meanwhile. The second test matters because calling an empty std::function throws.
    return factory && *factory ? (*factory)() : nullptr;
}

void SetRecordWavOpener(RecordWavOpener opener) {
    wav_opener().Set(opener ? std::make_shared<RecordWavOpener>(std::move(opener)) : nullptr);
}

std::shared_ptr<RecordWav> OpenRecordWav(const std::string& name) {
    const auto opener = wav_opener().Get();
    return opener && *opener ? (*opener)(name) : nullptr;
}

// The declared size is 16: a shorter list would still compile and leave null pointers at the end.
const char* const FrontPanel::kLayoutKeys[16] = {
    "screen x",           "screen y",            "screen width",          "screen height",
    "side buttons tops",  "bottom buttons lefts", "side buttons height",  "bottom buttons width",
    "bottom buttons height", "left buttons width", "right buttons width", "keyboard pen width",
    "keyboard x",         "keyboard y",          "splited keyboard y",    "rec preview height",
};

void SetFrontPanel(std::shared_ptr<FrontPanel> panel) { front_panel().Set(std::move(panel)); }
std::shared_ptr<FrontPanel> GetFrontPanel() { return front_panel().Get(); }

int GetDisplayHardwareType() {
    const auto panel = GetFrontPanel();
    return panel ? panel->GetDisplayType() : 0;
}

void SetUnitNames(std::shared_ptr<UnitNames> names) { unit_names().Set(std::move(names)); }

std::shared_ptr<UnitNames> GetUnitNames() {
    // An installed object takes over from the next call on; a caller that kept the fallback goes
    // on using it. Either way the result is not null.
    if (auto names = unit_names().Get()) return names;
    static const auto hertz = std::make_shared<HertzUnitNames>();
    return hertz;
}

BoardTable& BoardTable::Global() {
    static BoardTable table;
    return table;
}

void BoardTable::Register(uint32_t board, const std::string& serial) {
    // The bound is tested first because the index goes straight into entries_. Registering a board
    // again replaces its serial and leaves its ICP flags as they were.
    if (board >= kBoards) return;
    std::lock_guard guard(lock_);
    entries_[board].registered = true;
    entries_[board].serial = serial;
}

void BoardTable::SetIcpFlags(uint32_t board, const std::array<uint8_t, 4>& flags) {
    if (board >= kBoards) return;
    std::lock_guard guard(lock_);
    // Does not mark the board as registered, so flags may be stored before or after Register.
    entries_[board].icpFlags = flags;
}

BoardEntry BoardTable::Get(uint32_t board) const {
    if (board >= kBoards) return BoardEntry{};
    std::lock_guard guard(lock_);
    // Returns a copy made under the lock, so the caller sees one consistent entry and needs no
    // lock to read it.
    return entries_[board];
}

// Needs a non-empty serial, while FirstRegisteredSerial stops at the first registered entry
// whatever its serial. With board 0 registered as "" and board 1 as "A7", this gives true and the
// other gives "".
bool BoardTable::AnyRegistered() const {
    std::lock_guard guard(lock_);
    for (const BoardEntry& entry : entries_)
        if (entry.registered && !entry.serial.empty()) return true;
    return false;
}

std::string BoardTable::FirstRegisteredSerial() const {
    std::lock_guard guard(lock_);
    for (const BoardEntry& entry : entries_)
        if (entry.registered) return entry.serial;
    return std::string();
}

void BoardTable::Clear() {
    std::lock_guard guard(lock_);
    // Resets whole entries, so the ICP flags go along with the registrations.
    entries_ = {};
}
