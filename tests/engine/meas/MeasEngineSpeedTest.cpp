/*
 * Asks the engine for speed sources and groups and checks where they end up. A setting object goes
 * into CreateSpeedSource, which answers with a cached source for an equal setting or makes one and
 * attaches it to the module of the setting's slot. Settings stored in the instrument before Build
 * take the same way while the initialisation ends. Much is checked through the log, so the wording
 * of the engine's messages is part of what these tests fix.
 */
#include <gtest/gtest.h>

#include "processing/speed/AcSignalSpeedSource.h"
#include "processing/speed/DcSpeedSource.h"
#include "processing/speed/SpeedDetectionGroup.h"
#include "processing/speed/SpeedSource.h"
#include "processing/speed/TresholdGroup.h"
#include "tests/engine/meas/EngineFakes.h"
#include "tests/support/AppLogCapture.h"

namespace enginetest {
namespace {

// Counts lines, not occurrences: a line holding the text twice adds one. The match is by
// substring, so the text must be long enough to tell similar messages apart.
size_t Count(const testsupport::AppLogCapture& log, const std::string& part) {
    size_t n = 0;
    for (const auto& line : log.Lines())
        if (line.find(part) != std::string::npos) ++n;
    return n;
}

TEST(MeasEngineSpeed, EqualSettingsShareOneSource) {
    testsupport::AppLogCapture log;
    Rig rig(2);
    ASSERT_TRUE(rig.Build({0, 4}));
    k2200::SpeedSourceValueParam a, b;
    a.value = 25.0;
    b.value = 25.0;
    std::shared_ptr<SpeedSource> first = rig.engine.CreateSpeedSource(&a);
    ASSERT_TRUE(first);
    EXPECT_DOUBLE_EQ(first->GetSpeed(0), 25.0);
    // The two settings are separate objects with equal content, so the cache has to compare values
    // and not addresses.
    EXPECT_EQ(rig.engine.CreateSpeedSource(&b), first);
    EXPECT_EQ(Count(log, "MeasEngine::CreateSpeedSource: already created"), 1u);
    // The prefix up to the colon keeps "already created" from matching here. Both counts are taken
    // before the value 30 makes a second source.
    EXPECT_EQ(Count(log, "MeasEngine::CreateSpeedSource: created"), 1u);
    b.value = 30.0;
    EXPECT_NE(rig.engine.CreateSpeedSource(&b), first);
    // No setting and kind 0 make nothing and log nothing.
    log.Clear();
    EXPECT_FALSE(rig.engine.CreateSpeedSource(nullptr));
    k2200::SpeedSourceCommonParam common;
    EXPECT_FALSE(rig.engine.CreateSpeedSource(&common));
    EXPECT_TRUE(log.Lines().empty());
}

TEST(MeasEngineSpeed, SlotSettingsReachTheirModules) {
    testsupport::AppLogCapture log;
    Rig rig(2);
    auto shared = std::make_shared<k2200::SpeedSourceValueParam>();
    shared->value = 12.5;
    // An equal setting in an object of its own, so that a shared sink below can't come from a
    // shared pointer.
    auto copy = std::make_shared<k2200::SpeedSourceValueParam>(*shared);
    // Must be in place before Build, which hands the sources to the modules as it ends the
    // initialisation.
    rig.instrument.speedSettings[rig.instrument.Slot(0)] = shared;
    rig.instrument.speedSettings[rig.instrument.Slot(1)] = copy;
    ASSERT_TRUE(rig.Build({0, 4}));
    ASSERT_EQ(rig.modules->made.size(), 2u);
    // Two null sinks would also compare equal, so the first is checked on its own.
    ASSERT_TRUE(rig.modules->made[0]->sink);
    EXPECT_EQ(rig.modules->made[0]->sink, rig.modules->made[1]->sink);
    EXPECT_TRUE(log.Contains("MeasEngine::EndInitialisation: Speed source for modul 1 created."));
}

TEST(MeasEngineSpeed, FailedCreationIsRetriedInOneEntry) {
    testsupport::AppLogCapture log;
    Rig rig(1);
    ASSERT_TRUE(rig.Build({0}));
    // DC channel 6 lies on slot 1, which the instrument does not have.
    k2200::SpeedSourceDcParam dc;
    // With four channels to a slot, 6 = 1 x 4 + 2: address 1, channel 2 on the board, as the log
    // line below spells out.
    dc.channel = 6;
    for (int attempt = 0; attempt < 3; ++attempt) EXPECT_FALSE(rig.engine.CreateSpeedSource(&dc));
    // Three errors for three attempts show that a failure is not answered from the cache, while
    // the size of 1 shows that the attempts share one entry.
    EXPECT_EQ(Count(log, "MeasEngine::CreateSpeedSource error: hw module not found"), 3u);
    EXPECT_EQ(Count(log, "MeasEngine::CreateSpeedSource: not created"), 3u);
    EXPECT_EQ(rig.engine.SpeedCacheSize(), 1u);
    EXPECT_TRUE(log.Contains("MeasEngine::CreateSpeedSource DC: dcChannel = 6, addr = 1, modulChannel = 2"));
    // A DC channel of slot 0 finds its module and listens to it.
    dc.channel = 2;
    std::shared_ptr<SpeedSource> source = rig.engine.CreateSpeedSource(&dc);
    ASSERT_TRUE(source);
    ASSERT_EQ(rig.modules->made[0]->dcListeners.size(), 1u);
    EXPECT_EQ(rig.modules->made[0]->dcListeners[0]->Channel(), 2);
    // The failed entry for channel 6 stays beside the new one for channel 2; changing the caller's
    // setting doesn't alter it.
    EXPECT_EQ(rig.engine.SpeedCacheSize(), 2u);
}

TEST(MeasEngineSpeed, AcChannelOnItsBoard) {
    testsupport::AppLogCapture log;
    // Two slots but only channel 0 measured: slot 1 exists in the instrument without a module,
    // unlike the DC case above, where the slot itself is absent.
    Rig rig(2);
    ASSERT_TRUE(rig.Build({0}));
    k2200::SpeedSourceAcSignalParam ac;
    // 5 = 1 x 4 + 1, so the listener must carry the board's channel 1 and not the 5 of the
    // setting.
    ac.channel = 5;
    ASSERT_TRUE(rig.engine.CreateSpeedSource(&ac));
    EXPECT_TRUE(log.Contains("MeasEngine::CreateSpeedSource AC: acChannel = 5, addr = 1, modulChannel = 1"));
    // Slot 1 had no module: one is made for the listener.
    ASSERT_EQ(rig.modules->made.size(), 2u);
    Module* m = rig.modules->made[1];
    EXPECT_EQ(m->Slot(), rig.instrument.Slot(1));
    ASSERT_EQ(m->acListeners.size(), 1u);
    EXPECT_EQ(m->acListeners[0]->Channel(), 1);
    // A module made just for a listener counts among the ids like one with processors.
    EXPECT_EQ(rig.engine.ModuleIds(), (std::vector<int32_t>{0, 1}));
}

TEST(MeasEngineSpeed, TachoAndServerSources) {
    testsupport::AppLogCapture log;
    Rig rig(1);
    ASSERT_TRUE(rig.Build({0}));
    k2200::SpeedSourceTachoParam tacho;
    tacho.board = 0;
    ASSERT_TRUE(rig.engine.CreateSpeedSource(&tacho));
    EXPECT_EQ(rig.modules->made[0]->tachoListeners.size(), 1u);
    // There is no board 3 in a rig of one slot, so the answer is a null source.
    tacho.board = 3;
    EXPECT_FALSE(rig.engine.CreateSpeedSource(&tacho));

    k2200::SpeedSourceServerParam server;
    server.id = 4;
    std::shared_ptr<SpeedSource> first = rig.engine.CreateSpeedSource(&server);
    ASSERT_TRUE(first);
    // Nothing has delivered a speed for this id yet: the source exists but has no value, and
    // callers must ask before reading one.
    EXPECT_FALSE(first->HasSpeed());
    EXPECT_EQ(rig.engine.ServerSpeedSources().at(4), first);
    EXPECT_TRUE(log.Contains("MeasEngine::CreateSpeedSource server: id = 4"));
}

TEST(MeasEngineSpeed, SpectrumSourcesAndLineFrequency) {
    testsupport::AppLogCapture log;
    Rig rig(1);
    ASSERT_TRUE(rig.Build({0}));
    k2200::SpeedSourceSpectrumParam spectrum;
    spectrum.channel = 1;
    spectrum.minimumSpeed = 5.0;
    spectrum.maximumSpeed = 50.0;
    std::shared_ptr<SpeedSource> s = rig.engine.CreateSpeedSource(&spectrum);
    ASSERT_TRUE(s);
    EXPECT_TRUE(s->IsSpectrumSource());
    // A missing spectrum velocity is only logged; the source is still made, with the default.
    EXPECT_TRUE(log.Contains("spec vel not found, default will be used"));

    k2200::SpeedSourceSpectrumWithLineFreqParam line;
    line.channel = 2;
    line.lineFreqCoef = 0.5;
    auto nested = std::make_unique<k2200::SpeedSourceValueParam>();
    nested->value = 50.0;
    // The nested setting changes owner here, so the local pointer is empty afterwards.
    ASSERT_TRUE(line.SetNested(std::move(nested)));
    log.Clear();
    ASSERT_TRUE(rig.engine.CreateSpeedSource(&line));
    EXPECT_TRUE(log.Contains("MeasEngine::CreateSpeedSource: creating speed source for line freq..."));
    EXPECT_TRUE(log.Contains("MeasEngine::CreateSpeedSource: speed source for line freq created"));

    // Without a nested setting the line-frequency source is not made.
    k2200::SpeedSourceSpectrumWithLineFreqParam bare;
    bare.channel = 3;
    EXPECT_FALSE(rig.engine.CreateSpeedSource(&bare));
    EXPECT_TRUE(log.Contains("MeasEngine::CreateSpeedSource error: speed source for line freq not created"));
}

TEST(MeasEngineSpeed, GroupsReachTheirProcessors) {
    testsupport::AppLogCapture log;
    Rig rig(2);
    // Three processors on two modules: channels 0 and 1 on slot 0, channel 4 on slot 1.
    ASSERT_TRUE(rig.Build({0, 1, 4}));
    std::shared_ptr<TresholdGroup> t = rig.engine.CreateTresholdGroup(3);
    ASSERT_TRUE(t);
    // The list gives base pointers. The unchecked cast holds because the rig's factory makes the
    // processors as fakes. Each must hold exactly this one group, whichever module it is on.
    for (DataProcessor* p : rig.engine.ProcessorList())
        EXPECT_EQ(static_cast<FakeProcessor*>(p)->tresholdGroups, (std::vector<TresholdGroup*>{t.get()}));
    std::shared_ptr<SpeedDetectionGroup> d = rig.engine.CreateSpeedDetectionGroup(3, 1);
    ASSERT_TRUE(d);
    int members = 0;
    for (DataProcessor* p : rig.engine.ProcessorList())
        members += int(static_cast<FakeProcessor*>(p)->detectionGroups.size());
    // Unlike the threshold group, this one reaches a single processor out of three. The sum
    // doesn't tell which one.
    EXPECT_EQ(members, 1);
    EXPECT_TRUE(log.Contains("MeasEngine::CreateSpeedDetectionGroup machine id 3, multiplex 1"));
}

} // namespace
} // namespace enginetest
