// Every kind of this family on a buffer that has no record yet: it paints
// (the no-data text, or the recording's zero time) and offers no command.
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "core/buffers/FrespBuffers.h"
#include "core/buffers/ResultBuffers.h"
#include "core/buffers/TrendBuffers.h"
#include "graphs/kinds/GraphBinary.h"
#include "graphs/kinds/GraphCepstrum.h"
#include "graphs/kinds/GraphDensity.h"
#include "graphs/kinds/GraphFresp.h"
#include "graphs/kinds/GraphOctave.h"
#include "graphs/kinds/GraphRecord.h"
#include "tests/graphs/base/GraphTestSupport.h"

using namespace k2200;

namespace {

class GraphKindsEmptyTest : public graphtest::GraphFixture {
protected:
    // Opens the kind on the buffer and checks what an empty graph offers.
    template <class G, class B>
    void Check(DataType type, bool hasData) {
        SCOPED_TRACE(int(type));
        auto buffer = graphtest::MakeBuffer<B>(type, 99);
        auto graph = graphtest::OpenGraph<G>(top, buffer.get());
        ASSERT_TRUE(graph);
        EXPECT_EQ(graph->HasData(), hasData);
        EXPECT_FALSE(graph->CanZoom());
        EXPECT_FALSE(graph->CanShift());
        EXPECT_FALSE(graph->CanMoveCursor());
        EXPECT_FALSE(graph->CanMoveDeltaX());
        // Something was painted inside the frame.
        EXPECT_GT(CountColour({4, 4, 396, 296}, plat::RGB(0, 0, 0)), 20);
    }
};

TEST_F(GraphKindsEmptyTest, EveryKindPaintsAndOffersNothing) {
    Check<CGraphFresp, DataBufferFrf>(DataType::Fresp, false);
    Check<CGraphFresp, DataBufferPas>(DataType::Fresp, false);
    Check<CGraphOctave, DataBufferOctave>(DataType::OctaveSpectrum, false);
    Check<CGraphCepstrum, DataBufferCeps>(DataType::Cepstrum, false);
    Check<CGraphDensity, DataBufferDensity>(DataType::Density, false);
    Check<CGraphBinary, DataBufferBinary>(DataType::BinaryInput, false);
    Check<CGraphRecord, DataBufferRecord>(DataType::Record, true);
}

} // namespace
