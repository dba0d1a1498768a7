#pragma once
// Section "Analyzer": the list views and captions of the analyser screen and
// its graph window.
#include <string>

#include "core/texts/TextSection.h"

namespace k2200::texts {

class AnalyzerSection : public TextSection {
public:
    AnalyzerSection();

    std::string Actual;
    std::string TrendHistory;
    std::string RouteList;
    std::string MachineList;
    std::string PointList;
    std::string MeasList;
    std::string Level1List;
    std::string SetList;
    std::string TrendList;
    std::string Graph;
    std::string NoMeasurement;
    std::string Maximalized;
    std::string RecordList;
};

extern AnalyzerSection Analyzer;

} // namespace k2200::texts
