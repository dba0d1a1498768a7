#pragma once
// Typing the running speed or the line frequency: the value in the user's
// unit is checked against 50000 Hz (a linear speed against 1000 m/s) after a
// unit conversion, and refused with the limit in the user's unit. The typing
// goes through the entry dialogs (smart::Dialogs).
#include <cstdint>
#include <string>
#include <vector>

#include "core/units/Unit.h"
#include "core/units/ValueWithUnit.h"

class RunningSpeedEntry {
public:
    static constexpr double kMaxHz = 50000;
    static constexpr double kMaxMetresPerSecond = 1000;

    struct Check {
        bool accepted = false;
        double value = 0;    // the absolute typed value, in the dialog's unit
        std::string message; // "caption: must be less or equal to limit unit" when refused
    };
    // A typed text read as a number in unit: its absolute value checked
    // against the limit (Hz, else m/s for units that do not convert to Hz;
    // accepted as typed when neither converts).
    static Check CheckTypedValue(const std::string& text, const k2200::Unit& unit, const std::string& caption,
                                 const std::string& prompt);

    // The dialog until an accepted value or a cancel; true with the value set.
    static bool EnterValue(bool isSpeed, bool linear, k2200::ValueWithUnit& value, bool showWarning);
    // What a finished detection measurement left in its cell.
    struct DetectionRecord {
        bool present = false;
        int32_t statusFlags = 0;
        std::vector<uint8_t> statusDetails;
        bool isStatic = false;
        double headerSpeed = 0; // Hz, 0 when none was measured
        bool isSpectrum = false;
        const double* values = nullptr;
        int32_t count = 0;
        double lineSpacing = 0;
        int32_t window = 0;
    };
    // Turns a detection result into a value: a measured speed, a chosen
    // candidate peak, or a typed value when the record is unusable or flagged
    // (the reason is shown first). False when nothing was taken.
    static bool Evaluate(bool isSpeed, bool linear, const DetectionRecord& record, k2200::ValueWithUnit& value,
                         bool& measured);
    // The candidates and "Manual Entry" in a list; false when cancelled.
    static bool SelectCandidate(bool isSpeed, bool linear, k2200::ValueWithUnit& value, bool& measured,
                                const std::vector<double>& candidates);

    // The unit the dialog asks in: the frequency unit, the speed unit or the
    // linear-speed unit of the settings.
    static k2200::Unit DialogUnit(bool isSpeed, bool linear);
};
