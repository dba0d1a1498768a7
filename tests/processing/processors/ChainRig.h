#pragma once
// Processors over a real processing chain, as a module drives them: a stream
// request becomes a connector of the chain and a cursor that is ready where
// the connector's rate counter is (ChainModule), and a rig that runs blocks of
// a signal on channel 1 through the chain and steps its processors the way
// the module does (ChainRig).
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "processing/chain/ProcessingChain.h"
#include "processing/chain/StepGate.h"
#include "processing/processors/ConnectorCursor.h"
#include "tests/processing/chain/ArrayBoard.h"
#include "tests/processing/processors/ProcessorFakes.h"

namespace proctest {

class ChainModule final : public FakeModule {
public:
    ChainModule(ProcessingChain& chain, int64_t fs) : chain_(chain) { rate = fs; }
    SampleCursor* RequestStream(const StreamRequest& request, const StreamRequest* second) override {
        StreamRequest first = request;
        StreamRequest other = second ? *second : StreamRequest();
        StreamConnector* connector = nullptr;
        const bool ok = request.hasCentral && !second ? chain_.RequestZoomStream(first, connector)
                                                      : chain_.RequestStream(first, second ? &other : nullptr, connector);
        if (!ok || !connector) return nullptr;
        cursors_.push_back(std::make_unique<ConnectorCursor>(connector));
        return cursors_.back().get();
    }

private:
    ProcessingChain& chain_;
    std::vector<std::unique_ptr<ConnectorCursor>> cursors_;
};

class ChainRig {
public:
    ChainRig(int32_t fs, int32_t block) : board(fs, block), fs_(fs), block_(block) {
        chain.Setup(&board, nullptr, 0, nullptr);
        module = std::make_unique<ChainModule>(chain, fs);
        naming->slot = &slot;
    }

    // Init, attach and start p over b, channel 1's sensor measuring in the
    // cell's unit; false with the first message in error.
    bool Add(DataProcessor& p, k2200::DataBuffer& b) {
        k2200::Sensor s;
        if (const k2200::Unit* unit = b.CellParams().GetUnit()) s.unit = *unit;
        s.sensitivity = 100.0f;
        slot.sensors[0] = module->sensors[0] = s;
        std::vector<std::string> errors, warnings;
        int code = 0;
        if (!p.Init(&b, 0, &code, errors, &warnings, naming)) {
            error = "Init " + std::to_string(code) + (errors.empty() ? "" : ": " + errors[0]);
            return false;
        }
        p.Attach(module.get(), &code, errors, 0);
        module->processors.push_back(&p);
        if (!p.Start(module.get(), 0)) {
            error = "Start failed";
            return false;
        }
        members_.push_back(&p);
        return true;
    }

    // One block of x(n), n counting the input samples from the rig's start.
    // Without processors only the chain runs, as in the module's settling
    // blocks.
    void RunBlock(const std::function<double(int64_t)>& x, bool processors = true) {
        for (int32_t i = 0; i < block_; ++i) board.channels[0][size_t(i)] = x(fed_ + i);
        fed_ += block_;
        chain.ProcessBlock();
        if (!processors) {
            chain.StepTo(std::numeric_limits<int32_t>::max());
            return;
        }
        for (DataProcessor* p : members_) p->GetStarter()->UpdateMayStart();
        for (DataProcessor* p : members_) p->CheckStart(module.get());
        for (DataProcessor* p : members_) p->CheckInputErrors(module->GetChannelFlags());
        gate_.Clear();
        std::vector<const ConnectorCursor*> cursors;
        for (DataProcessor* p : members_) {
            const SampleCursor* cursor = nullptr;
            cursors.push_back(p->StepsWith(cursor) ? dynamic_cast<const ConnectorCursor*>(cursor) : nullptr);
            gate_.Add(cursors.back() ? &cursors.back()->Counter() : nullptr);
        }
        do {
            const int32_t step = chain.CurrentStep();
            for (size_t i = 0; i < members_.size(); ++i)
                if (gate_.IsDue(i, step))
                    gate_.Skip(i, step, StepProcessor(*members_[i], cursors[i], board.TriggerBytes(), step, block_, true));
        } while (chain.StepTo(gate_.NextStep(chain.CurrentStep())));
        for (DataProcessor* p : members_) p->AfterBlock();
        module->Advance(uint32_t(block_));
    }
    // The chain's settling before a measurement: at least a second.
    void Settle(const std::function<double(int64_t)>& x) {
        while (fed_ < fs_) RunBlock(x, false);
    }
    int64_t Fed() const { return fed_; }
    int32_t Block() const { return block_; }

    testsupport::ArrayBoard board;
    ProcessingChain chain;
    FakeSlot slot;
    std::shared_ptr<FakeNaming> naming = std::make_shared<FakeNaming>();
    std::unique_ptr<ChainModule> module;
    std::string error;

private:
    int32_t fs_;
    int32_t block_;
    int64_t fed_ = 0;
    StepGate gate_;
    std::vector<DataProcessor*> members_;
};

} // namespace proctest
