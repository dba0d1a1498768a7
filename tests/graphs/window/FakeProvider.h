#pragma once
// A buffer set for the host window tests: real buffers in an actual and a
// history list, the history range and reading steps over the buffers' own
// record indexes, and the edits the window asks for recorded.
#include <algorithm>
#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/buffers/BuffersProvider.h"
#include "core/buffers/DataBuffer.h"
#include "core/buffers/SignalBuffers.h"
#include "core/records/MeasHeader.h"
#include "graphs/window/GraphWnd.h"
#include "tests/graphs/base/GraphTestSupport.h"
#include "ui/keys/KeyPanel.h"
#include "ui/widgets/SoftButtons.h"

namespace hosttest {

// The lists and the two hand-back pointers do not own their buffers; whoever fills them must keep
// the buffers alive as long as the provider is in use.
class FakeProvider : public k2200::IBuffersProvider {
public:
    std::vector<k2200::DataBuffer*> actual;
    std::vector<k2200::DataBuffer*> trend;
    // Makes GetActualBuffers return null, which is a different case from an empty list.
    bool noActualSet = false;
    bool showsHistory = false;
    std::vector<std::pair<std::uint32_t, std::uint32_t>> swaps;
    std::vector<std::uint32_t> removed;
    std::vector<plat::FileTime> deleted;
    // What AddMeasurement and ReplaceCell hand back.
    k2200::DataBuffer* toAdd = nullptr;
    k2200::DataBuffer* replacement = nullptr;

    const std::vector<k2200::DataBuffer*>* GetActualBuffers() override { return noActualSet ? nullptr : &actual; }
    const std::vector<k2200::DataBuffer*>* GetTrendBuffers() override { return &trend; }
    void GetTimeRange(plat::FileTime& first, plat::FileTime& last) override {
        // The range starts inverted, so that any record time replaces both ends. With no trend
        // buffers it stays so, and first is greater than last.
        first = std::numeric_limits<plat::FileTime>::max();
        last = 0;
        for (k2200::DataBuffer* b : trend) b->GetRecordTimeRange(first, last);
    }
    bool NextReadingTime(plat::FileTime t, plat::FileTime& out) override {
        // The best time so far is passed through all buffers, so the nearest later reading of any
        // of them wins. If it still has its start value there is none, and out is left as it was.
        plat::FileTime best = std::numeric_limits<plat::FileTime>::max();
        for (k2200::DataBuffer* b : trend) b->GetNextRecordTime(t, best, 0);
        if (best == std::numeric_limits<plat::FileTime>::max()) return false;
        out = best;
        return true;
    }
    bool PreviousReadingTime(plat::FileTime t, plat::FileTime& out) override {
        plat::FileTime best = std::numeric_limits<plat::FileTime>::min();
        for (k2200::DataBuffer* b : trend) b->GetPreviousRecordTime(t, best, 0);
        if (best == std::numeric_limits<plat::FileTime>::min()) return false;
        out = best;
        return true;
    }
    k2200::DataBuffer* AddMeasurement(const k2200::k2200_item&, std::uint32_t afterId, const std::string&,
                                      int) override {
        if (!toAdd) return nullptr;
        auto at = std::find_if(actual.begin(), actual.end(), [&](auto* b) { return b->ItemId() == afterId; });
        // The new buffer goes right behind the one with afterId, or to the end if that id is not
        // in the list. It is handed out once: the pointer is cleared, and the next call returns
        // null until a test sets it again.
        actual.insert(at == actual.end() ? at : at + 1, toAdd);
        return std::exchange(toAdd, nullptr);
    }
    void RemoveBuffer(std::uint32_t id) override {
        // The id is noted even if no buffer has it. Only the actual list loses an entry; the trend
        // list keeps its own.
        removed.push_back(id);
        std::erase_if(actual, [&](auto* b) { return b->ItemId() == id; });
    }
    k2200::DataBuffer* ReplaceCell(const k2200::DataCellTypeParam&, std::uint32_t id, bool) override {
        for (auto*& b : actual)
            if (b->ItemId() == id) {
                if (!replacement) return nullptr;
                // The loop variable is a reference to the list's pointer, so this changes the list
                // itself and the position is kept. Unlike toAdd, the replacement stays set for
                // further calls.
                b = replacement;
                return replacement;
            }
        return nullptr;
    }
    void SwapBuffers(std::uint32_t id1, std::uint32_t id2) override {
        swaps.push_back({id1, id2});
        for (auto* list : {&actual, &trend}) {
            auto a = std::find_if(list->begin(), list->end(), [&](auto* b) { return b->ItemId() == id1; });
            auto c = std::find_if(list->begin(), list->end(), [&](auto* b) { return b->ItemId() == id2; });
            // The lists are handled separately, and one that lacks either id keeps its order.
            if (a != list->end() && c != list->end()) std::iter_swap(a, c);
        }
    }
    // Records the request and nothing more; the reading stays in its buffer.
    void MarkDeleted(plat::FileTime time) override { deleted.push_back(time); }
    std::string GetProjectName() override { return "pump"; }
    bool ShowsHistory() override { return showsHistory; }
};

// Stores count readings of a 16-sample record, one second apart from t0.
inline void StoreReadings(k2200::DataBufferTime& b, plat::FileTime t0, int count, bool store) {
    for (int r = 0; r < count; ++r) {
        b.Allocate(16);
        // The first sample is 10 times the reading's number, which tells readings apart: sample 3
        // of reading 2 is 23.
        for (int i = 0; i < 16; ++i) b.GetData()[i] = 10.0 * r + i;
        k2200::MeasHeader h;
        // Reading r stands r seconds after t0, so the stepping by time finds the readings in the
        // order they were stored.
        h.timeStamp = h.startTime = t0 + plat::kTicksPerSecond * r;
        h.valueCount = 16;
        b.StoreRecord(h, store, false);
    }
}

// A host window over the fake provider on the graph fixture's top window;
// the soft buttons, the preview source and the key mode start afresh.
class HostFixture : public graphtest::GraphFixture {
protected:
    void SetUp() override {
        GraphFixture::SetUp();
        ScreenBtnPanel.Reset(1);
    }
    void TearDown() override {
        // The window goes first, while the buffers behind the provider's plain pointers still
        // exist. Clearing the buffers earlier would leave it with dangling pointers.
        wnd.reset();
        k2200::CGraphWnd::SetPreviewSource({});
        HardwareKeyMode = false;
        buffers.clear();
        GraphFixture::TearDown();
    }

    FakeProvider provider;
    // Owns the buffers that the provider's lists point to.
    std::vector<std::unique_ptr<k2200::FinalBuffer<k2200::DataBufferTime>>> buffers;
    std::unique_ptr<k2200::CGraphWnd> wnd;
};

} // namespace hosttest
