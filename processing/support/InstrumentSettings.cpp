/*
 * Holds process-wide settings that different threads may set and read. The flags and numbers are
 * atomics and the folder is a string under a mutex, all at namespace scope, so the two instances
 * that Get returns carry no data of their own. File paths are not stored: each request joins a
 * fixed name to the folder as it is then, so a newly set folder counts from the next request on.
 */
#include "processing/support/InstrumentSettings.h"

#include <atomic>
#include <mutex>

#include "core/files/Paths.h"

namespace k2200 {

namespace {

std::atomic<bool> g_deviceModelKnown{false};
std::atomic<bool> g_saveIcpValues{false};
std::atomic<double> g_speedTolerance{2.0};
std::atomic<uint32_t> g_speedTolerancePercent{5};

// Guards g_coefficientsDir, because a string must not be read while another thread assigns it.
std::mutex g_pathsLock;
std::string g_coefficientsDir;

std::string coefficient_file(const char* name) { return path_join(AppPaths::Get().CoefficientsDir(), name); }

} // namespace

InstrumentGlobals& InstrumentGlobals::Get() {
    static InstrumentGlobals globals;
    return globals;
}

// A relaxed load still gives a whole value, old or new; it does not order reads of other settings,
// so two getters called in turn may straddle a change.
bool InstrumentGlobals::IsDeviceModelKnown() const { return g_deviceModelKnown.load(std::memory_order_relaxed); }
void InstrumentGlobals::SetDeviceModelKnown(bool known) { g_deviceModelKnown = known; }
bool InstrumentGlobals::GetSaveIcpValues() const { return g_saveIcpValues.load(std::memory_order_relaxed); }
void InstrumentGlobals::SetSaveIcpValues(bool save) { g_saveIcpValues = save; }
double InstrumentGlobals::GetSpeedDetectionTolerance() const { return g_speedTolerance.load(std::memory_order_relaxed); }
void InstrumentGlobals::SetSpeedDetectionTolerance(double hz) { g_speedTolerance = hz; }
uint32_t InstrumentGlobals::GetSpeedDetectionTolerancePercent() const {
    return g_speedTolerancePercent.load(std::memory_order_relaxed);
}
void InstrumentGlobals::SetSpeedDetectionTolerancePercent(uint32_t percent) { g_speedTolerancePercent = percent; }

AppPaths& AppPaths::Get() {
    static AppPaths paths;
    return paths;
}

std::string AppPaths::CoefficientsDir() const {
    std::lock_guard<std::mutex> guard(g_pathsLock);
    return g_coefficientsDir;
}

void AppPaths::SetCoefficientsDir(const std::string& dir) {
    std::lock_guard<std::mutex> guard(g_pathsLock);
    g_coefficientsDir = dir;
}

std::string AppPaths::HighPassCoefFile(bool iso) const { return coefficient_file(iso ? "hpiso.txt" : "hp.txt"); }
std::string AppPaths::IntegratingCoefFile(bool iso) const { return coefficient_file(iso ? "ihpiso.txt" : "ihp.txt"); }
std::string AppPaths::DoubleIntegratingCoefFile(bool) const { return coefficient_file("iihp.txt"); }
std::string AppPaths::LowPassCoefFile(bool iso) const { return coefficient_file(iso ? "lpiso.txt" : "lp.txt"); }

} // namespace k2200
