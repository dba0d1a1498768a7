/*
 * Computes a measurement from the readings of other processors instead of from samples. AddSource
 * registers a listener with each source, and OnSourceReading notes every stored reading until all
 * sources have delivered a new one. Then either ProcessSources runs or the sources' error status
 * is stored. The per-source lists share one index, and sourceLock guards them because listeners
 * run on the sources' threads. AfterBlock reports errors that would otherwise wait for a source
 * that has not delivered.
 */
#include "processing/processors/DataProcessorDependent.h"

#include <algorithm>
#include <cstdio>

#include "core/buffers/DataBuffer.h"

namespace SignalAnalysis {

// Looks through all direct sources before asking each of them in turn, so a processor that is both
// a direct and an indirect source is logged as direct.
bool DataProcessorDependent::IsDependentOn(const DataProcessor* other) const {
    if (DataProcessor::IsDependentOn(other)) return true;
    if (!other) return false;
    const uint32_t id = other->GetBuffer() ? other->GetBuffer()->ItemId() : 0;
    char line[80];
    for (const DataProcessor* s : sources)
        if (s == other) {
            if (log) {
                std::snprintf(line, sizeof line, "Is dependent on %u (direct)", id);
                log->Write(line);
            }
            return true;
        }
    for (const DataProcessor* s : sources)
        if (s->IsDependentOn(other)) {
            if (log) {
                std::snprintf(line, sizeof line, "Is dependent on %u (indirect)", id);
                log->Write(line);
            }
            return true;
        }
    return false;
}

// One source that is not waiting makes the answer false; with no sources it is true.
bool DataProcessorDependent::IsWaitingForTrigger() const {
    for (const DataProcessor* s : sources)
        if (!s->IsWaitingForTrigger()) return false;
    return true;
}

uint32_t DataProcessorDependent::GetProcessedCount() const { return leading ? leading->GetProcessedCount() : 0; }

const DataProcessor* DataProcessorDependent::GetLeadingProcessor() const {
    return leading ? leading : static_cast<const DataProcessor*>(this);
}

k2200::DataBuffer* DataProcessorDependent::AddSource(DataProcessor* source, const MergePairs& mergePairs) {
    if (!source || !source->GetBuffer()) return nullptr;
    k2200::DataBuffer* sb = source->GetBuffer();
    // The source's buffer is never locked while this processor's lock is held
    // (its stores take them the other way round).
    int count;
    {
        std::lock_guard<std::recursive_mutex> bufferGuard(sb->Mutex());
        count = sb->recordCount;
    }
    std::lock_guard<std::mutex> guard(sourceLock);
    // The index is taken before the lists grow, so it is the place this source is about to get. A
    // listener that fires early waits at sourceLock until all the lists have their entry.
    const size_t index = sources.size();
    source->AddReadingListener([this, index] { OnSourceReading(index); });
    // The source with the longest record duration leads; with equal durations the one added first
    // stays.
    if (!leading || sb->CellParams().GetRecordDuration() > leading->GetBuffer()->CellParams().GetRecordDuration())
        leading = source;
    sourceBuffers.push_back(sb);
    sources.push_back(source);
    // Both counts start with what the buffer already holds, so older records do not pass for new
    // ones.
    lastCounts.push_back(count);
    seenCounts.push_back(count);
    sourceHeaders.emplace_back();
    headerMerges.push_back(mergePairs);
    return sb;
}

k2200::DataBuffer* DataProcessorDependent::AddSourceFromModul(HwModul* m, const k2200::DataCellTypeParam& cell,
                                                              const MergePairs& mergePairs) {
    if (!m) return nullptr;
    k2200::DataBuffer* b = m->AddAdditional(cell);
    if (!b) return nullptr;
    return AddSource(m->GetProcessorOf(b), mergePairs);
}

// no program calls this: no dependent asks for the independent processor at its chain's end
DataProcessor* DataProcessorDependent::FindIndependentSource() const {
    const DataProcessorDependent* d = this;
    while (d) {
        if (d->sources.empty()) return nullptr;
        DataProcessor* first = d->sources.front();
        if (first->IsIndependent()) return first;
        d = dynamic_cast<const DataProcessorDependent*>(first);
    }
    return nullptr;
}

// The flag is true for the very first pair merged, not for the first pair of each source: if
// source 0 has no pairs, the first pair of source 1 gets it.
void DataProcessorDependent::MergeSourceHeaders() {
    bool first = true;
    for (size_t i = 0; i < sourceHeaders.size(); ++i)
        for (const auto& pair : headerMerges[i]) {
            header.CopyFromChannel(sourceHeaders[i], pair.first, pair.second, first);
            first = false;
        }
}

bool DataProcessorDependent::AnySourceError() const {
    for (const DataProcessor* s : sources)
        if (s->IsErrorReading()) return true;
    return false;
}

// One source in error is enough to set errorReading, whereas finished and blocked need all sources
// to agree. Without sources the processor counts as finished and blocked, with no error.
void DataProcessorDependent::UpdateAggregate() {
    if (sources.empty()) {
        finished = true;
        errorReading = false;
        blocked = true;
        return;
    }
    bool allFinished = true, anyError = false, allBlocked = true;
    for (const DataProcessor* s : sources) {
        allFinished = allFinished && s->IsFinished();
        anyError = anyError || s->IsErrorReading();
        allBlocked = allBlocked && s->IsBlocked();
    }
    finished = allFinished;
    errorReading = anyError;
    blocked = allBlocked;
}

void DataProcessorDependent::StoreSourceError() {
    // A fresh header first when no reading was in progress, so that the
    // merged status is what gets stored.
    if (finished) FreshHeader();
    MergeSourceHeaders();
    // The channel flags are applied to the status before it is stored: take
    // the merged channel bits into them so they survive.
    for (size_t i = 0; i < acChannels.size() && i < 4; ++i) {
        if (k2200::has_icp_error_on(int(i), header.status)) icpErrors[i] = true;
        if (k2200::has_overload_on(int(i), header.status)) acOverloads[i] = true;
    }
    for (size_t i = 0; i < dcChannels.size() && i < 4; ++i)
        if (k2200::has_overload_on(int(i), header.status)) dcOverloads[i] = true;
    StoreStatusReadingAsIs(0);
    // The flags were borrowed for this one store and are cleared so that they do not mark the next
    // reading.
    std::fill(icpErrors.begin(), icpErrors.end(), false);
    std::fill(acOverloads.begin(), acOverloads.end(), false);
    std::fill(dcOverloads.begin(), dcOverloads.end(), false);
}

// Runs as a source's listener and holds sourceLock, which is not recursive, to the end.
// OnSourceStored and ProcessSources must therefore not call AddSource or AfterBlock on this
// object.
void DataProcessorDependent::OnSourceReading(size_t index) {
    std::lock_guard<std::mutex> guard(sourceLock);
    if (index >= sources.size()) return;
    // On the source's thread, right after its store: its header and count
    // are its own to read.
    sourceHeaders[index] = sources[index]->Header();
    seenCounts[index] = sourceBuffers[index]->recordCount;
    OnSourceStored(index);
    // With last counts 3 and 5, a store by source 0 gives 4 and 5 and returns here; a store by
    // source 1 then gives 4 and 6 and goes on. If source 0 stores twice meanwhile, only its latest
    // header is kept.
    for (size_t i = 0; i < sources.size(); ++i)
        if (seenCounts[i] <= 0 || seenCounts[i] == lastCounts[i]) return;
    errorReading = AnySourceError();
    if (!errorReading || ownErrorHandling) {
        const bool complete = ProcessSources();
        if (onlineCell && buffer) {
            std::lock_guard<std::recursive_mutex> bufferGuard(buffer->Mutex());
            if (buffer->AppendRecord(complete)) onlineCell->SaveReading();
        }
    } else {
        StoreSourceError();
    }
    // Marks these readings as used, so the next round again needs a new one from every source.
    lastCounts = seenCounts;
    newReading = true;
    UpdateAggregate();
}

void DataProcessorDependent::AfterBlock() {
    std::lock_guard<std::mutex> guard(sourceLock);
    // Catches an error when only some sources have stored something new, a case in which
    // OnSourceReading returns early. Taking over the counts afterwards keeps the same readings
    // from being reported again.
    if (!ownErrorHandling && !sourceBuffers.empty() && AnySourceError() && lastCounts != seenCounts) {
        StoreSourceError();
        lastCounts = seenCounts;
    }
    newReading = false;
    UpdateAggregate();
}

} // namespace SignalAnalysis
