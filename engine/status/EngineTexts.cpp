/*
 * Provides the texts of the engine status display from one shared set of records. BindToSections
 * points those records at strings in the text sections, and the small functions below turn error
 * codes, device numbers and units into display text. ErrorCodeToText reads a record itself, so the
 * binding belongs before its use.
 */
#include "engine/status/EngineTexts.h"

#include "core/text/Format.h"
#include "core/texts/AboutDlgSection.h"
#include "core/texts/BufferErrorSection.h"
#include "core/texts/ButtonsSection.h"
#include "core/texts/DeviceMsgSection.h"
#include "core/texts/ErrorSection.h"
#include "core/texts/MenuSensorsSection.h"
#include "core/texts/StethoscopeSection.h"

namespace engine_texts {

// The static is built on the first call, which makes it usable whatever order other globals are
// initialised in.
EngineTexts& texts() {
    static EngineTexts instance;
    return instance;
}

void BindToSections() {
    EngineTexts& t = texts();
    const k2200::texts::DeviceMsgSection& d = k2200::texts::DeviceMsg;
    // The member must be a reference to the section's own std::string, because Bind receives its
    // address. A copy, or a temporary converted from another type, would leave the record with a
    // dangling pointer.
    const struct {
        k2200::TrText& record;
        const std::string& member;
    } bindings[] = {
        {t.ReadingFromInput, d.ReadingFromInput},
        {t.MeasNotComplet, d.MeasNotComplet},
        {t.Measuring, d.Measuring},
        {t.ContinualSaving, d.ContinualSaving},
        {t.WaitingTrig, d.WaitingTrig},
        {t.WaitingTachoTrig, d.WaitingTachoTrig},
        {t.WaitingSpeed, d.WaitingSpeed},
        {t.WaitingExternalTrig, d.WaitingExternalTrig},
        {t.WaitingAmplitudeTrig, d.WaitingAmplitudeTrig},
        {t.WaitingManualTrig, d.WaitingManualTrig},
        {t.WaitingRetrig, d.WaitingRetrig},
        {t.WaitingSpeedRetrig, d.WaitingSpeedRetrig},
        {t.WaitingTimeRetrig, d.WaitingTimeRetrig},
        {t.WaitingTimeOrSpeedRetrig, d.WaitingTimeOrSpeedRetrig},
        {t.WaitingManualRetrig, d.WaitingManualRetrig},
        {t.WaitingRunupSpeed, d.WaitingRunupSpeed},
        {t.NegativeAveragingInitialization, d.NegativeAveragingInitialization},
        {t.DontHit, d.DontHit},
        {t.PressEnterForTrig, d.PressEnterForTrig},
        {t.PressEnterForRetrig, d.PressEnterForRetrig},
        {t.Init, d.Init},
        {t.Stopping, d.Stopping},
        {t.FinishingAveraging, d.FinishingAveraging},
        {t.WifiNotFound, d.WifiNotFound},
        {t.WifiNotAvailable, d.WifiNotAvailable},
        {t.DriverNotFound, d.DriverNotFound},
        {t.HotspotNotCreated, d.HotspotNotCreated},
        {t.DeviceNotFound, d.DeviceNotFound},
        {t.Disconnected, d.Disconnected},
        {t.Battery, k2200::texts::AboutDlg.Battery},
        {t.Continue, k2200::texts::Buttons.Continue},
        {t.StopMeas, k2200::texts::Buttons.StopMeas},
        {t.Ac, k2200::texts::MenuSensors.Ac},
        {t.Buffering, k2200::texts::Stethoscope.Buffering},
        {t.SignalSourceError, k2200::texts::BufferError.E10},
    };
    for (const auto& b : bindings) b.record.Bind(&b.member);
}

// The tests run from specific to general: 4 and 19 have their own texts and 20 upwards is unknown.
// All the rest, including 0 and negative codes, gives the Init text, with "(1)" for 17 and "(2)"
// otherwise.
std::string ErrorCodeToText(int32_t code) {
    if (code == 4) return k2200::texts::Error.SetupError;
    if (code == 19) return k2200::texts::Error.Memory;
    if (code >= 20) return k2200::texts::Error.Unknown;
    return k2200::format(code == 17 ? "%s (1)" : "%s (2)", texts().Init.GetChars());
}

// Indexes 0 to 25 give A to Z; after that the one-based number is used, so 26 gives "27".
std::string DeviceLetter(uint32_t index) {
    if (index < 26) return std::string(1, static_cast<char>('A' + index));
    return k2200::format("%u", index + 1);
}

} // namespace engine_texts

#include "core/text/UnitCaption.h"
#include "core/units/Unit.h"

namespace engine_texts {

std::string FormatUnit(const k2200::Unit& unit) { return k2200::format_unit(&unit); }

} // namespace engine_texts
