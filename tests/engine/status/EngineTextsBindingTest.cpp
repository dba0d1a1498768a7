// The engine's own texts follow the sections that own their keys once bound.
#include "engine/status/EngineTexts.h"

#include <string>

#include <gtest/gtest.h>

#include "core/texts/AboutDlgSection.h"
#include "core/texts/BufferErrorSection.h"
#include "core/texts/ButtonsSection.h"
#include "core/texts/DeviceMsgSection.h"
#include "core/texts/LanguageFile.h"
#include "core/texts/MenuSensorsSection.h"
#include "core/texts/StethoscopeSection.h"

namespace {

using namespace k2200;

struct Binding {
    const TrText& record;
    TextSection& section;
    const char* key;
};

TEST(EngineTextsBinding, EveryRecordFollowsItsSectionMember) {
    language_file().RegisterSections();
    engine_texts::BindToSections();
    engine_texts::EngineTexts& t = engine_texts::texts();
    texts::DeviceMsgSection& d = texts::DeviceMsg;
    const Binding bindings[] = {
        {t.ReadingFromInput, d, "ReadingFromInput"},
        {t.MeasNotComplet, d, "MeasNotComplet"},
        {t.Measuring, d, "Measuring"},
        {t.ContinualSaving, d, "ContinualSaving"},
        {t.WaitingTrig, d, "WaitingTrig"},
        {t.WaitingTachoTrig, d, "WaitingTachoTrig"},
        {t.WaitingSpeed, d, "WaitingSpeed"},
        {t.WaitingExternalTrig, d, "WaitingExternalTrig"},
        {t.WaitingAmplitudeTrig, d, "WaitingAmplitudeTrig"},
        {t.WaitingManualTrig, d, "WaitingManualTrig"},
        {t.WaitingRetrig, d, "WaitingRetrig"},
        {t.WaitingSpeedRetrig, d, "WaitingSpeedRetrig"},
        {t.WaitingTimeRetrig, d, "WaitingTimeRetrig"},
        {t.WaitingTimeOrSpeedRetrig, d, "WaitingTimeOrSpeedRetrig"},
        {t.WaitingManualRetrig, d, "WaitingManualRetrig"},
        {t.WaitingRunupSpeed, d, "WaitingRunupSpeed"},
        {t.NegativeAveragingInitialization, d, "NegativeAveragingInitialization"},
        {t.DontHit, d, "DontHit"},
        {t.PressEnterForTrig, d, "PressEnterForTrig"},
        {t.PressEnterForRetrig, d, "PressEnterForRetrig"},
        {t.Init, d, "Init"},
        {t.Stopping, d, "Stopping"},
        {t.FinishingAveraging, d, "FinishingAveraging"},
        {t.WifiNotFound, d, "WifiNotFound"},
        {t.WifiNotAvailable, d, "WifiNotAvailable"},
        {t.DriverNotFound, d, "DriverNotFound"},
        {t.HotspotNotCreated, d, "HotspotNotCreated"},
        {t.DeviceNotFound, d, "DeviceNotFound"},
        {t.Disconnected, d, "Disconnected"},
        {t.Battery, texts::AboutDlg, "Battery"},
        {t.Continue, texts::Buttons, "Continue"},
        {t.StopMeas, texts::Buttons, "StopMeas"},
        {t.Ac, texts::MenuSensors, "Ac"},
        {t.Buffering, texts::Stethoscope, "Buffering"},
        {t.SignalSourceError, texts::BufferError, "E10"},
    };
    for (const Binding& b : bindings) {
        SCOPED_TRACE(b.key);
        TextEntry* entry = b.section.FindEntry(b.key);
        ASSERT_NE(entry, nullptr);
        // The section registers the key with the record's own English text.
        EXPECT_EQ(b.record.GetDefault(), entry->defaultText);
        EXPECT_EQ(&b.record.Get(), entry->member);
        *entry->member = std::string("xx-") + b.key; // as a loaded language does
        EXPECT_EQ(b.record.Get(), std::string("xx-") + b.key);
        b.section.ResetToDefaults();
        EXPECT_EQ(b.record.Get(), b.record.GetDefault());
    }
    // The device error text follows the translated initialisation message.
    *d.FindEntry("Init")->member = "Inicializace";
    EXPECT_EQ(engine_texts::ErrorCodeToText(17), "Inicializace (1)");
    d.ResetToDefaults();
}

} // namespace
