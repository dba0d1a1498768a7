// The instrument's slots: counts and numbering, the channel descriptions by
// global channel number, the multi-channel edits, the measurement settings of
// all slots and the queries over the slots' sources.
#include <algorithm>
#include <cstring>
#include <stdexcept>

#include "core/cells/DataCellTypeParam.h"
#include "core/log/Logger.h"
#include "core/params/ParamsConditions.h"
#include "core/recordings/SignalSourceSettings.h"
#include "core/texts/SignalSourceSection.h"
#include "core/units/UnitConversion.h"
#include "settings/instrument/Instrument.h"
#include "settings/instrument/FrontPanel.h"
#include "settings/instrument/PlayedRecording.h"
#include "settings/instrument/SourceSlot.h"
#include "settings/instrument/UnitNames.h"
#include "settings/instrument/WendlePool.h"
#include "settings/paths/AppPaths.h"
#include "settings/store/InstrumentGlobals.h"
#include "settings/store/ModuleSettings.h"
#include "settings/support/EditStates.h"

namespace {

// Limit for a channel's position within one slot. It is separate from acPerBoard and dcPerBoard,
// the divisors that split a global channel number into slot and position, so the setters check
// against both.
constexpr uint32_t kPerSlot = SourceSlot::kChannels;

// The edit items shared with the channel dialogs.
enum EditItem : size_t {
    // These numbers index the marks in EditStates, and the compare and apply methods must use the
    // same number for the same field. Several are shared between record types: kItemUnit,
    // kItemName and kItemSensitivity serve AC and DC channels alike.
    kItemUnit = 28,
    kItemSourceType = 64,
    kItemSourceSerial = 65,
    kItemSourceChannel = 66,
    kItemSourceSensitivity = 67,
    kItemName = 68,
    kItemReserved = 70,
    kItemIcp = 71,
    kItemSensitivity = 72,
    kItemOffset = 73,
    // For AC and DC channels this item carries the comparison of the mounting angle.
    kItemRange = 74,
    kItemTriggerThreshold = 75,
    kItemTriggerEdge = 76,
    kItemPulses = 77,
    // For AC channels this item carries the comparison of the associated DC channel.
    kItemCode = 78,
    kItemMinimumSpeed = 79,
    kItemSpeedMultiplier = 80,
    kItemGroup = 94,
    kItemFoundation = 95,
    kItemBearing = 96,
    kItemRotOut = 97,
    kItemNb = 98,
    kItemBd = 99,
    kItemPd = 100,
    kItemCa = 101,
    // End of the block that ApplyAcPointEdits resets. It lies beyond kItemCa, so items 102 to 105
    // are reset too, although they have no name here.
    kItemBearingLast = 105,
};

// Names are copied as at most 127 bytes, never splitting a character.
std::string copied_name(const std::string& name) {
    // A name that fits is returned whole, because n then equals its size and the loop does not
    // run. In a longer name, a two-byte character in bytes 126 and 127 makes name[127] a
    // continuation byte, so n steps back to 126 and the whole character is dropped.
    size_t n = std::min<size_t>(name.size(), k2200::Sensor::kNameSize - 1);
    while (n > 0 && n < name.size() && (static_cast<unsigned char>(name[n]) & 0xC0) == 0x80) --n;
    return name.substr(0, n);
}

// Merges every item of a record with the first record's values.
template <class T, class Compare>
void compare_all(const std::vector<T*>& records, EditStates& states, Compare compare) {
    // The first record that is not null becomes the reference, and later ones are compared with it
    // rather than with each other. With no record or just one, compare is not called and the
    // states stay as the caller left them.
    const T* first = nullptr;
    for (const T* record : records) {
        if (!record) continue;
        if (!first) {
            first = record;
            continue;
        }
        compare(*first, *record, states);
    }
}

} // namespace

// ---- counts and slots ----

void Instrument::InitCnt(uint32_t boards, uint32_t sources) {
    // Rebuilds the slots for a new board and multiplexer layout. Slots, boardCount and sourceCount
    // change together here and in ReleaseSlots, so the loops over global channel numbers can rely
    // on sourceCount being the number of slots.
    k2200::app_log().Logf(0, "Instrument::InitCnt %u %u", boards, sources);
    // Slots stand for boards and multiplexer positions, so there must be a
    // board and every board the same number of positions.
    if (boards == 0 || sources % boards != 0) {
        k2200::app_log().Logf(0, "Instrument::InitCnt refused: %u slots on %u boards", sources, boards);
        return;
    }
    // Equal counts keep the existing slots with their settings and sources. A rebuild would
    // discard them and invalidate the pointers callers hold into them.
    if (boards == boardCount && sources == sourceCount) {
        k2200::app_log().Log(0, "Instrument::InitCnt same as before");
        return;
    }
    // From here the old layout is gone. The refusals above come first so that a rejected call
    // leaves the instrument unchanged.
    ReleaseSlots();
    acPerBoard = 4;
    dcPerBoard = 4;
    // The counts follow the slots, so that a failed allocation leaves no slots
    // and no counts.
    std::vector<std::unique_ptr<SourceSlot>> made;
    made.reserve(sources);
    for (uint32_t j = 0; j < sources; ++j) {
        auto slot = std::make_unique<SourceSlot>();
        slot->index = j;
        // Slots run through the boards first and then through the multiplexer positions. With 2
        // boards and 8 slots, slot 5 is board 5 % 2 = 1 at position 5 / 2 = 2, and slots 0 and 1
        // are the two boards at position 0.
        slot->boardNumber = j % boards;
        slot->muxPosition = j / boards;
        made.push_back(std::move(slot));
    }
    slots = std::move(made);
    boardCount = boards;
    sourceCount = sources;
    k2200::app_log().Logf(0, "InitChannelsCnt::InitCnt %d %d", 4, 4);
    // Needs the new board, slot and per-board counts, so it has to follow the assignments above.
    UpdateChannelCountRecord();
    for (auto& slot : slots) {
        slot->SetChannelCounts(4, 4);
        // A new slot starts with the point options of a default-constructed settings record, so
        // nothing carries over from the slot that had this number before.
        slot->Stored() = k2200::MeasPlaceSettings().pointOptions;
    }
}

void Instrument::InitChannelsCnt(uint32_t ac, uint32_t dc) {
    k2200::app_log().Logf(0, "InitChannelsCnt::InitCnt %u %u", ac, dc);
    // Four is the starting value on each call, so an earlier smaller count does not persist.
    // Counts of 1 to 3 are taken over just for an instrument with a single slot. With several
    // slots the global numbering stays at four channels per slot, and channel 6 remains position 2
    // of slot 1.
    acPerBoard = 4;
    dcPerBoard = 4;
    if (sourceCount == 1) {
        if (ac >= 1 && ac <= 3) acPerBoard = ac;
        if (dc >= 1 && dc <= 3) dcPerBoard = dc;
    }
    UpdateChannelCountRecord();
    for (auto& slot : slots) slot->SetChannelCounts(ac, dc);
}

