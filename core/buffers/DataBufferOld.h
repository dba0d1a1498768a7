#pragma once
// The values of one record in the older flat layout: one contiguous block of
// bytes typed by the data type, exactly the data part of a record in the old
// data files. The converter of old project folders reads them, the online
// unit's reading records hold one per cell, and every typed data buffer
// converts its current record to and from one. Numbers are little-endian and
// packed; the typed accessors read and write them at their offsets.
//
//   kind                       data types                        block             bytes
//   DataBufferOldStatic        1 6 12 15 17 20 21 50 51 53        one double        8
//   DataBufferOldStatic2       27                                 two doubles       16
//   DataBufferOldAps           10 33                              amplitude, phase  16
//   DataBufferOldGaps          16                                 two doubles       16
//   DataBufferOldPhaseShift    24                                 three doubles     24
//   DataBufferOldBinary        18                                 one byte          1
//   DataBufferOldKorim         23                                 result record     79
//   DataBufferOldMca           32                                 Mcsa record       56
//   DataBufferOldOrda          9                                  11 x {ampl, phase}  176
//   DataBufferOldFOrbit        28                                 11 x {a1, p1, a2, p2}  352
//   DataBufferOldTime          2 4 7 14 47 48 54                  n x {status, double}  9 n
//   DataBufferOldOrbit         3                                  n x {status, x}, n x {status, y}  18 n
//   DataBufferOldSpec          13 29 49                           n doubles         8 n
//   DataBufferOldCeps          22                                 n doubles         8 n
//   DataBufferOldOctave        19                                 3 summary doubles, n doubles  8 n + 24
//   DataBufferOldFresp         11                                 n x {re, im, coherence}  24 n
//   DataBufferOldBytes         34 52                              a byte vector     its length
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "core/params/ParamEnums.h"

namespace k2200 {

class Stream;

class DataBufferOld {
public:
    virtual ~DataBufferOld() = default;

    // Fixed kinds: n of 1 makes count and capacity 1, anything else does
    // nothing. The 11-order kinds: nothing. Variable kinds: count := n, and a
    // block too small is replaced by one of n values; a block beyond 32-bit
    // sizes throws std::bad_alloc and leaves the array empty. The byte vector:
    // as the fixed kinds.
    virtual void Resize(uint32_t n) = 0;
    // Variable kinds: frees the block, count and capacity 0. Others: nothing.
    virtual void Free() = 0;
    // The first data byte; null for a variable kind without a block.
    virtual uint8_t* GetData() = 0;
    const uint8_t* GetData() const { return const_cast<DataBufferOld*>(this)->GetData(); }
    // Bytes of the data part.
    virtual uint32_t GetByteSize() const = 0;

    // Reads GetByteSize bytes into the block; false when the stream cannot
    // deliver them all (its result code tells why).
    bool ReadFrom(Stream& stream);
    // The record's value count from a file: fails with code 20, before anything
    // is allocated, when the stream holds fewer bytes than n values need; then
    // Resize(n) and ReadFrom.
    bool ReadRecord(Stream& stream, uint32_t n);
    // GetByteSize after Resize(n), without resizing.
    virtual uint64_t ByteSizeFor(uint32_t n) const = 0;

    uint32_t GetCount() const { return count_; }
    uint32_t GetCapacity() const { return capacity_; }

    // Little-endian fields at byte offsets of the block; a field outside the
    // data part reads as 0 and is not written.
    double GetF64(uint32_t offset) const;
    void SetF64(uint32_t offset, double value);
    uint8_t GetU8(uint32_t offset) const;
    void SetU8(uint32_t offset, uint8_t value);

protected:
    DataBufferOld(uint32_t count, uint32_t capacity) : count_(count), capacity_(capacity) {}

