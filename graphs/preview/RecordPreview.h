#pragma once
// What the record preview layers read of a played recording: its envelope
// preview (a fixed number of minimum/maximum points per item, filled by a
// worker of the recording), its play position and its preview range. The
// recordings layer implements it; the layers only draw, map and drive it.
#include <cstdint>
#include <string>

namespace k2200 {
class TransformLin3;
}

class RecordPreview {
public:
    enum ItemKind { kAc = 0, kDc = 1, kSpeed = 2 };

    struct Item {
        int kind = kAc;
        unsigned channel = 0;
        std::string channelName;         // the channel as its board names it
        const double* minimum = nullptr; // PointCount values each
        const double* maximum = nullptr;
        const char* flags = nullptr;     // a flag per point marks an event, or null
        double scale = 1, offset = 0;    // shown = value x scale + offset
        std::string unit;
        std::string note;                // the conditions found in the channel
    };

    virtual ~RecordPreview() = default;

    // Builds the preview over the whole recording when it holds no items.
    virtual void EnsurePreview() = 0;
    virtual bool IsOpen() const = 0;
    virtual std::string Name() const = 0;
    // The worker still fills points.
    virtual bool IsBusy() const = 0;
    // Takes the newly finished points; the number of ready points.
    virtual uint32_t Update() = 0;
    virtual uint32_t PointCount() const = 0;
    // Why there is no preview ("" when there is one).
    virtual std::string Reason() const = 0;

    virtual uint32_t ItemCount() const = 0;
    virtual uint32_t CurrentItem() const = 0;
    virtual void NextItem() = 0;
    virtual void PrevItem() = 0;
    virtual Item GetItem(uint32_t i) const = 0;
    // The current item with its scale, as the recording holds them together
    // (what the single-item layer draws).
    virtual Item GetCurrentItem() const = 0;

    // Play position in blocks.
    virtual uint32_t LastBlock() const = 0;
    virtual uint32_t Position() const = 0;
    virtual void SetPosition(uint32_t block) = 0;
    virtual double BlockToPoint(uint32_t block) const = 0;
    virtual uint32_t PointToBlock(double point) const = 0;
    // 100-ns counts.
    virtual int64_t PositionTime() const = 0;
    virtual int64_t Duration() const = 0;

    // Samples, for the selection of the all-items layer.
    virtual int64_t SampleCount() const = 0;
    virtual int64_t SamplingFrequency() const = 0;
    virtual int64_t StartTime() const = 0; // FILETIME ticks
    // A sample of the current preview range as a preview point.
    virtual double SampleToPoint(int64_t sample) const = 0;
    // Restarts the worker over the samples low..high.
    virtual void SetRange(int64_t low, int64_t high) = 0;
    virtual void SelectionToBlocks(int64_t start, int64_t end, uint32_t& startBlock, uint32_t& endBlock) const = 0;
    // Start and length of a sample range in 100-ns units.
    virtual void SelectionTimes(int64_t start, int64_t end, int64_t& startOffset, int64_t& length) const = 0;
};
