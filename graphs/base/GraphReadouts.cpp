// The cursor read-outs: the values under the cursor mapped through the plot
// area's axes and written with fixed formats into the graph's read-out text.
#include <cfloat>
#include <cmath>
#include <mutex>

#include "core/buffers/DataBuffer.h"
#include "core/buffers/TrendBuffers.h"
#include "core/records/MeasHeader.h"
#include "core/scales/Transform.h"
#include "graphs/base/Graph.h"
#include "ui/text/ChannelTexts.h"
#include "ui/text/NumberFormat.h"
#include "ui/text/ValueTexts.h"
#include "ui/widgets/GuiResources.h"

namespace k2200 {

namespace {

double ThroughX(const SignalWindowDynamic& area, double x) { return area.axisX.DisplayChain().Apply(x); }
double ThroughY(const SignalWindowDynamic& area, double y) { return area.axisY.DisplayChain().Apply(y); }

// A value text, a blank and the unit.
std::string JoinValueUnit(const std::string& value, const std::string& unit) { return value + " " + unit; }

// Value i of the current reading; a record without it gives the invalid
// value, which prints as the placeholder.
double ReadingValue(const DataBuffer& buffer, uint32_t i) { return buffer.CurrentValue(i); }

// A value through the area's y axis; a missing one stays missing.
double DisplayY(const SignalWindowDynamic& area, double y) {
    // NaN, infinities and the invalid marker all leave here as DBL_MAX without passing through the
    // axis, so the formatter meets one kind of missing value and not a transformed one.
    return std::isfinite(y) && is_valid_value(y) ? ThroughY(area, y) : DBL_MAX;
}

} // namespace

// x and y each go through their own axis of the same area. The buffer is not touched, so no lock
// is taken.
void CGraph::ReadoutXY(const SignalWindowDynamic& area, double x, double y, const std::string& xName,
                       const std::string& yName) {
    readoutText = xName + "=" + ui::GraphNumberToText(ThroughX(area, x)) + "; " + yName + "=" +
                  ui::GraphNumberToText(ThroughY(area, y));
}

// Builds the text shared by the frequency read-outs: the value comes in already formatted, and
// tail is appended as it stands. Without a buffer the previous read-out text stays.
void CGraph::FrequencyReadout(const SignalWindowDynamic& area, const std::string& valueText, const std::string& name,
                              const std::string& tail) {
    if (!buffer) return;
    // ReadoutFrequencyPhase calls this with the same mutex held, which works because the mutex is
    // recursive.
    std::lock_guard<std::recursive_mutex> hold(buffer->Mutex());
    const double speed = GetSpeed();
    const IndexWindow& w = View();
    readoutText = "f=" + ui::DecimalToText(ThroughX(area, w.cursor));
    // The order is the cursor's frequency over the speed: cursor 40 with step 2.5 is 100, and at
    // speed 50 that gives order 2. At speed zero the part is left out, which avoids the division.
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
    // On an order spectrum the x axis value is itself the order, so it is labelled that way and
    // nothing is divided by the speed.
    if (buffer->CellParams().IsOrderSpectrum())
        readoutText = "ord=" + ui::DecimalToText(ThroughX(area, View().cursor)) + "; " + name + "=" + value;
    else
        FrequencyReadout(area, value, name, {});
}

// The coherence is mapped through the y axis of cohArea, not that of area, and then travels as the
// tail behind the main value.
void CGraph::ReadoutFrequencyCoherence(const SignalWindowDynamic& area, const SignalWindowDynamic& cohArea, double y,
                                       double coh, const std::string& name) {
    FrequencyReadout(area, ui::GraphNumberToText(ThroughY(area, y)), name,
                     "; Coh=" + ui::Fixed2ToText(ThroughY(cohArea, coh)));
}

void CGraph::ReadoutTime(const SignalWindowDynamic& area, double index, double y, const std::string& name) {
    // IndexToX turns the sample position into a time; the index is the caller's and need not be
    // the cursor.
    readoutText = "t=" + ui::DecimalToText(area.IndexToX(index)) + "; " + name + "=" +
                  ui::GraphNumberToText(ThroughY(area, y));
}

void CGraph::ReadoutTimeTotals(const SignalWindowDynamic& area, double index, double y, const std::string& name,
                               double totalRms, double totalPeak) {
    // ReadoutTime assigns the whole text, so it has to run before the totals are appended.
    ReadoutTime(area, index, y, name);
    readoutText += "; totRMS=" + ui::GraphNumberToText(ThroughY(area, totalRms)) +
                   "; tot0P=" + ui::GraphNumberToText(ThroughY(area, totalPeak));
}

void CGraph::ValueReadoutBinary() {
    const GuiResources& colours = scheme ? *scheme : GuiResources::Global();
    MemDc().SetTextColor(colours.signalColors[0].color);
    const auto* binary = dynamic_cast<const DataBufferBinary*>(buffer);
    // The cast gives null both for a missing buffer and for one of another type, so either case
    // reads 0, as does state 0; other states read 1.
    valueReadout = binary && binary->state != 0 ? "1" : "0";
}

void CGraph::ValueReadoutGaps() {
    const GuiResources& colours = scheme ? *scheme : GuiResources::Global();
    MemDc().SetTextColor(colours.signalColors[0].color);
    if (!buffer) return;
    std::lock_guard<std::recursive_mutex> hold(buffer->Mutex());
    const MeasStatus status = buffer->CurrentHeader().status;
    // Channel 0 is probe A and channel 1 is probe B. Flags and values are read under one lock, so
    // they come from the same state of the buffer.
    const bool overA = has_overload_on(0, status), overB = has_overload_on(1, status);
    // Four values or none: a record without them shows the placeholders.
    const auto value = [&](uint32_t i, bool overloaded) {
        if (overloaded) return "- " + yUnitText;
        return JoinValueUnit(ui::GraphValueToTextPlain(ReadingValue(*buffer, i)), yUnitText);
    };
    // X and Y come from both probes: either overload spoils both.
    valueReadout = "A: " + value(0, overA) + "; B: " + value(1, overB) + "; X: " + value(2, overA || overB) +
                   "; Y: " + value(3, overA || overB);
}

void CGraph::ValueReadoutAmplitudePhase(const SignalWindowDynamic& area, const std::string& unitText) {
    const GuiResources& colours = scheme ? *scheme : GuiResources::Global();
    MemDc().SetTextColor(curvePens.empty() ? colours.signalColors[0].color : curvePens.front()->color);
    if (!buffer) return;
    std::lock_guard<std::recursive_mutex> hold(buffer->Mutex());
    const MeasHeader& header = buffer->CurrentHeader();
    // An overload replaces amplitude and phase together, and no number from the reading is shown.
    if (has_overload(header.status)) {
        valueReadout = "- " + yUnitText + ";  -\u00b0";
        return;
    }
    // Only the amplitude, value 0, is converted by the y axis; the phase, value 1, is formatted as
    // stored.
    valueReadout = JoinValueUnit(ui::GraphValueToTextPlain(DisplayY(area, ReadingValue(*buffer, 0))), unitText) +
                   ";  " + ui::PhaseToText(ReadingValue(*buffer, 1)) +
                   ui::AmplitudeKindToText(header.IsPhaseAgainstRotation());
}

void CGraph::ValueReadoutPhaseShift() {
    const GuiResources& colours = scheme ? *scheme : GuiResources::Global();
    MemDc().SetTextColor(colours.signalColors[0].color);
    if (!buffer) return;
    std::lock_guard<std::recursive_mutex> hold(buffer->Mutex());
    // The text order differs from the stored order: the phase shift is value 1, the ratio value 0
    // and the coherence value 2. None of them passes through an axis.
    valueReadout = "\u03a6B-\u03a6A: " + ui::PhaseToText(ReadingValue(*buffer, 1)) +
                   ui::AmplitudeKindToText(buffer->CurrentHeader().IsPhaseAgainstRotation()) +
                   "; B/A: " + ui::GraphValueToTextPlain(ReadingValue(*buffer, 0)) +
                   "; coh: " + ui::Fixed2ToText(ReadingValue(*buffer, 2));
}

} // namespace k2200
