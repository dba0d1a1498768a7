/*
 * Checks which graph class CreateGraph builds for a data type. KindOf turns the exact class of the
 * new graph into a short name, and kRows holds the expected name for the actual and the history
 * view, looked up through RowOf. The first test walks the type numbers directly, the second sends
 * the same numbers in as the source type of a MinMax cell and expects the same answers. The last
 * test looks at the state a new graph starts in.
 */
#include <memory>
#include <set>
#include <string>
#include <typeinfo>

#include "graphs/base/Graph.h"
#include "graphs/kinds/GraphBinary.h"
#include "graphs/kinds/GraphCepstrum.h"
#include "graphs/kinds/GraphDensity.h"
#include "graphs/kinds/GraphFft.h"
#include "graphs/kinds/GraphFresp.h"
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
#include "graphs/kinds/GraphTime.h"
#include "graphs/window/GraphFactory.h"

#include <gtest/gtest.h>

namespace {

using k2200::DataType;

// The kind a data type's graph is, by name; "" for none.
std::string KindOf(DataType type, DataType inner, bool views) {
    // The graph lives only for this call. Its class is read while it exists and just the name is
    // handed back.
    std::unique_ptr<k2200::CGraph> g = k2200::CreateGraph(type, inner, views);
    // This must come before the comparisons, since typeid on a dereferenced null pointer throws
    // std::bad_typeid.
    if (!g) return "";
    // typeid compares the exact dynamic class, so a derived graph does not match the name of its
    // base and the order of these tests does not matter. A dynamic_cast here could not tell a
    // class from one derived from it.
    if (typeid(*g) == typeid(k2200::CGraphSpectrumViews)) return "SpectrumViews";
    if (typeid(*g) == typeid(k2200::CGraphSpectrum)) return "Spectrum";
    if (typeid(*g) == typeid(k2200::CGraphTime)) return "Time";
    if (typeid(*g) == typeid(k2200::CGraphOrbit)) return "Orbit";
    if (typeid(*g) == typeid(k2200::CGraphKorim)) return "Korim";
    if (typeid(*g) == typeid(k2200::CGraphMca)) return "Mca";
    if (typeid(*g) == typeid(k2200::CGraphFresp)) return "Fresp";
    if (typeid(*g) == typeid(k2200::CGraphOctave)) return "Octave";
    if (typeid(*g) == typeid(k2200::CGraphCepstrum)) return "Cepstrum";
    if (typeid(*g) == typeid(k2200::CGraphDensity)) return "Density";
    if (typeid(*g) == typeid(k2200::CGraphBinary)) return "Binary";
    if (typeid(*g) == typeid(k2200::CGraphRecord)) return "Record";
    if (typeid(*g) == typeid(k2200::CGraphStaticWideband)) return "Wideband";
    if (typeid(*g) == typeid(k2200::CGraphStaticOrda)) return "Orders";
    if (typeid(*g) == typeid(k2200::CGraphStaticGaps)) return "Gaps";
    if (typeid(*g) == typeid(k2200::CGraphStaticPhaseShift)) return "PhaseShift";
    if (typeid(*g) == typeid(k2200::CGraphStaticUltrasound)) return "Ultrasound";
    if (typeid(*g) == typeid(k2200::CGraphStaticFOrbit)) return "FOrbit";
    // A class without a line above yields the compiler's own type name, which equals no entry of
    // kRows, so the comparison fails and prints what was built.
    return typeid(*g).name();
}

// The kind each data type gets in the actual view (views flag clear) and in
// the history view (set). Types not listed get no graph.
struct Row {
    int type;
    const char* actual;
    const char* history;
};
// The two columns differ only for types 4, 13, 29, 48, 49 and 54. Type 5 is a Spectrum in both
// views. Each type number appears once, because RowOf stops at the first match.
const Row kRows[] = {
    {2, "Time", "Time"},           {14, "Time", "Time"},          {55, "Time", "Time"},
    {56, "Time", "Time"},          {7, "Time", "Time"},           {47, "Time", "Time"},
    {4, "Spectrum", "SpectrumViews"}, {13, "Spectrum", "SpectrumViews"}, {29, "Spectrum", "SpectrumViews"},
    {48, "Spectrum", "SpectrumViews"}, {49, "Spectrum", "SpectrumViews"}, {54, "Spectrum", "SpectrumViews"},
    {5, "Spectrum", "Spectrum"},    {3, "Orbit", "Orbit"},
    {23, "Korim", "Korim"},        {52, "Korim", "Korim"},        {32, "Mca", "Mca"},
    {11, "Fresp", "Fresp"},        {19, "Octave", "Octave"},      {22, "Cepstrum", "Cepstrum"},
    {34, "Density", "Density"},    {18, "Binary", "Binary"},      {25, "Record", "Record"},
    {1, "Wideband", "Wideband"},   {6, "Wideband", "Wideband"},   {12, "Wideband", "Wideband"},
    {15, "Wideband", "Wideband"},  {17, "Wideband", "Wideband"},  {20, "Wideband", "Wideband"},
    {21, "Wideband", "Wideband"},  {26, "Wideband", "Wideband"},  {50, "Wideband", "Wideband"},
    {51, "Wideband", "Wideband"},  {53, "Wideband", "Wideband"},  {9, "Orders", "Orders"},
    {10, "Orders", "Orders"},      {33, "Orders", "Orders"},      {16, "Gaps", "Gaps"},
    {24, "PhaseShift", "PhaseShift"}, {27, "Ultrasound", "Ultrasound"}, {28, "FOrbit", "FOrbit"},
};

// Returns a pointer into the static table, or null for a type that has no row, which the tests
// read as "no graph expected".
const Row* RowOf(int type) {
    for (const Row& r : kRows)
        if (r.type == type) return &r;
    return nullptr;
}

TEST(GraphFactory, EveryDataTypeGetsItsKindOrNone) {
    for (int t = 0; t <= 60; ++t) {
        // Type 35 has no row, and its result with an undefined inner type is left unchecked here.
        if (t == 35) continue;
        const Row* row = RowOf(t);
        for (bool views : {false, true}) {
            // Without a row the expected name is "", the same value KindOf gives for a null graph.
            // Type 4, for example, expects "Spectrum" with the flag clear and "SpectrumViews" with
            // it set.
            const std::string expected = row ? (views ? row->history : row->actual) : "";
            EXPECT_EQ(KindOf(DataType(t), DataType::Undef, views), expected) << "type " << t << " views " << views;
        }
    }
}

TEST(GraphFactory, MinMaxCellsTakeTheGraphOfTheirSourceType) {
    for (int inner = 0; inner <= 60; ++inner) {
        const Row* row = RowOf(inner);
        for (bool views : {false, true}) {
            // Reads as: no graph for 35 or a type without a row, otherwise the history or actual
            // column. An inner type 4 with views set therefore expects "SpectrumViews", exactly as
            // type 4 does by itself.
            const std::string expected = inner == 35 || !row ? "" : views ? row->history : row->actual;
            EXPECT_EQ(KindOf(DataType::MinMax, DataType(inner), views), expected) << "inner " << inner;
        }
    }
    // A min/max source of a min/max cell gets none and ends at once.
    EXPECT_EQ(k2200::CreateGraph(DataType::MinMax, DataType::MinMax, false), nullptr);
}

TEST(GraphFactory, NewGraphsHaveRunTheirInit) {
    // The spectrum kind starts in its initial view once Init has run.
    auto g = k2200::CreateGraph(DataType::Spec, DataType::Undef, false);
    // An ASSERT, because the next line dereferences the pointer.
    ASSERT_NE(g, nullptr);
    EXPECT_TRUE(g->IsInitialView());
}

} // namespace
