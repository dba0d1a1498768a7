/*
 * Turns a measurement data type into a new graph object by looking it up in a constant table of
 * maker functions. CreateGraph scans the table in order, picks the live or the stored-history
 * maker of the matching row, builds the graph and runs its Init before handing over ownership. A
 * min/max request is first redirected to its source type. A type without a row yields null, so
 * callers have to test the result.
 */
#include "graphs/window/GraphFactory.h"

#include <array>
#include <utility>

#include "graphs/kinds/GraphBinary.h"
#include "graphs/kinds/GraphCepstrum.h"
#include "graphs/kinds/GraphDensity.h"
#include "graphs/kinds/GraphFft.h"
#include "graphs/kinds/GraphFftHistory.h"
#include "graphs/kinds/GraphKorim.h"
#include "graphs/kinds/GraphMca.h"
#include "graphs/kinds/GraphOctave.h"
#include "graphs/kinds/GraphOrbit.h"
#include "graphs/kinds/GraphRecord.h"
#include "graphs/kinds/GraphStaticFOrbit.h"
#include "graphs/kinds/GraphStaticGaps.h"
#include "graphs/kinds/GraphStaticOrda.h"
#include "graphs/kinds/GraphStaticPhaseShift.h"
#include "graphs/kinds/GraphStaticUltrasound.h"
#include "graphs/kinds/GraphStaticWideband.h"
#include "graphs/kinds/GraphFresp.h"
#include "graphs/kinds/GraphTime.h"

namespace k2200 {

namespace {

using GraphMaker = std::unique_ptr<CGraph> (*)();

// One instance of this template per graph class gives a plain function with the GraphMaker
// signature, so the table can hold makers of unrelated classes side by side. The returned pointer
// is already converted to the base class.
template <class G>
std::unique_ptr<CGraph> MakeGraphOf() {
    return std::make_unique<G>();
}

// One row per data type that has a graph: the kind it gets, and the kind of
// the stored-history view where that differs. Adding a kind is one row.
struct GraphKindRow {
    DataType type;
    // Both makers have to be set: CreateGraph calls the chosen one without a null test. A type
    // with a single kind therefore repeats the same maker in both places.
    GraphMaker actual;
    GraphMaker history;
};

constexpr GraphMaker kSpectrum = MakeGraphOf<CGraphSpectrum>;
constexpr GraphMaker kSpectrumViews = MakeGraphOf<CGraphSpectrumViews>;
constexpr GraphMaker kTime = MakeGraphOf<CGraphTime>;
constexpr GraphMaker kOrbit = MakeGraphOf<CGraphOrbit>;
constexpr GraphMaker kKorim = MakeGraphOf<CGraphKorim>;
constexpr GraphMaker kMca = MakeGraphOf<CGraphMca>;
constexpr GraphMaker kFresp = MakeGraphOf<CGraphFresp>;
constexpr GraphMaker kOctave = MakeGraphOf<CGraphOctave>;
constexpr GraphMaker kCepstrum = MakeGraphOf<CGraphCepstrum>;
constexpr GraphMaker kDensity = MakeGraphOf<CGraphDensity>;
constexpr GraphMaker kBinary = MakeGraphOf<CGraphBinary>;
constexpr GraphMaker kRecord = MakeGraphOf<CGraphRecord>;
constexpr GraphMaker kWideband = MakeGraphOf<CGraphStaticWideband>;
constexpr GraphMaker kOrders = MakeGraphOf<CGraphStaticOrda>;
constexpr GraphMaker kGaps = MakeGraphOf<CGraphStaticGaps>;
constexpr GraphMaker kPhaseShift = MakeGraphOf<CGraphStaticPhaseShift>;
constexpr GraphMaker kUltrasound = MakeGraphOf<CGraphStaticUltrasound>;
constexpr GraphMaker kFilteredOrbit = MakeGraphOf<CGraphStaticFOrbit>;

// The first row with a matching type wins, so a second row for the same type would have no effect.
// The two makers differ just for the six types paired with kSpectrumViews; Spec2 keeps the plain
// spectrum in both views.
const GraphKindRow kGraphKinds[] = {
    {DataType::Time, kTime, kTime},
    {DataType::DemodTime, kTime, kTime},
    {DataType::OrderTime, kTime, kTime},
    {DataType::OrderAnalyzer, kTime, kTime},
    {DataType::TolmTime, kTime, kTime},
    {DataType::TolmDemodTime, kTime, kTime},
    {DataType::Orbit, kOrbit, kOrbit},
    {DataType::Spec, kSpectrum, kSpectrumViews},
    {DataType::DemodSpec, kSpectrum, kSpectrumViews},
    {DataType::OrderSpectrum, kSpectrum, kSpectrumViews},
    {DataType::TolmSpec, kSpectrum, kSpectrumViews},
    {DataType::TolmDemodSpec, kSpectrum, kSpectrumViews},
    {DataType::VfdBearingSpec, kSpectrum, kSpectrumViews},
    {DataType::Spec2, kSpectrum, kSpectrum},
    {DataType::Korim, kKorim, kKorim},
    {DataType::VexelPoint, kKorim, kKorim},
    {DataType::Mcsa, kMca, kMca},
    {DataType::Fresp, kFresp, kFresp},
    {DataType::OctaveSpectrum, kOctave, kOctave},
    {DataType::Cepstrum, kCepstrum, kCepstrum},
    {DataType::Density, kDensity, kDensity},
    {DataType::BinaryInput, kBinary, kBinary},
    {DataType::Record, kRecord, kRecord},
    {DataType::Wideband, kWideband, kWideband},
    {DataType::Speed, kWideband, kWideband},
    {DataType::DemodWideband, kWideband, kWideband},
    {DataType::Dc, kWideband, kWideband},
    {DataType::Smax, kWideband, kWideband},
    {DataType::SoundLevel, kWideband, kWideband},
    {DataType::EqSoundLevel, kWideband, kWideband},
    {DataType::IrTemperature, kWideband, kWideband},
    {DataType::TolmOverall, kWideband, kWideband},
    {DataType::TolmDemodOverall, kWideband, kWideband},
    {DataType::VfdBearing, kWideband, kWideband},
    {DataType::Orders, kOrders, kOrders},
    {DataType::Aps, kOrders, kOrders},
    {DataType::ComplexSmax, kOrders, kOrders},
    {DataType::CenterLine, kGaps, kGaps},
    {DataType::PhaseShift, kPhaseShift, kPhaseShift},
    {DataType::Ultrasound, kUltrasound, kUltrasound},
    {DataType::FilteredOrbit, kFilteredOrbit, kFilteredOrbit},
};

} // namespace

std::unique_ptr<CGraph> CreateGraph(DataType type, DataType innerType, bool useSpectrumViews) {
    if (type == DataType::MinMax) {
        // A min/max source is not expected; it gets no graph rather than a
        // second look-up without end.
        if (innerType == DataType::MinMax) return nullptr;
        // The source type is passed as both arguments. As it is not MinMax here, the second call
        // goes straight to the table and the recursion ends after one step. A min/max cell over
        // Spec, for example, gets the Spec row, with the history flag still respected.
        return CreateGraph(innerType, innerType, useSpectrumViews);
    }
    for (const GraphKindRow& row : kGraphKinds) {
        if (row.type != type) continue;
        std::unique_ptr<CGraph> graph = (useSpectrumViews ? row.history : row.actual)();
        // Init runs once the concrete object is fully constructed but before it has a window,
        // because the host calls Create on the result afterwards.
        graph->Init();
        return graph;
    }
    // Reached when no row matches; no maker has been called by then.
    return nullptr;
}

} // namespace k2200
