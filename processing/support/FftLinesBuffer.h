#pragma once
// What the analysis objects read of a data buffer: its critical section,
// whether it holds data, the header of its current reading, the spectrum with
// its line spacing and the frequency of its first line, the speed factor (the
// number by which the processors multiply a speed in Hz to store it in the
// header), the window kind of its cell (5 without a window setting) and its
// threshold. The speed detection group reads a Vexel point's velocity
// spectrum, the spectrum speed source its processor's buffer, the threshold
// group any member buffer (the spectrum members then unused).
// processing/processors/DataBufferView adapts a real data buffer; the
// threshold and the speed factor are set on it by the processor.
#include <cstdint>

namespace k2200 {
class MeasHeader;
}

namespace SignalAnalysis {

class SpectrumBuffer {
public:
    virtual ~SpectrumBuffer() = default;

    // The buffer's critical section; the group holds it while it reads the buffer.
    virtual void Lock() = 0;
    virtual void Unlock() = 0;

    virtual bool HasData() const = 0;
    virtual const k2200::MeasHeader& CurrentHeader() const = 0;
    virtual const double* SpectrumValues() const = 0;
    virtual int32_t LineCount() const = 0;
    virtual double LineSpacing() const = 0;
    // The frequency of line 0 (a zoom's or an order spectrum's shift; 0 otherwise).
    virtual double FrequencyShift() const = 0;
    virtual double SpeedFactor() const = 0;
    virtual int32_t WindowKind() const = 0;
    // The level a reading must reach for the machine to count as running:
    // the largest finite double without a threshold, 0 when readings are
    // never compared with one.
    virtual double Threshold() const = 0;
};

// Holds a buffer's critical section for a scope.
class SpectrumBufferLock {
public:
    explicit SpectrumBufferLock(SpectrumBuffer& buffer) : buffer_(buffer) { buffer_.Lock(); }
    ~SpectrumBufferLock() { buffer_.Unlock(); }
    SpectrumBufferLock(const SpectrumBufferLock&) = delete;
    SpectrumBufferLock& operator=(const SpectrumBufferLock&) = delete;

private:
    SpectrumBuffer& buffer_;
};

} // namespace SignalAnalysis
