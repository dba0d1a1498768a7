#pragma once
// A module with one sample cursor per channel (and one for channel pairs)
// whose AddAdditional makes the auxiliary processors the dependents ask for:
// order analysers for type 56 and APS processors for type 10. A cell equal to
// one already measured gets that processor again, as the engine does.
#include <memory>
#include <vector>

#include "core/buffers/CellWrapper.h"
#include "core/cells/DataCellTypeParam.h"
#include "processing/chain/SignalStream.h"
#include "processing/processors/DataProcessorAps.h"
#include "processing/processors/DataProcessorOrdAnalyzer.h"
#include "tests/processing/processors/ProcessorFakes.h"

namespace proctest {

class PairArrayCursor : public ArrayCursor {
public:
    double Sample2() const override { return pos < second.size() ? second[pos] : 0.0; }
    std::vector<double> second;
};

class ChannelModule : public FakeModule {
public:
    SampleCursor* RequestStream(const StreamRequest& request, const StreamRequest* second) override {
        requests.push_back(request);
        if (second) return &pairs;
        return &channels[request.channel];
    }
    // Every cursor at sample i.
    void Seek(size_t i) {
        for (auto& [ch, c] : channels) c.pos = i;
        pairs.pos = i;
        cursor.pos = i;
    }
    std::map<unsigned, ArrayCursor> channels;
    PairArrayCursor pairs;
    std::vector<StreamRequest> requests;
};

struct AuxiliaryRig : Rig {
    AuxiliaryRig() {
        channelModule.sensors = module.sensors;
        channelModule.additional = [this](const k2200::DataCellTypeParam& cell) { return Make(cell); };
    }
    // The sensors of slot and module take unit (the cells' own, so that no
    // integration steps are needed).
    void SetSensorUnit(const k2200::Unit& unit) {
        for (auto& [ch, s] : slot.sensors) s.unit = unit;
        for (auto& [ch, s] : channelModule.sensors) s.unit = unit;
    }

    k2200::DataBuffer* Make(const k2200::DataCellTypeParam& cell) {
        for (auto& b : auxBuffers)
            if (b->CellParams().IsEqual(cell)) return b.get();
        k2200::k2200_item item = MakeTimeItem(900 + uint32_t(auxBuffers.size()));
        item.Cell().typeParam = cell;
        std::unique_ptr<k2200::DataBuffer> b = k2200::create_buffer_by_type(int32_t(cell.type), 0, &cell);
        if (!b) return nullptr;
        b->SetItem(item);
        std::unique_ptr<DataProcessor> p;
        if (cell.type == k2200::DataType::OrderAnalyzer)
            p = std::make_unique<DataProcessorOrdAnalyzer>();
        else if (cell.type == k2200::DataType::Aps)
            p = std::make_unique<DataProcessorApsNew>();
        else
            return nullptr;
        std::vector<std::string> errors;
        int code = 0;
        if (!p->Init(b.get(), 0, &code, errors, nullptr, naming) || !p->Attach(&channelModule, &code, errors, 0))
            return nullptr;
        channelModule.processors.push_back(p.get());
        if (!p->Start(&channelModule, 0)) return nullptr;
        auxBuffers.push_back(std::move(b));
        auxProcessors.push_back(std::move(p));
        return auxBuffers.back().get();
    }
    // Init, attach and start p over b on the channel module.
    bool BindHere(DataProcessor& p, k2200::DataBuffer* b, int* code = nullptr) {
        std::vector<std::string> errors, warnings;
        int c = 0;
        const bool ok = p.Init(b, 0, &c, errors, &warnings, naming) && p.Attach(&channelModule, &c, errors, 0);
        if (code) *code = c;
        lastErrors = errors;
        if (!ok) return false;
        channelModule.processors.push_back(&p);
        return p.Start(&channelModule, 0);
    }
    // The module's cycle over n samples in blocks: independent processors
    // are asked to start before each block and fed sample by sample; with
    // inputChecks they get the module's channel flags after each block.
    void Run(size_t n, size_t block = 512, bool inputChecks = false) {
        for (size_t start = 0; start < n; start += block) {
            for (DataProcessor* p : channelModule.processors)
                if (p->IsIndependent()) {
                    p->GetStarter()->UpdateMayStart();
                    p->CheckStart(&channelModule);
                }
            for (size_t i = start; i < std::min(n, start + block); ++i) {
                channelModule.Seek(i);
                for (DataProcessor* p : channelModule.processors)
                    if (p->IsIndependent()) p->ProcessBlock();
            }
            if (inputChecks)
                for (DataProcessor* p : channelModule.processors)
                    if (p->IsIndependent()) p->CheckInputErrors(channelModule.flags);
            for (DataProcessor* p : channelModule.processors) p->AfterBlock();
            channelModule.Advance(uint32_t(std::min(block, n - start)));
        }
    }

    ChannelModule channelModule;
    std::vector<std::unique_ptr<k2200::DataBuffer>> auxBuffers;
    std::vector<std::unique_ptr<DataProcessor>> auxProcessors;
};

} // namespace proctest
