// Next of the generators and ReadBlock of the synthesising sources allocate
// nothing: a counting operator new, counting on the test's own thread only.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <new>
#include <sstream>
#include <vector>

#include "core/json/Json.h"
#include "engine/generators/Generators.h"
#include "engine/generators/SignalSourceGenerator.h"
#include "engine/sources/SignalSourceDemo.h"
#include "engine/sources/SignalSourceMath.h"
#include "processing/tools/DemoProfile.h"
#include "settings/instrument/SourceSlot.h"
#include "settings/paths/AppPaths.h"
#include "tests/support/TempDir.h"

namespace {
// Runs generators and block-reading sources with an allocation counter switched on and expects it
// to stay at zero. A Counting object opens the counted stretch and closes it when it goes out of
// scope, and count_malloc adds to the counter in between. The tests therefore do all parsing,
// loading and setup first and create the Counting object last. Flag and counter are one pair per
// thread, shared by whatever Counting objects that thread makes.
thread_local bool t_counting = false;
thread_local size_t t_allocations = 0;

struct Counting {
    // Counting objects must not overlap: a second one would zero the count of the first, and its
    // destructor would stop counting for both.
    Counting() {
        t_allocations = 0;
        t_counting = true;
    }
    ~Counting() { t_counting = false; }
    size_t Count() const { return t_allocations; }
};
} // namespace

// The program's operator new (DecoderAllocationTest.cpp) takes its memory
// from malloc; counting here sees every allocation of the thread, also those
// that do not go through operator new.
namespace counted_allocation {
// Touches nothing but two thread-local variables, so the hook allocates nothing itself.
void count_malloc(size_t) {
    if (t_counting)
        ++t_allocations;
}
} // namespace counted_allocation

#include "tests/support/ReplacedMalloc.h"

namespace {

// Must stay one complete JSON object: the first test parses it alone, the second pastes it in as
// the value of "AC1".
const char* const kTree = R"({"type":"sum","generators":[
  {"type":"sine","ampl":1,"freq":50,"integrations":1},{"type":"cosine","ampl":1,"freq":5},
  {"type":"needle","ampl":1,"freq":5},{"type":"square","ampl":1,"freq":5},
  {"type":"pulse","low":0,"high":1,"freq":3,"rising":10,"rised":50,"falling":90,"falled":180},
  {"type":"shocks","ampl":1,"freq":2,"inner freq":100},
  {"type":"variable sine","ampl":1,"freq":10,"ampl variability generator":{"type":"uniform","ampl":1}},
  {"type":"normal","ampl":1},{"type":"steps","steps":[{"length":0.01,"end value":1},{"length":0,"end value":3}]},
  {"type":"mul","generators":[{"type":"dc","value":2},{"type":"nul"}]},
  {"type":"cascade","generators":[{"type":"dc","value":1},{"type":"dc","value":2}],"lengths":[0,0]}]})";

TEST(AllocationTest, GeneratorNextAllocatesNothing) {
    if (!K2200_COUNT_MALLOC)
        GTEST_SKIP() << "the sanitizer's malloc is not counted";
    Json::Value v;
    std::string error;
    ASSERT_TRUE(k2200::json_parse_text(error, kTree, kTree + std::strlen(kTree), v));
    GeneratorPtr g = CreateGenerator(v);
    g->Start(1000, nullptr);
    {
        // The counter itself counts: one allocation is seen.
        Counting probe;
        // The probe guards against a zero that only means the hook is not reached. Its scope ends
        // before the real count starts.
        delete new int(1);
        EXPECT_EQ(probe.Count(), 1u);
    }
    // Created after Start, so allocations made there are not counted. At a rate of 1000 the 20000
    // calls cover 20 seconds.
    Counting counting;
    for (int i = 0; i < 20000; ++i)
        g->Next();
    EXPECT_EQ(counting.Count(), 0u);
}

TEST(AllocationTest, ReadBlockAndProfilesAllocateNothing) {
    if (!K2200_COUNT_MALLOC)
        GTEST_SKIP() << "the sanitizer's malloc is not counted";
    testsupport::TempDir dir;
    AppPaths::Init(dir.File("work"), dir.File("bin/prog"));
    SourceSlot slot;
    k2200::SignalSourceSettings s;
    s.fs = 65536;
    s.acEnabled = {true, true, true, true};

    testsupport::WriteFile(dir.File("gen.json"), std::string(R"({"AC1":)") + kTree +
                                                     R"(,"DC1":{"type":"dc","value":3},"TACHO":{"type":"square","ampl":1,"freq":100}})");
    SignalSourceGenerator gen;
    gen.Init(&slot);
    gen.SetRecordSettings(s);
    gen.Setup();
    gen.LoadGenerators(dir.File("gen.json"));
    gen.StartGenerators();

    SignalSourceMath math;
    math.Init(&slot);
    math.SetRecordSettings(s);
    math.Setup();
    math.ResetModel("");

    std::filesystem::create_directories(AppPaths::DemoDir());
    testsupport::WriteFile(AppPaths::DemoDir() + "/d.txt", "100 50 1\n100 80 2\n");
    // The demo source finds its profile through the slot's name, so the file and the name are in
    // place before Connect.
    slot.name = "d.txt";
    SignalSourceDemo demo;
    demo.Init(&slot);
    demo.SetRecordSettings(s);
    demo.Setup();
    ASSERT_TRUE(demo.Connect());
    demo.ResetTransfer();

    std::istringstream text("10 1 1\n0 5 5\n10 2 2\n");
    SignalAnalysis::DemoProfile profile(1000, text);

    // Allocated before counting begins. One buffer serves the three sources, which were all given
    // the same settings.
    std::vector<uint8_t> block(static_cast<size_t>(gen.GetSettings().GetBlockSize()));
    Counting counting;
    // The asserts lie inside the counted stretch, so passing ones must not allocate either.
    for (int b = 0; b < 3; ++b) {
        ASSERT_TRUE(gen.ReadBlock(block.data(), static_cast<uint32_t>(block.size())));
        ASSERT_TRUE(math.ReadBlock(block.data(), static_cast<uint32_t>(block.size())));
        ASSERT_TRUE(demo.ReadBlock(block.data(), static_cast<uint32_t>(block.size())));
    }
    for (int i = 0; i < 1000; ++i)
        profile.Next();
    EXPECT_EQ(counting.Count(), 0u);
}

} // namespace