    uint32_t count_ = 0;
    uint32_t capacity_ = 0;
};

// ---- fixed kinds: one value set, count and capacity 1 ----
template <uint32_t N>
class DataBufferOldFixed : public DataBufferOld {
public:
    static constexpr uint32_t kByteSize = N;
    void Resize(uint32_t n) override {
        if (n == 1) count_ = capacity_ = 1;
    }
    void Free() override {}
    uint8_t* GetData() override { return data_.data(); }
    uint32_t GetByteSize() const override { return N; }
    uint64_t ByteSizeFor(uint32_t) const override { return N; }

protected:
    DataBufferOldFixed() : DataBufferOld(1, 1) {}
    std::array<uint8_t, N> data_{};
};

class DataBufferOldStatic final : public DataBufferOldFixed<8> {
public:
    double GetValue() const { return GetF64(0); }
    void SetValue(double v) { SetF64(0, v); }
};

class DataBufferOldStatic2 final : public DataBufferOldFixed<16> {
public:
    double GetValue(uint32_t i) const { return GetF64(8 * i); }
    void SetValue(uint32_t i, double v) { SetF64(8 * i, v); }
};

class DataBufferOldAps final : public DataBufferOldFixed<16> {
public:
    double GetAmplitude() const { return GetF64(0); }
    double GetPhase() const { return GetF64(8); }
    void Set(double amplitude, double phase) {
        SetF64(0, amplitude);
        SetF64(8, phase);
    }
};

class DataBufferOldGaps final : public DataBufferOldFixed<16> {
public:
    double GetValue(uint32_t i) const { return GetF64(8 * i); }
    void SetValue(uint32_t i, double v) { SetF64(8 * i, v); }
};

class DataBufferOldPhaseShift final : public DataBufferOldFixed<24> {
public:
    double GetValue(uint32_t i) const { return GetF64(8 * i); }
    void SetValue(uint32_t i, double v) { SetF64(8 * i, v); }
};

class DataBufferOldBinary final : public DataBufferOldFixed<1> {
public:
    uint8_t GetValue() const { return GetU8(0); }
    void SetValue(uint8_t v) { SetU8(0, v); }
};

// The fault-source result: the 70-byte result record, an invalid double at
// byte 70 and a zero byte.
class DataBufferOldKorim final : public DataBufferOldFixed<79> {
public:
    DataBufferOldKorim();
};

class DataBufferOldMca final : public DataBufferOldFixed<56> {};

// ---- the 11-order kinds: count and capacity 11 ----
template <uint32_t N>
class DataBufferOldOrders : public DataBufferOld {
public:
    static constexpr uint32_t kOrders = 11;
    void Resize(uint32_t) override {}
    void Free() override {}
    uint8_t* GetData() override { return data_.data(); }
    uint32_t GetByteSize() const override { return N; }
    uint64_t ByteSizeFor(uint32_t) const override { return N; }

protected:
    DataBufferOldOrders() : DataBufferOld(kOrders, kOrders) {}
    std::array<uint8_t, N> data_{};
};

class DataBufferOldOrda final : public DataBufferOldOrders<176> {
public:
    double GetAmplitude(uint32_t order) const { return GetF64(16 * order); }
    double GetPhase(uint32_t order) const { return GetF64(16 * order + 8); }
    void Set(uint32_t order, double amplitude, double phase) {
        SetF64(16 * order, amplitude);
        SetF64(16 * order + 8, phase);
    }
};

class DataBufferOldFOrbit final : public DataBufferOldOrders<352> {
public:
    // channel 0 or 1.
    double GetAmplitude(uint32_t order, uint32_t channel) const { return GetF64(32 * order + 16 * channel); }
    double GetPhase(uint32_t order, uint32_t channel) const { return GetF64(32 * order + 16 * channel + 8); }
    void Set(uint32_t order, uint32_t channel, double amplitude, double phase) {
        SetF64(32 * order + 16 * channel, amplitude);
        SetF64(32 * order + 16 * channel + 8, phase);
    }
};

// ---- variable kinds: count values of elementSize bytes after extra bytes ----
class DataBufferOldVariable : public DataBufferOld {
public:
    void Resize(uint32_t n) override;
    void Free() override;
    uint8_t* GetData() override { return block_.empty() ? nullptr : block_.data(); }
    uint32_t GetByteSize() const override { return static_cast<uint32_t>(ByteSizeFor(count_)); }
    uint64_t ByteSizeFor(uint32_t n) const override { return uint64_t{n} * elementSize_ + extra_; }

protected:
    DataBufferOldVariable(uint32_t elementSize, uint32_t extra);

private:
    uint32_t elementSize_;
    uint32_t extra_;  // leading bytes held whatever the count
    std::vector<uint8_t> block_;
};

class DataBufferOldTime final : public DataBufferOldVariable {
public:
    DataBufferOldTime() : DataBufferOldVariable(9, 0) {}
    uint8_t GetStatus(uint32_t i) const { return GetU8(9 * i); }
    double GetValue(uint32_t i) const { return GetF64(9 * i + 1); }
    void Set(uint32_t i, uint8_t status, double value) {
        SetU8(9 * i, status);
        SetF64(9 * i + 1, value);
    }
};

// The x samples of all values, then the y samples.
class DataBufferOldOrbit final : public DataBufferOldVariable {
public:
    DataBufferOldOrbit() : DataBufferOldVariable(18, 0) {}
    // axis 0 x, 1 y.
    uint8_t GetStatus(uint32_t axis, uint32_t i) const { return GetU8(Offset(axis, i)); }
    double GetValue(uint32_t axis, uint32_t i) const { return GetF64(Offset(axis, i) + 1); }
    void Set(uint32_t axis, uint32_t i, uint8_t status, double value) {
        SetU8(Offset(axis, i), status);
        SetF64(Offset(axis, i) + 1, value);
    }

private:
    uint32_t Offset(uint32_t axis, uint32_t i) const { return 9 * (axis * count_ + i); }
};

class DataBufferOldSpec final : public DataBufferOldVariable {
public:
    DataBufferOldSpec() : DataBufferOldVariable(8, 0) {}
    double GetValue(uint32_t i) const { return GetF64(8 * i); }
    void SetValue(uint32_t i, double v) { SetF64(8 * i, v); }
};

class DataBufferOldCeps final : public DataBufferOldVariable {
public:
    DataBufferOldCeps() : DataBufferOldVariable(8, 0) {}
    double GetValue(uint32_t i) const { return GetF64(8 * i); }
    void SetValue(uint32_t i, double v) { SetF64(8 * i, v); }
};

// Three summary values before the bands. The summary is held from the start,
// so that an array without bands still has room for what it reads.
class DataBufferOldOctave final : public DataBufferOldVariable {
public:
    DataBufferOldOctave() : DataBufferOldVariable(8, 24) {}
    double GetSummary(uint32_t i) const { return GetF64(8 * i); }
    void SetSummary(uint32_t i, double v) { SetF64(8 * i, v); }
    double GetValue(uint32_t i) const { return GetF64(24 + 8 * i); }
    void SetValue(uint32_t i, double v) { SetF64(24 + 8 * i, v); }
};

class DataBufferOldFresp final : public DataBufferOldVariable {
public:
    DataBufferOldFresp() : DataBufferOldVariable(24, 0) {}
    double GetReal(uint32_t i) const { return GetF64(24 * i); }
    double GetImaginary(uint32_t i) const { return GetF64(24 * i + 8); }
    double GetCoherence(uint32_t i) const { return GetF64(24 * i + 16); }
    void Set(uint32_t i, double re, double im, double coherence) {
        SetF64(24 * i, re);
        SetF64(24 * i + 8, im);
        SetF64(24 * i + 16, coherence);
    }
};

// A serialized histogram or point value set: count and capacity 1, the data
// part is the vector.
class DataBufferOldBytes final : public DataBufferOld {
public:
    DataBufferOldBytes() : DataBufferOld(1, 1) {}
    void Resize(uint32_t n) override {
        if (n == 1) count_ = capacity_ = 1;
    }
    void Free() override {}
    uint8_t* GetData() override { return bytes_.data(); }
    uint32_t GetByteSize() const override { return static_cast<uint32_t>(bytes_.size()); }
    uint64_t ByteSizeFor(uint32_t) const override { return bytes_.size(); }
    std::vector<uint8_t>& Bytes() { return bytes_; }
    const std::vector<uint8_t>& Bytes() const { return bytes_; }

private:
    std::vector<uint8_t> bytes_;
};

// The legacy array of a data type; MinMax (35) takes the kind of its source
// type, which may not itself be Density or MinMax. Null for every type
// without a kind.
std::unique_ptr<DataBufferOld> create_old_array(DataType type, DataType sourceType);

} // namespace k2200