void Instrument::UpdateChannelCountRecord() {
    // Writes the process-wide conditions used by the parameter checks, unlike
    // CreateParamsConditions, which builds a separate record. AC channels are counted over all
    // slots, while DC channels and tachos follow GetTachoCount and so depend on the multiplexer
    // setting. Call it again after a change to any of these counts.
    k2200::ParamsConditions& conditions = k2200::params_conditions();
    conditions.maxAcChannels = static_cast<uint8_t>(sourceCount * acPerBoard);
    conditions.maxDcChannels = static_cast<uint8_t>(GetTachoCount() * dcPerBoard);
    conditions.boardCount = static_cast<uint8_t>(GetTachoCount());
}

void Instrument::ReleaseSlots() {
    // Destroys the slots, so pointers obtained from GetSlot, the channel getters or
    // GetAllSourceSettings are invalid afterwards. The pool goes with them and UpdateWendlePool
    // then does nothing until a new one is set.
    slots.clear();
    sourceCount = 0;
    boardCount = 0;
    wendlePool.reset();
}

// Returns a pointer the instrument still owns, or null for an index past the last slot. Methods
// that must not touch a wrong slot use this directly, while the reading getters go through
// slot_or_first.
SourceSlot* Instrument::GetSlot(uint32_t index) const { return index < slots.size() ? slots[index].get() : nullptr; }

int32_t Instrument::GetFirstSlotKind() const { return slots.empty() ? 0 : slots[0]->kind; }

uint32_t Instrument::GetDcChannelTotal() const {
    // Without multiplexed DC inputs there is one set per board. For 2 boards, 8 slots and 4
    // channels per board that gives 8 channels, numbered 0 to 7 and held by slots 0 and 1, the
    // boards at position 0. With multiplexing each slot has its own set and the total is 32.
    return dcPerBoard * (ModuleSettings::Global().multiplexer.dcAndTachoMultiplexed ? sourceCount : boardCount);
}

uint32_t Instrument::GetTachoCount() const {
    // One tacho per slot when multiplexed, otherwise one per board, so a tacho number is also a
    // slot index. The DC total follows the same switch and the two must stay in step.
    return ModuleSettings::Global().multiplexer.dcAndTachoMultiplexed ? sourceCount : boardCount;
}

uint32_t Instrument::GetChannelCount(const k2200::DataCellTypeParam& cell) const {
    // The types are tested in this order and the first match decides. Binary inputs have a fixed
    // count that does not depend on the slots, and a cell of no listed type has no channels.
    if (cell.IsAcType()) return GetAcChannelTotal();
    if (cell.IsDcType()) return GetDcChannelTotal();
    if (cell.IsSpeed()) return GetTachoCount();
    if (cell.IsBinaryInput()) return 8;
    return 0;
}

// ---- helpers of the parameter checks ----

std::shared_ptr<k2200::ParamsConditions> Instrument::CreateParamsConditions(bool noDetection) {
    // Builds a new record at each call, with the counts as they stand now. A later InitCnt or
    // InitChannelsCnt does not alter a record already handed out, so the caller has to request
    // another one.
    auto c = std::make_shared<k2200::ParamsConditions>();
    const InstrumentGlobals& g = InstrumentGlobals::Global();
    c->typeChoice = noDetection ? 3 : 4;
    c->unitSystem = g.unitsType;
    // Every input of every slot; an input without a description keeps an
    // empty entry so that the channel numbers stay in place.
    for (uint32_t n = 0; n < GetAcChannelTotal(); ++n) {
        const k2200::Sensor* sensor = GetAcChannel(n);
        c->acInputs.push_back(sensor ? k2200::InputDescription(sensor->name, *sensor) : k2200::InputDescription());
    }
    for (uint32_t n = 0; n < GetDcChannelTotal(); ++n) {
        const k2200::ChannelSettings* channel = GetDcChannel(n);
        if (!channel) {
            c->dcInputs.emplace_back();
            continue;
        }
        // The input description is built from a sensor, so the DC channel's sensitivity, unit and
        // name are put into a temporary one.
        k2200::Sensor sensor(false, channel->sensitivity, channel->unit);
        sensor.name = channel->name;
        c->dcInputs.emplace_back(channel->name, sensor);
    }
    for (uint32_t n = 0; n < GetTachoCount(); ++n) {
        k2200::InputDescription input;
        // Tacho inputs are described alike, in hertz with a sensitivity of 1 and without a name. A
        // missing tacho leaves an empty entry in its place.
        input.sensor = k2200::Sensor(false, 1.0f, k2200::kHz);
        input.unit = k2200::kHz;
        c->tachoInputs.push_back(GetTacho(n) ? input : k2200::InputDescription());
    }
    c->acPerGroup = static_cast<uint8_t>(acPerBoard);
    c->dcPerGroup = static_cast<uint8_t>(dcPerBoard);
    c->tachoPerGroup = 1;
    c->numberFormat = k2200::NumberFormat{g.precisionParams, g.smallNumVisible, true, true};
    const auto names = GetUnitNames();
    c->frequencyUnit = {names->GetFrequencyUnitFactor(), names->GetFrequencyUnitName()};
    c->speedUnit = {names->GetSpeedUnitFactor(), names->GetSpeedUnitName()};
    c->zeroIsNumber = false;
    c->lowpassFreeEntry = true;
    c->vfdLimit = static_cast<float>(g.bearMedianMaskHalfSizeHz);
    c->maxSamples = 4194304;
    c->groupCount = sourceCount;
    c->speedUnitRecord = names->GetSpeedUnit();
    c->accelerationUnit = g.GetAccelerationUnit();
    c->velocityUnit = g.GetVelocityUnit();
    // A recording's length is held to the free space of the data folder,
    // asked when the length changes and for its note.
    c->recordLengthCheck = [query = freeSpace, folder = AppPaths::DataDir()](const k2200::SignalSourceSettings& source,
                                                                            const k2200::RecordSettings&) {
        uint64_t freeBytes = 0, totalBytes = 0;
        // The space query and the folder were captured by value when the conditions were created,
        // so a later change of either does not reach this check. A missing query or a failed one
        // gives -1 for both figures instead of a length worked out from zero free bytes.
        if (!query || !query(folder, freeBytes, totalBytes)) return k2200::RecordSpace{-1, -1};
        return source.GetRecordSpace(freeBytes);
    };
    return c;
}

std::vector<const k2200::Unit*> Instrument::GetChannelUnits(const k2200::DataCellTypeParam& cell) {
    // The pointers lead into the live channel records and are valid only as long as those records
    // are. Channels without a record are left out, so a position in the result need not match the
    // position in the cell's channel list.
    std::vector<const k2200::Unit*> units;
    for (const uint8_t ch : cell.GetAcChannels())
        if (const k2200::Sensor* sensor = GetAcChannel(ch)) units.push_back(&sensor->unit);
    for (const uint8_t ch : cell.GetDcChannels())
        if (const k2200::ChannelSettings* channel = GetDcChannel(ch)) units.push_back(&channel->unit);
    // Static because its address is returned, and a local unit would be gone when the caller reads
    // it. Each speed channel adds the same pointer.
    static const k2200::Unit hertz = k2200::kHz;
    for (size_t i = 0; i < cell.GetSpeedChannels().size(); ++i) units.push_back(&hertz);
    return units;
}

