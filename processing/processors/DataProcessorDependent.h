#pragma once
// The base of processors that compute their reading from other processors'
// readings (their sources) instead of the module's blocks. A dependent
// listens to each source's stores; once every source holds a new record it
// computes (ProcessSources) and stores its own. Its state is the aggregate
// of its sources' states.
//
// Sources on different module threads call OnSourceReading concurrently: the
// listener is serialised by the dependent's own mutex. Lock order: the
// source's buffer (held by most sources' stores), then this mutex, then this
// processor's buffer. A spectrum source tells its dependents after releasing
// its buffer, as a dependent may read other spectra under this mutex (a
// condition point's speed detection); its buffer is then read unlocked, on
// the one thread that writes it.
#include <mutex>
#include <utility>
#include <vector>

#include "processing/processors/DataProcessor.h"

namespace SignalAnalysis {

class DataProcessorDependent : public DataProcessor {
public:
    // One header merge: the source and target channels of
    // MeasHeader::CopyFromChannel.
    using MergePairs = std::vector<std::pair<int, int>>;

    DataProcessorDependent() = default;

    bool IsDependentOn(const DataProcessor* other) const override;
    bool IsIndependent() const override { return false; }
    // Nothing of the blocks: the module's steps are all taken at once.
    void ProcessBlock() final {}
    int32_t TakeRun(const SampleRun& run) final { return run.count; }
    void CheckInputErrors(const ChannelFlags&) override {}
    void OnTriggerTimeout() override {}
    void OnInputEnd(bool) override {}
    void FreeBuffers() override {}
    void AfterBlock() override;
    bool IsWaitingForTrigger() const override;
    uint32_t GetProcessedCount() const override;
    const DataProcessor* GetLeadingProcessor() const override;

    // Registers source; its buffer, or null (nothing registered) without one.
    k2200::DataBuffer* AddSource(DataProcessor* source, const MergePairs& mergePairs);
    // Asks the module for an auxiliary processor of cell and adds it.
    k2200::DataBuffer* AddSourceFromModul(HwModul* modul, const k2200::DataCellTypeParam& cell,
                                          const MergePairs& mergePairs);
    // The first independent processor down the chain of first sources.
    DataProcessor* FindIndependentSource() const;
    // What source index's store calls, on that source's thread.
    void OnSourceReading(size_t index);

    size_t SourceCount() const { return sources.size(); }

protected:
    bool BeginMeasuring(int) override {
        newReading = false;
        finished = true;
        return true;
    }
    void ResetReading() override {}
    // Computes and stores the reading from the sources; whether the record
    // is complete. Called with this processor's listener mutex held.
    virtual bool ProcessSources() = 0;
    // Called inside source index's store, with its buffer locked: copy here
    // what ProcessSources reads of that source (other sources' buffers must
    // not be locked from the listener: their stores may wait for this one).
    virtual void OnSourceStored(size_t index) { (void)index; }
    // Copies the header fields of each source's last stored header into this
    // header.
    void MergeSourceHeaders();

    std::vector<k2200::DataBuffer*> sourceBuffers;
    std::vector<DataProcessor*> sources;
    std::vector<int> lastCounts;
    // Records each source stored, and its header at that store.
    std::vector<int> seenCounts;
    std::vector<k2200::MeasHeader> sourceHeaders;
    std::vector<MergePairs> headerMerges;
    DataProcessor* leading = nullptr;
    bool ownErrorHandling = false;
    std::mutex sourceLock;

private:
    void UpdateAggregate();
    bool AnySourceError() const;
    // The status reading of a source's error, with the merged bits kept.
    void StoreSourceError();
};

} // namespace SignalAnalysis
