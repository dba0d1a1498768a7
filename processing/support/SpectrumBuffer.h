#pragma once
// STAND-IN, to be replaced when the measured-data buffers exist: what the
// speed detection group reads of a member buffer (a Vexel point's velocity
// spectrum): its critical section, whether it holds data, the header of its
// current reading, the spectrum and its line spacing, the speed factor (the
// number by which the processors multiply a speed in Hz to store it in the
// header) and the window kind of its cell (5 without a window setting).
// The data buffer then offers these itself (or through a small adapter) and
// the group takes the buffers as they are.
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
    virtual double SpeedFactor() const = 0;
    virtual int32_t WindowKind() const = 0;
};

} // namespace SignalAnalysis
