/*
 * Drives the measuring engine's set-up against the fakes in EngineFakes.h, with no real
 * instrument. Some tests let the rig's Build run the whole path; others call Init, AddMeas for
 * each buffer, EndInitialisation and Close themselves, so that they can step in between. The fakes
 * are the levers: a test presets the instrument, the processor factory or a made module to refuse
 * or fail, then reads the engine's lists, answer codes, error texts and log. Buffers belong to the
 * test, and the engine works on plain pointers to them.
 */
#include <gtest/gtest.h>

#include "core/buffers/GlobalStartTime.h"
#include "core/texts/MessagesSection.h"
#include "tests/engine/meas/EngineFakes.h"
#include "tests/support/AppLogCapture.h"

namespace enginetest {
namespace {

using k2200::DataType;
using Errors = std::vector<std::string>;

TEST(MeasEngineSetup, ModulesBySlotAndKey) {
    Rig rig(2);
    // Channels 0 and 1 share slot 0; 3 is slot 0 with a device key; 4 is slot 1.
    rig.instrument.hardware = true;
    // Four channels become three modules: 0 and 1 join in one, 3 gets its own because its key
    // differs although its slot does not, and 4 brings the second slot.
    ASSERT_TRUE(rig.Build({0, 1, 3, 4}));
    ASSERT_EQ(rig.engine.ModuleCount(), 3u);
    EXPECT_EQ(rig.engine.Module(0)->Processors().size(), 2u);
    EXPECT_EQ(rig.engine.Module(1)->Key(), (ModuleKey{true, 7}));
    EXPECT_EQ(rig.engine.Module(2)->Slot(), rig.instrument.Slot(1));
    // Ids are counted per slot and not per module, so the two modules on slot 0 give a single 0.
    EXPECT_EQ(rig.engine.ModuleIds(), (std::vector<int32_t>{0, 1}));
    EXPECT_EQ(rig.engine.ProcessorList().size(), 4u);
    EXPECT_EQ(rig.engine.GetInstrumentStatuses().size(), 3u);
    EXPECT_TRUE(rig.engine.HasProcessors());
    EXPECT_TRUE(rig.engine.UsesBuffer(rig.buffers[2].get()));
    for (Module* m : rig.modules->made) EXPECT_EQ(m->endInits, 1);
}

TEST(MeasEngineSetup, EmptySetIsNotMultiplexed) {
    Rig rig;
    // Starts as true so that the false below can only come from the engine's set-up, not from a
    // default.
    rig.instrument.multiplexed = true;
    ASSERT_TRUE(rig.Build({}));
    EXPECT_TRUE(rig.engine.ModuleIds().empty());
    EXPECT_FALSE(rig.instrument.multiplexed);
    EXPECT_FALSE(rig.engine.HasProcessors());
}

TEST(MeasEngineSetup, MultiplexedOnlyWithBoardAndTwoIds) {
    auto switched = std::make_shared<std::vector<int32_t>>();
    // One slot with channel 0 gives one module id, two slots with channels 0 and 4 give two. The
    // board is present in both rounds, so the number of ids alone decides.
    for (uint32_t slots : {1u, 2u}) {
        Rig rig(slots);
        rig.instrument.hardware = true;
        rig.instrument.makeMultiplexer = [switched] { return std::make_unique<Multiplexer>(switched); };
        ASSERT_TRUE(rig.Build(slots == 1 ? std::vector<uint8_t>{0} : std::vector<uint8_t>{0, 4}));
        EXPECT_EQ(bool(rig.instrument.multiplexed), slots == 2);
        for (Module* m : rig.modules->made) EXPECT_EQ(bool(m->multiplexed), slots == 2);
    }
}

// What AddMeas answers for cells the set cannot measure.
TEST(MeasEngineSetup, RefusedMeasurements) {
    testsupport::AppLogCapture log;
    Rig rig;
    Errors errors, warnings;
    ASSERT_TRUE(rig.engine.Init(errors, "set", nullptr));
    std::vector<k2200::DataBuffer*> all;
    // No answer uses -1, so the first check of 1 proves that AddMeas wrote the code.
    int32_t code = -1;

    // A type without a class.
    auto spec2 = MakeBuffer(1, DataType::Time, 0);
    {
        // The item is a local copy, so a change counts only after SetItem. The buffer itself was
        // made for a time signal; just the type in its cell is altered.
        k2200::k2200_item item = spec2->Item();
        item.Cell().typeParam.type = DataType::Tolm2;
        spec2->SetItem(item);
    }
    EXPECT_FALSE(rig.engine.AddMeas(spec2.get(), all, code, errors, warnings));
    EXPECT_EQ(code, 1);
    // Stops the test here if the list is empty, since back() on an empty vector is undefined.
    ASSERT_FALSE(errors.empty());
    EXPECT_EQ(errors.back(), k2200::texts::Messages.UnknownDataType);

    // A type the instrument does not allow.
    rig.instrument.refusedTypes.insert(int(DataType::Time));
    auto time = MakeBuffer(2, DataType::Time, 0);
    errors.clear();
    EXPECT_FALSE(rig.engine.AddMeas(time.get(), all, code, errors, warnings));
    EXPECT_EQ(code, 1);
    // The cells that follow are time signals too and would be refused for their type before
    // reaching the case they are meant for.
    rig.instrument.refusedTypes.clear();

    // A processor whose Init fails gives its code; nothing stays.
    rig.processors->failures[3] = 5;
    auto angles = MakeBuffer(3, DataType::Time, 0);
    errors.clear();
    EXPECT_FALSE(rig.engine.AddMeas(angles.get(), all, code, errors, warnings));
    EXPECT_EQ(code, 5);
    EXPECT_EQ(rig.engine.ModuleCount(), 0u);

    // An invalid measurement: no processor, no module, but true.
    auto invalid = MakeBuffer(4, DataType::Time, 0);
    {
        k2200::k2200_item item = invalid->Item();
        item.Cell().valid = false;
        invalid->SetItem(item);
    }
    EXPECT_TRUE(rig.engine.AddMeas(invalid.get(), all, code, errors, warnings));
    // The call before left 5 here, so 0 shows that a successful call resets the code.
    EXPECT_EQ(code, 0);
    EXPECT_TRUE(log.Contains("not valid"));

    // Image and IR camera cells get no processor and no module.
    std::vector<std::unique_ptr<k2200::DataBuffer>> images;
    for (DataType t : {DataType::Image, DataType::IRCamera}) {
        images.push_back(MakeBuffer(5, DataType::Time, 0));
        k2200::k2200_item item = images.back()->Item();
        item.Cell().typeParam.type = t;
        images.back()->SetItem(item);
        EXPECT_TRUE(rig.engine.AddMeas(images.back().get(), all, code, errors, warnings));
    }
    EXPECT_EQ(rig.engine.ModuleCount(), 0u);
    // Each of the six calls so far left an entry: the three refused ones, the invalid one and the
    // two images, which even share id 5. Being listed as a measurement therefore doesn't mean that
    // a processor exists.
    EXPECT_EQ(rig.engine.Measurements().size(), 6u);

    // Without a module factory the processor has nowhere to go.
    Instrument bare;
    MeasEngine engine(bare);
    // Only the processor factory is set, so the processor can be made and the failure comes at the
    // step after it.
    engine.SetProcessorFactory(rig.processors);
    ASSERT_TRUE(engine.Init(errors, "set", nullptr));
    auto orphan = MakeBuffer(6, DataType::Time, 0);
    EXPECT_FALSE(engine.AddMeas(orphan.get(), all, code, errors, warnings));
    EXPECT_EQ(code, 9);
    // A cell of no slot is an internal fault with its place.
    auto noSlot = MakeBuffer(7, DataType::Time, 12);
    errors.clear();
    EXPECT_FALSE(rig.engine.AddMeas(noSlot.get(), all, code, errors, warnings));
    ASSERT_FALSE(errors.empty());
    EXPECT_EQ(errors.back(), "null pModul, file: MeasEngine, line: 971");
    // The engines hold the buffers until they close.
    EXPECT_TRUE(engine.Close());
    EXPECT_TRUE(rig.engine.Close());
}

TEST(MeasEngineSetup, InvalidTachoPulsesFailInit) {
    Rig rig;
    rig.instrument.invalidTacho = true;
    Errors errors;
    EXPECT_FALSE(rig.engine.Init(errors, "set", nullptr));
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0], k2200::texts::Messages.TachoPulsesPerRotationInvalidValue);
}

