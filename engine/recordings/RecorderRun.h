#pragma once
// Records what an instrument's slot delivers with one recorder cell through
// the measurement engine, without a window: the headless recording program
// and the tests make their recordings this way.
#include <cstdint>
#include <memory>
#include <string>

namespace k2200 {
class DataBuffer;
}

namespace SignalAnalysis {

class EngineInstrument;

// A recorder cell of that item id taking `minutes` of the first AC channel at
// fs Hz; null when the cell's buffer cannot be made.
std::unique_ptr<k2200::DataBuffer> MakeRecorderCell(uint32_t itemId, float minutes, int32_t fs);

// Measures a set of that one buffer until its engine thread ends (at most
// timeoutMs); false with the reason in error.
bool MeasureOneCell(EngineInstrument& instrument, k2200::DataBuffer* buffer, int32_t timeoutMs, std::string& error);

} // namespace SignalAnalysis
