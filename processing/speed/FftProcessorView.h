#pragma once
// What a spectrum speed source needs of the spectrum processor it listens
// to: adding itself as a listener, adding a callback for each stored
// reading, the processor's data buffer and the time of its current reading.
// The spectrum data processor implements it; it calls its listeners when it
// sets up its spectrum array (the array stays in place) and after each new
// spectrum, and its callbacks after each stored reading, on its processing
// thread.
#include <cstdint>
#include <functional>

namespace SignalAnalysis {

class SpectrumBuffer;

class DataProcessorSpecListener {
public:
    virtual ~DataProcessorSpecListener() = default;
    virtual void OnSpectrumInit(const double* spectrum, unsigned lines) = 0;
    virtual void OnSpectrum() = 0;
};

class SpectrumProcessorView {
public:
    virtual ~SpectrumProcessorView() = default;
    virtual void AddListener(DataProcessorSpecListener* listener) = 0;
    virtual void AddReadingStoredCallback(std::function<void()> callback) = 0;
    // The processor's spectrum buffer; null when its buffer is of another kind.
    virtual SpectrumBuffer* GetBuffer() = 0;
    // FILETIME of the current reading.
    virtual int64_t GetReadingTime() const = 0;
};

} // namespace SignalAnalysis