std::vector<const k2200::Sensor*> Instrument::GetChannelDescriptions(const k2200::DataCellTypeParam& cell) const {
    std::vector<const k2200::Sensor*> sensors;
    // The range test matters because GetAcChannel answers an unknown slot with slot 0, which would
    // otherwise add the description of a channel the cell does not name.
    for (const uint8_t ch : cell.GetAcChannels())
        if (ch < GetAcChannelTotal())
            if (const k2200::Sensor* sensor = GetAcChannel(ch)) sensors.push_back(sensor);
    return sensors;
}

int32_t Instrument::GetFirstChannel(const k2200::DataCellTypeParam& cell) const {
    // The lists are tried in the order AC, DC, speed, and the number returned counts within its
    // own class. A result of 0 may therefore be the first AC channel, DC channel or tacho, and the
    // caller needs the cell's type to tell them apart.
    for (const auto& channels : {cell.GetAcChannels(), cell.GetDcChannels(), cell.GetSpeedChannels()})
        if (!channels.empty()) return channels.front();
    return -1;
}

std::optional<Instrument::ChannelTrigger> Instrument::GetFirstChannelTrigger(int32_t channel) const {
    // The sign is tested before the cast, since -1 from GetFirstChannel would become a huge
    // unsigned number. The test of acPerBoard keeps the division below from dividing by zero.
    if (channel < 0 || static_cast<uint32_t>(channel) >= GetAcChannelTotal() || acPerBoard == 0) return std::nullopt;
    SourceSlot* slot = GetSlot(static_cast<uint32_t>(channel) / acPerBoard);
    if (!slot) return std::nullopt;
    ChannelTrigger out;
    // Both values come from the slot's settings, not from its active copy, so changes made through
    // SetTrigAll or SetTrigSourceAll for a running measurement are not what is read here.
    out.trigger.mode = meas_settings::Trig(slot->settings.pointOptions);
    out.mode = meas_settings::TrigMode(slot->settings.pointOptions);
    return out;
}

bool Instrument::IsMeasAllowed(int32_t type) const {
    // DC and speed measurements need at least one such input. Other types are allowed without
    // looking at the slots.
    if (k2200::data_type_is_dc(type)) return GetDcChannelTotal() > 0;
    if (k2200::data_type_is_speed(type)) return GetTachoCount() > 0;
    return true;
}

// no program calls this: no step of the screens or the engine asks a cell's largest integration order
int32_t Instrument::GetMaxIntegrationOrder(const k2200::DataCellTypeParam& cell) {
    if (!cell.HasTrigger()) return 0;
    const std::vector<const k2200::Unit*> units = GetChannelUnits(cell);
    const k2200::Unit* cellUnit = cell.GetUnit();
    if (units.empty() || !cellUnit) return 0;
    // Starting from the first unit rather than from 0 lets the result be negative when every order
    // is negative.
    int32_t largest = k2200::integration_order(units[0], cellUnit);
    for (const k2200::Unit* unit : units) largest = std::max(largest, k2200::integration_order(unit, cellUnit));
    return largest;
}

// ---- running-speed helpers ----

bool Instrument::IsAcChannelEnabled(uint32_t ch) const {
    // Channel 6 at four per board is position 2 of slot 1. A slot that does not exist counts as
    // disabled, with no turn to slot 0 as in GetAcChannel.
    const SourceSlot* slot = GetSlot(ch / acPerBoard);
    return slot && slot->IsAcChannelEnabled(ch % acPerBoard);
}

// no program calls this: no step of the screens or the engine asks it
bool Instrument::IsCurrentChannel(uint32_t ch) {
    const k2200::Sensor* sensor = GetAcChannel(ch);
    return sensor && k2200::units_compatible(sensor->unit, k2200::kAmpere, false, false);
}

namespace {
bool converts_to(const k2200::Unit& from, const k2200::Unit& to, int32_t& integration) {
    double factor = 1.0, offset = 0.0;
    integration = 0;
    // A conversion counts only when its integration order is zero or positive. A negative order
    // would mean differentiating the signal, and is treated as no conversion.
    return k2200::get_conversion_ex(from, to, factor, offset, integration) && integration >= 0;
}
} // namespace

bool Instrument::GetVibrationKind(uint32_t ch, int32_t& integration, bool& isDisplacement) {
    const k2200::Sensor* sensor = GetAcChannel(ch);
    if (!sensor) return false;
    // Velocity is tried before displacement, so a unit that converts to both is reported as
    // velocity. On a false return isDisplacement is not written and integration may hold a
    // leftover value, so callers must test the result first.
    if (converts_to(sensor->unit, k2200::kMmPerS, integration)) {
        isDisplacement = false;
        return true;
    }
    if (converts_to(sensor->unit, k2200::kUm, integration)) {
        isDisplacement = true;
        return true;
    }
    return false;
}

uint32_t Instrument::FindSpeedChannel(uint32_t ch) {
    // Rounds down to the first channel of the slot. For channel 6 at four per board this is 4, and
    // channels 4 to 7 are examined. The channel passed in has no precedence over its neighbours.
    const uint32_t first = (ch / acPerBoard) * acPerBoard;
    std::vector<uint32_t> candidates;
    for (uint32_t i = 0; i < acPerBoard; ++i) {
        const uint32_t c = first + i;
        SourceSlot* slot = GetSlot(c / acPerBoard);
        // Testing the slot's own record here lets the loops below dereference GetAcChannel(c)
        // without another null check.
        if (!slot || !slot->IsAcChannelEnabled(c % acPerBoard) || !slot->GetAcChannel(c % acPerBoard)) continue;
        candidates.push_back(c);
    }
    int32_t integration = 0;
    // Two passes over the candidates make the unit count more than the position: channel 7
    // convertible to mm/s is chosen before channel 4 that converts just to displacement. Within a
    // pass the lowest number wins.
    for (const uint32_t c : candidates)
        if (converts_to(GetAcChannel(c)->unit, k2200::kMmPerS, integration)) return c;
    for (const uint32_t c : candidates)
        if (converts_to(GetAcChannel(c)->unit, k2200::kUm, integration)) return c;
    // Reached when no enabled channel of the slot converts to either unit. There is no number to
    // return for that case, so callers must be ready for the exception.
    throw std::runtime_error("");
}

// no program calls this: no step of the screens or the engine asks for any ICP channel
bool Instrument::AnyIcpChannel() {
    for (auto& slot : slots)
        for (unsigned n = 0; n < kPerSlot; ++n)
            if (const k2200::Sensor* sensor = slot->GetAcChannel(n); sensor && sensor->icp) return true;
    return false;
}

// ---- channels by global number ----

