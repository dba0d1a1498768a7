// Every type change, both unit systems, against a recorded table: each cell
// of one type, its fields moved off their defaults, is changed to every other
// type and written; the digest of the written block must match the table.
// Regenerate the table (after a deliberate change of the carry rules) with
//   K2200_RECORD_TYPE_CHANGES=<path> test_core --gtest_filter='CellTypeChangeTable.*'
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <type_traits>
#include <vector>

#include "core/cells/DataCellTypeParam.h"
#include "core/streams/StreamMem.h"
#include "tests/core/cells/CellTestSupport.h"
#include "tests/support/TestData.h"

namespace {

using namespace k2200;

// Moves every stored field of a member off its default, so that each carried
// field shows in the written block.
struct Bump {
    DataType type;

    DataType Type() const { return type; }
    template <class F>
    void Then(F&&) {}
    void Obsolete(uint32_t&) {}

    template <class T>
    void operator()(T& f) {
        if constexpr (std::is_same_v<T, bool>) {
            f = !f;
        } else if constexpr (std::is_enum_v<T>) {
            f = static_cast<T>(static_cast<std::underlying_type_t<T>>(f) + 1);
        } else if constexpr (std::is_arithmetic_v<T>) {
            f = f > 0 ? static_cast<T>(f * 2) : static_cast<T>(f + 3);
        }
    }

    template <class R>
    void Nested(R& r) {
        if constexpr (std::is_same_v<R, Unit>) {
            r = r == kG ? kMmPerS : kG;
        } else if constexpr (std::is_same_v<R, SpecWindowSettings>) {
            r.kind = static_cast<SpecWindows>(static_cast<int>(r.kind) + 1);
            r.shift = 1.5f;
        } else if constexpr (std::is_same_v<R, OrdersParam>) {
            r.maxOrder = static_cast<uint8_t>(r.maxOrder + 3);
            r.halfOrder = !r.halfOrder;
        } else if constexpr (requires(Bump& b) { r.Fields(b); }) {
            r.Fields(*this);
        }
    }
};

std::vector<int> all_types() {
    std::vector<int> types;
    for (int t = 1; t <= 35; ++t) types.push_back(t);
    for (int t = 47; t <= 56; ++t) types.push_back(t);
    return types;
}

DataCellTypeParam bumped_cell(int type) {
    // A density cell over a Wideband, a min/max cell over a spectrum.
    DataCellTypeParam p = celltest::cell_of_type(type, type == 34 ? 1 : type == 35 ? 4 : 0);
    Bump bump{p.GetEffectiveType()};
    std::visit(
        [&bump](auto& m) {
            if constexpr (requires { m.Fields(bump); }) m.Fields(bump);
        },
        p.params);
    return p;
}

uint64_t fnv1a(const std::vector<uint8_t>& bytes) {
    uint64_t h = 1469598103934665603ull;
    for (uint8_t b : bytes) {
        h ^= b;
        h *= 1099511628211ull;
    }
    return h;
}

// One line per change: from, to, unit system, the write's code and the
// digest of the written bytes.
std::string table() {
    std::ostringstream out;
    for (int from : all_types()) {
        for (int to : all_types()) {
            for (int32_t unitSystem : {0, 1}) {
                DataCellTypeParam p = bumped_cell(from);
                p.SetType(DataType(to), unitSystem, true);
                std::vector<uint8_t> data;
                StreamMem stream;
                const bool opened = stream.OpenVector(&data);
                const bool written = opened && p.Write(stream);
                out << from << ' ' << to << ' ' << unitSystem << ' ' << (written ? 0 : int(stream.lastResult)) << ' '
                    << std::hex << fnv1a(data) << std::dec << '\n';
            }
        }
    }
    return out.str();
}

TEST(CellTypeChangeTable, EveryPairMatchesTheRecordedBlocks) {
    const std::string now = table();
    if (const char* record = std::getenv("K2200_RECORD_TYPE_CHANGES")) {
        std::ofstream(record, std::ios::binary) << now;
        GTEST_SKIP() << "recorded into " << record;
    }
    std::ifstream in(testsupport::TestDataPath("cells/type_changes.txt"), std::ios::binary);
    ASSERT_TRUE(in) << "missing tests/data/cells/type_changes.txt";
    std::stringstream recorded;
    recorded << in.rdbuf();
    std::istringstream a(recorded.str()), b(now);
    std::string la, lb;
    int mismatches = 0;
    while (std::getline(a, la) && std::getline(b, lb)) {
        if (la != lb && ++mismatches <= 20) ADD_FAILURE() << "recorded " << la << "\n     now " << lb;
    }
    EXPECT_EQ(mismatches, 0);
    EXPECT_EQ(recorded.str().size(), now.size());
}

} // namespace
