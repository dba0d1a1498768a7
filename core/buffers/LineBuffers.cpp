#include "core/buffers/LineBuffers.h"

#include <algorithm>

#include "core/buffers/DataBufferOld.h"
#include "core/buffers/ReadingMath.h"
#include "core/numeric/SamplingTables.h"
#include "core/records/Reference.h"
#include "core/units/DbReference.h"
#include "platform/ByteOrder.h"

namespace k2200 {

namespace {
constexpr size_t kSpecStateBytes = 64;
constexpr uint32_t kOctaveSummary = 3;
} // namespace

// ---- Spec -----------------------------------------------------------------------------

DataBufferSpec::DataBufferSpec() : stateBlock(kSpecStateBytes, 0) {
    valueKind = 2;
    columnKinds = {6, 9, 20, 21};
    secondWindow.width = 0;
    secondWindow.reserved = -1;
}

void DataBufferSpec::RebuildArrays() {
    valueArrays = {spectrum.Get(), spectrum2.Get()};
    if (!spectrum3.empty()) valueArrays.push_back(spectrum3.data());
    if (!spectrum4.empty()) valueArrays.push_back(spectrum4.data());
}

void DataBufferSpec::Allocate(uint32_t count) {
    const int32_t* lines = CellParams().GetLines();
    blockLength = lines && *lines > 0 ? fs_for_fmax_wide(*lines) : 0;
    lineCount = count;
    if (allocated < count) {
        spectrum.Grow(count);
        spectrum2.Grow(count);
        allocated = count;
        RebuildArrays();
    }
    if (CellParams().IsOrderSpectrum()) {
        values = nullptr;
        valueCount = 0;
    } else {
        values = spectrum.Get();
        valueCount = static_cast<int32_t>(count);
    }
    if (block.size() < blockLength) block.assign(blockLength, 0.0);
}

uint32_t DataBufferSpec::GetRecordBytes(uint32_t count) const {
    uint64_t bytes = 16ull * count;
    if (spectrum3.size() == count) bytes += 8ull * count;
    if (spectrum4.size() == count) bytes += 8ull * count;
    return saturate_bytes(bytes);
}

uint32_t DataBufferSpec::GetMinRecordBytes(uint32_t count) const { return saturate_bytes(8ull * count); }

void DataBufferSpec::ToOldArray(DataBufferOld& a) const { doubles_to_old_array(a, spectrum.Get(), ValueCount(), allocated); }

void DataBufferSpec::FromOldArray(const DataBufferOld& a) {
    if (!old_array_holds_doubles(a)) return;
    PointAtLive();
    header.valueCount = a.GetCount();
    Allocate(a.GetCount());
    doubles_from_old_array(a, spectrum.Get());
}

void DataBufferSpec::UpdateStatistics() { std::fill(block.begin(), block.begin() + blockLength, 0.0); }

void DataBufferSpec::ClearData() {
    spectrum3.clear();
    spectrum4.clear();
    std::fill(stateBlock.begin(), stateBlock.end(), 0);
    RebuildArrays();
}

uint32_t DataBufferSpec::WriteData(Stream& out) {
    const uint32_t n = ValueCount();
    const uint32_t bytes = GetRecordBytes(n);
    if (n > allocated || bytes == UINT32_MAX) {
        out.lastResult = RC_SIZE_MISMATCH;
        return 0;
    }
    if (!write_doubles(out, spectrum.Get(), n) || !write_doubles(out, spectrum2.Get(), n)) return 0;
    if (spectrum3.size() == n && !write_doubles(out, spectrum3.data(), n)) return 0;
    if (spectrum4.size() == n && !write_doubles(out, spectrum4.data(), n)) return 0;
    return bytes;
}

bool DataBufferSpec::FailRead() {
    spectrum3.clear();
    spectrum4.clear();
    RebuildArrays();
    ShowNoData(allocated);
    return false;
}

bool DataBufferSpec::ReadRecord(uint32_t index) {
    const RecordIndexEntry* e = EntryAt(index);
    if (!e || e->header.valueCount > allocated || !File().Seek(e->dataPosition)) return FailRead();
    const uint32_t n = e->header.valueCount;
    const uint64_t L = e->header.dataSize;
    if (!read_doubles(File(), spectrum.Get(), n)) return FailRead();
    spectrum3.clear();
    spectrum4.clear();
    if (L < 16ull * n) {
        std::fill(spectrum2.Get(), spectrum2.Get() + n, 0.0);
    } else {
        if (!read_doubles(File(), spectrum2.Get(), n)) return FailRead();
        if (L >= 24ull * n) {
            spectrum3.resize(n);
            if (!read_doubles(File(), spectrum3.data(), n)) return FailRead();
            if (L >= 32ull * n) {
                spectrum4.resize(n);
                if (!read_doubles(File(), spectrum4.data(), n)) return FailRead();
            }
        }
    }
    RebuildArrays();
    return true;
}

void DataBufferSpec::CopyIndexWindow(const DataBuffer* other) {
    DataBuffer::CopyIndexWindow(other);
    const auto* spec = dynamic_cast<const DataBufferSpec*>(other);
    if (spec && spec->CellParams().type == CellParams().type) secondWindow = spec->secondWindow;
}

bool DataBufferSpec::ReadReference(Stream& s, bool fromProject) {
    auto ref = std::make_unique<ReferenceSpectrum>();
    // The project keeps reference lines as floats, a reference file as doubles.
    const bool ok = fromProject ? ref->ReadFloats(s, &CellParams()) : ref->Read(s, &CellParams());
    if (!ok) {
        reference.reset();
        return false;
    }
    reference = std::move(ref);
    return true;
}

// ---- Octave ------------------------------------------------------------------------------

DataBufferOctave::DataBufferOctave() {
    valueKind = 4;
    columnKinds = {6};
    firstIndex = kOctaveSummary;
}

void DataBufferOctave::Allocate(uint32_t count) {
    if (count <= allocated && octaveBlock.Get()) return;
    octaveBlock.Grow(size_t(count) + kOctaveSummary);
    allocated = count;
    valueArrays = {octaveBlock.Get()};
}

uint32_t DataBufferOctave::GetRecordBytes(uint32_t count) const { return saturate_bytes(8ull * count + 24); }

void DataBufferOctave::ToOldArray(DataBufferOld& a) const {
    const uint32_t n = ValueCount();
    a.Resize(n);
    uint8_t* out = a.GetData();
    const uint64_t total = uint64_t(n) + kOctaveSummary;
    if (!out || a.GetByteSize() < 8 * total) return;
    const uint64_t m = octaveBlock.Get() ? std::min<uint64_t>(total, uint64_t(allocated) + kOctaveSummary) : 0;
    for (uint64_t i = 0; i < total; ++i) plat::store_le(out + 8 * i, i < m ? octaveBlock.Get()[i] : 0.0);
}

void DataBufferOctave::FromOldArray(const DataBufferOld& a) {
    const uint32_t n = a.GetCount();
    const uint8_t* in = a.GetData();
    const uint64_t total = uint64_t(n) + kOctaveSummary;
    if (a.GetByteSize() < 8 * total || !in) return;
    PointAtLive();
    header.valueCount = n;
    Allocate(n);
    for (uint64_t i = 0; i < total; ++i) octaveBlock.Get()[i] = plat::load_le<double>(in + 8 * i);
}

uint32_t DataBufferOctave::WriteData(Stream& out) {
    const uint32_t n = ValueCount();
    const uint64_t bytes = 8ull * n + 24;
    if (n > allocated || !octaveBlock.Get() || bytes > UINT32_MAX) {
        out.lastResult = RC_SIZE_MISMATCH;
        return 0;
    }
    return write_doubles(out, octaveBlock.Get(), n + kOctaveSummary) ? static_cast<uint32_t>(bytes) : 0;
}

bool DataBufferOctave::ReadRecord(uint32_t index) {
    const RecordIndexEntry* e = EntryAt(index);
    const uint32_t n = e ? e->header.valueCount : 0;
    if (!e || n > allocated || !octaveBlock.Get() || !File().Seek(e->dataPosition) ||
        !read_doubles(File(), octaveBlock.Get(), n + kOctaveSummary)) {
        ShowNoData(allocated);
        return false;
    }
    if (e->header.recordWord127 == 0) {
        // Levels stored in decibels.
        const Unit& unit = e->params ? e->params->GetUnitOrNone() : CellParams().GetUnitOrNone();
        const double r = db_reference(unit);
        double* v = octaveBlock.Get();
        for (uint32_t i = 0; i < n + kOctaveSummary; ++i) v[i] = db_to_linear(v[i], r);
    }
    return true;
}

void DataBufferOctave::CopyIndexWindow(const DataBuffer* other) {
    DataBuffer::CopyIndexWindow(other);
    const auto* octave = dynamic_cast<const DataBufferOctave*>(other);
    if (octave && octave->CellParams().type == CellParams().type) {
        viewValue = octave->viewValue;
        viewWord = octave->viewWord;
    }
}

bool DataBufferOctave::LoadReference(const std::string& folder) {
    (void)folder;
    return true;
}

} // namespace k2200