namespace {
// The slot of a channel, slot 0 when out of range (null without slots).
SourceSlot* slot_or_first(const Instrument& instrument, uint32_t slotIndex) {
    // The fallback is for reading. Writing through it would change slot 0 when a caller passes a
    // number beyond the last slot, which is why the setters call GetSlot instead.
    SourceSlot* slot = instrument.GetSlot(slotIndex);
    return slot ? slot : instrument.GetSlot(0);
}
} // namespace

k2200::Sensor* Instrument::GetAcChannel(uint32_t n) const {
    // The quotient picks the slot and the remainder the position in it. With two slots of four,
    // channel 6 is position 2 of slot 1, while channel 9 would need slot 2 and is answered with
    // position 1 of slot 0. Compare with GetAcChannelTotal first where that matters.
    SourceSlot* slot = slot_or_first(*this, n / acPerBoard);
    return slot ? slot->GetAcChannel(n % acPerBoard) : nullptr;
}

k2200::ChannelSettings* Instrument::GetDcChannel(uint32_t n) const {
    SourceSlot* slot = slot_or_first(*this, n / dcPerBoard);
    return slot ? slot->GetDcChannel(n % dcPerBoard) : nullptr;
}

k2200::TachoSettings* Instrument::GetTacho(uint32_t n) const {
    // The tacho number is the slot index itself, and within the slot the tacho is at position 0.
    SourceSlot* slot = slot_or_first(*this, n);
    return slot ? slot->GetTacho(0) : nullptr;
}

k2200::Sensor* Instrument::GetStoredAcChannel(uint32_t n) const {
    // Same split and same fallback as GetAcChannel, but through the slot's stored accessor.
    // SetStoredAcChannel is the matching writer.
    SourceSlot* slot = slot_or_first(*this, n / acPerBoard);
    return slot ? slot->GetStoredAcChannel(n % acPerBoard) : nullptr;
}

k2200::ChannelSettings* Instrument::GetStoredDcChannel(uint32_t n) const {
    SourceSlot* slot = slot_or_first(*this, n / dcPerBoard);
    return slot ? slot->GetStoredDcChannel(n % dcPerBoard) : nullptr;
}

k2200::TachoSettings* Instrument::GetStoredTacho(uint32_t n) const {
    SourceSlot* slot = slot_or_first(*this, n);
    return slot ? slot->GetStoredTacho(0) : nullptr;
}

k2200::BearingParams* Instrument::GetAcPoint(uint32_t n) const {
    // Unlike the sensor getters, this returns null for an unknown slot, and ApplyAcPointEdits
    // relies on null meaning that there is nothing to edit.
    SourceSlot* slot = GetSlot(n / acPerBoard);
    const uint32_t within = n % acPerBoard;
    return slot && within < kPerSlot ? slot->GetBearing(within) : nullptr;
}

k2200::IsoMachineClass* Instrument::GetMachineSettings(uint32_t n) const {
    SourceSlot* slot = GetSlot(n / acPerBoard);
    const uint32_t within = n % acPerBoard;
    return slot && within < kPerSlot ? slot->GetMachineSettings(within) : nullptr;
}

k2200::IsoMachineClass* Instrument::GetMachineSettingsForCell(const k2200::DataCellTypeParam& cell) const {
    const std::vector<uint8_t> channels = cell.GetAcChannels();
    // A cell with several AC channels is judged by the machine class of its first one. A cell
    // without AC channels has none.
    return channels.empty() ? nullptr : GetMachineSettings(channels.front());
}

k2200::Sensor* Instrument::GetFirstAcChannel() const {
    // The bound keeps the search to real channels. Positions without a record are passed over, so
    // the result need not be channel 0.
    for (uint32_t n = 0; n < GetAcChannelTotal(); ++n)
        if (k2200::Sensor* d = GetAcChannel(n)) return d;
    return nullptr;
}

k2200::ChannelSettings* Instrument::GetFirstDcChannel() const {
    for (uint32_t n = 0; n < GetDcChannelTotal(); ++n)
        if (k2200::ChannelSettings* d = GetDcChannel(n)) return d;
    return nullptr;
}

k2200::TachoSettings* Instrument::GetFirstTacho() const {
    for (uint32_t n = 0; n < GetTachoCount(); ++n)
        if (k2200::TachoSettings* d = GetTacho(n)) return d;
    return nullptr;
}

void Instrument::SetAcChannel(uint32_t n, const k2200::Sensor* d) {
    SourceSlot* slot = GetSlot(n / acPerBoard);
    // A null record or an unknown slot drops the write. With two slots of four, channel 9 is
    // ignored here, whereas GetAcChannel would have read channel 1 for it.
    if (!d || !slot || n % acPerBoard >= kPerSlot) return;
    slot->SetAcChannel(n % acPerBoard, d);
    // The new sensor may have replaced the last one that comes from a source device, so the pool
    // is checked after the slot has taken the record.
    UpdateWendlePool();
}

void Instrument::SetDcChannel(uint32_t n, const k2200::ChannelSettings* d) {
    SourceSlot* slot = GetSlot(n / dcPerBoard);
    if (!d || !slot || n % dcPerBoard >= kPerSlot) return;
    slot->SetDcChannel(n % dcPerBoard, d);
    UpdateWendlePool();
}

void Instrument::SetTacho(uint32_t n, const k2200::TachoSettings* d) {
    SourceSlot* slot = GetSlot(n);
    if (!d || !slot) return;
    // The bare slot lookup suffices as a range check, since the slot's tacho has the fixed
    // position 0.
    slot->SetTacho(0, d);
    UpdateWendlePool();
}

void Instrument::SetStoredAcChannel(uint32_t n, const k2200::Sensor* d) {
    SourceSlot* slot = GetSlot(n / acPerBoard);
    if (!d || !slot || n % acPerBoard >= kPerSlot) return;
    slot->SetStoredAcChannel(n % acPerBoard, d);
    UpdateWendlePool();
}

void Instrument::SetStoredDcChannel(uint32_t n, const k2200::ChannelSettings* d) {
    SourceSlot* slot = GetSlot(n / dcPerBoard);
    if (!d || !slot || n % dcPerBoard >= kPerSlot) return;
    slot->SetStoredDcChannel(n % dcPerBoard, d);
    UpdateWendlePool();
}

void Instrument::SetStoredTacho(uint32_t n, const k2200::TachoSettings* d) {
    SourceSlot* slot = GetSlot(n);
    if (!d || !slot) return;
    slot->SetStoredTacho(d);
    UpdateWendlePool();
}

void Instrument::SetAcPoint(uint32_t n, const k2200::BearingParams* d) {
    SourceSlot* slot = GetSlot(n / acPerBoard);
    if (!d || !slot || n % acPerBoard >= kPerSlot) return;
    // Bearing data does not decide whether the pool is needed, so no pool update follows here or
    // in SetMachineSettings.
    slot->SetBearing(n % acPerBoard, d);
}

void Instrument::SetMachineSettings(uint32_t n, const k2200::IsoMachineClass* d) {
    SourceSlot* slot = GetSlot(n / acPerBoard);
    if (!d || !slot || n % acPerBoard >= kPerSlot) return;
    slot->SetMachineSettings(n % acPerBoard, d);
}