TEST(MeasEngineSetup, InitClearsTheFirstStartTimeOfTheLastSet) {
    // Planted before Init, in state shared by the whole process, so that the failing Get below
    // shows Init's clearing and not an unused start.
    k2200::GlobalStartTime::SetOnce(plat::FileTime(123456789));
    Rig rig;
    Errors errors;
    ASSERT_TRUE(rig.engine.Init(errors, "set", nullptr));
    plat::FileTime time = 0;
    EXPECT_FALSE(k2200::GlobalStartTime::Get(time));
    EXPECT_TRUE(k2200::GlobalStartTime::SetOnce(plat::FileTime(42)));
}

TEST(MeasEngineSetup, BuffersByIdAndThresholds) {
    testsupport::AppLogCapture log;
    Rig rig;
    Errors errors, warnings;
    ASSERT_TRUE(rig.engine.Init(errors, "set", nullptr));
    auto a = MakeBuffer(10, DataType::Time, 0);
    auto b = MakeBuffer(11, DataType::Time, 1);
    {
        k2200::k2200_item item = b->Item();
        // Id 10 is the first buffer's, so this threshold can be found; 99 further down belongs to
        // no buffer of the set.
        item.Cell().thresholdCellId = 10;
        b->SetItem(item);
    }
    auto c = MakeBuffer(12, DataType::Time, 2);
    {
        k2200::k2200_item item = c->Item();
        item.Cell().thresholdCellId = 99;
        c->SetItem(item);
    }
    // The full list goes into each AddMeas call, so it is complete before the first buffer is
    // added.
    std::vector<k2200::DataBuffer*> all{a.get(), b.get(), c.get()};
    for (auto* buf : all) {
        int32_t code = 0;
        ASSERT_TRUE(rig.engine.AddMeas(buf, all, code, errors, warnings));
    }
    EXPECT_EQ(rig.engine.GetDataBufferById(11, false), b.get());
    EXPECT_EQ(rig.engine.GetDataBufferById(42, false), nullptr);
    // The processors' naming context names the set's cells, others by the instrument.
    b->SetItemName("pump drive end");
    EXPECT_EQ(rig.engine.InitConditions()->NameOf(11), "pump drive end");
    EXPECT_EQ(rig.engine.InitConditions()->NameOf(42), "item 42");
    EXPECT_EQ(rig.engine.InitConditions()->SetName(), "set");
    // Succeeds in spite of the unknown id 99: a threshold buffer that can't be found is logged and
    // doesn't stop the set.
    ASSERT_TRUE(rig.engine.EndInitialisation(errors, false));
    EXPECT_TRUE(log.Contains("Treshold: treshold buf("));
    EXPECT_TRUE(log.Contains("could not find treshold id 99"));
    EXPECT_TRUE(rig.engine.Close());
}

