#pragma once
// STAND-IN, to be replaced by the settings library: the few instrument
// settings and application paths that the analysis objects read, behind the
// interface the settings library will offer (InstrumentGlobals, AppPaths).
// When the settings library lands, this file and its .cpp go and the callers
// include the real headers instead; nothing else changes. The values are set
// by the program's start-up (and by tests) and read from any thread.
#include <cstdint>
#include <string>

namespace k2200 {

class InstrumentGlobals {
public:
    // The process-wide instance.
    static InstrumentGlobals& Get();

    // The phase-sign convention: while true, every forward Fourier transform
    // and single-line value gives the complex conjugate, and the inverse
    // transforms conjugate their input first. False until set.
    bool IsDeviceModelKnown() const;
    void SetDeviceModelKnown(bool known);
    // The setting "save icp values" (false until set).
    bool GetSaveIcpValues() const;
    void SetSaveIcpValues(bool save);
    // Always false: overloaded readings are never saved as valid.
    bool GetSaveOverloadValues() const { return false; }
    // "speed detection tolerance [Hz]" of section "SPEC EVALUATION" (2.0 until set).
    double GetSpeedDetectionTolerance() const;
    void SetSpeedDetectionTolerance(double hz);
    // "speed detection tolerance [%]" of section "SPEC EVALUATION" (5 until set).
    uint32_t GetSpeedDetectionTolerancePercent() const;
    void SetSpeedDetectionTolerancePercent(uint32_t percent);
};

class AppPaths {
public:
    static AppPaths& Get();

    // The coefficients folder ([PATHS] of the program's INI file).
    std::string CoefficientsDir() const;
    void SetCoefficientsDir(const std::string& dir);

    // Full paths of the IIR coefficient files in the coefficients folder.
    std::string HighPassCoefFile(bool iso) const;           // "hpiso.txt" / "hp.txt"
    std::string IntegratingCoefFile(bool iso) const;        // "ihpiso.txt" / "ihp.txt"
    std::string DoubleIntegratingCoefFile(bool iso) const;  // "iihp.txt" either way
    std::string LowPassCoefFile(bool iso) const;            // "lpiso.txt" / "lp.txt"
};

} // namespace k2200