// no program calls this: no step of the screens or the engine asks it
void Instrument::SetAllAcChannels(const k2200::Sensor* d) {
    if (!d) return;
    for (uint32_t n = 0; n < GetAcChannelTotal(); ++n) {
        SourceSlot* slot = GetSlot(n / acPerBoard);
        // A position that cannot be written is skipped and the loop goes on, so one gap does not
        // keep the later channels from getting the record.
        if (!slot || n % acPerBoard >= kPerSlot) continue;
        slot->SetAcChannel(n % acPerBoard, d);
        UpdateWendlePool();
    }
}

// ---- editing all channels of a class at once ----

namespace {

void merge(EditStates& states, size_t item, bool same) { states.Merge(item, same); }

} // namespace

void Instrument::CompareAcChannels(EditStates& states) {
    std::vector<k2200::Sensor*> records;
    // The numbers run over existing slots, so the fallback to slot 0 in GetAcChannel does not come
    // into play and no record is compared twice. Null entries are left to compare_all.
    for (uint32_t n = 0; n < acPerBoard * sourceCount; ++n) records.push_back(GetAcChannel(n));
    compare_all(records, states, [](const k2200::Sensor& a, const k2200::Sensor& b, EditStates& s) {
        merge(s, kItemUnit, a.unit == b.unit);
        merge(s, kItemSourceType, a.sourceType == b.sourceType);
        merge(s, kItemSourceSerial, a.sourceSerial == b.sourceSerial);
        merge(s, kItemSourceChannel, a.sourceChannel == b.sourceChannel);
        merge(s, kItemSourceSensitivity, a.sourceSensitivity == b.sourceSensitivity);
        merge(s, kItemName, a.name == b.name);
        merge(s, kItemReserved, a.reserved == b.reserved);
        merge(s, kItemIcp, a.icp == b.icp);
        merge(s, kItemSensitivity, a.sensitivity == b.sensitivity);
        merge(s, kItemRange, a.GetAngle() == b.GetAngle());
        // This item and the angle are compared but have no counterpart in ApplyAcChannelEdits,
        // which leaves both fields of each channel as they are.
        merge(s, kItemCode, a.GetDcChannel() == b.GetDcChannel());
    });
}

void Instrument::CompareDcChannels(EditStates& states) {
    std::vector<k2200::ChannelSettings*> records;
    // Goes up to the DC total rather than four per slot. Without multiplexing, the slots beyond
    // the first boardCount therefore take no part in the comparison.
    for (uint32_t n = 0; n < GetDcChannelTotal(); ++n) records.push_back(GetDcChannel(n));
    compare_all(records, states, [](const k2200::ChannelSettings& a, const k2200::ChannelSettings& b, EditStates& s) {
        merge(s, kItemUnit, a.unit == b.unit);
        merge(s, kItemName, a.name == b.name);
        merge(s, kItemSensitivity, a.sensitivity == b.sensitivity);
        merge(s, kItemOffset, a.offset == b.offset);
        merge(s, kItemRange, a.angle == b.angle);
    });
}

void Instrument::CompareTachos(EditStates& states) {
    std::vector<k2200::TachoSettings*> records;
    for (uint32_t n = 0; n < GetTachoCount(); ++n) records.push_back(GetTacho(n));
    compare_all(records, states, [](const k2200::TachoSettings& a, const k2200::TachoSettings& b, EditStates& s) {
        merge(s, kItemTriggerThreshold, a.threshold == b.threshold);
        merge(s, kItemTriggerEdge, a.edge == b.edge);
        merge(s, kItemPulses, a.pulsesPerRevolution == b.pulsesPerRevolution);
        merge(s, kItemMinimumSpeed, a.lowestSpeed == b.lowestSpeed);
        merge(s, kItemSpeedMultiplier, a.speedCoefficient == b.speedCoefficient);
    });
}

void Instrument::CompareAcPoints(EditStates& states) {
    std::vector<k2200::BearingParams*> records;
    for (uint32_t n = 0; n < acPerBoard * sourceCount; ++n) records.push_back(GetAcPoint(n));
    compare_all(records, states, [](const k2200::BearingParams& a, const k2200::BearingParams& b, EditStates& s) {
        // Compares the complete parameters, while the items below compare single fields. Two
        // bearings can agree in ball count and still differ as a whole.
        merge(s, kItemBearing, a == b);
        merge(s, kItemRotOut, a.outerRingRotates == b.outerRingRotates);
        merge(s, kItemNb, a.bearing.ballCount == b.bearing.ballCount);
        merge(s, kItemBd, a.bearing.ballDiameter == b.bearing.ballDiameter);
        merge(s, kItemPd, a.bearing.pitchDiameter == b.bearing.pitchDiameter);
        merge(s, kItemCa, a.bearing.contactAngle == b.bearing.contactAngle);
    });
}

void Instrument::CompareMachineSettings(EditStates& states) {
    std::vector<k2200::IsoMachineClass*> records;
    for (uint32_t n = 0; n < acPerBoard * sourceCount; ++n) records.push_back(GetMachineSettings(n));
    compare_all(records, states, [](const k2200::IsoMachineClass& a, const k2200::IsoMachineClass& b, EditStates& s) {
        merge(s, kItemGroup, a.group == b.group);
        merge(s, kItemFoundation, a.foundation == b.foundation);
    });
}

void Instrument::ApplyAcChannelEdits(EditStates& states, const k2200::Sensor& edited) {
    for (uint32_t n = 0; n < acPerBoard * sourceCount; ++n) {
        SourceSlot* slot = GetSlot(n / acPerBoard);
        const k2200::Sensor* current = GetAcChannel(n);
        if (!slot || !current) continue;
        // The slot takes a complete record, so the edit starts from a copy of the channel's
        // current one and replaces just the fields marked as changed. If the user altered only the
        // unit, each channel keeps its own name and sensitivity.
        k2200::Sensor record = *current;
        if (states.IsChanged(kItemUnit)) record.unit = edited.unit;
        if (states.IsChanged(kItemSourceType)) record.sourceType = edited.sourceType;
        if (states.IsChanged(kItemSourceSerial)) record.sourceSerial = edited.sourceSerial;
        if (states.IsChanged(kItemSourceChannel)) record.sourceChannel = edited.sourceChannel;
        if (states.IsChanged(kItemSourceSensitivity)) record.sourceSensitivity = edited.sourceSensitivity;
        if (states.IsChanged(kItemName)) record.name = copied_name(edited.name);
        if (states.IsChanged(kItemIcp)) record.icp = edited.icp;
        if (states.IsChanged(kItemSensitivity)) record.sensitivity = edited.sensitivity;
        // Written to the slot directly, with the position inside it. The marks in states are still
        // set when the loop ends, so clearing them is up to the caller.
        slot->SetAcChannel(n % acPerBoard, &record);
        UpdateWendlePool();
    }
}

