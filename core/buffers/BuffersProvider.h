#pragma once
// The buffer set a screen's graph host window shows: the buffers of the
// actual measurement and of the stored history, the history's time range and
// the edits the window asks for. The analyser's project holder implements it;
// the window never owns the buffers.
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "platform/Time.h"

namespace k2200 {

class DataBuffer;
class DataCellTypeParam;
class k2200_item;

class IBuffersProvider {
public:
    virtual ~IBuffersProvider() = default;

    // The measurements a screen hands to an embedded object (the bump test,
    // the engine set-up): the buffers that take part in measuring, in order.
    virtual std::vector<DataBuffer*> GetBuffers() const { return {}; }
    // Null when there is no such set.
    virtual const std::vector<DataBuffer*>* GetActualBuffers() = 0;
    virtual const std::vector<DataBuffer*>* GetTrendBuffers() = 0;
    // first = the largest time and last = 0, then every history buffer
    // widens them (an empty history leaves first > last).
    virtual void GetTimeRange(plat::FileTime& first, plat::FileTime& last) = 0;
    // The earliest reading time after t in any history buffer; false when
    // there is none.
    virtual bool NextReadingTime(plat::FileTime t, plat::FileTime& out) = 0;
    // The latest reading time before t; false when there is none.
    virtual bool PreviousReadingTime(plat::FileTime t, plat::FileTime& out) = 0;
    // A buffer for the item placed behind buffer afterId (0: at the end);
    // an empty name is built from the item's cell. Null when none was added.
    virtual DataBuffer* AddMeasurement(const k2200_item& item, std::uint32_t afterId, const std::string& name,
                                       int extra) = 0;
    virtual void RemoveBuffer(std::uint32_t id) = 0;
    // The buffer's cell changed; the buffer that shows it now, or null.
    virtual DataBuffer* ReplaceCell(const DataCellTypeParam& params, std::uint32_t id, bool renew) = 0;
    // In both lists.
    virtual void SwapBuffers(std::uint32_t id1, std::uint32_t id2) = 0;
    // The list entries of that reading time count as deleted.
    virtual void MarkDeleted(plat::FileTime time) = 0;
    virtual std::string GetProjectName() = 0;
    // The graphs show stored history (the run-up module; the route module
    // when its current item says so).
    virtual bool ShowsHistory() = 0;
};

// The buffers of a screen that measures without a history (the bump test,
// the deflection-shape binder): the given list, no edits, an empty range.
class LiveBuffersProvider : public IBuffersProvider {
public:
    std::vector<DataBuffer*> GetBuffers() const override { return actual; }
    const std::vector<DataBuffer*>* GetActualBuffers() override { return &actual; }
    const std::vector<DataBuffer*>* GetTrendBuffers() override { return nullptr; }
    void GetTimeRange(plat::FileTime& first, plat::FileTime& last) override {
        first = std::numeric_limits<plat::FileTime>::max();
        last = 0;
    }
    bool NextReadingTime(plat::FileTime, plat::FileTime&) override { return false; }
    bool PreviousReadingTime(plat::FileTime, plat::FileTime&) override { return false; }
    DataBuffer* AddMeasurement(const k2200_item&, std::uint32_t, const std::string&, int) override { return nullptr; }
    void RemoveBuffer(std::uint32_t) override {}
    DataBuffer* ReplaceCell(const DataCellTypeParam&, std::uint32_t, bool) override { return nullptr; }
    void SwapBuffers(std::uint32_t, std::uint32_t) override {}
    void MarkDeleted(plat::FileTime) override {}
    std::string GetProjectName() override { return name; }
    bool ShowsHistory() override { return false; }

    std::vector<DataBuffer*> actual;
    std::string name;
};

} // namespace k2200
