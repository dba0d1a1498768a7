#include "platform/dsp/Fft.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/ReferenceData.h"

namespace dsp = plat::dsp;

namespace {

const testsupport::ReferenceData& ref() {
    static const testsupport::ReferenceData data("dsp/transforms.txt");
    return data;
}

void expect_near_all(const std::vector<double>& got, const std::vector<double>& want, double tol,
                     const std::string& what) {
    ASSERT_EQ(got.size(), want.size()) << what;
    for (size_t i = 0; i < want.size(); ++i) EXPECT_NEAR(got[i], want[i], tol) << what << " [" << i << "]";
}

const size_t kRealSizes[] = {1, 2, 3, 5, 8, 17, 1000, 1024};

TEST(DspRealDft, MatchesReferenceForEveryLength) {
    for (size_t n : kRealSizes) {
        const auto& in = ref()["real_" + std::to_string(n) + "_in"];
        const auto& want = ref()["real_" + std::to_string(n) + "_out"];
        dsp::RealDft dft;
        ASSERT_TRUE(dft.Prepare(n)) << n;
        EXPECT_EQ(dft.Size(), n);
        std::vector<double> out(dsp::RealDft::OutputSize(n), 99.0);
        const std::vector<double> copy = in;
        ASSERT_TRUE(dft.Forward(in.data(), out.data()));
        expect_near_all(out, want, 1e-13, "n=" + std::to_string(n));
        EXPECT_EQ(in, copy) << "the input stays as it was";

        // The conjugate spectrum negates every imaginary part, the last pair of
        // an odd length included.
        std::vector<double> conj(out.size());
        ASSERT_TRUE(dft.Forward(in.data(), conj.data(), true));
        for (size_t k = 0; k < out.size(); k += 2) {
            EXPECT_EQ(conj[k], out[k]) << n << " " << k;
            EXPECT_EQ(conj[k + 1], -out[k + 1]) << n << " " << k;
        }
    }
}

TEST(DspRealDft, SineOfAmplitudeAOnBinKGivesHalfA) {
    const size_t n = 1000;
    const double a = 3.5;
    dsp::RealDft dft;
    ASSERT_TRUE(dft.Prepare(n));
    for (size_t k : {1u, 17u, 250u, 499u}) {
        std::vector<double> x(n), out(dsp::RealDft::OutputSize(n));
        for (size_t j = 0; j < n; ++j) x[j] = a * std::sin(2 * std::numbers::pi * double(k * j) / double(n) + 0.3);
        ASSERT_TRUE(dft.Forward(x.data(), out.data()));
        EXPECT_NEAR(std::hypot(out[2 * k], out[2 * k + 1]), a / 2, 1e-12) << k;
        EXPECT_NEAR(std::hypot(out[2 * (k + 1)], out[2 * (k + 1) + 1]), 0.0, 1e-12) << k;
    }
}

TEST(DspRealDft, UnalignedAndOverlappingArraysGiveTheSameResult) {
    const size_t n = 1000;
    const auto& in = ref()["real_1000_in"];
    const auto& want = ref()["real_1000_out"];
    dsp::RealDft dft;
    ASSERT_TRUE(dft.Prepare(n));

    // Off by one double from the allocator's alignment, input and output.
    std::vector<double> src(n + 1), dst(want.size() + 1);
    std::copy(in.begin(), in.end(), src.begin() + 1);
    ASSERT_TRUE(dft.Forward(src.data() + 1, dst.data() + 1));
    expect_near_all(std::vector<double>(dst.begin() + 1, dst.end()), want, 1e-13, "unaligned");

    // In place: the output array starts at the input.
    std::vector<double> same(want.size());
    std::copy(in.begin(), in.end(), same.begin());
    ASSERT_TRUE(dft.Forward(same.data(), same.data()));
    expect_near_all(same, want, 1e-13, "in place");
}

TEST(DspRealDft, FailsWithoutSetUpAndForBadLengths) {
    dsp::RealDft dft;
    double x[4] = {1, 2, 3, 4}, y[6];
    EXPECT_FALSE(dft.Forward(x, y));
    EXPECT_FALSE(dft.Prepare(0));
    EXPECT_FALSE(dft.Prepare(dsp::RealDft::kMaxSize + 1));
    EXPECT_EQ(dft.Size(), 0u);
    ASSERT_TRUE(dft.Prepare(4));
    EXPECT_FALSE(dft.Forward(nullptr, y));
    dft.Release();
    EXPECT_FALSE(dft.Forward(x, y));
}

TEST(DspRealDft, SinglePrecision) {
    for (size_t n : {17u, 1000u, 1024u}) {
        const auto& in = ref()["real_" + std::to_string(n) + "_in"];
        const auto& want = ref()["real_" + std::to_string(n) + "_out"];
        std::vector<float> x(in.begin(), in.end()), out(dsp::RealDftF::OutputSize(n));
        dsp::RealDftF dft;
        ASSERT_TRUE(dft.Prepare(n));
        ASSERT_TRUE(dft.Forward(x.data(), out.data(), true));
        for (size_t k = 0; k < want.size(); ++k)
            EXPECT_NEAR(out[k], (k % 2 ? -want[k] : want[k]), 2e-6) << n << " " << k;
    }
}

// Objects of one length share one plan; planning happens under the lock
// while other threads transform.
TEST(DspRealDft, ThreadsPrepareAndTransformAtOnce) {
    const auto& in = ref()["real_1000_in"];
    const auto& want = ref()["real_1000_out"];
    std::vector<std::thread> threads;
    std::vector<int> failures(6, 0);
    for (int t = 0; t < 6; ++t) {
        threads.emplace_back([&, t] {
            dsp::RealDft dft, other;
            for (int round = 0; round < 20; ++round) {
                // A length of its own per thread and round is planned meanwhile.
                if (!other.Prepare(size_t(2000 + 37 * t + round))) ++failures[t];
                if (!dft.Prepare(1000)) ++failures[t];
                std::vector<double> out(want.size());
                if (!dft.Forward(in.data(), out.data())) ++failures[t];
                for (size_t k = 0; k < want.size(); ++k)
                    if (std::fabs(out[k] - want[k]) > 1e-13) ++failures[t];
            }
        });
    }
    for (auto& th : threads) th.join();
    for (int t = 0; t < 6; ++t) EXPECT_EQ(failures[t], 0) << t;
}

TEST(DspComplexFft, ForwardAndInverseMatchReference) {
    for (int order : {0, 1, 3, 8}) {
        const std::string n = std::to_string(1 << order);
        const auto& re = ref()["complex_" + n + "_re"];
        const auto& im = ref()["complex_" + n + "_im"];
        dsp::ComplexFft fft;
        ASSERT_TRUE(fft.Prepare(order));
        EXPECT_EQ(fft.Size(), size_t(1) << order);
        std::vector<double> outRe(re.size()), outIm(re.size());
        ASSERT_TRUE(fft.Forward(re.data(), im.data(), outRe.data(), outIm.data()));
        expect_near_all(outRe, ref()["complex_" + n + "_forward_re"], 1e-13, "forward re " + n);
        expect_near_all(outIm, ref()["complex_" + n + "_forward_im"], 1e-13, "forward im " + n);

        ASSERT_TRUE(fft.Forward(re.data(), im.data(), outRe.data(), outIm.data(), true));
        const auto& fim = ref()["complex_" + n + "_forward_im"];
        for (size_t k = 0; k < fim.size(); ++k) EXPECT_NEAR(outIm[k], -fim[k], 1e-13) << n;

        ASSERT_TRUE(fft.Inverse(re.data(), im.data(), outRe.data(), outIm.data()));
        expect_near_all(outRe, ref()["complex_" + n + "_inverse_re"], 1e-11, "inverse re " + n);
        expect_near_all(outIm, ref()["complex_" + n + "_inverse_im"], 1e-11, "inverse im " + n);

        // Inverse of the conjugate input, the input untouched: the transform of
        // (re, -im) with the + sign.
        std::vector<double> negIm(im.size()), wantRe(re.size()), wantIm(re.size());
        for (size_t k = 0; k < im.size(); ++k) negIm[k] = -im[k];
        ASSERT_TRUE(fft.Inverse(re.data(), negIm.data(), wantRe.data(), wantIm.data()));
        const std::vector<double> imBefore = im;
        ASSERT_TRUE(fft.Inverse(re.data(), im.data(), outRe.data(), outIm.data(), true));
        EXPECT_EQ(im, imBefore);
        expect_near_all(outRe, wantRe, 1e-11, "conjugate inverse re " + n);
        expect_near_all(outIm, wantIm, 1e-11, "conjugate inverse im " + n);

        // In place, with and without the conjugation.
        std::vector<double> r = re, i = im;
        ASSERT_TRUE(fft.InverseInPlace(r.data(), i.data()));
        expect_near_all(r, ref()["complex_" + n + "_inverse_re"], 1e-11, "in place re " + n);
        expect_near_all(i, ref()["complex_" + n + "_inverse_im"], 1e-11, "in place im " + n);
        r = re;
        i = im;
        ASSERT_TRUE(fft.InverseInPlace(r.data(), i.data(), true));
        expect_near_all(r, wantRe, 1e-11, "conjugate in place re " + n);
        expect_near_all(i, wantIm, 1e-11, "conjugate in place im " + n);
    }
}

TEST(DspComplexFft, OutputsMayBeTheInputsSwapped) {
    const auto& re = ref()["complex_256_re"];
    const auto& im = ref()["complex_256_im"];
    dsp::ComplexFft fft;
    ASSERT_TRUE(fft.Prepare(8));
    std::vector<double> a = re, b = im;
    // The real output goes into the imaginary input and the other way round.
    ASSERT_TRUE(fft.Forward(a.data(), b.data(), b.data(), a.data()));
    expect_near_all(b, ref()["complex_256_forward_re"], 1e-13, "re");
    expect_near_all(a, ref()["complex_256_forward_im"], 1e-13, "im");
    // Forward then inverse gives the input back.
    std::vector<double> r = re, i = im;
    ASSERT_TRUE(fft.Forward(r.data(), i.data(), r.data(), i.data()));
    ASSERT_TRUE(fft.InverseInPlace(r.data(), i.data()));
    expect_near_all(r, re, 1e-13, "round trip re");
    expect_near_all(i, im, 1e-13, "round trip im");
}

TEST(DspComplexFft, FailsWithoutSetUpAndForBadOrders) {
    dsp::ComplexFft fft;
    double a[2] = {1, 2}, b[2] = {0, 0};
    EXPECT_FALSE(fft.Forward(a, b, a, b));
    EXPECT_FALSE(fft.Inverse(a, b, a, b));
    EXPECT_FALSE(fft.Prepare(-1));
    EXPECT_FALSE(fft.Prepare(dsp::ComplexFft::kMaxOrder + 1));
    EXPECT_EQ(fft.Order(), -1);
    ASSERT_TRUE(fft.Prepare(1));
    EXPECT_FALSE(fft.Forward(a, nullptr, a, b));
}

TEST(DspComplexFft, SinglePrecision) {
    const auto& re = ref()["complex_256_re"];
    const auto& im = ref()["complex_256_im"];
    std::vector<float> r(re.begin(), re.end()), i(im.begin(), im.end()), oR(256), oI(256);
    dsp::ComplexFftF fft;
    ASSERT_TRUE(fft.Prepare(8));
    ASSERT_TRUE(fft.Forward(r.data(), i.data(), oR.data(), oI.data()));
    const auto& wr = ref()["complex_256_forward_re"];
    const auto& wi = ref()["complex_256_forward_im"];
    for (size_t k = 0; k < 256; ++k) {
        EXPECT_NEAR(oR[k], wr[k], 1e-6) << k;
        EXPECT_NEAR(oI[k], wi[k], 1e-6) << k;
    }
}

TEST(DspGoertzel, MatchesReference) {
    const auto& x = ref()["goertzel_in"];
    for (int i = 0; i < 5; ++i) {
        const double freq = ref()["goertzel_" + std::to_string(i) + "_freq"][0];
        const auto& want = ref()["goertzel_" + std::to_string(i) + "_out"];
        double re = 0, im = 0;
        ASSERT_TRUE(dsp::goertzel(x.data(), x.size(), freq, re, im)) << freq;
        EXPECT_NEAR(re, want[0], 1e-10) << freq;
        EXPECT_NEAR(im, want[1], 1e-10) << freq;
    }
}

TEST(DspGoertzel, RefusesEmptyInputAndFrequenciesOutOfRange) {
    const double x[3] = {1, 2, 3};
    double re = 7, im = 8;
    EXPECT_FALSE(dsp::goertzel(x, 0, 0.1, re, im));
    EXPECT_FALSE(dsp::goertzel(x, 3, 1.0, re, im));
    EXPECT_FALSE(dsp::goertzel(x, 3, -0.1, re, im));
    EXPECT_FALSE(dsp::goertzel(x, 3, std::nan(""), re, im));
    EXPECT_EQ(re, 7);
    EXPECT_EQ(im, 8);
}

} // namespace
