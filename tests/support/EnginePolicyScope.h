#pragma once
// Installs the engine's run-time policy for one test (or none, as the
// instrument program runs) and takes it out however the test ends.
#include "core/policy/EngineBuildPolicy.h"

namespace testsupport {

struct EnginePolicyScope {
    explicit EnginePolicyScope(bool on) {
        if (on) k2200::install_engine_build_policy(&policy);
    }
    ~EnginePolicyScope() { k2200::install_engine_build_policy(nullptr); }
    EnginePolicyScope(const EnginePolicyScope&) = delete;
    EnginePolicyScope& operator=(const EnginePolicyScope&) = delete;
    k2200::EngineBuildPolicy policy;
};

} // namespace testsupport
