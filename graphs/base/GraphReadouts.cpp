// The cursor read-outs: the values under the cursor mapped through the plot
// area's axes and written with fixed formats into the graph's read-out text.
#include <mutex>

#include "core/buffers/DataBuffer.h"
#include "core/scales/Transform.h"
#include "graphs/base/Graph.h"
#include "ui/text/NumberFormat.h"
#include "ui/text/ValueTexts.h"

namespace k2200 {

namespace {

double ThroughX(const SignalWindowDynamic& area, double x) { return area.axisX.DisplayChain().Apply(x); }
double ThroughY(const SignalWindowDynamic& area, double y) { return area.axisY.DisplayChain().Apply(y); }

} // namespace

void CGraph::ReadoutXY(const SignalWindowDynamic& area, double x, double y, const std::string& xName,
                       const std::string& yName) {
    readoutText = xName + "=" + ui::GraphNumberToText(ThroughX(area, x)) + "; " + yName + "=" +
                  ui::GraphNumberToText(ThroughY(area, y));
}

void CGraph::FrequencyReadout(const SignalWindowDynamic& area, const std::string& valueText, const std::string& name,
                              const std::string& tail) {
    if (!buffer) return;
    std::lock_guard<std::recursive_mutex> hold(buffer->Mutex());
    const double speed = GetSpeed();
    const IndexWindow& w = View();
    readoutText = "f=" + ui::DecimalToText(ThroughX(area, w.cursor));
    if (speed != 0) readoutText += "; ord=" + ui::Decimal3ToText(w.cursor * w.step / speed);
    readoutText += "; " + name + "=" + valueText + tail;
}

void CGraph::ReadoutFrequency(const SignalWindowDynamic& area, double y, const std::string& name) {
    FrequencyReadout(area, ui::GraphNumberToText(ThroughY(area, y)), name, {});
}

void CGraph::ReadoutFrequency2(const SignalWindowDynamic& area, double y, const std::string& name) {
    FrequencyReadout(area, ui::Fixed2ToText(ThroughY(area, y)), name, {});
}

void CGraph::ReadoutFrequencyPhase(const SignalWindowDynamic& area, double y, const std::string& name) {
    if (!buffer) return;
    std::lock_guard<std::recursive_mutex> hold(buffer->Mutex());
    const std::string value = ui::PhaseToText(ThroughY(area, y));
    if (buffer->CellParams().IsOrderSpectrum())
        readoutText = "ord=" + ui::DecimalToText(ThroughX(area, View().cursor)) + "; " + name + "=" + value;
    else
        FrequencyReadout(area, value, name, {});
}

void CGraph::ReadoutFrequencyCoherence(const SignalWindowDynamic& area, const SignalWindowDynamic& cohArea, double y,
                                       double coh, const std::string& name) {
    FrequencyReadout(area, ui::GraphNumberToText(ThroughY(area, y)), name,
                     "; Coh=" + ui::Fixed2ToText(ThroughY(cohArea, coh)));
}

void CGraph::ReadoutTime(const SignalWindowDynamic& area, double index, double y, const std::string& name) {
    readoutText = "t=" + ui::DecimalToText(area.IndexToX(index)) + "; " + name + "=" +
                  ui::GraphNumberToText(ThroughY(area, y));
}

void CGraph::ReadoutTimeTotals(const SignalWindowDynamic& area, double index, double y, const std::string& name,
                               double totalRms, double totalPeak) {
    ReadoutTime(area, index, y, name);
    readoutText += "; totRMS=" + ui::GraphNumberToText(ThroughY(area, totalRms)) +
                   "; tot0P=" + ui::GraphNumberToText(ThroughY(area, totalPeak));
}

} // namespace k2200
