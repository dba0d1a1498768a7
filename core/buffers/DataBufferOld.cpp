/*
 * Fills flat records from a stream, gives bounds-checked access to their fields, manages the block
 * of the variable kinds and picks the class for a data type. ReadRecord compares the bytes left
 * with the bytes needed, then calls Resize and ReadFrom, which fills the block that GetData and
 * GetByteSize describe. In the variable kinds the count sets the byte size, while the capacity
 * tells how many values the block has room for.
 */
#include "core/buffers/DataBufferOld.h"

#include <cfloat>
#include <limits>
#include <new>

#include "core/streams/Stream.h"
#include "platform/ByteOrder.h"

namespace k2200 {

bool DataBufferOld::ReadFrom(Stream& stream) {
    const uint32_t size = GetByteSize();
    // A variable kind with an empty block returns null from GetData, so size zero has to succeed
    // before the pointer is tested.
    if (size == 0) return true;
    uint8_t* data = GetData();
    if (!data) {
        stream.lastResult = RC_READ;
        return false;
    }
    return stream.Read(data, size);
}

bool DataBufferOld::ReadRecord(Stream& stream, uint32_t n) {
    const uint64_t needed = ByteSizeFor(n);
    const int64_t position = stream.Tell();
    const int64_t size = stream.Size();
    if (position < 0 || size < 0) {
        stream.lastResult = RC_READ;
        return false;
    }
    // Testing the position first keeps the subtraction from going negative and turning into a huge
    // unsigned number. Ten octave bands need 8 * 10 + 24 = 104 bytes, so a 200-byte stream at
    // position 100 fails.
    if (position > size || needed > uint64_t(size - position)) {
        stream.lastResult = RC_SIZE_MISMATCH;
        return false;
    }
    Resize(n);
    return ReadFrom(stream);
}

double DataBufferOld::GetF64(uint32_t offset) const {
    // The sum is taken in 64 bits: in 32 bits, offset 0xFFFFFFFC plus 8 would wrap to 4 and pass.
    if (uint64_t{offset} + 8 > GetByteSize()) return 0.0;
    return plat::load_le<double>(GetData() + offset);
}

void DataBufferOld::SetF64(uint32_t offset, double value) {
    if (uint64_t{offset} + 8 > GetByteSize()) return;
    plat::store_le(GetData() + offset, value);
}

uint8_t DataBufferOld::GetU8(uint32_t offset) const {
    if (offset >= GetByteSize()) return 0;
    return GetData()[offset];
}

void DataBufferOld::SetU8(uint32_t offset, uint8_t value) {
    if (offset >= GetByteSize()) return;
    GetData()[offset] = value;
}

DataBufferOldKorim::DataBufferOldKorim() { plat::store_le(data_.data() + 70, DBL_MAX); }

DataBufferOldVariable::DataBufferOldVariable(uint32_t elementSize, uint32_t extra)
    : DataBufferOld(0, 0), elementSize_(elementSize), extra_(extra), block_(extra) {}

void DataBufferOldVariable::Resize(uint32_t n) {
    // The block only grows here. With 9-byte values and capacity 10, Resize(4) keeps the 90 bytes
    // and reports 36, while Resize(20) drops the old values first and starts with 180 zero bytes.
    if (capacity_ < n) {
        block_.clear();
        block_.shrink_to_fit();
        const uint64_t bytes = ByteSizeFor(n);
        // GetByteSize narrows to 32 bits, and this limit keeps that lossless: at 9 bytes a value,
        // 477218588 is the largest count accepted.
        if (bytes > std::numeric_limits<uint32_t>::max()) {
            // Nothing half-made stays behind: an empty array.
            count_ = capacity_ = 0;
            // With count 0 GetByteSize still reports extra_ bytes, so the block must hold them.
            block_.resize(extra_);
            throw std::bad_alloc();
        }
        try {
            block_.resize(static_cast<size_t>(bytes));
        } catch (...) {
            count_ = capacity_ = 0;
            block_.resize(extra_);
            throw;
        }
        capacity_ = n;
    }
    count_ = n;
}

void DataBufferOldVariable::Free() {
    // The leading extra_ bytes stay, zeroed, to match the size reported for count 0.
    block_.assign(extra_, 0);
    block_.shrink_to_fit();
    count_ = capacity_ = 0;
}

std::unique_ptr<DataBufferOld> create_old_array(DataType type, DataType sourceType) {
    switch (type) {
        case DataType::Wideband:
        case DataType::Speed:
        case DataType::DemodWideband:
        case DataType::Dc:
        case DataType::Smax:
        case DataType::SoundLevel:
        case DataType::EqSoundLevel:
        case DataType::TolmOverall:
        case DataType::TolmDemodOverall:
        case DataType::VfdBearing: return std::make_unique<DataBufferOldStatic>();
        case DataType::Ultrasound: return std::make_unique<DataBufferOldStatic2>();
        case DataType::Aps:
        case DataType::ComplexSmax: return std::make_unique<DataBufferOldAps>();
        case DataType::CenterLine: return std::make_unique<DataBufferOldGaps>();
        case DataType::PhaseShift: return std::make_unique<DataBufferOldPhaseShift>();
        case DataType::BinaryInput: return std::make_unique<DataBufferOldBinary>();
        case DataType::Korim: return std::make_unique<DataBufferOldKorim>();
        case DataType::Mcsa: return std::make_unique<DataBufferOldMca>();
        case DataType::Orders: return std::make_unique<DataBufferOldOrda>();
        case DataType::FilteredOrbit: return std::make_unique<DataBufferOldFOrbit>();
        case DataType::Time:
        case DataType::Spec:
        case DataType::TolmTime:
        case DataType::DemodTime:
        case DataType::TolmDemodTime:
        case DataType::TolmSpec:
        case DataType::VfdBearingSpec: return std::make_unique<DataBufferOldTime>();
        case DataType::Orbit: return std::make_unique<DataBufferOldOrbit>();
        case DataType::DemodSpec:
        case DataType::OrderSpectrum:
        case DataType::TolmDemodSpec: return std::make_unique<DataBufferOldSpec>();
        case DataType::Cepstrum: return std::make_unique<DataBufferOldCeps>();
        case DataType::OctaveSpectrum: return std::make_unique<DataBufferOldOctave>();
        case DataType::Fresp: return std::make_unique<DataBufferOldFresp>();
        case DataType::Density:
        case DataType::VexelPoint: return std::make_unique<DataBufferOldBytes>();
        case DataType::MinMax:
            // The source type is looked up once: a min/max or density source
            // would send the lookup round again.
            if (sourceType == DataType::MinMax || sourceType == DataType::Density) return nullptr;
            // One level of recursion is the limit, because the source is no longer MinMax and the
            // second argument goes unused. MinMax over Spec gives a DataBufferOldTime.
            return create_old_array(sourceType, DataType::Undef);
        default: return nullptr;
    }
}

} // namespace k2200
