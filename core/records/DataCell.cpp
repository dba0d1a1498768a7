/*
 * Copies, compares and stores a measuring cell together with its readings and options. The stored
 * form is one outer block; nested objects write to the same stream between the outer fields, so
 * GetSerializedSize, Write and Read have to agree on order and on which parts are present. Last
 * and previous readings and the speed source are owned through pointers, where null means absent,
 * and are copied deeply. New readings enter through the two setters, which drop unusable ones, and
 * GetCurrentReading picks the one to show.
 */
#include "core/records/DataCell.h"

#include <algorithm>
#include <utility>

#include "core/numeric/NumericHelpers.h"
#include "core/records/MeasHeader.h"
#include "core/streams/BlockReader.h"
#include "core/streams/BlockWriter.h"

namespace k2200 {

namespace {

// Length (4), flag (1) and delay (4); without a delay the last 4 bytes are left out, which makes
// 5.
constexpr uint32_t kDelayBlockSet = 9;
constexpr uint32_t kDelayBlockUnset = 5;

// A plain == would make a cell holding NaN differ from its own copy.
bool same(double a, double b) { return equal_or_both_nan(a, b); }

template <class T>
bool same_pointee(const std::unique_ptr<T>& a, const std::unique_ptr<T>& b) {
    // Two absent objects are equal, an absent and a present one are not; past this line both can
    // be dereferenced.
    if (!a || !b) return !a && !b;
    return *a == *b;
}

template <class T>
std::unique_ptr<T> copy_of(const std::unique_ptr<T>& p) {
    // Each cell owns its objects, so a copied cell gets new ones and later changes to either cell
    // do not reach the other.
    return p ? std::make_unique<T>(*p) : nullptr;
}

// A list: its count, then that many values, all inside the block.
bool read_list(BlockReader& block, std::vector<double>& values) {
    // Emptied first, so a count of 0 or a failure before the resize leaves an empty list rather
    // than old values.
    values.clear();
    uint32_t count = 0;
    if (!block.ReadU32(count)) return false;
    if (count == 0) return true;
    Stream& stream = *block.GetStream();
    const int64_t position = stream.Tell();
    if (position < 0) {
        stream.lastResult = RC_READ;
        return false;
    }
    // The count comes from the same bytes as the block: it must fit the bytes
    // left in the block and in the data.
    const int64_t left = std::min(block.EndPosition(), stream.Size()) - position;
    // Checked before the resize, so a damaged count cannot ask for gigabytes of memory. A count of
    // 3 needs 24 bytes and is refused when 20 are left. The count is widened first because 8 times
    // a large 32-bit count would wrap round and pass.
    if (static_cast<int64_t>(count) * 8 > left) {
        stream.lastResult = RC_SIZE_MISMATCH;
        return false;
    }
    values.resize(count);
    return block.ReadArray(values.data(), count);
}

bool write_list(BlockWriter& block, const std::vector<double>& values) {
    const auto n = static_cast<uint32_t>(values.size());
    // The count goes first, since read_list needs it to size the list. An empty list is stored as
    // a count of 0.
    return block.WriteU32(n) && block.WriteArray(values.data(), n);
}

} // namespace

// ---- CellReading --------------------------------------------------------------

bool CellReading::operator==(const CellReading& o) const {
    return status == o.status && time == o.time && same(valueA, o.valueA) && same(valueB, o.valueB) &&
           same(valueC, o.valueC) && same(valueD, o.valueD) && count == o.count;
}

bool CellReading::Read(Stream& stream) {
    *this = CellReading();
    BlockReader b;
    return b.Open(stream) && b.ReadU8(status) && b.ReadI64(time) && b.ReadF64(valueA) && b.ReadF64(valueB) &&
           b.ReadF64(valueC) && b.ReadF64(valueD) && b.ReadI32(count) && b.Close();
}

bool CellReading::Write(Stream& stream) const {
    BlockWriter b;
    return b.Open(stream, kSerializedSize) && b.WriteU8(status) && b.WriteI64(time) && b.WriteF64(valueA) &&
           b.WriteF64(valueB) && b.WriteF64(valueC) && b.WriteF64(valueD) && b.WriteI32(count) && b.Close();
}

// ---- CellOptions --------------------------------------------------------------

bool CellOptions::operator==(const CellOptions& o) const {
    return allReadings == o.allReadings && checkChanges == o.checkChanges && saveInterval == o.saveInterval &&
           equal_vectors(absLimits, o.absLimits) && equal_vectors(relLimits, o.relLimits) &&
           equal_vectors(minLimits, o.minLimits) && saveFirstAfterCondition == o.saveFirstAfterCondition &&
           minInterval == o.minInterval && valueDetection == o.valueDetection && optD == o.optD &&
           logLevel == o.logLevel && summaryInterval == o.summaryInterval && optE == o.optE;
}

uint32_t CellOptions::GetSerializedSize() const {
    // Adds 8 bytes per limit: lists of 2, 1 and 0 entries add 24. The three counts written by
    // write_list belong to kFixedSize, as they are present even for empty lists.
    return kFixedSize + 8 * static_cast<uint32_t>(absLimits.size() + relLimits.size() + minLimits.size());
}

bool CellOptions::Read(Stream& stream) {
    *this = CellOptions();
    BlockReader b;
    // The three lists have variable length, so the fields after them have no fixed offset and must
    // be read in exactly the order of Write.
    return b.Open(stream) && b.ReadBool(allReadings) && b.ReadBool(checkChanges) && b.ReadU32(saveInterval) &&
           read_list(b, absLimits) && read_list(b, relLimits) && read_list(b, minLimits) &&
           b.ReadBool(saveFirstAfterCondition) && b.ReadU32(minInterval) && b.ReadI32(valueDetection) &&
           b.ReadBool(optD) && b.ReadU32(logLevel) && b.ReadU32(summaryInterval) && b.ReadBool(optE) && b.Close();
}

bool CellOptions::Write(Stream& stream) const {
    BlockWriter b;
    return b.Open(stream, GetSerializedSize()) && b.WriteBool(allReadings) && b.WriteBool(checkChanges) &&
           b.WriteU32(saveInterval) && write_list(b, absLimits) && write_list(b, relLimits) &&
           write_list(b, minLimits) && b.WriteBool(saveFirstAfterCondition) && b.WriteU32(minInterval) &&
           b.WriteI32(valueDetection) && b.WriteBool(optD) && b.WriteU32(logLevel) && b.WriteU32(summaryInterval) &&
           b.WriteBool(optE) && b.Close();
}

// ---- DataCell: lifetime -------------------------------------------------------

DataCell::DataCell(const DataCell& o)
    : valid(o.valid),
      status(o.status),
      typeParam(o.typeParam),
      graph(o.graph),
      auxWord1(o.auxWord1),
      conditionCellId(o.conditionCellId),
      reading(o.reading),
      hasDelayAfterMin(o.hasDelayAfterMin),
      delayAfterMin(o.delayAfterMin),
      controlButtons(o.controlButtons),
      hasOptions(o.hasOptions),
      options(o.options),
      lastReading(copy_of(o.lastReading)),
      prevReading(copy_of(o.prevReading)),
      speedSource(o.speedSource ? o.speedSource->Clone() : nullptr),
      thresholdValue(o.thresholdValue),
      thresholdCellId(o.thresholdCellId),
      regulated(o.regulated),
      word2(o.word2),
      word3(o.word3),
      word4(o.word4),
      speedCoef(o.speedCoef),
      minSpeed(o.minSpeed),
      maxSpeed(o.maxSpeed),
      readingsPerStart(o.readingsPerStart),
      speedCheck(copy_of(o.speedCheck)) {}

DataCell& DataCell::operator=(DataCell other) noexcept {
    // The argument is already a finished copy, so a copy that throws leaves this cell untouched,
    // and assigning a cell to itself works. The old contents are destroyed with the argument.
    swap(other);
    return *this;
}

void DataCell::swap(DataCell& o) noexcept {
    using std::swap;
    // A new member has to be added here and in the copy constructor, or assignment would silently
    // lose it. The owned objects change hands by pointer, without allocation.
    swap(valid, o.valid);
    swap(status, o.status);
    swap(typeParam, o.typeParam);
    swap(graph, o.graph);
    swap(auxWord1, o.auxWord1);
    swap(conditionCellId, o.conditionCellId);
    swap(reading, o.reading);
    swap(hasDelayAfterMin, o.hasDelayAfterMin);
    swap(delayAfterMin, o.delayAfterMin);
    swap(controlButtons, o.controlButtons);
    swap(hasOptions, o.hasOptions);
    swap(options, o.options);
    swap(lastReading, o.lastReading);
    swap(prevReading, o.prevReading);
    swap(speedSource, o.speedSource);
    swap(thresholdValue, o.thresholdValue);
    swap(thresholdCellId, o.thresholdCellId);
    swap(regulated, o.regulated);
    swap(word2, o.word2);
    swap(word3, o.word3);
    swap(word4, o.word4);
    swap(speedCoef, o.speedCoef);
    swap(minSpeed, o.minSpeed);
    swap(maxSpeed, o.maxSpeed);
    swap(readingsPerStart, o.readingsPerStart);
    swap(speedCheck, o.speedCheck);
}

const DataCell& DataCell::Default() {
    // Built on first use and shared by all callers; Read copies it to start from known values.
    static const DataCell cell;
    return cell;
}

// ---- DataCell: stored form ----------------------------------------------------

uint32_t DataCell::GetSerializedSize() const {
    // Starts from the largest form, with a delay value and both readings in full, and then
    // subtracts what this cell lacks.
    uint32_t length = kFixedSize + typeParam.GetSerializedSize() + graph.GetSerializedSize() +
                      SpeedSourceParam::BlockSize(speedSource.get());
    // The flag byte is stored in both cases; the options block follows it when the flag is set.
    length += hasOptions ? 1 + options.GetSerializedSize() : 1;
    if (!hasDelayAfterMin) length -= kDelayBlockSet - kDelayBlockUnset;
    // An absent reading still takes the 4 bytes of an empty block, so just the rest is subtracted.
    if (!lastReading) length -= CellReading::kSerializedSize - 4;
    if (!prevReading) length -= CellReading::kSerializedSize - 4;
    return length;
}

bool DataCell::Read(Stream& stream) {
    *this = Default();
    // A false return leaves the cell with whatever was read up to the failure, including reading
    // objects that have not been checked yet.
    BlockReader b;
    if (!b.Open(stream) || !b.ReadBool(valid) || !b.ReadU8(status) || !b.ReadNested(typeParam) ||
        !b.ReadNested(graph) || !b.ReadU32(auxWord1) || !b.ReadU32(conditionCellId) || !b.ReadNested(reading))
        return false;
    // The delay block is opened on the stream itself, not through the outer reader. Without this
    // test, a block that ends here would have the bytes behind it taken for a delay block; it
    // keeps the default delay instead.
    if (b.HasMore()) {
        hasDelayAfterMin = false;
        BlockReader delay;
        if (!delay.Open(stream) || !delay.ReadBool(hasDelayAfterMin)) return false;
        if (hasDelayAfterMin && !delay.ReadU32(delayAfterMin)) return false;
        if (!delay.Close()) return false;
    }
    if (!b.ReadU32(controlButtons)) return false;
    // Cleared first, so that a block without this field means no options, whatever the default
    // cell says.
    hasOptions = false;
    if (!b.ReadBool(hasOptions)) return false;
    if (hasOptions && !b.ReadNested(options)) return false;
    // Both slots get an object to read into, even if the stored reading is absent;
    // DropIncompleteReadings below turns unfilled ones back into null. CellReading::Read resets
    // its object first, so the 0 put into status lasts only if no nested block is read.
    for (std::unique_ptr<CellReading>* p : {&lastReading, &prevReading}) {
        *p = std::make_unique<CellReading>();
        (*p)->status = 0;  // zero-filled while the block has ended
        if (!b.ReadNested(**p)) return false;
    }
    // Has to follow the loop: from here on, null again stands for an absent reading, as the
    // comparison and GetSerializedSize expect.
    DropIncompleteReadings();
    if (!SpeedSourceParam::ReadBlock(b, speedSource)) return false;
    return b.ReadF64(thresholdValue) && b.ReadU32(thresholdCellId) && b.ReadBool(regulated) && b.ReadU32(word2) &&
           b.ReadU32(word3) && b.ReadU32(word4) && b.ReadF64(speedCoef) && b.ReadF64(minSpeed) &&
           b.ReadF64(maxSpeed) && b.ReadU32(readingsPerStart) && b.Close();
}

bool DataCell::Write(Stream& stream) const {
    BlockWriter b;
    // Write is const, so the parameters are written from a copy; whatever writing changes in them
    // does not reach this cell.
    DataCellTypeParam params = typeParam;
    if (!b.Open(stream, GetSerializedSize()) || !b.WriteBool(valid) || !b.WriteU8(status) || !params.Write(stream) ||
        !graph.Write(stream) || !b.WriteU32(auxWord1) || !b.WriteU32(conditionCellId) || !reading.Write(stream))
        return false;
    BlockWriter delay;
    // The chosen length must match both the fields written below and the amount GetSerializedSize
    // subtracts.
    if (!delay.Open(stream, hasDelayAfterMin ? kDelayBlockSet : kDelayBlockUnset) || !delay.WriteBool(hasDelayAfterMin))
        return false;
    if (hasDelayAfterMin && !delay.WriteU32(delayAfterMin)) return false;
    if (!delay.Close() || !b.WriteU32(controlButtons) || !b.WriteBool(hasOptions)) return false;
    if (hasOptions && !options.Write(stream)) return false;
    for (const CellReading* r : {lastReading.get(), prevReading.get()}) {
        // An empty block holds the place of an absent reading, so that a lone previous reading is
        // not read back as the last one.
        if (r ? !r->Write(stream) : !b.WriteEmptyBlock()) return false;
    }
    return SpeedSourceParam::WriteBlock(b, speedSource.get()) && b.WriteF64(thresholdValue) &&
           b.WriteU32(thresholdCellId) && b.WriteBool(regulated) && b.WriteU32(word2) && b.WriteU32(word3) &&
           b.WriteU32(word4) && b.WriteF64(speedCoef) && b.WriteF64(minSpeed) && b.WriteF64(maxSpeed) &&
           b.WriteU32(readingsPerStart) && b.Close();
}

// ---- DataCell: comparison -----------------------------------------------------

bool DataCell::operator==(const DataCell& o) const {
    // delayAfterMin counts even when hasDelayAfterMin is false on both sides, so a leftover delay
    // value makes two cells unequal.
    if (valid != o.valid || status != o.status || !typeParam.IsEqual(o.typeParam) || graph != o.graph ||
        auxWord1 != o.auxWord1 || conditionCellId != o.conditionCellId || reading != o.reading ||
        hasDelayAfterMin != o.hasDelayAfterMin || delayAfterMin != o.delayAfterMin ||
        controlButtons != o.controlButtons || hasOptions != o.hasOptions)
        return false;
    // Unlike the delay, options that are switched off are ignored: two cells without options are
    // equal whatever their options members hold.
    if (hasOptions && options != o.options) return false;
    return same_pointee(lastReading, o.lastReading) && same_pointee(prevReading, o.prevReading) &&
           SpeedSourceParam::Same(speedSource.get(), o.speedSource.get()) && same(thresholdValue, o.thresholdValue) &&
           thresholdCellId == o.thresholdCellId && regulated == o.regulated && word2 == o.word2 &&
           word3 == o.word3 && word4 == o.word4 && same(speedCoef, o.speedCoef) && same(minSpeed, o.minSpeed) &&
           same(maxSpeed, o.maxSpeed) && readingsPerStart == o.readingsPerStart &&
           same_pointee(speedCheck, o.speedCheck);
}

// no program calls this: the engine gives each measurement a buffer of its own; no buffer is shared by an equal cell
bool DataCell::SameMeasurement(const DataCell& o) const {
    // Compares what determines the measurement. Results, status, graph, delay, options and the
    // regulated flag are left out, and the type parameters need to be compatible, not equal. Two
    // cells that differ just in their last readings therefore match.
    return typeParam.IsCompatible(o.typeParam) && conditionCellId == o.conditionCellId &&
           controlButtons == o.controlButtons && SpeedSourceParam::Same(speedSource.get(), o.speedSource.get()) &&
           same(thresholdValue, o.thresholdValue) && thresholdCellId == o.thresholdCellId && word3 == o.word3 &&
           same(speedCoef, o.speedCoef) && same(minSpeed, o.minSpeed) && same(maxSpeed, o.maxSpeed) &&
           readingsPerStart == o.readingsPerStart && same_pointee(speedCheck, o.speedCheck);
}

// ---- DataCell: readings -------------------------------------------------------

void DataCell::ClearResults() {
    status = 0;
    // The cell's own reading is a plain member and is marked rather than removed. The two below
    // are freed, so references obtained from GetCurrentReading must not be used after this call.
    reading.MarkUpdated();
    lastReading.reset();
    prevReading.reset();
}

namespace {

void keep_if_usable(std::unique_ptr<CellReading>& slot, const CellReading& r) {
    // An unusable reading empties the slot instead of leaving the older one, which would pass for
    // current. Of the four values just valueB has to be valid; the others may be missing.
    if (!r.IsComplete() || !is_valid_value(r.valueB)) {
        slot.reset();
        return;
    }
    // An existing object is overwritten in place, so a reference to it now shows the new reading.
    if (!slot) slot = std::make_unique<CellReading>();
    *slot = r;
}

} // namespace

// Does not move the old last reading to prevReading; a caller that wants to keep it must call
// SetPrevReading first.
void DataCell::SetLastReading(const CellReading& r) { keep_if_usable(lastReading, r); }
void DataCell::SetPrevReading(const CellReading& r) { keep_if_usable(prevReading, r); }

void DataCell::DropIncompleteReadings() {
    // Looks at completeness alone: a complete reading without a valid valueB survives loading,
    // though SetLastReading would have refused it.
    if (lastReading && !lastReading->IsComplete()) lastReading.reset();
    if (prevReading && !prevReading->IsComplete()) prevReading.reset();
}

const CellReading& DataCell::GetCurrentReading() const {
    // Returned when neither reading can be used, so callers get a valid reference in every case
    // and have to examine the reading itself.
    static const CellReading none;
    if (lastReading && lastReading->IsComplete()) return *lastReading;
    // The previous reading is returned without a completeness test, relying on SetPrevReading and
    // DropIncompleteReadings to have removed incomplete ones.
    if (prevReading) return *prevReading;
    return none;
}

} // namespace k2200
