#pragma once
// Keeps the process-wide settings as they were around a test that changes them.
#include "settings/store/InstrumentGlobals.h"

namespace uitest {

class GlobalsScope {
public:
    GlobalsScope() : saved_(InstrumentGlobals::Global()) {}
    ~GlobalsScope() { InstrumentGlobals::Global() = saved_; }
    GlobalsScope(const GlobalsScope&) = delete;
    GlobalsScope& operator=(const GlobalsScope&) = delete;

private:
    InstrumentGlobals saved_;
};

} // namespace uitest
