// The I/O board as the engine makes and runs it: the boards of the online
// configuration, binary inputs placed on them by the engine, the script's
// loops, and the polling thread running while the set measures.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "engine/devices/SourceFactory.h"
#include "engine/meas/HwModulAdapter.h"
#include "engine/meas/MeasEngine.h"
#include "engine/meas/ProcessorFactory.h"
#include "online/io/OnlineIO.h"
#include "settings/instrument/Instrument.h"
#include "tests/engine/boards/BoardTestSupport.h"
#include "tests/engine/devices/FeedSource.h"
#include "tests/online/OnlineBufferFixture.h"
#include "tests/online/SharedBlockFixture.h"
#include "tests/peers/SimulatedSerialBoards.h"
#include "tests/processing/processors/ProcessorFakes.h"
#include "tests/support/Eventually.h"

namespace onlinetest {
namespace {

// Hands out a feed that does not run dry, whatever slot and options it is asked for, so the set
// keeps measuring until the test stops it.
class EndlessFeed : public ::SignalSourceMaker {
public:
    std::unique_ptr<SignalSource> Make(SourceSlot&, bool, uint32_t) override {
        auto source = std::make_unique<enginetest::FeedSource>();
        source->Endless(1000000);
        return source;
    }
};

// Makes the same kind of test processor for whatever buffer the engine adds. Since its reading
// never completes, the test itself has to put a value into the measurement's buffer.
class SlowBlocks : public SignalAnalysis::ProcessorFactory {
public:
    std::unique_ptr<SignalAnalysis::DataProcessor> Create(const k2200::DataBuffer*, bool) override {
        auto p = std::make_unique<proctest::BlockProcessor>();
        p->blocks = 1u << 30;  // the reading never ends: the set measures until it is stopped
        return p;
    }
    // Ignores the naming the engine passes in and uses the one of rig; the result and the error
    // code of Init go back to the engine unchanged.
    bool Initialise(SignalAnalysis::DataProcessor& p, k2200::DataBuffer* buffer, int* code, Errors& errors,
                    Errors* warnings, std::shared_ptr<SignalAnalysis::ProcessorNaming>) override {
        return p.Init(buffer, 0, code, errors, warnings, rig.naming);
    }
    proctest::Rig rig;
};

class OnlineEngineBoardTest : public boardtest::SerialBoardTest {
protected:
    // Must match the port in the configuration text the test writes, or the engine's board would
    // look for a peer that is not there.
    static constexpr int kPort = 6;
    void TearDown() override {
        // These slots are process-wide. The I/O factory also holds a pointer to the fixture's
        // registry, so it has to go before the fixture does.
        SignalAnalysis::online_io_factory().Set(nullptr);
        ::signal_source_maker().Set(nullptr);
        k2200::online_io_outputs() = k2200::OnlineIoOutputs();
    }
    testpeers::SimulatedIoBoard peer{ports.Path(), kPort};
    // The board's status block stays apart from other runs and goes afterwards.
    PrefixedBlocks blocks{{"K5800_ONLINE_BOARD"}};
};

// Loops, factories and configuration are in place before Init, since the board is already counted
// right after it. The buffers are then added one by one, and measuring starts only after
// EndInitialisation.
TEST_F(OnlineEngineBoardTest, TheEngineRunsItsBoardWhileItMeasures) {
    const std::string cfg = ports.File("online.cfg");
    testsupport::WriteFile(cfg, "[ONLINE BOARD]\nport=6\nwdt=1000\n");
    SignalAnalysis::online_io_factory().Set(std::make_shared<k2200::OnlineIoBoardFactory>(cfg, &registry));
    ::signal_source_maker().Set(std::make_shared<EndlessFeed>());
    std::vector<k2200::ScriptLoop> loops(1);
    loops[0].Flag = 1;
    // Ties the loop to the measurement with id 2, made below; its value of 8.0 is what the peer
    // should receive as the current of loop 0.
    loops[0].MeasId = 2;
    k2200::online_io_outputs().loops = loops;

    Instrument instrument;
    instrument.InitCnt(1, 1);
    SignalAnalysis::InstrumentEngineView view(instrument);
    auto input = MakeBuffer(1, k2200::DataType::BinaryInput, 1);
    auto meas = proctest::MakeTimeBuffer(2);
    // Input n is bit n of the mask: 0x2 sets bit 1, the channel given to the input above, so its
    // stored state becomes 1.
    peer.SetInputs(0x2);
    {
        // The engine lives in an inner scope so that it is gone before the buffers and the view it
        // works with.
        SignalAnalysis::MeasEngine engine(view);
        engine.SetProcessorFactory(std::make_shared<SlowBlocks>());
        std::vector<std::string> errors, warnings;
        ASSERT_TRUE(engine.Init(errors, "Unit", nullptr));
        ASSERT_EQ(engine.IoBoardCount(), 1u);
        std::vector<k2200::DataBuffer*> all{input.get(), meas.get()};
        int32_t code = -1;
        ASSERT_TRUE(engine.AddMeas(input.get(), all, code, errors, warnings)) << code;
        ASSERT_TRUE(engine.AddMeas(meas.get(), all, code, errors, warnings)) << code;
        ASSERT_TRUE(engine.EndInitialisation(errors, false));
        ASSERT_TRUE(engine.StartMeasuring());
        {
            // The measurement's latest value, as its processor would store it.
            std::lock_guard guard(meas->Mutex());
            meas->complexValues.assign(1, {8.0, 0.0});
            meas->hasData = true;
        }
        // Waits for both directions, two stored inputs and one loop current received, because they
        // reach their ends independently of each other.
        EXPECT_TRUE(testsupport::Eventually([&] { return RecordCount(*input) >= 2 && peer.LoopCurrent(0) >= 0; }));
        EXPECT_GE(RecordCount(*input), 2) << "the board's thread stores the input while the set measures";
        EXPECT_EQ(BinaryState(*input), 1);
        EXPECT_EQ(peer.LoopCurrent(0), 8.0) << "the loop follows the measurement's value";
        EXPECT_EQ(peer.Watchdog(), 1000);
        engine.Stop(false, false);
        EXPECT_TRUE(engine.Close());
    }
    const auto commands = peer.Commands();
    ASSERT_GE(commands.size(), 3u);
    EXPECT_EQ(commands[0], "INIT");
    EXPECT_EQ(commands[1], "RDY");
    // The watchdog time travels in hexadecimal: wdt=1000 is sent as 3E8.
    EXPECT_EQ(commands[2], "WDT:3E8");
}

} // namespace
} // namespace onlinetest
