#pragma once
// For processors built from other processors: a module whose AddAdditional
// makes the buffer class of the asked cell (the buffer factory) with a
// FeedProcessor on it, and that processor, which stores whatever reading the
// test hands it (a single value or FFT lines, with speed and status). The
// composite processor under test sees ordinary stores of its dependencies.
#include <memory>
#include <vector>

#include "core/buffers/CellWrapper.h"
#include "core/buffers/LineBuffers.h"
#include "core/buffers/TrendBuffers.h"
#include "core/cells/DataCellTypeParam.h"
#include "processing/chain/SignalStream.h"
#include "tests/processing/processors/ProcessorFakes.h"

namespace proctest {

class FeedProcessor : public DataProcessor {
public:
    void Bind(k2200::DataBuffer* b) {
        buffer = b;
        header.itemId = b->ItemId();
    }
    // One finished reading: a value for single-value buffers, lines for FFT
    // line buffers.
    void Feed(double value, double speed = 0.0, uint32_t status = 0, plat::FileTime time = 0) {
        Store(&value, 1, speed, status, time);
    }
    void FeedLines(const std::vector<double>& lines, double speed = 0.0, uint32_t status = 0,
                   plat::FileTime time = 0) {
        Store(lines.data(), lines.size(), speed, status, time);
    }
    k2200::DataCellTypeParam cell;

protected:
    bool Prepare(k2200::DataBuffer*, int*, Errors&, Errors*) override { return true; }
    bool BeginMeasuring(int) override { return true; }
    void ResetReading() override {}

private:
    void Store(const double* v, size_t n, double speed, uint32_t status, plat::FileTime time = 0) {
        header.speed = speed;
        header.status = status;
        header.avgCount = 1;
        header.startTime = header.timeStamp = time;
        std::lock_guard<std::recursive_mutex> guard(buffer->Mutex());
        if (auto* s = dynamic_cast<k2200::DataBufferStatic*>(buffer)) {
            s->value = v[0];
        } else if (auto* sp = dynamic_cast<k2200::DataBufferSpec*>(buffer)) {
            sp->Allocate(uint32_t(n));
            std::copy_n(v, n, sp->Spectrum());
            header.valueCount = uint32_t(n);
        }
        StoreReading(true, true);
    }
};

class CompositeModule : public FakeModule {
public:
    k2200::DataBuffer* AddAdditional(const k2200::DataCellTypeParam& cell) override {
        if (refuse) return nullptr;
        auto b = k2200::create_buffer_by_type(int32_t(cell.type), int32_t(cell.sourcetype), &cell);
        if (!b) return nullptr;
        k2200::k2200_item item;
        k2200::make_default_measurement_item(item);
        item.id = nextId++;
        item.Cell().typeParam = cell;
        b->SetItem(item);
        auto feeder = std::make_unique<FeedProcessor>();
        feeder->Bind(b.get());
        feeder->cell = cell;
        processors.push_back(feeder.get());
        feeders.push_back(std::move(feeder));
        buffers.push_back(std::move(b));
        return buffers.back().get();
    }
    FeedProcessor& Feeder(size_t i) { return *feeders.at(i); }
    // Forgets every processor and buffer (before the test drops its own).
    void Reset() {
        processors.clear();
        feeders.clear();
        buffers.clear();
    }
    // A cursor of its own for each channel given one; the shared cursor else.
    SampleCursor* RequestStream(const StreamRequest& request, const StreamRequest* second) override {
        auto it = channelCursors.find(request.channel);
        return it != channelCursors.end() ? &it->second : FakeModule::RequestStream(request, second);
    }
    // Every cursor at sample i.
    void Seek(size_t i) {
        cursor.pos = i;
        for (auto& c : channelCursors) c.second.pos = i;
    }

    std::map<unsigned, ArrayCursor> channelCursors;

    bool refuse = false;
    uint32_t nextId = 100;
    std::vector<std::unique_ptr<k2200::DataBuffer>> buffers;
    std::vector<std::unique_ptr<FeedProcessor>> feeders;
};

struct CompositeRig {
    CompositeRig() {
        naming->slot = &slot;
        SetSensors(Rig::unitOfTime());
    }
    // A sensor of 100 mV per unit on each of the four channels of slot and module.
    void SetSensors(const k2200::Unit& unit) {
        for (unsigned ch = 0; ch < 4; ++ch) {
            k2200::Sensor s;
            s.unit = unit;
            s.sensitivity = 100.0f;
            slot.sensors[ch] = s;
            module.sensors[ch] = s;
        }
    }
    bool Bind(DataProcessor& p, k2200::DataBuffer* b) {
        std::vector<std::string> warnings;
        int c = 0;
        errors.clear();
        if (!p.Init(b, 0, &c, errors, &warnings, naming)) return false;
        if (!p.Attach(&module, &c, errors, 0)) return false;
        module.processors.push_back(&p);
        return p.Start(&module, 0);
    }
    FakeSlot slot;
    CompositeModule module;
    std::shared_ptr<FakeNaming> naming = std::make_shared<FakeNaming>();
    std::vector<std::string> errors;
};

template <class B>
std::unique_ptr<k2200::FinalBuffer<B>> MakeBuffer(k2200::DataType type, uint32_t id) {
    auto b = std::make_unique<k2200::FinalBuffer<B>>();
    k2200::k2200_item item;
    k2200::make_default_measurement_item(item);
    item.id = id;
    item.Cell().typeParam.SetType(type, 0, true);
    b->SetItem(item);
    return b;
}

} // namespace proctest
