/*
 * Simulates a record preview without a worker: the point data is complete from the start, and only
 * the ready count moves. Update raises that count until IsBusy turns false, and SetRange drops it
 * to 0, so a changed range makes the preview busy again. Tests read the public counters to see
 * which calls a layer made, and write position directly to set up a case. Samples, blocks and
 * points are tied by fixed linear formulas, so expected pixels can be computed in the test.
 */
#pragma once
// A record preview whose points become ready over time, for the preview
// layers and the graph host window that hosts them.
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "graphs/preview/RecordPreview.h"

namespace previewtest {

// 200 points per item; each Update makes 50 more ready until all are.
class FakePreview : public RecordPreview {
public:
    explicit FakePreview(int64_t samples, uint32_t items = 2) : samples_(samples) {
        for (uint32_t i = 0; i < items; ++i) {
            Item it;
            it.kind = i == 0 ? kSpeed : kAc;
            it.channel = i;
            it.channelName = "Ch" + std::to_string(i);
            items_.push_back(it);
        }
        for (int k = 0; k < kPoints; ++k) {
            // Minimum and maximum mirror each other around 0 and meet at most there, since 1 + sin
            // is not negative.
            mins_.push_back(-1 - std::sin(k / 20.0));
            maxs_.push_back(1 + std::sin(k / 20.0));
        }
        // The pointers are taken after both vectors are filled, because push_back may move their
        // storage. The items share the same curves, which live as long as this object.
        for (auto& it : items_) {
            it.minimum = mins_.data();
            it.maximum = maxs_.data();
        }
    }
    static constexpr int kPoints = 200;
    int updates = 0, ensured = 0, rangeSets = 0;
    uint32_t ready = 0;
    uint32_t position = 0, current = 0;
    // A negative bound means no range was set; SampleToPoint then spans the whole record.
    int64_t rangeLow = -1, rangeHigh = -1;

    void EnsurePreview() override { ++ensured; }
    bool IsOpen() const override { return true; }
    std::string Name() const override { return "rec1"; }
    bool IsBusy() const override { return ready < kPoints; }
    uint32_t Update() override {
        ++updates;
        ready = std::min<uint32_t>(kPoints, ready + 50);
        return ready;
    }
    uint32_t PointCount() const override { return kPoints; }
    std::string Reason() const override { return {}; }
    uint32_t ItemCount() const override { return static_cast<uint32_t>(items_.size()); }
    uint32_t CurrentItem() const override { return current; }
    // No limit here or in PrevItem: the caller must stay below ItemCount, as GetCurrentItem
    // indexes with the result.
    void NextItem() override { ++current; }
    void PrevItem() override { --current; }
    Item GetItem(uint32_t i) const override { return items_[i]; }
    Item GetCurrentItem() const override { return items_[current]; }
    uint32_t LastBlock() const override { return 999; }
    uint32_t Position() const override { return position; }
    void SetPosition(uint32_t b) override { position = b; }
    double BlockToPoint(uint32_t b) const override { return b * (kPoints - 1) / 999.0; }
    uint32_t PointToBlock(double p) const override { return static_cast<uint32_t>(std::lround(p * 999.0 / (kPoints - 1))); }
    int64_t PositionTime() const override { return int64_t{position} * 10000; }
    int64_t Duration() const override { return 10000000; }
    int64_t SampleCount() const override { return samples_; }
    int64_t SamplingFrequency() const override { return 1000; }
    int64_t StartTime() const override { return 0; }
    double SampleToPoint(int64_t s) const override {
        const int64_t low = rangeLow < 0 ? 0 : rangeLow, high = rangeHigh < 0 ? samples_ - 1 : rangeHigh;
        // The range's first sample maps to point 0 and its last to 199. A range of one sample or
        // less gives 0 instead of dividing by zero.
        return high > low ? (s - low) * (kPoints - 1.0) / (high - low) : 0;
    }
    void SetRange(int64_t low, int64_t high) override {
        ++rangeSets;
        rangeLow = low;
        rangeHigh = high;
        ready = 0;
    }
    void SelectionToBlocks(int64_t s, int64_t e, uint32_t& sb, uint32_t& eb) const override {
        sb = static_cast<uint32_t>(s / 100);
        eb = static_cast<uint32_t>(e / 100);
    }
    void SelectionTimes(int64_t s, int64_t e, int64_t& offset, int64_t& length) const override {
        offset = s * 10000;
        // Both ends belong to the selection, hence the + 1: 2499 to 7498 is 5000 samples.
        length = (e - s + 1) * 10000;
    }

private:
    int64_t samples_;
    std::vector<Item> items_;
    std::vector<double> mins_, maxs_;
};

} // namespace previewtest
