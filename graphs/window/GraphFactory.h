#pragma once
// The one place that decides which graph kind shows a measurement data type.
// The host window asks it for every buffer it shows; the graph's window is
// created afterwards by CGraph::Create.
#include <memory>

#include "core/params/ParamEnums.h"

namespace k2200 {

class CGraph;

// A new graph with Init() run, or null when the type has no graph (nothing is
// allocated then). A min/max cell is shown by the graph of its source type
// (innerType); a min/max source of a min/max cell has none. useSpectrumViews
// picks the stored-history faces of the spectrum types.
std::unique_ptr<CGraph> CreateGraph(DataType type, DataType innerType, bool useSpectrumViews);

} // namespace k2200
