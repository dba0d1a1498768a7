#include "core/texts/AnalyzerSection.h"

namespace k2200::texts {

AnalyzerSection::AnalyzerSection() : TextSection("Analyzer") {
    AddText(Actual, "Actual", "Actual");
    AddText(TrendHistory, "TrendHistory", "Trend/History");
    AddText(RouteList, "RouteList", "Route List");
    AddText(MachineList, "MachineList", "Machine List");
    AddText(PointList, "PointList", "Point List");
    AddText(MeasList, "MeasList", "Meas List");
    AddText(Level1List, "Level1List", "L1 List");
    AddText(SetList, "SetList", "Set List");
    AddText(TrendList, "TrendList", "Trend List");
    AddText(Graph, "Graph", "Graph");
    AddText(NoMeasurement, "NoMeasurement", "No Measurements");
    AddText(Maximalized, "Maximalized", "maximalized");
    AddText(RecordList, "RecordList", "Record List");
}

AnalyzerSection Analyzer;

} // namespace k2200::texts
