// The calculation against tests/data/balancing/adv_reference.json, made by
// adv_reference.py beside it from its own construction of A and b.
#include <gtest/gtest.h>
#include <json/json.h>

#include <chrono>
#include <cmath>
#include <future>

#include "core/json/JsonFile.h"
#include "modules/balancing/AdvBalancerAlgorithm.h"
#include "tests/support/TestData.h"
#include "tests/support/WaitBound.h"

using namespace k2200;

namespace {

Json::Value load_reference() {
    Json::Value v;
    std::string error;
    // EXPECT, because ASSERT macros need a function that returns void. After a failed load the
    // size check in Cases ends that test.
    EXPECT_EQ(json_load_file(error, testsupport::TestDataPath("balancing/adv_reference.json"), v, true), RC_OK)
        << error;
    return v;
}

Complex complex_of(const Json::Value& v) { return {v[0].asDouble(), v[1].asDouble()}; }

AdvBalancerProject project_of(const Json::Value& c) {
    AdvBalancerProject p;
    AdvBalancerSettings s;
    s.planeCount = c["planes"].asUInt();
    s.pointCount = c["points"].asUInt();
    s.channels.clear();
    // Each point gets its own channel number, so no channel repeats and the points form a single
    // group.
    for (uint32_t i = 0; i < s.pointCount; ++i) s.channels.push_back(static_cast<int32_t>(i));
    s.removeTrial.clear();
    s.keepTrial.clear();
    for (const Json::Value& x : c["remove"]) s.removeTrial.push_back(static_cast<uint8_t>(x.asUInt()));
    for (const Json::Value& x : c["keep"]) s.keepTrial.push_back(static_cast<uint8_t>(x.asUInt()));
    // Settings go in before the weights, since SetTrialWeight ignores a plane beyond the current
    // plane count.
    p.SetSettings(s);
    for (Json::ArrayIndex r = 0; r < c["runs"].size(); ++r)
        for (Json::ArrayIndex i = 0; i < c["runs"][r].size(); ++i) {
            AdvBalancerReading x;
            x.amplitude = c["runs"][r][i][0].asDouble();
            x.phase = c["runs"][r][i][1].asDouble();
            x.speed = 25.0;
            p.SetReading(r, i, x);
        }
    for (Json::ArrayIndex k = 0; k < c["weights"].size(); ++k)
        p.SetTrialWeight(k, c["weights"][k][0].asDouble(), c["weights"][k][1].asDouble());
    return p;
}

} // namespace

TEST(AdvBalancerReference, TwisterAngles) {
    const Json::Value ref = load_reference();
    DirectionGeneratorRandom g(1);
    for (const Json::Value& a : ref["first_angles"]) EXPECT_DOUBLE_EQ(g.DrawAngle(), a.asDouble());
}

TEST(AdvBalancerReference, Cases) {
    const Json::Value ref = load_reference();
    ASSERT_GE(ref["cases"].size(), 8u);
    for (const Json::Value& c : ref["cases"]) {
        SCOPED_TRACE(c["name"].asString());
        AdvBalancerProject p = project_of(c);
        // Declared before the algorithm so that it outlives it, as the callback refers to it. A
        // second set_value would throw, so the callback may come only once per case.
        std::promise<void> done;
        AdvBalancerAlgorithm alg({{}, [&] { done.set_value(); }});
        ASSERT_TRUE(alg.Start(p, c["run"].asUInt())) << p.GetErrorFlags();
        ASSERT_EQ(done.get_future().wait_for(testsupport::WaitBound()), std::future_status::ready);
        // The future is ready as soon as the callback sets it, while the algorithm may still be
        // finishing, so it is stopped before its system and project are read.
        alg.StopAndWait();
        const uint32_t run = c["calc_run"].asUInt();
        EXPECT_EQ(alg.GetCalcRun(), run);
        const ComplexSystem& s = alg.GetSystem();
        // The reference holds A by column, one list per plane, so the index order is k, i there
        // and i, k in s.A.
        for (uint32_t k = 0; k < s.cols; ++k)
            for (uint32_t i = 0; i < s.rows; ++i)
                EXPECT_NEAR(std::abs(s.A(i, k) - complex_of(c["A"][k][i])), 0.0, 1e-9);
        for (uint32_t i = 0; i < s.rows; ++i) EXPECT_NEAR(std::abs(s.b[i] - complex_of(c["b"][i])), 0.0, 1e-9);
        const AdvBalancerProject& out = alg.GetProject();
        const AdvPolarList x0 = out.GetCorrections(run, 0);
        ASSERT_EQ(x0.size(), s.cols);
        for (uint32_t k = 0; k < s.cols; ++k) {
            const Complex want = complex_of(c["x0"][k]);
            // Compared as complex numbers after turning degrees into radians, so that angles of
            // 359.9999 and 0 degrees count as close. The tolerance grows with the value: 1e-6 for
            // a magnitude of 9.
            const Complex got = std::polar(x0[k].magnitude, x0[k].angle * 0.017453292519943295);
            EXPECT_NEAR(std::abs(got - want), 0.0, 1e-7 * (1 + std::abs(want)));
        }
        const AdvBalancerToleranceSet tol = out.GetTolerance(run, 0, 3);
        ASSERT_EQ(tol.entries.size(), 3u);
        for (const AdvBalancerTolerance& e : tol.entries) {
            // The cast to int gives keys such as "5", where std::to_string on the floating-point
            // percent would give "5.000000".
            const Json::Value& b = c["tolerance_bounds"][std::to_string(static_cast<int>(e.percent))];
            for (uint32_t i = 0; i < s.rows; ++i) {
                EXPECT_LE(e.values[i], b["upper"][i].asDouble() + 1e-9);
                EXPECT_GE(e.values[i], b["lower"][i].asDouble() - 1e-9);
            }
        }
        // With more points than planes there is generally no exact solution: solution 0 is least
        // squares, solution 1 the minimax search, and worst takes the largest residual over the
        // points. Otherwise no residuals are stored.
        if (s.rows > s.cols) {
            const auto worst = [&](uint32_t solution) {
                double f = 0;
                for (const AdvBalancerPolar& r : out.GetResiduals(run, solution)) f = std::max(f, r.magnitude);
                return f;
            };
            EXPECT_NEAR(worst(0), c["lstsq_worst"].asDouble(), 1e-7);
            const double optimum = c["minimax"].asDouble();
            EXPECT_LE(worst(1), worst(0));
            // A random search gets near the minimax optimum, never below it: it
            // closes at least three quarters of the least-squares gap (about
            // 86 % in the 8 x 7 case, all but 2 % in the smaller ones).
            EXPECT_GE(worst(1), optimum * 0.99 - 1e-6);
            // With a least-squares worst of 2.0 and an optimum of 1.0, the search has to end
            // between about 0.99 and 1.25.
            EXPECT_LE(worst(1), optimum + 0.25 * (worst(0) - optimum) + 1e-6);
        } else {
            EXPECT_TRUE(out.GetResiduals(run, 0).empty());
        }
    }
}