void Instrument::ApplyDcChannelEdits(EditStates& states, const k2200::ChannelSettings& edited) {
    for (uint32_t n = 0; n < GetDcChannelTotal(); ++n) {
        // The getter below may fall back to slot 0, so the slot is looked up separately and
        // tested. The record is then written to the slot it was meant for.
        SourceSlot* slot = GetSlot(n / dcPerBoard);
        const k2200::ChannelSettings* current = GetDcChannel(n);
        if (!slot || !current) continue;
        k2200::ChannelSettings record = *current;
        if (states.IsChanged(kItemUnit)) record.unit = edited.unit;
        if (states.IsChanged(kItemName)) record.name = copied_name(edited.name);
        if (states.IsChanged(kItemSensitivity)) record.sensitivity = edited.sensitivity;
        if (states.IsChanged(kItemOffset)) record.offset = edited.offset;
        slot->SetDcChannel(n % dcPerBoard, &record);
        UpdateWendlePool();
    }
}

void Instrument::ApplyTachoEdits(EditStates& states, const k2200::TachoSettings& edited) {
    for (uint32_t n = 0; n < GetTachoCount(); ++n) {
        SourceSlot* slot = GetSlot(n);
        const k2200::TachoSettings* current = GetTacho(n);
        if (!slot || !current) continue;
        // Per-slot values survive for the fields that were not edited: changing the threshold for
        // all tachos leaves differing pulse counts as they are.
        k2200::TachoSettings record = *current;
        if (states.IsChanged(kItemTriggerThreshold)) record.threshold = edited.threshold;
        if (states.IsChanged(kItemTriggerEdge)) record.edge = edited.edge;
        if (states.IsChanged(kItemPulses)) record.pulsesPerRevolution = edited.pulsesPerRevolution;
        if (states.IsChanged(kItemMinimumSpeed)) record.lowestSpeed = edited.lowestSpeed;
        if (states.IsChanged(kItemSpeedMultiplier)) record.speedCoefficient = edited.speedCoefficient;
        slot->SetTacho(0, &record);
        UpdateWendlePool();
    }
}

bool Instrument::IsBearingDefined(const k2200::BearingParams& bearing) {
    const k2200::BearingRecord& r = bearing.bearing;
    const double values[] = {r.ballCount, r.ballDiameter, r.pitchDiameter, r.contactAngle,
                             r.ftf,       r.bsf,          r.bpfo,          r.bpfi};
    // One value other than zero among the eight is enough, so a bearing given by its frequencies
    // alone passes without geometry. The kind must be the database kind as well.
    const bool any = std::any_of(std::begin(values), std::end(values), [](double v) { return v != 0.0; });
    return any && bearing.kind == k2200::BearingParams::kKindDatabase;
}

void Instrument::ApplyAcPointEdits(EditStates& states, const k2200::BearingParams& edited) {
    for (uint32_t n = 0; n < acPerBoard * sourceCount; ++n) {
        SourceSlot* slot = GetSlot(n / acPerBoard);
        const k2200::BearingParams* current = GetAcPoint(n);
        if (!slot || !current) continue;
        k2200::BearingParams record = *current;
        if (states.IsChanged(kItemBearing)) {
            // The kind is taken over even when the edited bearing has no values of its own. In
            // that case the channel keeps its previous bearing data under the new kind.
            record.kind = edited.kind;
            // A bearing with its own values comes whole: identification,
            // flags, type and the eight values.
            if (IsBearingDefined(edited)) record.bearing = edited.bearing;
        }
        // The single fields come after the whole bearing so that they win. If a new bearing with 9
        // balls is chosen and the count is then edited to 10, the copy above brings the edited
        // data and the marked fields are confirmed on top of it.
        if (states.IsChanged(kItemRotOut)) record.outerRingRotates = edited.outerRingRotates;
        if (states.IsChanged(kItemNb)) record.bearing.ballCount = edited.bearing.ballCount;
        if (states.IsChanged(kItemBd)) record.bearing.ballDiameter = edited.bearing.ballDiameter;
        if (states.IsChanged(kItemPd)) record.bearing.pitchDiameter = edited.bearing.pitchDiameter;
        if (states.IsChanged(kItemCa)) record.bearing.contactAngle = edited.bearing.contactAngle;
        slot->SetBearing(n % acPerBoard, &record);
    }
    // Cleared after the loop, because each channel has to see the same marks. Clearing inside it
    // would apply the edit to the first channel alone.
    for (size_t item = kItemBearing; item <= kItemBearingLast; ++item) states.Set(item, EditStates::kSame);
}

void Instrument::ApplyMachineEdits(EditStates& states, const k2200::IsoMachineClass& edited) {
    for (uint32_t n = 0; n < acPerBoard * sourceCount; ++n) {
        SourceSlot* slot = GetSlot(n / acPerBoard);
        const k2200::IsoMachineClass* current = GetMachineSettings(n);
        if (!slot || !current) continue;
        k2200::IsoMachineClass record = *current;
        if (states.IsChanged(kItemGroup)) record.group = edited.group;
        if (states.IsChanged(kItemFoundation)) record.foundation = edited.foundation;
        slot->SetMachineSettings(n % acPerBoard, &record);
    }
    // As with the bearings, the marks are reset once the last channel has been written, so a
    // second call with the same states changes nothing.
    states.Set(kItemGroup, EditStates::kSame);
    states.Set(kItemFoundation, EditStates::kSame);
}

// ---- lists the settings keep ----

namespace {
template <class T>
void add_recent(std::vector<T>& list, const T& value, size_t capacity) {
    // The list runs from oldest to newest. With a capacity of 3, adding 50 to 50, 60, 70 gives 60,
    // 70, 50, and adding 80 then drops the 60. A value already present is moved instead of
    // duplicated, so a full list loses nothing in that case. The capacity must be at least 1.
    const auto it = std::find(list.begin(), list.end(), value);
    if (it != list.end()) {
        list.erase(it);
    } else if (list.size() >= capacity) {
        list.erase(list.begin());
    }
    list.push_back(value);
}
} // namespace

void Instrument::AddRecentBearing(const k2200::BearingParams& bearing) {
    add_recent(recentBearings, bearing, kRecentBearingCapacity);
}

// Frequencies are matched by exact equality, so 50.0 and 50.01 are two entries.
void Instrument::AddPhaseShiftFrequency(double hz) { add_recent(phaseShiftFrequencies, hz, kPhaseShiftCapacity); }

void Instrument::AddRecentFrequency(double hz) { add_recent(recentFrequencies, hz, kRecentFrequencyCapacity); }

// ---- measurement settings of the slots ----

void Instrument::ClearAssignedMarks() {
    for (auto& slot : slots) slot->ClearAssignedMarks();
}

void Instrument::SetSourceSettings(uint32_t index, const k2200::MeasPlaceSettings& settings) {
    // An index without a slot is ignored, while GetSourceSettings answers the same index with the
    // settings of slot 0.
    if (SourceSlot* slot = GetSlot(index)) slot->settings = settings;
}

