#pragma once
// One measurement of a set of cells by the engine itself, as the program runs
// it: Init, each buffer added, the end of initialisation, the start, then the
// wait until the set has ended by itself and Close. The wait's bound only
// stops a set that never ends: it lies far above what the slowest build
// (ThreadSanitizer on a loaded machine) needs, so no run fails by its speed.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/buffers/DataBuffer.h"
#include "core/sensors/Sensor.h"
#include "core/units/Unit.h"
#include "engine/devices/SourceFactory.h"
#include "engine/generators/SignalSourceGenerator.h"
#include "engine/meas/HwModulAdapter.h"
#include "engine/meas/MeasEngine.h"
#include "settings/instrument/Instrument.h"
#include "settings/instrument/SourceSlot.h"
#include "tests/support/Eventually.h"

namespace engineset {

// Every slot's source is the generator of its file (install with
// signal_source_maker().Set).
class GeneratorMaker : public SignalSourceMaker {
public:
    std::unique_ptr<SignalSource> Make(SourceSlot&, bool, uint32_t) override {
        return std::make_unique<SignalSourceGenerator>();
    }
};

// Slot 0 of a one-slot instrument plays the generator file `name`, every AC
// channel through an accelerometer of `mvPerG` (1: the generator's values in g).
inline ::SourceSlot& generator_slot(::Instrument& instrument, const std::string& name, float mvPerG) {
    instrument.InitCnt(1, 1);
    ::SourceSlot& slot = *instrument.slots[0];
    slot.kind = ::SourceSlot::kGenerator;
    slot.name = name;
    k2200::Sensor sensor;
    sensor.unit = k2200::Unit(k2200::kUnitG, 4);
    sensor.sensitivity = mvPerG;
    for (unsigned ch = 0; ch < 4; ++ch) slot.SetStoredAcChannel(ch, &sensor);
    return slot;
}

// The set must fit one module. beforeStart runs between the end of
// initialisation and the start, afterRun once the set has ended, before the
// engine closes; name(i) names buffer i in the failures.
inline void measure_set(::Instrument& instrument, const std::vector<k2200::DataBuffer*>& set,
                        const std::function<std::string(size_t)>& name,
                        const std::function<void(SignalAnalysis::MeasEngine&)>& beforeStart = {},
                        const std::function<void(SignalAnalysis::MeasEngine&)>& afterRun = {}) {
    SignalAnalysis::InstrumentEngineView view(instrument);
    SignalAnalysis::MeasEngine engine(view);
    std::vector<std::string> errors, warnings;
    EXPECT_TRUE(engine.Init(errors, "set", nullptr));
    for (size_t i = 0; i < set.size(); ++i) {
        int32_t code = -1;
        EXPECT_TRUE(engine.AddMeas(set[i], set, code, errors, warnings))
            << name(i) << " code " << code << ": " << (errors.empty() ? "" : errors.back());
    }
    EXPECT_EQ(engine.ModuleCount(), 1u);
    EXPECT_TRUE(engine.EndInitialisation(errors, false)) << (errors.empty() ? "" : errors.back());
    if (beforeStart) beforeStart(engine);
    EXPECT_TRUE(engine.StartMeasuring());
    EXPECT_TRUE(testsupport::Eventually([&] { return !engine.IsThreadRunning(); }))
        << "the set did not end by itself";
    if (afterRun) afterRun(engine);
    EXPECT_TRUE(engine.Close());
}

} // namespace engineset