TEST(MeasEngineSetup, FailingModuleStopsTheRest) {
    Rig rig(2);
    Errors errors, warnings;
    // The steps are taken singly because Build would also end the initialisation, leaving no
    // moment to make a module fail.
    ASSERT_TRUE(rig.engine.Init(errors, "set", nullptr));
    auto a = MakeBuffer(1, DataType::Time, 0);
    auto b = MakeBuffer(2, DataType::Time, 4);
    std::vector<k2200::DataBuffer*> all{a.get(), b.get()};
    int32_t code = 0;
    ASSERT_TRUE(rig.engine.AddMeas(a.get(), all, code, errors, warnings));
    ASSERT_TRUE(rig.engine.AddMeas(b.get(), all, code, errors, warnings));
    // The modules exist once AddMeas has run, in the order of the buffers: the first is slot 0's,
    // the second slot 1's.
    rig.modules->made[0]->endInitResult = false;
    EXPECT_FALSE(rig.engine.EndInitialisation(errors, false));
    // Zero calls means the loop ended at the first failure. Close must still succeed on such a
    // half-initialised set.
    EXPECT_EQ(rig.modules->made[1]->endInits, 0);
    EXPECT_TRUE(rig.engine.Close());
}

TEST(MeasEngineSetup, ErrorNames) {
    EXPECT_STREQ(buffer_error_name(0), "BUFFER_ERROR_OK");
    EXPECT_STREQ(buffer_error_name(8), "BUFFER_ERROR_MORE_CHANNELS_OR_IMPROPER_FREQ_RANGES");
    EXPECT_STREQ(buffer_error_name(11), "BUFFER_ERROR_SENSOR_TYPE");
    // Codes past 11 and negative ones get the common name instead of a null or a read outside the
    // names.
    for (int32_t c : {12, 13, 14, -1}) EXPECT_STREQ(buffer_error_name(c), "BUFFER_ERROR_UNKNOWN");
}

} // namespace
} // namespace enginetest

namespace enginetest {
namespace {

// Only the manual trigger kinds (2 manual, 5 manual sequential) wait for the
// user; the control button's presses are counted for the modules.
TEST(MeasEngineSetup, ManualTriggerKindsAndTheControlButton) {
    for (uint32_t kind = 0; kind <= 5; ++kind) {
        SCOPED_TRACE(kind);
        Rig rig;
        // Set before Build, so that the set is initialised with this kind already in place.
        rig.instrument.slotList[0]->triggerKind = kind;
        ASSERT_TRUE(rig.Build({0, 1}));
        EXPECT_EQ(rig.engine.HasManualTrigger(), kind == 2 || kind == 5);
        rig.engine.Trigger();
        rig.engine.Trigger();
        // Two presses count as two for all six kinds, also those that don't wait for the user.
        EXPECT_EQ(rig.engine.TriggerPresses(), 2u);
    }
    // An engine without modules has nothing to trigger.
    Rig empty;
    ASSERT_TRUE(empty.Build({}));
    EXPECT_FALSE(empty.engine.HasManualTrigger());
}

} // namespace
} // namespace enginetest