k2200::MeasPlaceSettings* Instrument::GetSourceSettings(uint32_t index) const {
    SourceSlot* slot = slot_or_first(*this, index);
    // Points to the slot's live settings, so a write through it takes effect at once and the
    // pointer ends with the slot.
    return slot ? &slot->settings : nullptr;
}

int32_t Instrument::GetSourceIndexForCell(const k2200::DataCellTypeParam& cell) const {
    return cell.GetBoardIndex();
}

SourceSlot* Instrument::GetSlotForCell(const k2200::DataCellTypeParam& cell) const {
    const int32_t index = GetSourceIndexForCell(cell);
    // A negative board index means no slot. It is caught before the cast and is not replaced by
    // slot 0.
    return index < 0 ? nullptr : GetSlot(static_cast<uint32_t>(index));
}

std::vector<k2200::MeasPlaceSettings*> Instrument::GetAllSourceSettings() const {
    std::vector<k2200::MeasPlaceSettings*> all;
    for (const auto& slot : slots) all.push_back(&slot->settings);
    return all;
}

void Instrument::GetSourcesSettings(k2200::MeasPlaceSettings& out) const {
    if (slots.empty()) {
        out = k2200::MeasPlaceSettings();
        return;
    }
    // Builds one chained record from the separate slots: the head holds slot 0 and record i holds
    // slot i. The chain is set to its full length first, so that GetRecord finds a record for each
    // index in the loop.
    out = slots[0]->settings;
    out.SetRecordCount(static_cast<unsigned>(slots.size()));
    for (size_t i = 1; i < slots.size(); ++i) {
        k2200::MeasPlaceSettings* record = out.GetRecord(static_cast<unsigned>(i));
        // Each record of the chain carries one slot's own fields, not its chain.
        k2200::MeasPlaceSettings copy = slots[i]->settings;
        // Shortens the copy, not the slot's own settings, which stay untouched.
        copy.SetRecordCount(1);
        // The assignment below replaces the whole record including its next pointer, and that
        // pointer owns the rest of the chain. It is moved out first and put back afterwards. With
        // three slots, filling record 1 would otherwise destroy record 2 before its turn.
        std::unique_ptr<k2200::MeasPlaceSettings> rest = std::move(record->next);
        *record = std::move(copy);
        record->next = std::move(rest);
    }
}

// no program calls this: no step of the screens or the engine asks it
k2200::PlaceOptions* Instrument::GetStoredMeasSettings(uint32_t index) const {
    SourceSlot* slot = slot_or_first(*this, index);
    return slot ? &slot->settings.pointOptions : nullptr;
}

// no program calls this: no step of the screens or the engine asks it
int32_t* Instrument::GetActiveTriggerRef(uint32_t index) const {
    SourceSlot* slot = GetSlot(index);
    return slot ? &slot->activeTrigger : nullptr;
}

// no program calls this: no step of the screens or the engine asks it
k2200::PlaceOptions* Instrument::GetActiveSettings(uint32_t index) const {
    SourceSlot* slot = GetSlot(index);
    return slot ? &slot->active : nullptr;
}

void Instrument::ResetActiveMeasSettings() {
    // All slots are reset before any threshold trigger is cleared, so the clearing acts on the
    // freshly reset values. An instrument with a single slot keeps its threshold trigger.
    for (auto& slot : slots) slot->ResetActive();
    if (slots.size() > 1)
        for (auto& slot : slots) slot->ClearThresholdTrigger();
}

void Instrument::SetTrigAll(int32_t value) {
    for (auto& slot : slots) slot->SetActiveTrigger(value);
}

void Instrument::SetSpeedSourceAll(int32_t mode) {
    // Like the other setters for all slots, this reaches the slots that exist now. Slots made by a
    // later InitCnt do not receive the value, so it has to be set again after a rebuild.
    for (auto& slot : slots) slot->activeSpeedSource = mode;
}

void Instrument::SetUserSpeedAll(double value) {
    for (auto& slot : slots) slot->userSpeed = value;
}

void Instrument::SetUserSpeed2All(double value, bool set) {
    for (auto& slot : slots) {
        // The value and its flag are written together, so a speed of 0 can be told apart from a
        // speed that was not given.
        slot->userSpeed2 = value;
        slot->userSpeed2Set = set;
    }
}

void Instrument::SetLineFrequencyAll(double hz) {
    for (auto& slot : slots) slot->lineFrequency = hz;
}

std::vector<unsigned> Instrument::GetModules() const {
    // A configured list names the modules this installation offers; numbers
    // outside 1-20 and repeats are passed over.
    std::vector<unsigned> chosen;
    const std::string& list = InstrumentGlobals::Global().homeModules;
    for (size_t at = 0; at < list.size();) {
        // Without a further comma, find returns the largest size_t, and the minimum turns it into
        // the end of the list. Setting at to end + 1 then ends the loop.
        const size_t end = std::min(list.find(',', at), list.size());
        unsigned number = 0;
        bool digits = false, other = false;
        for (size_t i = at; i < end; ++i) {
            const char c = list[i];
            if (c >= '0' && c <= '9') {
                digits = true;
                // The cap at 1000 keeps a long run of digits from overflowing: the product stays
                // near 10000 at most, and 1000 is still outside the accepted range.
                number = std::min(number * 10 + static_cast<unsigned>(c - '0'), 1000u);
            } else if (c != ' ' && c != '\t') {
                other = true;
            }
        }
        // An entry counts only if it holds digits and nothing else but blanks. The list "3, 25, 7,
        // 3, x5" gives 3 and 7: 25 is out of range, the second 3 is a repeat and x5 contains
        // another character. The configured order is kept.
        if (digits && !other && number >= 1 && number <= 20 &&
            std::find(chosen.begin(), chosen.end(), number) == chosen.end())
            chosen.push_back(number);
        at = end + 1;
    }
    // An empty list, or one in which no entry was accepted, falls through to the built-in
    // selection.
    if (!chosen.empty()) return chosen;
    const std::shared_ptr<FrontPanel> panel = GetFrontPanel();
    // Without a front panel the display counts as not large.
    const bool large = panel && panel->GetDisplayType() > 1;
    std::vector<unsigned> modules{1, 3, 5, 4};
    if (large) modules.push_back(19);
    // The order is deliberate output: a large display gets 1, 3, 5, 4, 19, 8, 7, 9, 11, 12, and
    // other displays get the same sequence without 19.
    modules.insert(modules.end(), {8, 7, 9, 11, 12});
    return modules;
}

Recording* Instrument::GetPreviewRecord() const {
    // The lowest slot with a recording supplies the preview. Null means that no slot has one.
    for (const auto& slot : slots)
        if (Recording* r = slot->GetRecording()) return r;
    return nullptr;
}

void Instrument::SetTrigSourceAll(int32_t value) {
    for (auto& slot : slots) slot->SetActiveTrig(value);
}

void Instrument::SetPretrigAll(int32_t value) {
    for (auto& slot : slots) slot->SetActivePretrig(value);
}

