#pragma once
// What a processor offers when it must be checked before a measurement
// starts (the engine asks every module, the module every processor that
// implements this): false with the reason appended to text.
#include <string>

namespace SignalAnalysis {

class ProcessorCheck {
public:
    virtual ~ProcessorCheck() = default;
    virtual bool CheckBeforeStart(std::string& text) const = 0;
};

} // namespace SignalAnalysis
