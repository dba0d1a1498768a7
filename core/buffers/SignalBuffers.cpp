/*
 * Holds sampled signals in arrays that only grow, and moves them between memory, the record file
 * and the legacy array format. Allocate must have made room before a record is read, because
 * ReadRecord refuses a count above the allocated size and does not grow anything. Files store
 * whole runs of doubles followed by any status bytes, while the legacy arrays of the flagged
 * signals interleave a status byte with each value. Neither reading nor importing refreshes the
 * minimum and maximum; that takes a separate UpdateStatistics call.
 */
#include "core/buffers/SignalBuffers.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "core/buffers/DataBufferOld.h"
#include "core/buffers/ReadingMath.h"
#include "platform/ByteOrder.h"

namespace k2200 {

namespace {

// The data part's byte count when it fits one record; 0 otherwise.
uint32_t record_size(uint64_t bytes) { return bytes > UINT32_MAX ? 0 : static_cast<uint32_t>(bytes); }

// Two separate tests, not an else-if: from the inverted start DBL_MAX, -DBL_MAX the first value
// has to set both ends. A NaN fails both comparisons and changes nothing.
void widen(double v, double& lo, double& hi) {
    if (v < lo) lo = v;
    if (v > hi) hi = v;
}

} // namespace

// ---- Time ---------------------------------------------------------------------------

DataBufferTime::DataBufferTime() {
    valueKind = 1;
    columnKinds = {3};
}

// Growing replaces the arrays and drops their contents, so samples must be filled in afterwards.
// The pointer lists are rebuilt in the same step, as their old entries would point to freed
// memory.
void DataBufferTime::Allocate(uint32_t count) {
    if (count <= allocated) return;
    sampleValues.Grow(count);
    sampleFlags.Grow(count);
    allocated = count;
    valueArrays = {sampleValues.Get()};
    flagArrays = {sampleFlags.Get()};
}

// Nine bytes per sample, an 8-byte double and a status byte: 1000 samples take 9000. The 64-bit
// factor keeps the product from wrapping before it is limited.
uint32_t DataBufferTime::GetRecordBytes(uint32_t count) const { return saturate_bytes(9ull * count); }

// The legacy layout puts the status byte in front of its value, sample by sample: sample 2 has its
// status at byte 18 and its double at 19. Samples counted by the header but beyond the allocated
// size are written as zeros.
void DataBufferTime::ToOldArray(DataBufferOld& a) const {
    const uint32_t n = ValueCount();
    a.Resize(n);
    uint8_t* out = a.GetData();
    // The size is checked after Resize, since the loop below writes all 9 * n bytes without
    // further tests.
    if (!out || a.GetByteSize() < 9ull * n) return;
    const uint32_t m = std::min(n, allocated);
    for (uint32_t i = 0; i < n; ++i) {
        out[9 * size_t(i)] = i < m ? sampleFlags.Get()[i] : 0;
        plat::store_le(out + 9 * size_t(i) + 1, i < m ? sampleValues.Get()[i] : 0.0);
    }
}

void DataBufferTime::FromOldArray(const DataBufferOld& a) {
    const uint32_t n = a.GetCount();
    const uint8_t* in = a.GetData();
    // An array shorter than its own count is not taken.
    if (a.GetByteSize() < 9ull * n || (n > 0 && !in)) return;
    // Nothing has been changed up to here, so a refused array leaves the header and the samples as
    // they were.
    PointAtLive();
    header.valueCount = n;
    Allocate(n);
    for (uint32_t i = 0; i < n; ++i) {
        sampleFlags.Get()[i] = in[9 * size_t(i)];
        sampleValues.Get()[i] = plat::load_le<double>(in + 9 * size_t(i) + 1);
    }
}

void DataBufferTime::UpdateStatistics() {
    // The header's count can exceed what the arrays hold, so only samples present in both are
    // scanned.
    const uint32_t n = std::min(ValueCount(), allocated);
    if (n == 0) {
        minimum = maximum = 0.0;
        return;
    }
    const double* v = sampleValues.Get();
    minimum = maximum = v[0];
    for (uint32_t i = 1; i < n; ++i) widen(v[i], minimum, maximum);
}

uint32_t DataBufferTime::WriteData(Stream& out) {
    const uint32_t n = ValueCount();
    const uint32_t bytes = record_size(9ull * n);
    // A count above the allocated size would read past the arrays. A byte count of 0 for a
    // non-empty record means that it exceeds 32 bits, which here starts at 477,218,589 samples. An
    // empty record passes and also returns 0.
    if (n > allocated || (n > 0 && bytes == 0)) {
        out.lastResult = RC_SIZE_MISMATCH;
        return 0;
    }
    if (!write_doubles(out, sampleValues.Get(), n) || !write_bytes(out, sampleFlags.Get(), n)) return 0;
    return bytes;
}

// Returns false so that a reader can end with "|| FailRead()" and both clear the display and
// report the failure.
bool DataBufferTime::FailRead() {
    ShowNoData(allocated);
    return false;
}

// The caller has already positioned the file and checked n against the allocated size. The samples
// go straight into the live array, so they are already overwritten if the status bytes then fail
// to read.
bool DataBufferTime::ReadTimeLayout(uint32_t n) {
    return read_doubles(File(), sampleValues.Get(), n) && read_bytes(File(), sampleFlags.Get(), n);
}

bool DataBufferTime::ReadRecord(uint32_t index) {
    const RecordIndexEntry* e = EntryAt(index);
    // The count comes from the stored entry, so it is compared with the allocated size before
    // anything is read into the arrays. The null test has to stay first.
    if (!e || e->header.valueCount > allocated || !File().Seek(e->dataPosition)) return FailRead();
    return ReadTimeLayout(e->header.valueCount) || FailRead();
}

bool DataBufferTime::LoadReference(const std::string& folder) {
    (void)folder;
    return true;
}

// ---- TolmNew -------------------------------------------------------------------------

bool DataBufferTolmNew::ReadRecord(uint32_t index) {
    const RecordIndexEntry* e = EntryAt(index);
    if (!e || e->header.valueCount > allocated || !File().Seek(e->dataPosition)) return FailRead();
    const uint32_t n = e->header.valueCount;
    // A record too short for two runs is read in the one-run layout.
    if (e->header.waveFinished == 1 || e->header.dataSize < 17ull * n)
        return ReadTimeLayout(n) || FailRead();
    // Both runs are read aside first, because which one leads depends on their first values. With
    // n = 1000 this layout needs 17000 bytes; a 9000-byte record has taken the branch above.
    tolmA.resize(n);
    tolmB.resize(n);
    if (!read_doubles(File(), tolmA.data(), n) || !read_doubles(File(), tolmB.data(), n) ||
        !read_bytes(File(), sampleFlags.Get(), n))
        return FailRead();
    if (n == 0) return true;
    // Interleaved sample by sample, starting with the run whose first value
    // is the larger.
    const bool aFirst = std::fabs(tolmA[0]) > std::fabs(tolmB[0]);
    double* s = sampleValues.Get();
    // Each position takes one run's value at the same index, and the other run's value there is
    // left out. With A = {5, 1} and B = {-2, -7}, A leads and the result is {5, -7}. Equal first
    // magnitudes let B lead.
    for (uint32_t i = 0; i < n; ++i) s[i] = (aFirst != (i % 2 == 1)) ? tolmA[i] : tolmB[i];
    return true;
}

// ---- Tolm (minimum and maximum per point) ------------------------------------------

DataBufferTolm::DataBufferTolm() { columnKinds = {3, 3}; }

uint32_t DataBufferTolm::GetRecordBytes(uint32_t count) const { return saturate_bytes(17ull * count); }

void DataBufferTolm::Allocate(uint32_t count) {
    // This test must come before the base call, which raises the allocated size and would make the
    // minima look large enough already.
    if (count <= allocated) return;
    DataBufferTime::Allocate(count);
    minValues.Grow(count);
    // Replaces the single-column list that the base call has just set; the minima come first, as
    // in the file.
    valueArrays = {minValues.Get(), sampleValues.Get()};
}

void DataBufferTolm::UpdateStatistics() {
    const uint32_t n = std::min(ValueCount(), allocated);
    // The early return also protects the dereferences below: on an empty range min_element and
    // max_element return the end pointer.
    if (n == 0) {
        minimum = maximum = 0.0;
        return;
    }
    minimum = *std::min_element(minValues.Get(), minValues.Get() + n);
    maximum = *std::max_element(sampleValues.Get(), sampleValues.Get() + n);
}

uint32_t DataBufferTolm::WriteData(Stream& out) {
    const uint32_t n = ValueCount();
    const uint32_t bytes = record_size(17ull * n);
    if (n > allocated || (n > 0 && bytes == 0)) {
        out.lastResult = RC_SIZE_MISMATCH;
        return 0;
    }
    // The order of minima, maxima and status bytes is the one ReadRecord expects, and
    // DataBufferTolmNew reads the same two runs.
    if (!write_doubles(out, minValues.Get(), n) || !write_doubles(out, sampleValues.Get(), n) ||
        !write_bytes(out, sampleFlags.Get(), n))
        return 0;
    return bytes;
}

bool DataBufferTolm::ReadRecord(uint32_t index) {
    const RecordIndexEntry* e = EntryAt(index);
    if (!e || e->header.valueCount > allocated || !File().Seek(e->dataPosition)) return FailRead();
    const uint32_t n = e->header.valueCount;
    // A record of one run (a TolmNew trace) gives equal minima and maxima.
    if (e->header.waveFinished == 1 || e->header.dataSize < 17ull * n) {
        if (!ReadTimeLayout(n)) return FailRead();
        // The one-run layout fills only the maxima, so they are copied down; otherwise the minima
        // would still belong to an earlier record.
        std::copy_n(sampleValues.Get(), n, minValues.Get());
        return true;
    }
    return (read_doubles(File(), minValues.Get(), n) && read_doubles(File(), sampleValues.Get(), n) &&
            read_bytes(File(), sampleFlags.Get(), n)) ||
           FailRead();
}

// ---- Orbit ----------------------------------------------------------------------------

DataBufferOrbit::DataBufferOrbit() {
    valueKind = 1;
    columnKinds = {4, 5, 2, 3};
}

// All five arrays grow together because one allocated size guards them all.
void DataBufferOrbit::Allocate(uint32_t count) {
    if (count <= allocated) return;
    xSamples.Grow(count);
    ySamples.Grow(count);
    orbitX.Grow(count);
    orbitY.Grow(count);
    sampleFlags.Grow(count);
    allocated = count;
    valueArrays = {xSamples.Get(), ySamples.Get()};
    secondArrays = {orbitX.Get(), orbitY.Get()};
    flagArrays = {sampleFlags.Get()};
}

// Two raw doubles and one shared status byte per sample. The converted orbit is not stored, as it
// can be recomputed from the raw axes.
uint32_t DataBufferOrbit::GetRecordBytes(uint32_t count) const { return saturate_bytes(17ull * count); }

void DataBufferOrbit::ToOldArray(DataBufferOld& a) const {
    const uint32_t n = ValueCount();
    a.Resize(n);
    uint8_t* out = a.GetData();
    if (!out || a.GetByteSize() < 18ull * n) return;
    const uint32_t m = std::min(n, allocated);
    for (uint32_t i = 0; i < n; ++i) {
        const uint8_t flag = i < m ? sampleFlags.Get()[i] : 0;
        // The legacy array holds all x samples, then all y samples, 9 bytes each, with the shared
        // status byte repeated in both. For n = 100, sample 2 has x at byte 18 and y at byte 918.
        uint8_t* px = out + 9 * size_t(i);
        uint8_t* py = out + 9 * (size_t(n) + i);
        px[0] = flag;
        py[0] = flag;
        plat::store_le(px + 1, i < m ? xSamples.Get()[i] : 0.0);
        plat::store_le(py + 1, i < m ? ySamples.Get()[i] : 0.0);
    }
}

void DataBufferOrbit::FromOldArray(const DataBufferOld& a) {
    const uint32_t n = a.GetCount();
    const uint8_t* in = a.GetData();
    if (a.GetByteSize() < 18ull * n || (n > 0 && !in)) return;
    PointAtLive();
    header.valueCount = n;
    Allocate(n);
    for (uint32_t i = 0; i < n; ++i) {
        const uint8_t* px = in + 9 * size_t(i);
        const uint8_t* py = in + 9 * (size_t(n) + i);
        // Only the status byte of the x half is taken; the copy in the y half is ignored.
        sampleFlags.Get()[i] = px[0];
        xSamples.Get()[i] = plat::load_le<double>(px + 1);
        ySamples.Get()[i] = plat::load_le<double>(py + 1);
    }
}

// Besides the range, this computes the converted orbit from the raw axes and the angles of sensors
// 0 and 1. It therefore has to run after new samples arrive and before OrbitX or OrbitY is used.
// The range spans raw and converted values alike, so one scale fits both.
void DataBufferOrbit::UpdateStatistics() {
    const uint32_t n = std::min(ValueCount(), allocated);
    const ProbeGeometry g(GetSensor(0).GetAngle(), GetSensor(1).GetAngle());
    minimum = DBL_MAX;
    maximum = -DBL_MAX;
    for (uint32_t i = 0; i < n; ++i) {
        const double x = xSamples.Get()[i];
        const double y = ySamples.Get()[i];
        g.Convert(x, y, orbitX.Get()[i], orbitY.Get()[i]);
        widen(x, minimum, maximum);
        widen(y, minimum, maximum);
        widen(orbitX.Get()[i], minimum, maximum);
        widen(orbitY.Get()[i], minimum, maximum);
    }
}

uint32_t DataBufferOrbit::WriteData(Stream& out) {
    const uint32_t n = ValueCount();
    const uint32_t bytes = record_size(17ull * n);
    if (n > allocated || (n > 0 && bytes == 0)) {
        out.lastResult = RC_SIZE_MISMATCH;
        return 0;
    }
    if (!write_doubles(out, xSamples.Get(), n) || !write_doubles(out, ySamples.Get(), n) ||
        !write_bytes(out, sampleFlags.Get(), n))
        return 0;
    return bytes;
}

// Fills only the raw axes and status bytes; the converted orbit keeps its previous values until
// UpdateStatistics runs.
bool DataBufferOrbit::ReadRecord(uint32_t index) {
    const RecordIndexEntry* e = EntryAt(index);
    // A missing entry gives n = 0, which would pass the size test, so the condition below tests
    // the entry itself first.
    const uint32_t n = e ? e->header.valueCount : 0;
    if (e && n <= allocated && File().Seek(e->dataPosition) && read_doubles(File(), xSamples.Get(), n) &&
        read_doubles(File(), ySamples.Get(), n) && read_bytes(File(), sampleFlags.Get(), n))
        return true;
    ShowNoData(allocated);
    return false;
}

bool DataBufferOrbit::LoadReference(const std::string& folder) {
    (void)folder;
    return true;
}

// ---- Ceps -------------------------------------------------------------------------------

DataBufferCeps::DataBufferCeps() {
    valueKind = 5;
    columnKinds = {17};
}

// There are no status bytes here, so the single value array is all that must be republished after
// growing.
void DataBufferCeps::Allocate(uint32_t count) {
    if (count <= allocated) return;
    cepstrum.Grow(count);
    allocated = count;
    valueArrays = {cepstrum.Get()};
}

uint32_t DataBufferCeps::GetRecordBytes(uint32_t count) const { return saturate_bytes(8ull * count); }

void DataBufferCeps::ToOldArray(DataBufferOld& a) const { doubles_to_old_array(a, cepstrum.Get(), ValueCount(), allocated); }

void DataBufferCeps::FromOldArray(const DataBufferOld& a) {
    // Tested before the header is touched, so an unsuitable array leaves the current cepstrum in
    // place.
    if (!old_array_holds_doubles(a)) return;
    PointAtLive();
    header.valueCount = a.GetCount();
    // Must precede the copy, which writes into the array that this call may have replaced.
    Allocate(a.GetCount());
    doubles_from_old_array(a, cepstrum.Get());
}

void DataBufferCeps::UpdateStatistics() {
    const uint32_t n = std::min(ValueCount(), allocated);
    if (n == 0) {
        minimum = maximum = 0.0;
        return;
    }
    const double* v = cepstrum.Get();
    minimum = maximum = v[0];
    for (uint32_t i = 1; i < n; ++i) widen(v[i], minimum, maximum);
}

uint32_t DataBufferCeps::WriteData(Stream& out) {
    const uint32_t n = ValueCount();
    // At 8 bytes per value the largest count that fits is 536,870,911; one more reaches 2^32 bytes
    // and is refused as a size mismatch.
    const uint32_t bytes = record_size(8ull * n);
    if (n > allocated || (n > 0 && bytes == 0)) {
        out.lastResult = RC_SIZE_MISMATCH;
        return 0;
    }
    return write_doubles(out, cepstrum.Get(), n) ? bytes : 0;
}

bool DataBufferCeps::ReadRecord(uint32_t index) {
    const RecordIndexEntry* e = EntryAt(index);
    const uint32_t n = e ? e->header.valueCount : 0;
    // The conditions run left to right: entry, room, position, data. If one fails the later ones
    // are skipped and the buffer shows no data.
    if (e && n <= allocated && File().Seek(e->dataPosition) && read_doubles(File(), cepstrum.Get(), n)) return true;
    ShowNoData(allocated);
    return false;
}

bool DataBufferCeps::LoadReference(const std::string& folder) {
    (void)folder;
    return true;
}

} // namespace k2200