void Instrument::SetNegAveragingAll(bool on) {
    for (auto& slot : slots) slot->SetActiveNegAveraging(on);
}

void Instrument::SetActiveChannelsAll(const std::vector<uint32_t>& channels) {
    for (auto& slot : slots) slot->SetActiveChannels(channels);
}

void Instrument::SetTriggerFromModeAll() {
    // The trigger is derived in each slot from that slot's own mode, so the slots may end up with
    // different triggers. SetTrigAll gives them one common value instead.
    for (auto& slot : slots) slot->SetActiveTriggerFromMode();
}

void Instrument::SetTriggerFromRunupAll() {
    for (auto& slot : slots) slot->SetActiveTriggerFromRunup();
}

void Instrument::SetThresholdTrigger(uint32_t channel, double level) {
    if (SourceSlot* slot = GetSlot(channel / acPerBoard)) slot->SetThresholdTrigger(level, channel % 4);
}

void Instrument::SetRunValueAll(const RunValue& value) {
    for (auto& slot : slots) slot->runValue = value;
}

void Instrument::SetRunSpeedAll(double hz) {
    for (auto& slot : slots) slot->runSpeed = hz;
}

void Instrument::SetRunValueFromDiameter() {
    // Each slot takes the number from its own settings, so the values may differ between slots,
    // whereas SetRunValueAll hands one value to all of them.
    for (auto& slot : slots) slot->runValue = RunValue{slot->settings.quantity.Value(), false};
}

// no program calls this: no step of the screens hands one machine record to every slot
void Instrument::SetMachineDataAll(const k2200::ValueWithUnit& record) {
    for (auto& slot : slots) slot->settings.quantity = record;
}

void Instrument::SetSettlingProlongationAll(uint32_t value) {
    // Goes into the slot's settings rather than its active copy, so GetSourcesSettings passes it
    // on with the rest of the record.
    for (auto& slot : slots) slot->settings.word1 = value;
}

namespace {
bool plays(const SourceSlot* slot) {
    // Accepts null, so callers can pass the result of GetSlot straight in. Recordings and WAV
    // files both count as played sources, unlike in AnyRecording, which leaves WAV files out.
    return slot && (slot->kind == SourceSlot::kRecording || slot->kind == SourceSlot::kWav);
}
} // namespace

// no program calls this: no step of the screens asks it
bool Instrument::IsAcChannelOfRecording(uint32_t n) const {
    return n < GetAcChannelTotal() && plays(GetSlot(n / acPerBoard));
}

// no program calls this: no step of the screens asks it
bool Instrument::IsDcChannelOfRecording(uint32_t n) const {
    return n < GetDcChannelTotal() && plays(GetSlot(n / dcPerBoard));
}

bool Instrument::IsTachoOfRecording(uint32_t n) const { return n < GetTachoCount() && plays(GetSlot(n)); }

bool Instrument::AnyFractionalTachoPulses() const {
    for (const auto& slot : slots)
        if (slot->IsTachoPulsesFractional()) return true;
    return false;
}

// ---- the sources of the slots ----

std::pair<bool, uint32_t> Instrument::FindHardwareSource() const {
    // The second value is a slot index only when the first is true. Without a board it is the slot
    // count, one past the last valid index, so it must not be used to fetch a slot.
    if (slots.empty()) return {false, 0};
    for (const auto& slot : slots)
        if (slot->kind == SourceSlot::kBoard) return {true, slot->index};
    return {false, sourceCount};
}

bool Instrument::AllSlotsBoards() const {
    // True for an instrument without slots, so a caller that needs at least one board should ask
    // FindHardwareSource.
    return std::all_of(slots.begin(), slots.end(), [](const auto& s) { return s->kind == SourceSlot::kBoard; });
}

bool Instrument::AnyRecording() const {
    return std::any_of(slots.begin(), slots.end(), [](const auto& s) { return s->kind == SourceSlot::kRecording; });
}

// no program calls this: the screens' common base asks it, at no step it names
bool Instrument::AnyRecordingOrWav() const {
    return std::any_of(slots.begin(), slots.end(), [](const auto& s) { return plays(s.get()); });
}

Recording* Instrument::GetFirstRecording() const {
    // Looks for the recording object alone and does not ask for the slot's kind, whereas the state
    // queries below require both.
    for (const auto& slot : slots)
        if (slot->recording) return slot->recording.get();
    return nullptr;
}

// no program calls this: the signal-source list knows the playing recording by the source's name
bool Instrument::AnyRecordingNamed(const std::string& a, const std::string& b) const {
    for (const auto& slot : slots)
        if (slot->kind == SourceSlot::kRecording && slot->recording && slot->recording->HasNames(a, b)) return true;
    return false;
}

bool Instrument::AllRecordingsAtStart() const {
    // Slots without a playing recording do not count, so the answer is true when there is no
    // recording at all. AnyRecordingUnfinished is false in that case.
    for (const auto& slot : slots)
        if (slot->kind == SourceSlot::kRecording && slot->recording && !slot->recording->IsAtStart()) return false;
    return true;
}

bool Instrument::AnyRecordingUnfinished() const {
    for (const auto& slot : slots)
        if (slot->kind == SourceSlot::kRecording && slot->recording && !slot->recording->IsFinished()) return true;
    return false;
}

void Instrument::SetReplayModeAll(int32_t mode) {
    // Slots of another kind are skipped even if they hold a recording object.
    for (auto& slot : slots)
        if (slot->kind == SourceSlot::kRecording && slot->recording) slot->recording->SetReplayMode(mode);
}

std::string Instrument::GetSourceName() const {
    // A recording in any slot takes precedence over slot 0. With a board in slot 0 and a recording
    // in slot 2, the name is that of the recording. Only without one does the kind of slot 0
    // decide.
    for (const auto& slot : slots)
        if (slot->kind == SourceSlot::kRecording && slot->recording) return slot->recording->GetName();
    const SourceSlot* first = GetSlot(0);
    if (!first) return "???";
    switch (first->kind) {
    case SourceSlot::kBoard: return k2200::texts::SignalSource.Live;
    case SourceSlot::kDemo:
    case SourceSlot::kGenerator: return first->name;
    // The WAV object may be absent although the kind is set, and the placeholder then stands in
    // for its name.
    case SourceSlot::kWav: return first->wav ? first->wav->GetName() : "???";
    case SourceSlot::kSoundCard: return "Sound Card";
    case SourceSlot::kMath: return "Math";
    case SourceSlot::kPulsora: return "Pulsora";
    default: return "???";
    }
}

// ---- Wendle pool ----

void Instrument::UpdateWendlePool() {
    // Called after each channel or tacho write that may change whether the pool is needed. It can
    // be absent, for instance after ReleaseSlots.
    if (!wendlePool) return;
    for (const auto& slot : slots)
        if (slot->kind == SourceSlot::kBoard && slot->HasSourceDeviceSensor()) return;
    // The pool is stopped but the object is kept, and this method does not start it again when
    // such a sensor returns.
    wendlePool->Stop();
}
