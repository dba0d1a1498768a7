#pragma once
// What a data buffer asks of the analyser project that holds its item: the
// project's copy of an item, notices that the buffer's item copy changed, the
// item's JSON settings and alarm levels, its stored reference record and its
// band list. The analyser project implements it; a buffer without a project
// (a transient buffer, a test) skips every link.
#include <cstdint>
#include <vector>

namespace Json {
class Value;
}

namespace k2200 {

class Stream;
class k2200_item;

// One entry of an item's band list (24 bytes in the project's files).
struct ProjectBandEntry {
    double low = 0.0;
    double high = 0.0;
    double value = 0.0;
};

class ProjectAnalyserView {
public:
    virtual ~ProjectAnalyserView() = default;

    // The project's item of this id, or null.
    virtual const k2200_item* FindItem(uint32_t id) const = 0;
    // Updates the project's item of the same id from item (the buffer's item
    // copy changed). Result codes: 31 not found, 32 other kind, 16 other
    // parent, 5 incompatible cell parameters, 0 done.
    virtual int32_t UpdateItem(const k2200_item& item, bool update) = 0;
    // Marks, updates and saves the item with the project's files; 0 on
    // success. summaryOfOtherReading: the item's reading summary describes
    // another reading than the buffer's current one.
    virtual int32_t StoreAndSaveItem(const k2200_item& item, bool summaryOfOtherReading, int32_t mode) = 0;
    // The item's JSON settings value, or a null value for an unknown id.
    virtual const Json::Value& GetItemJson(uint32_t id) const = 0;
    // Updates the alarm levels of the item from its settings.
    virtual void UpdateItemAlarms(uint32_t id, int32_t a, int32_t b) = 0;
    // A stream positioned at the item's stored reference record; false when
    // the project holds none. The stream stays the project's.
    virtual bool FindReference(uint32_t id, Stream*& stream) = 0;
    // The item's band list (empty when it has none).
    virtual void GetBandList(std::vector<ProjectBandEntry>& out, uint32_t id) const = 0;
};

} // namespace k2200
