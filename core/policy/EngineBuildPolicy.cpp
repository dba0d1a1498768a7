/*
 * Keeps one process-wide policy pointer, null until installed; being atomic, it can be read and
 * replaced from different threads.
 */
#include "core/policy/EngineBuildPolicy.h"

#include <atomic>

namespace k2200 {

namespace {
std::atomic<const EngineBuildPolicy*> g_engineBuildPolicy{nullptr};
}

const EngineBuildPolicy* engine_build_policy() { return g_engineBuildPolicy.load(); }

void install_engine_build_policy(const EngineBuildPolicy* policy) { g_engineBuildPolicy.store(policy); }

} // namespace k2200
