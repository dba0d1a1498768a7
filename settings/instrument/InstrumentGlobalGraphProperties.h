#pragma once
// The instrument-wide defaults of spectrum graphs: the default detection type,
// the scales and line style of a new spectrum graph, the peaks list and the
// numbers of harmonic, sideband and periodic cursor lines. One process-wide
// instance, stored in the settings section "SPEC SETTINGS" through its
// parameter list; the graph-settings dialog edits a copy through the same list.
#include <cstdint>
#include <memory>
#include <vector>

#include "core/params/ParamEnums.h"

namespace k2200 {
class Param;
}

class InstrumentGlobalGraphProperties {
public:
    // The process-wide instance.
    static InstrumentGlobalGraphProperties& Global();

    // One parameter per member, in member order, each bound to its member:
    // detection type, X scale, Y scale, peaks list, line style, harmonic,
    // sideband and periodic lines. The list is valid while this object lives.
    std::vector<std::shared_ptr<k2200::Param>> GetParams();

    // type when it is usable (1-3), else valueType when usable, else 3.
    int32_t ResolveDetectType(int32_t type) const;

    // The display settings of a new data cell (the graph settings record of a
    // data cell): the detection type (only with setDetection: valueType when
    // 0-3, else 3), the scales (Y scale 0 with noAxeY), the peaks list and
    // the line style.
    template <class D>
    void ApplyTo(D& display, bool setDetection, bool noAxeY) const {
        if (setDetection) display.valueType = static_cast<k2200::ValueTypes>(DetectionForNewCell());
        display.axeX = axeX;
        display.axeY = noAxeY ? k2200::AxeMetrics::Lin : axeY;
        display.usePeaksList = usePeaksList;
        display.graphLines = graphLines;
    }
    int32_t DetectionForNewCell() const;

    k2200::ValueTypes valueType = k2200::ValueTypes::Rms;
    k2200::AxeMetrics axeX = k2200::AxeMetrics::Lin;
    k2200::AxeMetrics axeY = k2200::AxeMetrics::Lin;
    bool usePeaksList = false;
    k2200::GraphLines graphLines = k2200::GraphLines::Continuous;
    uint32_t harmonicLines = 8;
    uint32_t sidebandLines = 8;
    uint32_t periodicLines = 8;
};
