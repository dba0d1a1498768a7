#include "core/records/MeasPlaceSettings.h"

#include <bit>
#include <cmath>
#include <utility>

#include "core/numeric/NumericHelpers.h"
#include "core/streams/BlockReader.h"
#include "core/streams/BlockWriter.h"

namespace k2200 {

namespace {

bool fail(Stream& stream, ResultCode code) {
    stream.lastResult = code;
    return false;
}

// Frees a chain one record after the other: each record is detached from its
// successor before it goes, so no destructor recurses.
void free_chain(std::unique_ptr<MeasPlaceSettings>& head) {
    while (head) head = std::move(head->next);
}

// A stored count of owned records: 0 or 1; anything else is damage.
bool read_record_count(BlockReader& block, uint32_t& count) {
    count = 0;
    if (!block.ReadU32(count)) return false;
    if (count > 1) return fail(*block.GetStream(), RC_SIZE_MISMATCH);
    return true;
}

} // namespace

// ---- PlaceOptions -------------------------------------------------------------

bool PlaceOptions::operator==(const PlaceOptions& o) const {
    return placeOpt1 == o.placeOpt1 && placeOpt2 == o.placeOpt2 && placeOpt3 == o.placeOpt3 &&
           placeOpt4 == o.placeOpt4 && placeOpt5 == o.placeOpt5 && placeOpt6 == o.placeOpt6 &&
           placeOpt7 == o.placeOpt7 && placeOpt8 == o.placeOpt8 && placeOpt9 == o.placeOpt9 &&
           placeOpt10 == o.placeOpt10 && placeOpt11 == o.placeOpt11 && placeOpt12 == o.placeOpt12 &&
           placeOpt13 == o.placeOpt13 && placeOpt14 == o.placeOpt14 && placeOpt15 == o.placeOpt15;
}

bool PlaceOptions::Read(Stream& stream) {
    *this = PlaceOptions();
    BlockReader b;
    const bool read = b.Open(stream) && b.ReadU32(placeOpt1) && b.ReadU32(placeOpt2) && b.ReadU32(placeOpt3) &&
                      b.ReadF32(placeOpt4) && b.ReadU8(placeOpt5) && b.ReadU32(placeOpt6) && b.ReadF32(placeOpt7) &&
                      b.ReadF32(placeOpt8) && b.ReadU32(placeOpt9) && b.ReadF32(placeOpt10) &&
                      b.ReadU8(placeOpt11) && b.ReadF32(placeOpt12) && b.ReadU32(placeOpt13) &&
                      b.ReadF32(placeOpt14) && b.ReadU8(placeOpt15) && b.Close();
    // The trigger level, the run-up speed and time steps, the hysteresis and
    // the speed limits have no meaning as infinity or not-a-number: a damaged
    // value reads as its default (the minimum speed is a float held in the
    // 32-bit word 13). Field 10 is carried through as it is.
    const PlaceOptions defaults;
    for (auto field : {&PlaceOptions::placeOpt4, &PlaceOptions::placeOpt7, &PlaceOptions::placeOpt8,
                       &PlaceOptions::placeOpt12, &PlaceOptions::placeOpt14})
        if (!std::isfinite(this->*field)) this->*field = defaults.*field;
    if (!std::isfinite(std::bit_cast<float>(placeOpt13))) placeOpt13 = defaults.placeOpt13;
    return read;
}

bool PlaceOptions::Write(Stream& stream) const {
    BlockWriter b;
    return b.Open(stream, kSerializedSize) && b.WriteU32(placeOpt1) && b.WriteU32(placeOpt2) &&
           b.WriteU32(placeOpt3) && b.WriteF32(placeOpt4) && b.WriteU8(placeOpt5) && b.WriteU32(placeOpt6) &&
           b.WriteF32(placeOpt7) && b.WriteF32(placeOpt8) && b.WriteU32(placeOpt9) && b.WriteF32(placeOpt10) &&
           b.WriteU8(placeOpt11) && b.WriteF32(placeOpt12) && b.WriteU32(placeOpt13) && b.WriteF32(placeOpt14) &&
           b.WriteU8(placeOpt15) && b.Close();
}

// ---- lifetime -----------------------------------------------------------------

MeasPlaceSettings::MeasPlaceSettings(const MeasPlaceSettings& other) {
    CopyOwnFields(other);
    MeasPlaceSettings* target = this;
    for (const MeasPlaceSettings* source = other.next.get(); source; source = source->next.get()) {
        target->next = std::make_unique<MeasPlaceSettings>();
        target = target->next.get();
        target->CopyOwnFields(*source);
    }
}

MeasPlaceSettings& MeasPlaceSettings::operator=(MeasPlaceSettings other) noexcept {
    swap(other);
    return *this;
}

MeasPlaceSettings::~MeasPlaceSettings() { free_chain(next); }

void MeasPlaceSettings::swap(MeasPlaceSettings& o) noexcept {
    using std::swap;
    swap(size, o.size);
    swap(sensorCount, o.sensorCount);
    swap(sensors, o.sensors);
    swap(channelCount, o.channelCount);
    swap(channels, o.channels);
    swap(tachoCount, o.tachoCount);
    swap(tacho, o.tacho);
    swap(pointOptions, o.pointOptions);
    swap(isoClass, o.isoClass);
    swap(bearings, o.bearings);
    swap(value1, o.value1);
    swap(word1, o.word1);
    swap(speedSource, o.speedSource);
    swap(flagA, o.flagA);
    swap(flagB, o.flagB);
    swap(word2, o.word2);
    swap(word3, o.word3);
    swap(quantity, o.quantity);
    swap(word4, o.word4);
    swap(next, o.next);
    swap(bumpTest, o.bumpTest);
}

void MeasPlaceSettings::CopyOwnFields(const MeasPlaceSettings& o) {
    size = o.size;
    sensorCount = o.sensorCount;
    sensors = o.sensors;
    channelCount = o.channelCount;
    channels = o.channels;
    tachoCount = o.tachoCount;
    tacho = o.tacho;
    pointOptions = o.pointOptions;
    isoClass = o.isoClass;
    bearings = o.bearings;
    value1 = o.value1;
    word1 = o.word1;
    speedSource = o.speedSource ? o.speedSource->Clone() : nullptr;
    flagA = o.flagA;
    flagB = o.flagB;
    word2 = o.word2;
    word3 = o.word3;
    quantity = o.quantity;
    word4 = o.word4;
    bumpTest = o.bumpTest ? std::make_unique<BumpTestInRouteSettings>(*o.bumpTest) : nullptr;
}

// ---- channels -----------------------------------------------------------------

const MeasPlaceSettings* MeasPlaceSettings::GetRecord(unsigned n) const {
    const MeasPlaceSettings* record = this;
    for (unsigned i = 0; i < n && record; ++i) record = record->next.get();
    return record;
}

MeasPlaceSettings* MeasPlaceSettings::GetRecord(unsigned n) {
    return const_cast<MeasPlaceSettings*>(std::as_const(*this).GetRecord(n));
}

Sensor* MeasPlaceSettings::GetSensor(unsigned c) {
    MeasPlaceSettings* record = GetRecord(c / kChannelsPerRecord);
    return record ? &record->sensors[c % kChannelsPerRecord] : nullptr;
}

ChannelSettings* MeasPlaceSettings::GetChannel(unsigned c) {
    MeasPlaceSettings* record = GetRecord(c / kChannelsPerRecord);
    return record ? &record->channels[c % kChannelsPerRecord] : nullptr;
}

std::vector<MeasPlaceSettings*> MeasPlaceSettings::GetChain() {
    std::vector<MeasPlaceSettings*> chain;
    for (MeasPlaceSettings* record = this; record; record = record->next.get()) chain.push_back(record);
    return chain;
}

std::vector<const MeasPlaceSettings*> MeasPlaceSettings::GetChain() const {
    std::vector<const MeasPlaceSettings*> chain;
    for (const MeasPlaceSettings* record = this; record; record = record->next.get()) chain.push_back(record);
    return chain;
}

void MeasPlaceSettings::SetRecordCount(unsigned n) {
    MeasPlaceSettings* last = this;
    for (unsigned i = 1; i < n; ++i) {
        if (!last->next) last->next = std::make_unique<MeasPlaceSettings>();
        last = last->next.get();
    }
    free_chain(last->next);
}

// ---- comparison ---------------------------------------------------------------

bool MeasPlaceSettings::OwnFieldsEqual(const MeasPlaceSettings& o) const {
    if (sensors != o.sensors || channels != o.channels || tacho != o.tacho || pointOptions != o.pointOptions ||
        isoClass != o.isoClass || bearings != o.bearings || !equal_or_both_nan(value1, o.value1) ||
        word1 != o.word1)
        return false;
    if (bool(speedSource) != bool(o.speedSource)) return false;
    if (speedSource && !speedSource->IsEqual(*o.speedSource)) return false;
    if (flagA != o.flagA || flagB != o.flagB || word2 != o.word2 || word3 != o.word3 || quantity != o.quantity ||
        word4 != o.word4)
        return false;
    if (bool(bumpTest) != bool(o.bumpTest)) return false;
    return !bumpTest || *bumpTest == *o.bumpTest;
}

bool MeasPlaceSettings::operator==(const MeasPlaceSettings& other) const {
    const MeasPlaceSettings* a = this;
    const MeasPlaceSettings* b = &other;
    for (; a && b; a = a->next.get(), b = b->next.get())
        if (!a->OwnFieldsEqual(*b)) return false;
    return !a && !b;
}

// ---- stored form --------------------------------------------------------------

uint32_t MeasPlaceSettings::OwnSize() const {
    uint32_t total = kFixedSize + tacho.SerializedSize() + quantity.SerializedSize() +
                     SpeedSourceParam::BlockSize(speedSource.get());
    for (const Sensor& s : sensors) total += s.SerializedSize();
    for (const ChannelSettings& c : channels) total += c.SerializedSize();
    for (const BearingParams& b : bearings) total += b.SerializedSize();
    if (bumpTest) total += bumpTest->GetSerializedSize();
    return total;
}

uint32_t MeasPlaceSettings::GetSerializedSize() const {
    uint32_t total = 0;
    for (const MeasPlaceSettings* record = this; record; record = record->next.get()) total += record->OwnSize();
    return total;
}

bool MeasPlaceSettings::ReadHead(BlockReader& b) {
    if (!b.ReadU32(sensorCount)) return false;
    // Always four slots, whatever the stored count says.
    for (Sensor& s : sensors)
        if (!b.ReadNested(s)) return false;
    if (!b.ReadU32(channelCount)) return false;
    for (ChannelSettings& c : channels)
        if (!b.ReadNested(c)) return false;
    if (!b.ReadU32(tachoCount) || !b.ReadNested(tacho) || !b.ReadNested(pointOptions)) return false;
    for (IsoMachineClass& c : isoClass)
        if (!b.ReadNested(c)) return false;
    for (BearingParams& p : bearings)
        if (!b.ReadNested(p)) return false;
    return b.ReadF64(value1) && b.ReadU32(word1) && SpeedSourceParam::ReadBlock(b, speedSource) &&
           b.ReadBool(flagA) && b.ReadU8(flagB) && b.ReadU32(word2) && b.ReadU32(word3) && b.ReadNested(quantity) &&
           b.ReadU32(word4);
}

bool MeasPlaceSettings::ReadTail(BlockReader& b) {
    bumpTest.reset();
    uint32_t count;
    if (!read_record_count(b, count)) return false;
    if (count == 0) return true;
    bumpTest = std::make_unique<BumpTestInRouteSettings>();
    return b.ReadNested(*bumpTest);
}

bool MeasPlaceSettings::Read(Stream& stream) {
    *this = MeasPlaceSettings();
    // One open block per record of the chain, innermost last: each record's
    // tail (its bump-test record) follows its nested successor's block.
    std::vector<BlockReader> blocks;
    std::vector<MeasPlaceSettings*> records;
    MeasPlaceSettings* record = this;
    for (;;) {
        blocks.emplace_back();
        records.push_back(record);
        BlockReader& block = blocks.back();
        if (!block.Open(stream) || !record->ReadHead(block)) return false;
        uint32_t count;
        if (!read_record_count(block, count)) return false;
        if (count == 0) break;
        record->next = std::make_unique<MeasPlaceSettings>();
        if (!block.HasMore()) break;
        record = record->next.get();
    }
    for (size_t i = blocks.size(); i-- > 0;)
        if (!records[i]->ReadTail(blocks[i]) || !blocks[i].Close()) return false;
    return true;
}

bool MeasPlaceSettings::WriteHead(BlockWriter& b) const {
    Stream& stream = *b.GetStream();
    if (!b.WriteU32(kChannelsPerRecord)) return false;
    for (const Sensor& s : sensors)
        if (!s.Write(stream)) return false;
    if (!b.WriteU32(kChannelsPerRecord)) return false;
    for (const ChannelSettings& c : channels)
        if (!c.Write(stream)) return false;
    if (!b.WriteU32(1) || !tacho.Write(stream) || !pointOptions.Write(stream)) return false;
    for (const IsoMachineClass& c : isoClass)
        if (!c.Write(stream)) return false;
    for (const BearingParams& p : bearings)
        if (!p.Write(stream)) return false;
    return b.WriteF64(value1) && b.WriteU32(word1) && SpeedSourceParam::WriteBlock(b, speedSource.get()) &&
           b.WriteBool(flagA) && b.WriteU8(flagB) && b.WriteU32(word2) && b.WriteU32(word3) &&
           quantity.Write(stream) && b.WriteU32(word4);
}

bool MeasPlaceSettings::WriteTail(BlockWriter& b) const {
    if (!b.WriteU32(bumpTest ? 1 : 0)) return false;
    return !bumpTest || bumpTest->Write(*b.GetStream());
}

bool MeasPlaceSettings::Write(Stream& stream) const {
    const std::vector<const MeasPlaceSettings*> chain = GetChain();
    const size_t n = chain.size();
    // Each record's block holds its successors' blocks.
    std::vector<uint32_t> lengths(n);
    uint32_t total = 0;
    for (size_t i = n; i-- > 0;) lengths[i] = total += chain[i]->OwnSize();
    std::vector<BlockWriter> blocks(n);
    for (size_t i = 0; i < n; ++i) {
        if (!blocks[i].Open(stream, lengths[i]) || !chain[i]->WriteHead(blocks[i]) ||
            !blocks[i].WriteU32(i + 1 < n ? 1 : 0))
            return false;
    }
    for (size_t i = n; i-- > 0;)
        if (!chain[i]->WriteTail(blocks[i]) || !blocks[i].Close()) return false;
    return true;
}

} // namespace k2200
