#pragma once
// What the module tests share: a feed source handed to the module through the
// source maker, processors of the tests' own over time buffers (they end a
// reading after a number of samples and may read a stream of the chain), and
// a module over a source slot whose run mode the test sets.
// First: its `using namespace SignalAnalysis` would make the engine's module
// class and the processors' module interface one ambiguous name.
#include "tests/processing/processors/ProcessorFakes.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include "engine/devices/HwModul.h"
#include "engine/devices/SourceFactory.h"
#include "processing/chain/SignalStream.h"
#include "settings/instrument/SourceSlot.h"
#include "settings/store/InstrumentGlobals.h"
#include "tests/engine/devices/FeedSource.h"
#include "tests/support/AppLogCapture.h"
#include "tests/support/Eventually.h"

namespace moduletest {

using enginetest::FeedSource;

using testsupport::Eventually;

// Ends a reading after `steps` samples; counts its calls; may read channel 0
// of the chain at the module's rate.
class TestProcessor : public proctest::BlockProcessor {
public:
    void ProcessBlock() override {
        ++stepCalls;
        if (cursor && cursor->HasSample()) {
            samples.push_back(cursor->Sample());
            if (samples.size() > 4096) samples.erase(samples.begin(), samples.begin() + 2048);
        }
        proctest::BlockProcessor::ProcessBlock();
    }
    void CheckStart(SignalAnalysis::HwModul* m) override {
        ++startChecks;
        {
            std::lock_guard lock(timesLock);
            startTimes.push_back(m->GetBlockTime());
        }
        proctest::BlockProcessor::CheckStart(m);
    }
    void OnInputEnd(bool ok) override {
        ++inputEnds;
        lastEndOk = ok;
        proctest::BlockProcessor::OnInputEnd(ok);
    }
    void OnTriggerTimeout() override {
        ++timeouts;
        proctest::BlockProcessor::OnTriggerTimeout();
    }
    void Stop() override {
        ++stops;
        proctest::BlockProcessor::Stop();
    }

    ProcessorRates rates;
    bool wantsStream = false;
    int32_t streamRate = 65536;
    std::atomic<uint64_t> stepCalls{0};
    std::atomic<int> startChecks{0};
    std::atomic<int> inputEnds{0};
    std::atomic<int> stops{0};
    std::atomic<int> timeouts{0};
    std::atomic<bool> lastEndOk{false};
    std::vector<double> samples;
    std::mutex timesLock;
    std::vector<plat::FileTime> startTimes;
    SignalAnalysis::SampleCursor* cursor = nullptr;

protected:
    bool BeginMeasuring(int flag) override {
        proctest::BlockProcessor::BeginMeasuring(flag);
        if (!wantsStream) return true;
        SignalAnalysis::StreamRequest request;
        request.channel = 0;
        request.fs = streamRate;
        request.f2 = 65536.0f;
        cursor = blockFormat->RequestStream(request, nullptr);
        return cursor != nullptr;
    }
};

class SourceMaker : public SignalSourceMaker {
public:
    std::unique_ptr<SignalSource> Make(SourceSlot&, bool, uint32_t) override { return std::move(next); }
    std::unique_ptr<SignalSource> next;
};

class ModuleTest : public ::testing::Test {
protected:
    ModuleTest() {
        InstrumentGlobals::Global().remeasuring = false;
        signal_source_maker().Set(maker);
    }
    ~ModuleTest() override {
        module.reset();
        signal_source_maker().Set(nullptr);
        InstrumentGlobals::Global().remeasuring = savedRemeasuring;
    }

    // The module over a new feed source of that rate; false when Init fails.
    bool MakeModule(int32_t runMode, int32_t rate = 65536, std::set<int32_t> rates = {}) {
        auto source = std::make_unique<FeedSource>();
        source->SetRate(rate);
        source->rates = std::move(rates);
        feed = source.get();
        maker->next = std::move(source);
        slot.activeTrigger = runMode;
        meas_settings::Trig(slot.active) = 0;  // untriggered
        module = std::make_unique<HwModul>();
        module->SetRateQuery([](const SignalAnalysis::DataProcessor& p) {
            const auto* t = dynamic_cast<const TestProcessor*>(&p);
            return t ? t->rates : ProcessorRates{};
        });
        int code = 0;
        std::vector<std::string> errors;
        return module->Init(&slot, false, 0, &code, errors);
    }
    // A processor over a new time buffer with that id, initialised.
    template <class P = TestProcessor>
    std::unique_ptr<P> MakeProcessor(uint32_t id, uint32_t steps = 300) {
        buffers.push_back(proctest::MakeTimeBuffer(id));
        auto p = std::make_unique<P>();
        p->blocks = steps;
        int code = 0;
        std::vector<std::string> errors, warnings;
        EXPECT_TRUE(p->Init(buffers.back().get(), 0, &code, errors, &warnings, rig.naming)) << code;
        return p;
    }
    template <class P>
    P* Add(std::unique_ptr<P> p) {
        P* raw = p.get();
        int code = -1;
        std::vector<std::string> errors;
        EXPECT_TRUE(module->AddDataProcessor(std::move(p), &code, errors, nullptr));
        EXPECT_EQ(code, 0);
        return raw;
    }
    bool End() {
        std::vector<std::string> errors;
        return module->EndInitialisation(nullptr, errors);
    }
    int Count(const std::string& part) const {
        int n = 0;
        for (const auto& line : log.Lines())
            if (line.find(part) != std::string::npos) ++n;
        return n;
    }

    bool savedRemeasuring = InstrumentGlobals::Global().remeasuring;
    testsupport::AppLogCapture log;
    proctest::Rig rig;
    SourceSlot slot;
    std::shared_ptr<SourceMaker> maker = std::make_shared<SourceMaker>();
    std::vector<std::unique_ptr<k2200::FinalBuffer<k2200::DataBufferTime>>> buffers;
    FeedSource* feed = nullptr;
    // Last: destroyed first, while the buffers still exist.
    std::unique_ptr<HwModul> module;
};

} // namespace moduletest
